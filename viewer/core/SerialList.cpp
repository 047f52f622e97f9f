#include "viewer/core/SerialList.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/Stream.h"
#include "platform/TextCodec.h"

namespace tilmo {

namespace {
bool Blank(QChar c) { return c.unicode() <= 32; }
bool BlankNotTab(QChar c) { return c.unicode() <= 32 && c != u'\t'; }

template <class Pred>
QString TrimBy(const QString& s, Pred blank)
{
    qsizetype a = 0, b = s.size();
    while (a < b && blank(s[a]))
        ++a;
    while (b > a && blank(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}
}  // namespace

void ParseSerials(const QString& text, TSerialTable& table)
{
    QString body = text;
    if (const qsizetype nul = body.indexOf(QChar(0)); nul >= 0)
        body.truncate(nul);
    QStringList lines = plat::SplitLines(body);
    std::sort(lines.begin(), lines.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        table.Serials.append(TrimBy(line.left(tab), Blank));
        table.SerialInfo.append(TrimBy(line.mid(tab + 1), BlankNotTab));
    }
}

void LoadSerials(const std::string& fileName, TSerialTable& table)
{
    auto file = plat::TFileStream::OpenRead(fileName);
    if (!file)
        return;
    // The list is small text; a size cap keeps a wrong file from eating memory.
    constexpr int64_t kMaxSize = 64 << 20;
    const int64_t size = std::min(file->Size(), kMaxSize);
    std::string bytes(static_cast<size_t>(size), '\0');
    const int64_t got = file->Read(bytes.data(), size);
    bytes.resize(static_cast<size_t>(got));
    ParseSerials(plat::DecodeText(bytes), table);
}

QString SerialInfoOf(const TSerialTable& table, const QString& serial)
{
    for (qsizetype i = 0; i < table.Serials.size(); ++i)
        if (table.Serials[i].compare(serial, Qt::CaseInsensitive) == 0)
            return table.SerialInfo[i];
    return QString();
}

QString TabField(const QString& s, int n)
{
    if (n < 0)
        return QString();
    qsizetype start = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype tab = s.indexOf(u'\t', start);
        if (tab < 0)
            return QString();
        start = tab + 1;
    }
    const qsizetype end = s.indexOf(u'\t', start);
    return s.mid(start, end < 0 ? -1 : end - start);
}

}  // namespace tilmo
