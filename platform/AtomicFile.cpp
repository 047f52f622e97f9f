#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"
#include "platform/Paths.h"

namespace plat {

namespace {

AtomicFileTestHooks g_hooks;

void Step(AtomicStep step)
{
    if (g_hooks.step)
        g_hooks.step(step);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh name beside the target, as mkstemp would choose it.
std::string TemporaryName(const std::string& target)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string name = target + ".";
    for (int i = 0; i < 6; ++i)
        name += kChars[random() % (sizeof(kChars) - 1)];
    return name;
}

// Gives the unnamed file behind fd a new name beside the target.
int LinkUnnamed(int fd, const std::string& target, std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(target);
        int r = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (r != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            r = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);  // no /proc
        if (r == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

}  // namespace

void SetAtomicFileTestHooks(const AtomicFileTestHooks& hooks) { g_hooks = hooks; }

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) { }

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool AtomicFile::Fail(int code)
{
    error_ = std::strerror(code);
    failed_ = true;
    return false;
}

bool AtomicFile::Open()
{
    // The rename would replace a file whatever its mode; a target that the
    // user may not write, or that has no write bit for anyone (which holds
    // for root too), is refused here and left as it was.
    if (IsReadOnly(target_))
        return Fail(EACCES);
    struct stat old { };
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    // Created with 0666 less the umask; an old file's permissions replace that.
    int fd = -1;
    if (!g_hooks.namedOnly)
        fd = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // The file system takes no unnamed files (or the folder is not there,
        // which the named file reports as well).
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp_ = TemporaryName(target_);
            fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            const int code = errno;
            temp_.clear();
            return Fail(code);
        }
    }
    fd_ = fd;
    if (exists) {
        oldMode_ = static_cast<int>(old.st_mode & 07777);
        if (::fchmod(fd_, static_cast<mode_t>(oldMode_ & 0777)) != 0)
            return Fail(errno);
    }
    Step(AtomicStep::Created);
    return true;
}

bool AtomicFile::Write(const void* data, size_t count)
{
    if (fd_ < 0 || failed_)
        return false;
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t r = ::write(fd_, p, count);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return Fail(r < 0 ? errno : EIO);
        p += r;
        count -= static_cast<size_t>(r);
    }
    Step(AtomicStep::Written);
    return true;
}

bool AtomicFile::Commit()
{
    if (fd_ < 0 || failed_)
        return false;
    // Writing clears set-user-ID and set-group-ID bits, so those are set last.
    if (oldMode_ > 0 && (oldMode_ & 07000) != 0 && ::fchmod(fd_, static_cast<mode_t>(oldMode_)) != 0)
        return Fail(errno);
    if (::fsync(fd_) != 0)
        return Fail(errno);
    Step(AtomicStep::Synced);
    if (temp_.empty()) {
        if (const int code = LinkUnnamed(fd_, target_, temp_); code != 0) {
            temp_.clear();
            return Fail(code);
        }
        Step(AtomicStep::Named);
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        return Fail(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return Fail(errno);
    temp_.clear();
    Step(AtomicStep::Replaced);
    return true;
}

bool WriteFileAtomic(const std::string& target, std::string_view content, std::string* error)
{
    AtomicFile f(target);
    const bool ok = f.Open() && f.Write(content) && f.Commit();
    if (!ok && error)
        *error = f.Error();
    return ok;
}

void SaveFileAtomic(const std::string& target, std::string_view content)
{
    std::string reason;
    if (!WriteFileAtomic(target, content, &reason))
        throw FileSaveError(target, reason);
}

}  // namespace plat
