/*
 * Reads and edits "[section]" and "key=value" settings text without disturbing the rest of it.
 * UnitText views the raw bytes as units, LineReader cuts them into lines, and Parse marks names
 * and values as index ranges that are decoded only for comparing or returning. ProfileReplace
 * splices encoded bytes into the original content, so other lines keep their exact bytes. The file
 * functions load the whole file, work in memory and, for writes, replace it in one atomic step
 * after every key has been accepted.
 */
#include "platform/Profile.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Stream.h"
#include "platform/TextCodec.h"

namespace plat {

namespace {

// A settings file larger than this is not one; reading it fails.
constexpr int64_t kMaxProfileBytes = int64_t{64} << 20;

// The file's text after its mark as a row of units: bytes, or the 16-bit
// units of a UTF-16 file. Lines, blanks, brackets and "=" are found among
// the units; names and values are decoded from their units only.
class UnitText {
public:
    // Division drops an incomplete last unit: with 7 bytes, a 2-byte mark and 2-byte units, count_
    // is (7 - 2) / 2 = 2, and the byte at offset 6 belongs to no unit. The object only views
    // bytes, so the caller's buffer must outlive it.
    explicit UnitText(std::string_view bytes)
        : bytes_(bytes),
          encoding_(DetectEncoding(bytes)),
          start_(MarkSize(encoding_)),
          width_(encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE ? 2 : 1),
          count_((bytes.size() - start_) / width_)
    {
    }
    TextEncoding Encoding() const { return encoding_; }
    size_t Count() const { return count_; }
    // Needs i < Count(). In a little-endian file the bytes 3D 00 give 0x003D, the "=" sign;
    // big-endian files hold them the other way round.
    char16_t At(size_t i) const
    {
        const size_t b = ByteOf(i);
        const auto lo = static_cast<unsigned char>(bytes_[b]);
        if (width_ == 1)
            return lo;
        const auto hi = static_cast<unsigned char>(bytes_[b + 1]);
        return static_cast<char16_t>(encoding_ == TextEncoding::Utf16LE ? lo | (hi << 8) : (lo << 8) | hi);
    }
    // Byte offset of unit i (Count() gives the end of the last whole unit).
    size_t ByteOf(size_t i) const { return start_ + i * width_; }
    // Takes a half-open range of units, so a two-byte unit is never split; equal bounds select no
    // bytes.
    QString Decode(size_t begin, size_t end) const
    {
        return DecodeAs(bytes_.substr(ByteOf(begin), ByteOf(end) - ByteOf(begin)), encoding_);
    }

private:
    // Members are initialized in this order, and start_, width_ and count_ are computed from the
    // ones before them, so the order must stay.
    std::string_view bytes_;
    TextEncoding encoding_;
    size_t start_;
    size_t width_;
    size_t count_;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// Unit positions in one text. When next equals end, the line is the last one and has no line end,
// which ProfileReplace tests for.
struct Line {
    size_t begin = 0;  // first unit
    size_t end = 0;    // one past the last unit before the line end
    size_t next = 0;   // first unit of the next line
};

// Walks the lines of the text.
class LineReader {
public:
    explicit LineReader(const UnitText& text) : text_(text) { }
    // CR LF counts as one line end: "a\r\nb" gives begin, end, next of 0, 1, 3 and then 3, 4, 4. A
    // line end at the very end of the text starts no further empty line.
    bool Next(Line& line)
    {
        const size_t n = text_.Count();
        if (pos_ >= n)
            return false;
        line.begin = pos_;
        size_t i = pos_;
        while (i < n && !IsLineEnd(text_.At(i)))
            ++i;
        line.end = i;
        if (i < n && text_.At(i) == u'\r' && i + 1 < n && text_.At(i + 1) == u'\n')
            i += 2;
        else if (i < n)
            ++i;  // a lone CR or LF
        line.next = i;
        pos_ = i;
        return true;
    }

private:
    const UnitText& text_;
    size_t pos_ = 0;
};

// Other covers blank lines, ";" comments and lines without "="; the lookup and the replacement
// pass over them.
enum class LineKind { Other, Header, Key };

// The ranges are half-open unit positions and have meaning only with the UnitText they were parsed
// from.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    size_t nameBegin = 0, nameEnd = 0;    // header name or key
    size_t valueBegin = 0, valueEnd = 0;  // key lines only
};

// Narrows the range in place; a range of blanks alone ends up with begin equal to end.
void Trim(const UnitText& t, size_t& begin, size_t& end)
{
    while (begin < end && IsBlank(t.At(begin)))
        ++begin;
    while (end > begin && IsBlank(t.At(end - 1)))
        --end;
}

// Classifies one line by its first non-blank unit. For "Key = a=b" the name range covers "Key" and
// the value range "a=b", both without the blanks around them.
ParsedLine Parse(const UnitText& t, const Line& line)
{
    ParsedLine out;
    size_t b = line.begin, e = line.end;
    Trim(t, b, e);
    if (b == e || t.At(b) == u';')
        return out;
    if (t.At(b) == u'[') {
        // A header without "]" runs to the end of the line; anything behind the first "]" is
        // ignored.
        size_t nameEnd = b + 1;
        while (nameEnd < e && t.At(nameEnd) != u']')
            ++nameEnd;
        out.kind = LineKind::Header;
        out.nameBegin = b + 1;
        out.nameEnd = nameEnd;
        Trim(t, out.nameBegin, out.nameEnd);
        return out;
    }
    // Only the first "=" separates, so a value may contain more of them.
    size_t eq = b;
    while (eq < e && t.At(eq) != u'=')
        ++eq;
    if (eq == e)
        return out;
    out.kind = LineKind::Key;
    out.nameBegin = b;
    out.nameEnd = eq;
    Trim(t, out.nameBegin, out.nameEnd);
    out.valueBegin = eq + 1;
    out.valueEnd = e;
    Trim(t, out.valueBegin, out.valueEnd);
    return out;
}

// Compares decoded text, so names match without regard to case whatever the file's encoding.
bool SameName(const UnitText& t, size_t begin, size_t end, const QString& wanted)
{
    return t.Decode(begin, end).compare(wanted, Qt::CaseInsensitive) == 0;
}

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

enum class FileRead { Ok, Missing, Failed };

// Missing is kept apart from Failed because a write may create a missing file but must not replace
// one it could not read.
FileRead ReadWhole(const std::string& fileName, std::string& out, std::string* error)
{
    out.clear();
    struct stat st { };
    if (::stat(fileName.c_str(), &st) != 0) {
        if (error)
            *error = fileName + ": " + std::strerror(errno);
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    }
    auto stream = TFileStream::OpenRead(fileName);
    // The size is checked before the buffer is allocated.
    if (!stream || stream->Size() > kMaxProfileBytes) {
        if (error)
            *error = fileName + ": cannot be read";
        return FileRead::Failed;
    }
    out.resize(static_cast<size_t>(stream->Size()));
    if (!out.empty() && !stream->ReadExact(out.data(), static_cast<int64_t>(out.size()))) {
        if (error)
            *error = fileName + ": read error";
        return FileRead::Failed;
    }
    return FileRead::Ok;
}

}  // namespace

// Returns the first match. Each header sets inSection anew, so a section that appears twice is
// searched in both places, and keys above the first header match nothing.
std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section, std::string_view key)
{
    const UnitText text(content);
    const QString wantedSection = DecodeUtf8(section), wantedKey = DecodeUtf8(key);
    LineReader reader(text);
    bool inSection = false;
    Line line;
    while (reader.Next(line)) {
        const ParsedLine p = Parse(text, line);
        if (p.kind == LineKind::Header) {
            inSection = SameName(text, p.nameBegin, p.nameEnd, wantedSection);
        } else if (p.kind == LineKind::Key && inSection && SameName(text, p.nameBegin, p.nameEnd, wantedKey)) {
            size_t b = p.valueBegin, e = p.valueEnd;
            // Strips one pair of equal quotes. The length test keeps a lone quote, which is both
            // first and last unit, from being taken as a pair.
            if (e - b >= 2 && (text.At(b) == u'"' || text.At(b) == u'\'') && text.At(e - 1) == text.At(b)) {
                ++b;
                --e;
            }
            return EncodeAnsi(text.Decode(b, e));
        }
    }
    return std::nullopt;
}

// Returns the whole new text, or nothing when an argument is not UTF-8 or the result cannot be
// held in the file's encoding. An existing key has its line replaced; a new key goes into the
// first matching section; a missing section is appended at the end.
std::optional<std::string> ProfileReplace(std::string_view content, std::string_view section, std::string_view key,
                                          std::string_view value)
{
    if (!IsValidUtf8(section) || !IsValidUtf8(key) || !IsValidUtf8(value))
        return std::nullopt;
    const UnitText text(content);
    const TextEncoding encoding = text.Encoding();
    const QString wantedSection = DecodeUtf8(section), wantedKey = DecodeUtf8(key);
    // Encoded before the search, so text that the encoding cannot express is refused early.
    const std::optional<std::string> newLine = EncodeAs(wantedKey + u'=' + DecodeUtf8(value), encoding);
    const std::optional<std::string> lineEnd = EncodeAs(QStringLiteral("\r\n"), encoding);
    if (!newLine || !lineEnd)
        return std::nullopt;

    auto bytes = [&](size_t fromUnit, size_t toUnit) {
        return content.substr(text.ByteOf(fromUnit), text.ByteOf(toUnit) - text.ByteOf(fromUnit));
    };
    const std::string_view head = content.substr(0, text.ByteOf(0));          // the mark
    // Put back last in the branches that insert, so the new units stay aligned in a two-byte
    // encoding.
    const std::string_view tail = content.substr(text.ByteOf(text.Count()));  // an odd last byte
    LineReader reader(text);
    bool inSection = false;
    bool sectionSeen = false;
    // True only inside the first matching section. The key is looked for in every section of that
    // name, but a new one is inserted only in the first.
    bool firstSectionOpen = false;
    Line insertAfter{};  // last key line (or the header) of the first matching section
    Line line;
    std::string out;
    bool done = false;
    std::optional<std::string> header;  // of a section that is added
    while (!done && reader.Next(line)) {
        const ParsedLine p = Parse(text, line);
        if (p.kind == LineKind::Header) {
            inSection = SameName(text, p.nameBegin, p.nameEnd, wantedSection);
            firstSectionOpen = inSection && !sectionSeen;
            if (firstSectionOpen) {
                sectionSeen = true;
                insertAfter = line;
            }
        } else if (p.kind == LineKind::Key && inSection) {
            if (SameName(text, p.nameBegin, p.nameEnd, wantedKey)) {
                // Only begin to end is exchanged, so the line keeps its own line end; its
                // indentation goes with the old text.
                out.assign(content.substr(0, text.ByteOf(line.begin)));
                out += *newLine;
                out.append(content.substr(text.ByteOf(line.end)));
                done = true;
            } else if (firstSectionOpen) {
                // Moves on with key lines only, so comments and blank lines after the last key
                // stay below the inserted one.
                insertAfter = line;
            }
        }
    }
    if (done) {
        // The key's line was replaced in place.
    } else if (sectionSeen) {
        out.assign(head);
        out.append(bytes(0, insertAfter.next));
        // "[s]\r\na=1" with b=2 becomes "[s]\r\na=1\r\nb=2": the separator is added and the text
        // still ends without a line end.
        if (insertAfter.next == insertAfter.end) {  // the text's last line, without an end
            out += *lineEnd;
            out += *newLine;
        } else {
            out += *newLine;
            // The new line borrows the line end of the line above it, so a file with LF ends gets
            // an LF here.
            out.append(bytes(insertAfter.end, insertAfter.next));
        }
        out.append(bytes(insertAfter.next, text.Count()));
        out.append(tail);
    } else {
        // Only a section that is added needs its name in the file's encoding.
        header = EncodeAs(u'[' + wantedSection + u']', encoding);
        if (!header)
            return std::nullopt;
        out.assign(head);
        out.append(bytes(0, text.Count()));
        // Empty text needs no separator, so a new file starts directly with the header.
        if (text.Count() > 0 && !IsLineEnd(text.At(text.Count() - 1)))
            out += *lineEnd;
        out += *header + *lineEnd + *newLine + *lineEnd;
        out.append(tail);
    }
    // A Windows-1252 file whose last bytes that are not UTF-8 leave with
    // the old line reads as UTF-8 from now on: fine for ASCII lines, which
    // read the same either way, but a non-ASCII line would not read back.
    if (DetectEncoding(out) != encoding && !(IsAscii(*newLine) && (!header || IsAscii(*header))))
        return std::nullopt;
    return out;
}

// The result has at most room - 1 bytes, and the limit applies to the default as well. Any failure
// to read the file yields the default.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& def,
                              const std::string& fileName, size_t room)
{
    std::string content;
    std::string value = def;
    if (ReadWhole(fileName, content, nullptr) == FileRead::Ok)
        if (auto found = ProfileLookup(content, section, key))
            value = std::move(*found);
    if (room == 0)
        return {};
    if (value.size() > room - 1) {
        size_t keep = room - 1;
        // Steps back over UTF-8 continuation bytes. For "ab" and a two-byte character with room 4,
        // keep starts at 3, finds the second byte of the character and drops to 2, leaving "ab".
        while (keep > 0 && (static_cast<unsigned char>(value[keep]) & 0xC0) == 0x80)
            --keep;  // no character is cut in two
        value.resize(keep);
    }
    return value;
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& fileName, std::string* error)
{
    return WriteProfileStrings(section, {{key, value}}, fileName, error);
}

// All keys are written or none: a refusal of any one returns before the file is touched.
bool WriteProfileStrings(const std::string& section, const ProfileKeyValues& keys, const std::string& fileName,
                         std::string* error)
{
    if (keys.empty())
        return true;  // no write, so nothing to make or change
    std::string content;
    const FileRead read = ReadWhole(fileName, content, error);
    // A missing file goes on with empty content, so the write creates it.
    if (read == FileRead::Failed)
        return false;
    // Renaming over a file asks no write permission of the file itself, so it is tested here.
    if (read == FileRead::Ok && ::access(fileName.c_str(), W_OK) != 0) {
        if (error)
            *error = fileName + ": " + std::strerror(errno);
        return false;
    }
    // Each key sees the text as the keys before it left it, as a write of
    // its own would read the file; nothing reaches the file until all fit.
    for (const auto& [key, value] : keys) {
        std::optional<std::string> updated = ProfileReplace(content, section, key, value);
        if (!updated) {
            if (error)
                *error = fileName + ": the text cannot be written in the file's encoding";
            return false;
        }
        content = std::move(*updated);
    }
    std::string failure;
    if (!WriteFileAtomic(fileName, content, &failure)) {
        if (error)
            *error = fileName + ": " + failure;
        return false;
    }
    return true;
}

// Accepts leading spaces, one sign, then decimal digits or hex digits after "$", "x" or "0x";
// "-$1F" gives -31. A prefix without digits or any trailing character, a space included, fails. On
// failure value is left unchanged.
bool TryStrToInt(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    // The magnitude of the smallest int32_t, one more than the largest positive value.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so magnitude is at most 2^31 before the next multiplication
        // and cannot overflow 64 bits, however long the text.
        if (magnitude > limit)
            return false;
    }
    // "-2147483648" passes but "2147483648" does not; "$FFFFFFFF" already failed in the loop and
    // is not read as -1.
    if (!negative && magnitude == limit)
        return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

int32_t ReadProfileInteger(const std::string& section, const std::string& key, int32_t def, const std::string& fileName)
{
    int32_t value = def;
    // The empty default does not parse as a number, so a missing key and a malformed value both
    // lead to def.
    if (!TryStrToInt(ReadProfileString(section, key, "", fileName), value))
        return def;
    return value;
}

}  // namespace plat
