#include "viewer/formats/UStreamTools.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Error.h"

namespace tilmo {

namespace {
constexpr int32_t kPackedBlock = 1048576;
constexpr int64_t kGrowStep = 65536;

// The decompressed size a file announces: its own size when it is no gzip
// data, else the length field of its last trailer (exact for one member).
// Only a hint for the first allocation; never trusted beyond the cap.
int64_t SizeHint(plat::TFileStream& file)
{
    const int64_t size = file.Size();
    uint8_t magic[2] = {0, 0};
    int64_t hint = size;
    if (size >= 18 && file.Read(magic, 2) == 2 && magic[0] == 0x1F && magic[1] == 0x8B) {
        uint8_t tail[4] = {0, 0, 0, 0};
        file.Seek(size - 4, plat::SeekOrigin::Begin);
        // deflate expands at most about 1032 times: a larger claim is no size.
        if (file.Read(tail, 4) == 4)
            hint = std::min<int64_t>(tail[0] | (tail[1] << 8) | (tail[2] << 16) | (int64_t{tail[3]} << 24),
                                     size * 1032);
    }
    file.Seek(0, plat::SeekOrigin::Begin);
    return std::clamp<int64_t>(hint, 0, kMaxUnpackedSize + 1);
}
}  // namespace

bool OpenFileRead(const std::string& fileName, std::unique_ptr<plat::TFileStream>& stream)
{
    auto file = plat::TFileStream::OpenRead(fileName);
    if (!file)
        return false;
    stream = std::move(file);
    return true;
}

bool LoadPackedFile(const std::string& fileName, std::unique_ptr<plat::TMemoryStream>& stream)
{
    // Not cleared: only what a read delivered is ever copied out of it.
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kPackedBlock]);
    TZippedFile zipped;
    if (!zipped.Open(fileName))
        return false;
    stream = std::make_unique<plat::TMemoryStream>();
    try {
        int32_t got = 0;
        do {
            zipped.Read(buffer.get(), kPackedBlock, got);
            if (stream->Size() + got > kMaxUnpackedSize)
                throw std::bad_alloc();
            stream->Write(buffer.get(), got);
        } while (got == kPackedBlock);
        stream->SetPosition(0);
        return true;
    } catch (const std::exception&) {
        stream.reset();
        return false;
    }
}

bool LoadPackedState(const std::string& fileName, std::string_view magic, std::unique_ptr<plat::TMemoryStream>& stream)
{
    std::unique_ptr<plat::TFileStream> file;
    if (!OpenFileRead(fileName, file))
        return false;
    std::vector<uint8_t> data;
    try {
        // One byte over the hint, so that the read that reaches the end comes up
        // short instead of asking for more room.
        data.reserve(static_cast<size_t>(std::max<int64_t>(SizeHint(*file) + 1, 64)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    TGUnzipStream gzip(file.get());

    // The first bytes decide; a file without the magic is never copied.
    constexpr int64_t kPeek = 64;
    data.resize(kPeek);
    int64_t size = 0;
    try {
        size = gzip.Read(data.data(), kPeek);
    } catch (const plat::Error&) {
        return false;  // damaged gzip header: not this kind
    }
    if (size < static_cast<int64_t>(magic.size()) ||
        (!magic.empty() && std::memcmp(data.data(), magic.data(), magic.size()) != 0))
        return false;

    // Decompress straight into the memory that the stream will own.
    try {
        bool more = size == kPeek;
        while (more) {
            if (size > kMaxUnpackedSize)
                return false;
            int64_t room = static_cast<int64_t>(data.capacity()) - size;
            if (room < kGrowStep)
                room = std::max<int64_t>(size, kGrowStep);  // no hint, or a wrong one
            room = std::min(room, kMaxUnpackedSize + 1 - size);
            data.resize(static_cast<size_t>(size + room));
            const int64_t got = gzip.Read(data.data() + size, room);
            size += got;
            more = got == room;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (size > kMaxUnpackedSize)
        return false;
    // Damage shows one read late: a failed stream raises here with its message.
    if (gzip.Failed())
        throw plat::Error(gzip.ErrorMessage());
    data.resize(static_cast<size_t>(size));
    if (data.capacity() > data.size() + data.size() / 4 + kGrowStep)
        data.shrink_to_fit();
    stream = std::make_unique<plat::TMemoryStream>(std::move(data));
    return true;
}

TZippedFile::~TZippedFile() { Close(); }

bool TZippedFile::Open(const std::string& fileName)
{
    std::unique_ptr<plat::TFileStream> file;
    if (!OpenFileRead(fileName, file))
        return false;
    auto gzip = std::make_unique<TGUnzipStream>(file.get());  // on a raise, file goes with this frame
    Close();
    File = std::move(file);
    GZip = std::move(gzip);
    return true;
}

void TZippedFile::Close()
{
    GZip.reset();
    File.reset();
}

bool TZippedFile::Read(void* buffer, int32_t count, int32_t& got)
{
    got = 0;
    if (!GZip)
        return false;
    got = static_cast<int32_t>(GZip->Read(buffer, count));
    return got == count;
}

bool TZippedFile::ReadExact(void* buffer, int32_t count)
{
    int32_t got = 0;
    return Read(buffer, count, got);
}

namespace {
// Enough for the gzip header and the first blocks of every real state; a
// file whose first bytes need more is read again from the file itself.
constexpr int64_t kHeadBytes = 4096;
}  // namespace

TFileHead::TFileHead(const std::string& fileName) : fileName_(fileName)
{
    // The rules of plat::TFileStream::OpenRead (regular files only, a
    // non-blocking open, close-on-exec, a foreign write lock refuses it),
    // with one read and no stream: a listing opens thousands of files, and
    // each system call counts. The file is closed at once, so asking for a
    // conflicting lock tells as much as taking a shared one, and costs less.
    if (fileName.empty())
        return;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat st { };
    struct flock lock { };
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool locked = regular && ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    if (!regular || locked) {
        ::close(fd);
        return;
    }
    opened_ = true;
    raw_.resize(static_cast<size_t>(std::clamp<int64_t>(st.st_size, 0, kHeadBytes)));
    size_t got = 0;
    while (got < raw_.size()) {
        const ssize_t n = ::pread(fd, raw_.data() + got, raw_.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // As in the stream, a file that shrank under us reads as zeros up to the
    // size it had.
    whole_ = st.st_size <= kHeadBytes;
}

bool TFileHead::ReadRaw(void* buffer, int32_t count) const
{
    if (!opened_ || count < 0 || static_cast<size_t>(count) > raw_.size())
        return false;
    std::memcpy(buffer, raw_.data(), static_cast<size_t>(count));
    return true;
}

void TFileHead::Unpack() const
{
    unpacked_ = true;
    // Data without the gzip magic passes through the gzip stream unchanged
    // (a lone 1F byte is no such data: the stream finds it damaged).
    const bool gzip = !raw_.empty() && raw_[0] == 0x1F && (raw_.size() == 1 || raw_[1] == 0x8B);
    if (!gzip) {
        data_.assign(raw_.begin(), raw_.begin() + static_cast<ptrdiff_t>(std::min<size_t>(raw_.size(), kUnpackedSize)));
        return;
    }
    data_.assign(kUnpackedSize, '\0');
    plat::TMemoryStream stored(std::move(raw_));
    bool decided = false;
    try {
        TGUnzipStream gzip(&stored);
        const int64_t got = gzip.Read(data_.data(), kUnpackedSize);
        data_.resize(static_cast<size_t>(got));
        decided = got == kUnpackedSize || whole_;
    } catch (...) {
        if (whole_) {
            error_ = std::current_exception();
            decided = true;
        }
    }
    raw_ = std::move(stored.Data());
    if (decided)
        return;
    // The stored start ran out before the data did: the same read from the
    // file itself decides.
    data_.assign(kUnpackedSize, '\0');
    try {
        TZippedFile file;
        int32_t got = 0;
        if (file.Open(fileName_))
            file.Read(data_.data(), kUnpackedSize, got);
        data_.resize(static_cast<size_t>(got));
    } catch (...) {
        data_.clear();
        error_ = std::current_exception();
    }
}

bool TFileHead::ReadUnpacked(void* buffer, int32_t count) const
{
    if (!opened_ || count < 0 || count > kUnpackedSize)
        return false;
    if (!unpacked_)
        Unpack();
    if (error_)
        std::rethrow_exception(error_);
    if (static_cast<size_t>(count) > data_.size())
        return false;
    std::memcpy(buffer, data_.data(), static_cast<size_t>(count));
    return true;
}

}  // namespace tilmo
