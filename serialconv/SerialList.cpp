/*
 * Cuts a game-list line into trimmed columns, reshapes its serial and writes the result as one
 * TAB-separated line. CutRecord must come first, then SerialListBuilder::Take, which may fill in
 * the name, and FormatRecord last, or an empty name would reach the output. Records have to pass
 * through one builder in file order, since it compares each with its direct predecessor. The other
 * functions keep no state.
 */
#include "serialconv/SerialList.h"

#include <algorithm>

#include <QByteArray>
#include <QList>
#include <QString>

namespace kestrum {

namespace {

// Game-list columns, counted from 1.
constexpr size_t kNameFirst = 1, kNameWidth = 76;
// Each column starts where the one before it ends (77 + 7 = 84, 84 + 15 = 99), so a changed width
// moves all the later starts.
constexpr size_t kDiskFirst = 77, kDiskWidth = 7;
constexpr size_t kSerialFirst = 84, kSerialWidth = 15;
constexpr size_t kRegionFirst = 99, kRegionWidth = 12;
constexpr size_t kSizeFirst = 111, kSizeWidth = 9;
constexpr size_t kCdFirst = 120, kCdWidth = 10;
constexpr size_t kNotesFirst = 130;

// Position of the full stop in a converted serial, counted from 0.
constexpr size_t kStopIndex = 8;

bool IsControlOrBlank(char32_t c) { return c <= U' '; }

Text Field(const Text& line, size_t first, size_t width) { return TrimControls(CutColumn(line, first, width)); }

}  // namespace

Text TrimControls(const Text& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsControlOrBlank(text[begin]))
        ++begin;
    while (end > begin && IsControlOrBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

Text CutColumn(const Text& line, size_t first, size_t width)
{
    // The test also protects substr, which throws for a start beyond the end. A width that runs
    // past the end is cut short by substr itself.
    if (first == 0 || first > line.size())
        return Text();
    return line.substr(first - 1, width);
}

Text ConvertSerial(const Text& serialColumn)
{
    Text serial = serialColumn;
    for (char32_t& c : serial) {
        if (c == U'-')
            c = U'_';
    }
    // The min keeps insert within the text for short serials. "SLUS-01234" becomes "SLUS_01234"
    // and then "SLUS_012.34"; "AB-1" becomes "AB_1.".
    serial.insert(std::min(serial.size(), kStopIndex), 1, U'.');
    return serial;
}

SerialRecord CutRecord(const Text& line)
{
    SerialRecord r;
    r.name = Field(line, kNameFirst, kNameWidth);
    r.disk = Field(line, kDiskFirst, kDiskWidth);
    r.serial = ConvertSerial(Field(line, kSerialFirst, kSerialWidth));
    r.region = Field(line, kRegionFirst, kRegionWidth);
    r.size = Field(line, kSizeFirst, kSizeWidth);
    r.cd = Field(line, kCdFirst, kCdWidth);
    r.notes = Field(line, kNotesFirst, Text::npos);
    return r;
}

std::string FormatRecord(const SerialRecord& r)
{
    Text line;
    // Not the order of the game list's columns: the serial leads, cd comes before size, and the
    // name follows the disk. The notes are added after the loop so that no TAB trails them.
    for (const Text* field : {&r.serial, &r.region, &r.cd, &r.size, &r.disk, &r.name}) {
        line += *field;
        line += U'\t';
    }
    line += r.notes;
    std::string bytes = ToUtf8(line);
    bytes += "\r\n";
    return bytes;
}

bool SerialListBuilder::Take(SerialRecord& record)
{
    if (record.name.empty())
        record.name = previousName_;
    // Compared after the name is filled in, so a nameless line with the same serial counts as a
    // duplicate. The first line cut by CutRecord can't, as its serial holds at least "." while the
    // remembered one is still empty.
    const bool duplicate = record.name == previousName_ && record.serial == previousSerial_;
    previousName_ = record.name;
    previousSerial_ = record.serial;
    return duplicate;
}

Text ToText(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return Text(ucs4.begin(), ucs4.end());
}

std::string ToUtf8(const Text& text)
{
    const QByteArray utf8 = QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace kestrum
