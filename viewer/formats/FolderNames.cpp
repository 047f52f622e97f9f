#include "viewer/formats/FolderNames.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <dirent.h>
#include <memory>
#include <numeric>
#include <sys/stat.h>

#include "platform/TextCodec.h"

namespace tilmo {

namespace {
// One collator for the user's locale, made again only when that changes.
const QCollator& LocaleCollator()
{
    static std::unique_ptr<QCollator> collator;
    static QString name;
    const QLocale locale;
    if (!collator || locale.name() != name) {
        collator = std::make_unique<QCollator>(locale);
        name = locale.name();
    }
    return *collator;
}
}  // namespace

QString NameText(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString NameKey(std::string_view bytes)
{
    if (plat::IsValidUtf8(bytes))
        return NameText(bytes).toCaseFolded();
    // A file name never holds a NUL, so the leading NUL keeps these keys
    // apart from those of valid names.
    QString key(static_cast<qsizetype>(bytes.size()) + 1, QChar(u'\0'));
    for (size_t i = 0; i < bytes.size(); ++i)
        key[static_cast<qsizetype>(i) + 1] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
    return key.toCaseFolded();
}

namespace {
// The order of texts equal without regard to case: code unit by code unit,
// then the caller's tie.
template <class Keys>
std::vector<size_t> OrderByKeys(const Keys& keys, const std::vector<QString>& texts,
                                const std::function<bool(size_t, size_t)>& tieLess)
{
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        if (const int c = keys.Compare(x, y); c != 0)
            return c < 0;
        if (const int c = texts[x].compare(texts[y]); c != 0)
            return c < 0;
        return tieLess ? tieLess(x, y) : x < y;
    });
    return order;
}

// The C locale collates by code point: the case-folded text as UTF-8 bytes,
// which for ASCII text is its lower case.
struct TCodePointKeys {
    std::vector<std::string> keys;
    explicit TCodePointKeys(const std::vector<QString>& texts)
    {
        keys.reserve(texts.size());
        for (const QString& t : texts) {
            std::string k;
            bool ascii = true;
            k.reserve(static_cast<size_t>(t.size()));
            for (const QChar c : t) {
                const char16_t u = c.unicode();
                if (u >= 0x80) {
                    ascii = false;
                    break;
                }
                k += static_cast<char>(u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u);
            }
            keys.push_back(ascii ? std::move(k) : t.toCaseFolded().toStdString());
        }
    }
    int Compare(size_t x, size_t y) const { return keys[x].compare(keys[y]); }
};

// Any other locale: its collator's keys of the case-folded texts, made once,
// so a large list sorts without a conversion in each comparison.
struct TCollatorKeys {
    std::vector<QCollatorSortKey> keys;
    explicit TCollatorKeys(const std::vector<QString>& texts)
    {
        const QCollator& collator = LocaleCollator();
        keys.reserve(texts.size());
        for (const QString& t : texts)
            keys.push_back(collator.sortKey(t.toCaseFolded()));
    }
    int Compare(size_t x, size_t y) const { return keys[x].compare(keys[y]); }
};

bool CLocale() { return QLocale().language() == QLocale::C; }
}  // namespace

std::vector<size_t> CaselessOrder(const std::vector<QString>& texts, const std::function<bool(size_t, size_t)>& tieLess)
{
    if (CLocale())
        return OrderByKeys(TCodePointKeys(texts), texts, tieLess);
    return OrderByKeys(TCollatorKeys(texts), texts, tieLess);
}

bool CaselessLess(const QString& a, const QString& b)
{
    const std::vector<size_t> order = CaselessOrder({a, b});
    return order.front() == 0 && a != b;
}

bool NameLess(const std::string& a, const std::string& b)
{
    if (a == b)
        return false;
    const std::vector<size_t> order = CaselessOrder({NameText(a), NameText(b)},
                                                    [&](size_t x, size_t) { return x == 0 ? a < b : b < a; });
    return order.front() == 0;
}

void SortNames(std::vector<std::string>& names)
{
    std::vector<QString> texts;
    texts.reserve(names.size());
    for (const std::string& n : names)
        texts.push_back(NameText(n));
    const std::vector<size_t> order = CaselessOrder(texts, [&](size_t x, size_t y) { return names[x] < names[y]; });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (size_t i : order)
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

bool ForEachEntry(const std::string& folder,
                  const std::function<void(const char* name, const std::function<bool()>& isFolder)>& onEntry)
{
    const std::string native = folder.empty() ? std::string(".") : folder;
    DIR* d = ::opendir(native.c_str());
    if (!d)
        return false;
    const std::string prefix = native.back() == '/' ? native : native + '/';
    while (const dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const unsigned char type = e->d_type;
        onEntry(name, [&] {
            if (type != DT_UNKNOWN && type != DT_LNK)
                return type == DT_DIR;
            // A link counts as what it points to.
            struct stat st { };
            return ::stat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        });
    }
    ::closedir(d);
    return true;
}

}  // namespace tilmo
