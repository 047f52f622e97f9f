#pragma once
// Rewrites a file so that a failure or a kill leaves the old one whole: the
// bytes go to a temporary file in the same folder, which is renamed over
// the target only by Commit.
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
    // Flushes, syncs and renames over the target; false on any failure,
    // in which case the target is untouched.
    bool Commit();
    const std::string& Error() const { return error_; }
    const std::string& Target() const { return target_; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    std::string error_;
};

// One-shot form: the whole content at once. Returns false and fills error
// on failure.
bool WriteFileAtomic(const std::string& target, std::string_view content, std::string* error = nullptr);

}  // namespace plat
