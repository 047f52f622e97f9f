#pragma once
// Rewrites a file so that a failure or a kill leaves the old one whole and
// nothing beside it. The bytes go to an unnamed temporary file in the
// target's folder (O_TMPFILE), which gets a name only when it is complete
// and synced and is then renamed over the target by Commit. Where the file
// system refuses unnamed files, a named temporary file takes its place;
// only then, or in the instant between naming and renaming, can a kill
// leave a temporary file behind. The new file has the old one's
// permissions (else 0666 less the umask). Nothing but the write's own
// temporary file is ever deleted.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();  // drops the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (with Error() set) when the folder
    // cannot take it, or when the target exists and the user may not write
    // it or it has no write bit for anyone.
    bool Open();
    bool Write(const void* data, size_t count);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Syncs, names the temporary file and renames it over the target; false
    // on any failure, in which case the target is untouched.
    bool Commit();
    // The system's reason for the failure, without the file's name.
    const std::string& Error() const { return error_; }
    const std::string& Target() const { return target_; }

private:
    bool Fail(int code);
    std::string target_;
    std::string temp_;  // the temporary file's name once it has one
    int fd_ = -1;
    int oldMode_ = -1;  // the replaced file's permissions, if there is one
    bool failed_ = false;
    std::string error_;
};

// One-shot form: the whole content at once. Returns false and fills error
// with the reason on failure.
bool WriteFileAtomic(const std::string& target, std::string_view content, std::string* error = nullptr);
// The same, raising FileSaveError (platform/Error.h) on failure.
void SaveFileAtomic(const std::string& target, std::string_view content);

// The steps of a write, in their order; Named only for an unnamed file.
enum class AtomicStep { Created, Written, Synced, Named, Replaced };
// For tests that stop or kill a writer between its steps: step runs after
// each step of every write (after every Write call for Written), and
// namedOnly makes writes take the named temporary file as on a file system
// that refuses unnamed ones. Unset, writes run without either.
struct AtomicFileTestHooks {
    void (*step)(AtomicStep) = nullptr;
    bool namedOnly = false;
};
void SetAtomicFileTestHooks(const AtomicFileTestHooks& hooks);

}  // namespace plat
