#include "viewer/core/FolderListing.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <dirent.h>
#include <numeric>
#include <sys/stat.h>

#include "platform/Error.h"
#include "viewer/formats/DetectType.h"
#include "viewer/formats/InputReaders.h"
#include "viewer/formats/Types.h"

namespace tilmo {

namespace {
// Prefixes of the slot captions, by kind; each begins and ends with a blank.
const char* const CaptionPrefixes[5] = {"", " ePSXe ", " PCSX 1.5 ", " PCSX 1.9 ", " pSX "};

int CompareLowered(const QString& la, const QString& lb, const QString& a, const QString& b)
{
    const int c = QString::localeAwareCompare(la, lb);
    return c != 0 ? c : a.compare(b);
}
}  // namespace

TSavestateItem MakeSavestateItem(const QString& curPath, const QString& fileName, uint8_t stateType,
                                 const TInputReaders& readers, const TSerialTable& serials)
{
    if (stateType < itEPSXe || stateType > itPSX)
        throw plat::Error("Assertion failure (UForm_Input)");
    TSavestateItem item;
    item.FileName = fileName;
    item.StateType = stateType;
    const std::string path = (curPath + fileName).toStdString();
    item.Serial = QString::fromStdString(readers.GameID(stateType, path));
    item.SlotCaption =
        QString::fromLatin1(CaptionPrefixes[stateType]) + QString::fromStdString(readers.Slot(stateType, path));
    if (item.Serial.isEmpty())
        item.Serial = fileName;
    const QString value = SerialInfoOf(serials, item.Serial);
    item.Region = TabField(value, 0);
    item.CD = TabField(value, 1);
    item.GameSize = TabField(value, 2);
    item.Disk = TabField(value, 3);
    item.Title = TabField(value, 4);
    item.Notes = TabField(value, 5);
    return item;
}

bool NameLess(const QString& a, const QString& b)
{
    return CompareLowered(a.toLower(), b.toLower(), a, b) < 0;
}

void SortNames(QStringList& names)
{
    // The lowered keys are made once: a large folder sorts in n log n
    // comparisons without a conversion in each.
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(names.size()));
    for (const QString& n : names)
        keys.push_back(n.toLower());
    std::vector<qsizetype> order(static_cast<size_t>(names.size()));
    std::iota(order.begin(), order.end(), qsizetype{0});
    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        return CompareLowered(keys[static_cast<size_t>(x)], keys[static_cast<size_t>(y)], names[x], names[y]) < 0;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype i : order)
        sorted.append(names[i]);
    names = std::move(sorted);
}

void ListFolder(const QString& path, QStringList& dirs, QStringList& files)
{
    dirs.clear();
    files.clear();
    const QByteArray native = QFile::encodeName(path.isEmpty() ? QStringLiteral("/") : path);
    DIR* d = ::opendir(native.constData());
    if (!d)
        return;
    bool root = false;
    struct stat self {};
    struct stat parent {};
    // The root folder is its own parent; only there ".." is not listed.
    if (::stat(native.constData(), &self) == 0 && ::stat((native + "/..").constData(), &parent) == 0)
        root = self.st_dev == parent.st_dev && self.st_ino == parent.st_ino;
    while (const dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
            if (name[1] == '.' && !root)
                dirs.append(QStringLiteral(".."));
            continue;
        }
        if (name[0] == '.')
            continue;  // hidden
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            // Links count as what they point to, as the folder search did.
            struct stat st {};
            const QByteArray full = native + (native.endsWith('/') ? "" : "/") + name;
            isDir = ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        (isDir ? dirs : files).append(QFile::decodeName(name));
    }
    ::closedir(d);
    SortNames(dirs);
    SortNames(files);
    // The parent comes first whatever the collation makes of punctuation.
    if (const qsizetype up = dirs.indexOf(QStringLiteral("..")); up > 0)
        dirs.move(up, 0);
}

QString FolderOfPathText(const QString& text)
{
    return text.endsWith(u'/') ? text : text + u'/';
}

std::vector<TFileRow> ListStateFolder(const QString& curPath, const TInputReaders& readers,
                                      const TSerialTable& serials, QStringList& dirs, QStringList& files,
                                      TStateItems& items)
{
    ListFolder(curPath, dirs, files);
    items.clear();
    // The names of states and of their preview files leave the list in one
    // compaction at the end, so a folder full of states costs no more than
    // one of plain files.
    TStateItems found;
    std::vector<bool> taken(static_cast<size_t>(files.size()), false);
    QHash<QString, int> previews;  // case-folded ".pic" names still to take out
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        const QString& name = files[i];
        const uint8_t kind = DetectType((curPath + name).toStdString());
        if (kind == itFile)
            continue;
        found.emplace_back(name, MakeSavestateItem(curPath, name, kind, readers, serials));
        taken[static_cast<size_t>(i)] = true;
        if (kind == itEPSXe)
            ++previews[(name + QStringLiteral(".pic")).toCaseFolded()];
    }
    QStringList rest;
    rest.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (taken[static_cast<size_t>(i)])
            continue;
        if (!previews.isEmpty()) {
            const auto hit = previews.find(files[i].toCaseFolded());
            if (hit != previews.end() && hit.value() > 0) {
                --hit.value();  // one preview file per state
                continue;
            }
        }
        rest.append(files[i]);
    }
    files = std::move(rest);
    items.assign(std::make_move_iterator(found.rbegin()), std::make_move_iterator(found.rend()));

    std::vector<TFileRow> rows;
    rows.reserve(static_cast<size_t>(dirs.size() + files.size()) + items.size());
    QSet<QString> captions;  // case-folded captions of the rows so far
    for (const QString& d : dirs) {
        rows.push_back({d, d == QLatin1String("..") ? fiParent : fiFolder, {}, -1});
        captions.insert(d.toCaseFolded());
    }
    for (size_t k = 0; k < items.size(); ++k) {
        const TSavestateItem& it = items[k].second;
        const QString key = it.Serial.toCaseFolded();
        if (captions.contains(key))
            continue;
        captions.insert(key);
        rows.push_back({it.Serial, fiGame, {it.Title, it.Disk, it.Region, it.CD, it.GameSize, it.Notes},
                        static_cast<int>(k)});
    }
    for (const QString& f : files)
        rows.push_back({f, fiFile, {}, -1});
    return rows;
}

std::vector<TSlotRow> SlotRowsOf(const QString& curPath, const TStateItems& items, const QString& serial)
{
    std::vector<TSlotRow> rows;
    for (const auto& [name, item] : items)
        if (item.Serial == serial)
            rows.push_back({item.SlotCaption, curPath + item.FileName});
    // Case decides only between captions that are equal without it, as in
    // the platform's locale comparison.
    std::stable_sort(rows.begin(), rows.end(), [](const TSlotRow& a, const TSlotRow& b) {
        const int c = QString::localeAwareCompare(a.Caption.toLower(), b.Caption.toLower());
        return c != 0 ? c < 0 : QString::localeAwareCompare(a.Caption, b.Caption) < 0;
    });
    return rows;
}

}  // namespace tilmo
