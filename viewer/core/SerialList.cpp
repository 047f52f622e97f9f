#include "viewer/core/SerialList.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/Stream.h"
#include "platform/TextCodec.h"
#include "viewer/core/Trim.h"
#include "viewer/formats/FolderNames.h"

namespace tilmo {

namespace {
bool Blank(QChar c) { return c.unicode() <= 32; }
bool BlankNotTab(QChar c) { return c.unicode() <= 32 && c != u'\t'; }
}  // namespace

void ParseSerials(const QString& text, TSerialTable& table)
{
    table = TSerialTable();
    QString body = text;
    if (const qsizetype nul = body.indexOf(QChar(0)); nul >= 0)
        body.truncate(nul);
    const QStringList lines = plat::SplitLines(body);
    table.Serials.reserve(lines.size());
    table.SerialInfo.reserve(lines.size());
    table.Index.reserve(lines.size());
    // The records stay in the file's order. Of the records of one key, the
    // one whose whole line sorts first (CaselessOrder) is the one a scan of
    // the lines in sorted order finds first: only lines of keys met before
    // need the comparison.
    std::vector<qsizetype> lineOf;  // by record: its line
    lineOf.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        const qsizetype record = table.Serials.size();
        table.Serials.append(TrimBy(line.left(tab), Blank));
        table.SerialInfo.append(TrimBy(line.mid(tab + 1), BlankNotTab));
        lineOf.push_back(i);
        const QString key = table.Serials.back().toCaseFolded();
        const auto hit = table.Index.find(key);
        if (hit == table.Index.end())
            table.Index.insert(key, record);
        else if (CaselessLess(line, lines[lineOf[static_cast<size_t>(*hit)]]))
            *hit = record;
    }
}

void LoadSerials(const std::string& fileName, TSerialTable& table)
{
    table = TSerialTable();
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
    // Keys equal without regard to case (Qt's comparison) are those whose
    // case foldings are equal.
    const auto hit = table.Index.constFind(serial.toCaseFolded());
    return hit == table.Index.constEnd() ? QString() : table.SerialInfo[*hit];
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
