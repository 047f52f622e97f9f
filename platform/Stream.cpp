/*
 * Implements byte streams over a growable vector and over a read-only file descriptor. Both keep
 * their own position, which SeekTarget computes and a transfer advances, and both clip reads to
 * the stream's size. The file variant reads with pread at that position, so the descriptor's own
 * offset plays no part, and it works with the size recorded at open. The base Size relies on Seek
 * alone.
 */
#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {
// The position a seek asks for, or -1 when it lies before the start or
// past what a 64-bit position holds.
int64_t SeekTarget(int64_t offset, SeekOrigin origin, int64_t pos, int64_t size)
{
    const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? pos : size;
    // The sum is tested before it is made, since signed overflow is undefined. The base is never
    // negative here, so a negative offset cannot overflow: position 10 with offset -11 gives -1
    // and is refused. A target past the end is allowed.
    if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0)
        return -1;
    return base + offset;
}
}  // namespace

int64_t TStream::Size()
{
    const int64_t here = Position();
    const int64_t end = Seek(0, SeekOrigin::End);
    if (here >= 0)
        Seek(here, SeekOrigin::Begin);
    return end;
}

// --- memory stream

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    if (count <= 0 || pos_ >= Size())
        return 0;
    const int64_t n = std::min(count, Size() - pos_);
    std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    // A seek may have left the position past the end; resize then fills the gap with zeros. With
    // size 4, position 10 and count 2 the vector grows to 12 bytes and bytes 4 to 9 are zero.
    if (pos_ + count > Size())
        data_.resize(static_cast<size_t>(pos_ + count));
    std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
    pos_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int64_t target = SeekTarget(offset, origin, pos_, Size());
    if (target >= 0)
        pos_ = target;
    return target;
}

void TMemoryStream::SetSize(int64_t size)
{
    data_.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
    // Shrinking pulls the position back to the new end; growing leaves it alone.
    pos_ = std::min(pos_, Size());
}

// --- file stream

TFileStream::TFileStream(int fd, std::string path, int64_t size) : fd_(fd), path_(std::move(path)), size_(size)
{
    struct stat st { };
    // The identity comes from the open descriptor, not the path, so a later rename or replacement
    // of the path does not change it.
    if (fstat(fd_, &st) == 0) {
        dev_ = static_cast<uint64_t>(st.st_dev);
        ino_ = static_cast<uint64_t>(st.st_ino);
    }
}

TFileStream::~TFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);  // also drops the open-file-description lock
}

std::unique_ptr<TFileStream> TFileStream::OpenRead(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st { };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    struct flock lock { };
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    // EINVAL and ENOLCK mean that this kind of lock is not supported or not available, so the file
    // is opened without one; other errors refuse it.
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0 && errno != EINVAL && errno != ENOLCK) {
        // Someone holds a write lock: the file is being written.
        ::close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::unique_ptr<TFileStream>(new TFileStream(fd, path, static_cast<int64_t>(st.st_size)));
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    if (count <= 0 || pos_ >= size_)
        return 0;
    const int64_t want = std::min(count, size_ - pos_);
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t got = 0;
    while (got < want) {
        const ssize_t r = ::pread(fd_, out + got, static_cast<size_t>(want - got), pos_ + got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += r;
    }
    // The file shrank (or failed) under us: the part it no longer has reads as zeros.
    if (got < want)
        std::memset(out + got, 0, static_cast<size_t>(want - got));
    pos_ += want;
    return want;
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int64_t target = SeekTarget(offset, origin, pos_, size_);
    if (target >= 0)
        pos_ = target;
    return target;
}

bool TFileStream::IsSameFile(const std::string& path) const
{
    struct stat st { };
    // stat follows symbolic links, so a link to the opened file counts as the same file.
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return static_cast<uint64_t>(st.st_dev) == dev_ && static_cast<uint64_t>(st.st_ino) == ino_;
}

}  // namespace plat
