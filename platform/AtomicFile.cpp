#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool AtomicFile::Open()
{
    // The rename would replace a file whatever its mode; a target that the
    // user may not write, or that has no write bit for anyone (which holds
    // for root too), is refused here and left as it was.
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && (::access(target_.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0)) {
        error_ = target_ + ": " + std::strerror(EACCES);
        failed_ = true;
        return false;
    }
    std::string pattern = target_ + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error_ = target_ + ": " + std::strerror(errno);
        failed_ = true;
        return false;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Keep the permissions of the file being replaced, else the usual 0666 less umask.
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    fd_ = fd;
    temp_ = pattern;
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
        if (r <= 0) {
            error_ = target_ + ": " + std::strerror(r < 0 ? errno : EIO);
            failed_ = true;
            return false;
        }
        p += r;
        count -= static_cast<size_t>(r);
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (fd_ < 0 || failed_)
        return false;
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        fd_ = -1;
        error_ = target_ + ": " + std::strerror(errno);
        failed_ = true;
        return false;
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = target_ + ": " + std::strerror(errno);
        failed_ = true;
        return false;
    }
    temp_.clear();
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

}  // namespace plat
