#pragma once
// The one text decoder of the suite: byte-order mark first (UTF-8, UTF-16
// LE/BE), else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
// Only the mark itself is dropped; every other character, a U+FEFF after
// the mark included, is kept. "ANSI" text is written as UTF-8 without a mark.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// How a file's bytes are read.
enum class TextEncoding {
    Utf8Marked,  // EF BB BF, then UTF-8 (invalid sequences read as U+FFFD)
    Utf16LE,     // FF FE, then 16-bit units; an odd last byte is no character
    Utf16BE,     // FE FF, likewise
    Utf8,        // no mark, valid UTF-8 (the empty text too)
    Cp1252,      // no mark, not valid UTF-8
};

TextEncoding DetectEncoding(std::string_view bytes);
// Bytes of the mark that starts a text of that encoding: 3, 2 or 0.
size_t MarkSize(TextEncoding encoding);
// Decodes bytes that follow the mark (or the whole text when there is none)
// in the given encoding. UTF-16 units are taken as they are, a lone
// surrogate too.
QString DecodeAs(std::string_view body, TextEncoding encoding);
// DecodeAs after DetectEncoding, without the mark.
QString DecodeText(std::string_view bytes);
// UTF-8 bytes as text, keeping a leading U+FEFF (Qt's own conversion drops it).
QString DecodeUtf8(std::string_view bytes);
// Text in the given encoding, without a mark; nullopt when a character has
// no byte in Windows-1252, or a lone surrogate is to become UTF-8.
std::optional<std::string> EncodeAs(const QString& text, TextEncoding encoding);

// Splits decoded text into lines at CR LF, LF or a lone CR; a last line
// without an end still counts, an empty tail after the last end does not.
QStringList SplitLines(const QString& text);
std::string EncodeAnsi(const QString& text);
// Windows-1252 byte to its Unicode character (the five undefined bytes map
// to the C1 controls of the same value, and back).
char16_t Cp1252ToUnicode(unsigned char byte);
std::optional<unsigned char> UnicodeToCp1252(char16_t c);
bool IsValidUtf8(std::string_view bytes);

}  // namespace plat
