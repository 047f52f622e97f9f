#include "platform/Profile.h"

#include <QString>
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

QString Decode(std::string_view bytes, bool utf8)
{
    if (utf8)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes)
        out.append(QChar(Cp1252ToUnicode(static_cast<unsigned char>(c))));
    return out;
}

bool SameName(std::string_view fileText, std::string_view wanted, bool utf8)
{
    bool ascii = true;
    for (char c : fileText)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    for (char c : wanted)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        if (fileText.size() != wanted.size())
            return false;
        for (size_t i = 0; i < fileText.size(); ++i) {
            auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
            if (lower(fileText[i]) != lower(wanted[i]))
                return false;
        }
        return true;
    }
    return Decode(fileText, utf8).compare(Decode(wanted, true), Qt::CaseInsensitive) == 0;
}

struct Line {
    size_t begin = 0;  // first byte
    size_t end = 0;    // one past the last byte before the line end
    size_t next = 0;   // first byte of the next line
};

// Walks the lines of an 8-bit text from start on.
class LineReader {
public:
    LineReader(std::string_view text, size_t start) : text_(text), pos_(start) {}
    bool Next(Line& line)
    {
        if (pos_ >= text_.size())
            return false;
        line.begin = pos_;
        size_t i = pos_;
        while (i < text_.size() && text_[i] != '\r' && text_[i] != '\n')
            ++i;
        line.end = i;
        if (i < text_.size() && text_[i] == '\r')
            ++i;
        if (line.end < text_.size() && text_[line.end] == '\r' && i < text_.size() && text_[i] == '\n')
            ++i;
        else if (i == line.end && i < text_.size())
            ++i;  // a lone LF
        line.next = i;
        pos_ = i;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_;
};

enum class LineKind { Other, Header, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // header name or key
    std::string_view value;  // key lines only
};

ParsedLine Parse(std::string_view raw)
{
    ParsedLine out;
    const std::string_view t = Trim(raw);
    if (t.empty() || t.front() == ';')
        return out;
    if (t.front() == '[') {
        std::string_view name = t.substr(1);
        const size_t close = name.find(']');
        if (close != std::string_view::npos)
            name = name.substr(0, close);
        out.kind = LineKind::Header;
        out.name = Trim(name);
        return out;
    }
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return out;
    out.kind = LineKind::Key;
    out.name = Trim(t.substr(0, eq));
    out.value = Trim(t.substr(eq + 1));
    return out;
}

size_t TextStart(std::string_view content)
{
    return content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

bool IsUtf16(std::string_view content, bool& bigEndian)
{
    if (content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0xFF &&
        static_cast<unsigned char>(content[1]) == 0xFE) {
        bigEndian = false;
        return true;
    }
    if (content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0xFE &&
        static_cast<unsigned char>(content[1]) == 0xFF) {
        bigEndian = true;
        return true;
    }
    return false;
}

// UTF-16 files are edited as UTF-8 and turned back.
std::string Utf16ToUtf8(std::string_view content, bool bigEndian)
{
    QString text;
    for (size_t i = 2; i + 1 < content.size(); i += 2) {
        const auto a = static_cast<unsigned char>(content[i]);
        const auto b = static_cast<unsigned char>(content[i + 1]);
        text.append(QChar(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a)));
    }
    return text.toStdString();
}

std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    out.reserve(out.size() + static_cast<size_t>(text.size()) * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (bigEndian) {
            out.push_back(static_cast<char>(u >> 8));
            out.push_back(static_cast<char>(u & 0xFF));
        } else {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        }
    }
    return out;
}

std::optional<std::string> Lookup8(std::string_view content, std::string_view section, std::string_view key)
{
    const bool utf8 = IsValidUtf8(content);
    LineReader reader(content, TextStart(content));
    bool inSection = false;
    Line line;
    while (reader.Next(line)) {
        const ParsedLine p = Parse(content.substr(line.begin, line.end - line.begin));
        if (p.kind == LineKind::Header) {
            inSection = SameName(p.name, section, utf8);
        } else if (p.kind == LineKind::Key && inSection && SameName(p.name, key, utf8)) {
            std::string_view v = p.value;
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
    }
    return std::nullopt;
}

std::string Replace8(std::string_view content, std::string_view section, std::string_view key,
                     std::string_view value)
{
    const bool utf8 = IsValidUtf8(content);
    const std::string newLine = std::string(key) + "=" + std::string(value);
    LineReader reader(content, TextStart(content));
    bool inSection = false;
    bool sectionSeen = false;
    bool firstSectionOpen = false;
    Line insertAfter{};  // last key line (or the header) of the first matching section
    Line line;
    while (reader.Next(line)) {
        const ParsedLine p = Parse(content.substr(line.begin, line.end - line.begin));
        if (p.kind == LineKind::Header) {
            inSection = SameName(p.name, section, utf8);
            firstSectionOpen = inSection && !sectionSeen;
            if (firstSectionOpen) {
                sectionSeen = true;
                insertAfter = line;
            }
        } else if (p.kind == LineKind::Key && inSection) {
            if (SameName(p.name, key, utf8)) {
                std::string out(content.substr(0, line.begin));
                out += newLine;
                out.append(content.substr(line.end));
                return out;
            }
            if (firstSectionOpen)
                insertAfter = line;
        }
    }
    std::string out;
    if (sectionSeen) {
        out.assign(content.substr(0, insertAfter.next));
        if (insertAfter.next == insertAfter.end) {  // the file's last line, without an end
            out += "\r\n";
            out += newLine;
        } else {
            out += newLine;
            out.append(content.substr(insertAfter.end, insertAfter.next - insertAfter.end));
        }
        out.append(content.substr(insertAfter.next));
        return out;
    }
    out.assign(content);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r' && out.size() > TextStart(content))
        out += "\r\n";
    out += "[" + std::string(section) + "]\r\n" + newLine + "\r\n";
    return out;
}

enum class FileRead { Ok, Missing, Failed };

FileRead ReadWhole(const std::string& fileName, std::string& out, std::string* error)
{
    out.clear();
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) {
        if (error)
            *error = fileName + ": " + std::strerror(errno);
        return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    }
    auto stream = TFileStream::OpenRead(fileName);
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

std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section, std::string_view key)
{
    bool bigEndian = false;
    if (IsUtf16(content, bigEndian))
        return Lookup8(Utf16ToUtf8(content, bigEndian), section, key);
    return Lookup8(content, section, key);
}

std::string ProfileReplace(std::string_view content, std::string_view section, std::string_view key,
                           std::string_view value)
{
    bool bigEndian = false;
    if (IsUtf16(content, bigEndian))
        return Utf8ToUtf16(Replace8(Utf16ToUtf8(content, bigEndian), section, key, value), bigEndian);
    return Replace8(content, section, key, value);
}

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
    if (value.size() > room - 1)
        value.resize(room - 1);
    return value;
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& fileName, std::string* error)
{
    std::string content;
    const FileRead read = ReadWhole(fileName, content, error);
    if (read == FileRead::Failed)
        return false;
    if (read == FileRead::Ok && ::access(fileName.c_str(), W_OK) != 0) {
        if (error)
            *error = fileName + ": " + std::strerror(errno);
        return false;
    }
    const std::string updated = ProfileReplace(content, section, key, value);
    std::string failure;
    if (!WriteFileAtomic(fileName, updated, &failure)) {
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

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
        if (magnitude > limit)
            return false;
    }
    if (!negative && magnitude == limit)
        return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

int32_t ReadProfileInteger(const std::string& section, const std::string& key, int32_t def,
                           const std::string& fileName)
{
    int32_t value = def;
    if (!TryStrToInt(ReadProfileString(section, key, "", fileName), value))
        return def;
    return value;
}

}  // namespace plat
