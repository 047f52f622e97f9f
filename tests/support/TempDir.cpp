/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction,
 * with path_ as the only state between the two. The constructor and the file writers report
 * failure with std::runtime_error, while the destructor ignores its errors. Reads and writes are
 * binary, so bytes pass through unchanged, and WriteBytes relies on WriteText for its error check.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir(const std::string& prefix, const fs::path& parent)
{
    std::string pattern = ((parent.empty() ? fs::temp_directory_path() : parent) / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overloads matter here: an exception leaving a destructor would end the test
    // program.
    std::error_code ec;
    // Folders a test made read-only must become writable again to be emptied.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The walk above visits what lies below path_ but not path_ itself.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::set<std::string> TempDir::Names() const
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(path_))
        names.insert(e.path().filename().string());
    return names;
}

void TempDir::OpenToEveryone() const { fs::permissions(path_, fs::perms::all); }

std::vector<uint8_t> ReadBytes(const fs::path& file)
{
    // A file that cannot be opened gives an empty result, not an exception.
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    WriteText(file, std::string(bytes.begin(), bytes.end()));
}

void WriteText(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first makes a failed write of buffered bytes show up in this check, as does a
    // failed open.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace testsupport
