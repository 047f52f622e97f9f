#pragma once
// Profile functions over an INI text file: a key of a section is read, or
// written by changing only its own line (or adding the key or the
// section), every other byte of the file staying as it was.
//
// The file is read as the suite's text decoder reads it (TextCodec): a
// byte-order mark (UTF-8, UTF-16 LE or BE), else UTF-8 when it is valid
// UTF-8, else Windows-1252. Lines end at CR LF, LF or a lone CR. A section
// header is a line whose first non-blank character is "["; its name runs
// to the next "]" (no "]": to the end of the line), without blanks at
// either end. A key line is a line inside a section with an "=" that does
// not begin with ";": the key is the text before the first "=" and the
// value the text after it, both without blanks at either end; a value in
// matching double or single quotes loses them. Sections and keys are found
// without regard to case; the first matching key of the first matching
// section counts, and a repeated header continues the search.
//
// Sections, keys and values are given and returned as UTF-8. A write
// encodes its lines as the file is read: UTF-16 files as UTF-16 of their
// byte order, files with the UTF-8 mark, valid UTF-8 files and new or empty
// files as UTF-8, Windows-1252 files as Windows-1252.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

// The value of key in section of the file's bytes, or nullopt.
std::optional<std::string> ProfileLookup(std::string_view content, std::string_view section, std::string_view key);
// The file's bytes with key set to value: the key's line becomes
// key "=" value with its own line end; a missing key is added after the
// section's last key line; a missing section is added at the end of the
// text as a header and the key line, each ended by CR LF (a last line
// without an end gets one first). An odd last byte of a UTF-16 file is no
// character and stays the file's last byte. Nullopt, when the text cannot
// be written as the file is read: an argument that is not UTF-8, a
// character that Windows-1252 lacks, or non-ASCII text for a Windows-1252
// file that would read as UTF-8 once the old line is gone.
std::optional<std::string> ProfileReplace(std::string_view content, std::string_view section, std::string_view key,
                                          std::string_view value);

// The value (cut to at most room - 1 bytes, whole characters only), or
// def when the file cannot be read or holds no such key.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& def,
                              const std::string& fileName, size_t room = 2048);
// Rewrites the file through the atomic writer (a missing file is made).
// False, with error filled and the file unchanged, when the write cannot
// be done: a missing folder, a file that may not be written or cannot be
// read, text that the file's encoding cannot hold (ProfileReplace).
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& fileName, std::string* error = nullptr);
// Keys and their values, in the order in which they are written.
using ProfileKeyValues = std::vector<std::pair<std::string, std::string>>;
// Several keys of one section in one rewrite, all or none: the file gets
// exactly the bytes that WriteProfileString for each pair, one after
// another, would leave; when any of them would fail, nothing is written
// and the file stays as it was.
bool WriteProfileStrings(const std::string& section, const ProfileKeyValues& keys, const std::string& fileName,
                         std::string* error = nullptr);

// Text to integer: blanks before the number are skipped; an optional
// sign; decimal digits, or hexadecimal digits after "$", "x" or "0x" (any
// case); nothing may follow; the value must fit 32 signed bits. False
// (value untouched) otherwise.
bool TryStrToInt(std::string_view text, int32_t& value);
// An integer key: the string with an empty default, read by TryStrToInt;
// a missing key or a text that is no integer gives def.
int32_t ReadProfileInteger(const std::string& section, const std::string& key, int32_t def,
                           const std::string& fileName);

}  // namespace plat
