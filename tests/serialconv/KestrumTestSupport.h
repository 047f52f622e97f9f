#pragma once
// Shared helpers of the Kestrum tests: game-list lines in fixed columns,
// their encodings, and a throw-away folder tree tmp/a/b in which the
// current folder is a/b and the serial list lands in tmp.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <QByteArray>
#include <QString>

#include "tests/support/TempDir.h"

namespace kestrum_test {

namespace fs = std::filesystem;

inline std::u32string Pad(std::u32string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), U' ');
    return text;
}

// A game-list line: each field padded to its column; a field longer than
// its column runs on into the next one.
inline std::u32string GameLine(const std::u32string& name, const std::u32string& disk = {},
                               const std::u32string& serial = {}, const std::u32string& region = {},
                               const std::u32string& size = {}, const std::u32string& cd = {},
                               const std::u32string& notes = {})
{
    return Pad(name, 76) + Pad(disk, 7) + Pad(serial, 15) + Pad(region, 12) + Pad(size, 9) + Pad(cd, 10) + notes;
}

inline std::string Utf8(const std::u32string& text)
{
    const QByteArray b = QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Windows-1252 for the characters the tests use: Latin-1 plus the euro sign.
inline std::string Cp1252(const std::u32string& text)
{
    std::string bytes;
    for (const char32_t c : text) {
        if (c == U'\u20AC')
            bytes += '\x80';
        else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            bytes += static_cast<char>(c);
        else
            ADD_FAILURE() << "no Windows-1252 byte for U+" << std::hex << static_cast<uint32_t>(c);
    }
    return bytes;
}

using testsupport::ReadText;
using testsupport::WriteText;

// tmp/a/b inside a fresh temporary folder, tmp open to other users so that
// a run under another account can reach it.
class TempTree {
public:
    TempTree()
    {
        fs::create_directories(work());
        fs::permissions(root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    }

    const fs::path& root() const { return dir_.Path(); }
    fs::path work() const { return root() / "a" / "b"; }
    fs::path gameList() const { return work() / "kestrum.txt"; }
    fs::path serialList() const { return root() / "psx_serials.txt"; }

    // Names in tmp: a leftover temporary file shows up here.
    std::set<std::string> RootEntries() const { return dir_.Names(); }

private:
    testsupport::TempDir dir_{"kestrum"};
};

// A serial list already in place, and what tmp holds after a run that left
// no temporary file behind.
inline const std::string kOldList = "OLD_000.01\tregion\tCD\tsize\tdisk\tOld game\tnotes\r\n";
inline const std::set<std::string> kCleanRoot{"a", "psx_serials.txt"};

}  // namespace kestrum_test
