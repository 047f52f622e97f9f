#pragma once
// Rewrites a file so that a failure or a kill leaves the old one whole and
// nothing beside it. A symbolic link is written through: its chain is
// followed as the system's lookup would follow it, the temporary file goes
// in the folder of the file it names, and the links stay. The bytes go to
// an unnamed temporary file there (O_TMPFILE), named only once complete and
// synced, then renamed over the file by Commit, which then syncs the folder.
// Where the file system refuses unnamed files a named one is used; only
// then, or between naming and renaming, can a kill leave a temporary file.
// The new file keeps the old owner and group where the system allows, and
// the old permissions (else 0666 less the umask); it is made with the old
// permissions less the umask, so a mode that cannot be set never opens it
// to more users. A file with several hard links is replaced under the one
// name written (the other names keep the old bytes). Where the folder
// refuses every temporary file but the file may be written, it is rewritten
// in place: the one case in which a kill can leave a file part old, part
// new. Nothing but the write's own temporary file is ever deleted.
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
    // cannot take it, when a link on the way may not be followed, or when
    // the file the target names exists and is not a regular file, or the
    // user may not write it, or it has no write bit for anyone.
    bool Open();
    bool Write(const void* data, size_t count);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Syncs, names the temporary file, renames it over the file and syncs
    // the folder; false on any failure, in which case the file is untouched,
    // except when the folder's sync fails: the new file is then already in
    // place. In place, the new length is reserved first, so that a full disk
    // fails before any byte changes.
    bool Commit();
    // The system's reason for the failure ("Permission denied", "Not a
    // regular file"), without the file's name; empty while nothing failed.
    const std::string& Error() const { return error_; }
    const std::string& Target() const { return target_; }

private:
    bool Fail(int code);
    bool Fail(std::string reason);
    bool OpenInPlace();
    bool CommitInPlace();
    std::string target_;
    std::string file_;      // the file replaced: the target, or the file its links name
    std::string tempBase_;  // beside file_, short enough for a temporary name
    std::string temp_;      // the temporary file's name once it has one
    int fd_ = -1;
    int oldMode_ = -1;  // the replaced file's permissions, if there is one
    bool inPlace_ = false;
    std::string pending_;  // the bytes of an in-place rewrite, until Commit
    bool failed_ = false;
    std::string error_;
};

// One-shot form: the whole content at once. Returns false and fills error
// (the reason, as Error() gives it) on failure.
bool WriteFileAtomic(const std::string& target, std::string_view content, std::string* error = nullptr);
// The same, raising FileSaveError (platform/Error.h) on failure.
void SaveFileAtomic(const std::string& target, std::string_view content);

// The steps of a write, in their order; Named only for an unnamed file.
// FolderSynced follows the folder's sync, or its skipping where the folder
// cannot be opened or its file system has no sync. An in-place rewrite has
// Created, Written and Synced (once its bytes are all written and synced).
enum class AtomicStep { Created, Written, Synced, Named, Replaced, FolderSynced };
// For tests that stop or kill a writer between its steps: step runs after
// each step of every write (after every Write call for Written), and
// namedOnly makes writes take the named temporary file as on a file system
// that refuses unnamed ones. failChmod makes every change of the new
// file's mode fail, as on a disk that cannot set modes; reserveError, when
// not 0, is the error the reservation of an in-place rewrite fails with
// (ENOSPC for a full disk). Unset, writes run without any of them.
struct AtomicFileTestHooks {
    void (*step)(AtomicStep) = nullptr;
    bool namedOnly = false;
    bool failChmod = false;
    int reserveError = 0;
};
void SetAtomicFileTestHooks(const AtomicFileTestHooks& hooks);

}  // namespace plat
