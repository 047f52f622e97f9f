#pragma once
// Byte streams: Read and Write return the count moved, Seek returns the
// new position or -1.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Moves at most count bytes; returns how many were moved (never negative).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Returns the new position, or -1 when the stream cannot go there.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    // -1 when the stream has no known size (a decompressing stream).
    virtual int64_t Size();

    int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(int64_t pos) { Seek(pos, SeekOrigin::Begin); }
    // Reads exactly count bytes or returns false.
    bool ReadExact(void* buffer, int64_t count) { return Read(buffer, count) == count; }
};

class TMemoryStream final : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) { }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }

    void SetSize(int64_t size);
    void Clear()
    {
        data_.clear();
        pos_ = 0;
    }
    uint8_t* Memory() { return data_.data(); }
    const uint8_t* Memory() const { return data_.data(); }
    std::vector<uint8_t>& Data() { return data_; }
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

// A file opened through the platform's rules. Its size is taken at open
// time: a file that shrinks afterwards reads as zeros up to that size, one
// that grows shows only the part it had.
class TFileStream final : public TStream {
public:
    // Opens for reading: regular files only (a folder, FIFO or device fails
    // like a missing file and never blocks), close-on-exec, and a shared
    // advisory lock on the open file description so that lock-respecting
    // writers are kept out; a foreign write lock makes the open fail.
    // Returns null on any failure.
    static std::unique_ptr<TFileStream> OpenRead(const std::string& path);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    // Files are only read; every rewrite goes through the atomic writer.
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Size() override { return size_; }

    const std::string& FileName() const { return path_; }
    // Identity of the opened file, to tell whether a path names it.
    bool IsSameFile(const std::string& path) const;

private:
    TFileStream(int fd, std::string path, int64_t size);
    int fd_;
    std::string path_;
    int64_t size_;
    int64_t pos_ = 0;
    uint64_t dev_ = 0, ino_ = 0;
};

}  // namespace plat
