#pragma once
// The system's profile functions over an INI text file: a key of a section
// is read, or written by changing only its own line (or adding the key or
// the section), every other byte of the file staying as it was.
//
// Lines end at CR LF, LF or a lone CR. A section header is a line whose
// first non-blank character is "["; its name runs to the next "]" (no "]":
// to the end of the line), without blanks at either end. A key line is a
// line inside a section with an "=" that does not begin with ";": the key
// is the text before the first "=" and the value the text after it, both
// without blanks at either end; a value in matching double or single
// quotes loses them. Sections and keys are found without regard to case;
// the first matching key of the first matching section counts, and a
// repeated header continues the search. Text is read with the byte-order
// mark rules; new text is written as UTF-8 (UTF-16 files stay UTF-16).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The value of key in section of the file's bytes, or nullopt.
std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section,
                                         std::string_view key);
// The file's bytes with key set to value: the key's line becomes
// key "=" value with its own line end; a missing key is added after the
// section's last key line; a missing section is added at the end as a
// header and the key line, each ended by CR LF (a last line without an
// end gets one first).
std::string ProfileReplace(std::string_view content, std::string_view section, std::string_view key,
                           std::string_view value);

// GetPrivateProfileString: the value (cut to room - 1 bytes), or def when
// the file cannot be read or holds no such key.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& def,
                              const std::string& fileName, size_t room = 2048);
// WritePrivateProfileString: rewrites the file through a temporary file
// (a missing file is made). False, with error filled, when the system
// refuses: a missing folder, a read-only file, a file that cannot be read.
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& fileName, std::string* error = nullptr);

// The old run time's text-to-integer conversion: blanks before the number
// are skipped; an optional sign; decimal digits, or hexadecimal digits
// after "$", "x" or "0x" (any case); nothing may follow; the value must
// fit 32 signed bits. False (value untouched) otherwise.
bool TryStrToInt(std::string_view text, int32_t& value);
// The INI file class's integer read: the string with an empty default,
// read by TryStrToInt; a missing key or a text that is no integer gives def.
int32_t ReadProfileInteger(const std::string& section, const std::string& key, int32_t def,
                           const std::string& fileName);

}  // namespace plat
