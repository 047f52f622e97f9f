#pragma once
// Shared helpers of the Kestrum tests: game-list lines in fixed columns,
// their encodings, and a throw-away folder tree tmp/a/b in which the
// current folder is a/b and the serial list lands in tmp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <QByteArray>
#include <QString>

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

inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    ASSERT_TRUE(f.good()) << path;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class TempTree {
public:
    TempTree()
    {
        std::string pattern = (fs::temp_directory_path() / "kestrum-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directories(work());
        // Open to other users too, so a run under another account can reach it.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    ~TempTree()
    {
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const fs::path& root() const { return root_; }
    fs::path work() const { return root_ / "a" / "b"; }
    fs::path gameList() const { return work() / "kestrum.txt"; }
    fs::path serialList() const { return root_ / "psx_serials.txt"; }

    // Names in tmp: a leftover temporary file shows up here.
    std::set<std::string> RootEntries() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(root_))
            names.insert(e.path().filename().string());
        return names;
    }

private:
    fs::path root_;
};

}  // namespace kestrum_test
