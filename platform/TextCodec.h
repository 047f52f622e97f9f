#pragma once
// The one text decoder of the suite: byte-order mark first (UTF-8, UTF-16
// LE/BE), else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
// "ANSI" text is written as UTF-8 without a mark.
#include <QString>
#include <string>
#include <string_view>

namespace plat {

QString DecodeText(std::string_view bytes);
// Splits decoded text into lines at CR LF, LF or a lone CR; a last line
// without an end still counts, an empty tail after the last end does not.
QStringList SplitLines(const QString& text);
std::string EncodeAnsi(const QString& text);
// Windows-1252 byte to its Unicode character (undefined bytes map to
// themselves, as the system's converter does).
char16_t Cp1252ToUnicode(unsigned char byte);
bool IsValidUtf8(std::string_view bytes);

}  // namespace plat
