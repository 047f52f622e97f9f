#pragma once
// File helpers shared by the save-state readers and the input loader.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Stream.h"
#include "viewer/formats/kvstreams.h"

namespace tilmo {

// The most that is ever decompressed from one file, over ten times the
// largest real save state; past it a load declines, as on exhausted memory.
constexpr int64_t kMaxUnpackedSize = int64_t{64} << 20;

// Opens a file for reading with writers kept out (plat::TFileStream::OpenRead).
// False when it cannot be opened; stream is then left as it was.
bool OpenFileRead(const std::string& fileName, std::unique_ptr<plat::TFileStream>& stream);

// The whole file, decompressed (or copied when it is not gzip data), in a
// new memory stream at position 0. False, stream untouched, when the file
// cannot be opened; False, stream emptied, when the data is damaged at the
// start of a read, grows past kMaxUnpackedSize or memory runs out. Damage
// met inside a read just ends the content there. "Can't gzopen." passes.
bool LoadPackedFile(const std::string& fileName, std::unique_ptr<plat::TMemoryStream>& stream);

// The readers' load. Looks at the first decompressed bytes before anything
// else: False (stream untouched, nothing copied) when the file cannot be
// opened, its gzip header is damaged, or its data does not begin with
// magic; False too when the data grows past kMaxUnpackedSize. When the
// magic is there, damage later in the compressed data (a data error, a CRC
// or length mismatch) raises plat::Error with the stream's message, while a
// file cut off inside its compressed data gives what it holds. True: the
// whole data in a new memory stream at position 0.
bool LoadPackedState(const std::string& fileName, std::string_view magic, std::unique_ptr<plat::TMemoryStream>& stream);

// A file with a gzip stream over it, read forward only.
class TZippedFile {
public:
    TZippedFile() = default;
    ~TZippedFile();
    TZippedFile(const TZippedFile&) = delete;
    TZippedFile& operator=(const TZippedFile&) = delete;

    // False when the file cannot be opened (an open pair stays open). A
    // failure to set up the gzip stream passes; the open pair stays then too.
    bool Open(const std::string& fileName);
    void Close();
    bool IsOpen() const { return GZip != nullptr; }
    // got: what the gzip stream delivered; True when it is count. The
    // stream's errors pass. On a closed object: got 0, False.
    bool Read(void* buffer, int32_t count, int32_t& got);
    bool ReadExact(void* buffer, int32_t count);
    TGUnzipStream* Stream() { return GZip.get(); }

private:
    // Declared so: the gzip stream goes before the file it reads.
    std::unique_ptr<plat::TFileStream> File;
    std::unique_ptr<TGUnzipStream> GZip;
};

// The start of a file as the readers' tests look at it, read with one open
// and kept, so that the readers can test one file in turn without opening
// it again. Reads answer as the same read of a freshly opened file would.
class TFileHead {
public:
    // The most that ReadUnpacked gives.
    static constexpr int32_t kUnpackedSize = 64;

    explicit TFileHead(const std::string& fileName);
    TFileHead(const TFileHead&) = delete;
    TFileHead& operator=(const TFileHead&) = delete;

    // False when the file could not be opened for reading (OpenFileRead).
    bool Opened() const { return opened_; }
    // The first count bytes as stored: the first ReadExact of a TFileStream.
    bool ReadRaw(void* buffer, int32_t count) const;
    // The first count bytes (at most kUnpackedSize) of the decompressed data:
    // the first ReadExact of a TZippedFile, whose gzip failures pass.
    bool ReadUnpacked(void* buffer, int32_t count) const;

private:
    void Unpack() const;

    std::string fileName_;
    bool opened_ = false;
    bool whole_ = false;  // raw_ holds the whole file
    // Lent to the gzip stream while it decodes, so never copied.
    mutable std::vector<uint8_t> raw_;
    mutable bool unpacked_ = false;
    mutable std::string data_;
    mutable std::exception_ptr error_;
};

}  // namespace tilmo
