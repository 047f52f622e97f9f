#pragma once
// Test helpers shared by every test folder: a temporary folder removed with
// everything in it, and whole-file reads and writes.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

// A fresh folder under parent (the system's temporary folder when empty);
// removed, read-only parts included, when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "suite", const fs::path& parent = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Every name in the folder, sorted: leftover temporary files show here.
    std::set<std::string> Names() const;
    // Opens the folder to every user, so that a child dropped to an
    // unprivileged user can work in it.
    void OpenToEveryone() const;

private:
    fs::path path_;
};

std::vector<uint8_t> ReadBytes(const fs::path& file);
std::string ReadText(const fs::path& file);
// Writes (replaces) the file; throws when it cannot.
void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes);
void WriteText(const fs::path& file, const std::string& bytes);

}  // namespace testsupport
