#pragma once
// Tilmo's gzip reading stream: a read-only plat::TStream that delivers the
// decompressed bytes of a gzip source, or the source's bytes unchanged when
// it is not gzip data.
#include <cstdint>
#include <memory>

#include "platform/Stream.h"
#include "viewer/formats/kvgzip.h"

namespace tilmo {

// The base of the gzip stream classes: read-only, delivers nothing by
// itself. Position is the count of bytes delivered; Size() is -1.
class TGZipStrClass : public plat::TStream {
public:
    // Only constructs the object; the decompression state comes with a
    // subclass.
    explicit TGZipStrClass(plat::TStream* source);
    ~TGZipStrClass() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;  // always 0
    // Offsets outside the 32-bit range give -1; the rest goes to Seek32.
    int64_t Seek(int64_t offset, plat::SeekOrigin origin) override;
    // origin 0 from the start, 1 from the current position, 2 from the end
    // (not supported: -1). New position, or -1.
    virtual int64_t Seek32(int32_t offset, uint16_t origin);

    // Releases the decompression state. A stream that was in an error state
    // (damage, a source error, a source that ran out inside a member) then
    // raises plat::Error "gzclose error!" and stays allocated; otherwise
    // the stream is freed and the pointer emptied.
    static void CloseAndFree(std::unique_ptr<TGZipStrClass>& stream);

protected:
    plat::TStream* source_;
    std::unique_ptr<TGzState> state_;
};

class TGUnzipStream final : public TGZipStrClass {
public:
    // Sets up the decompression state over source, reading from its
    // current position. The source is not owned and must outlive the
    // stream. Raises plat::Error "Can't gzopen." when there is no source or
    // no memory for the state; a damaged header fails the first read.
    explicit TGUnzipStream(plat::TStream* source);

    // The decompressed bytes. The read that meets damage comes up short;
    // the next one raises plat::Error "Stream: " + zlib's text, and so
    // does every read after it. A source that ends inside the compressed
    // data just ends the stream.
    int64_t Read(void* buffer, int64_t count) override;

    // The state's sticky zlib code and its message, for callers that need
    // to tell the end of the data from damage without another read.
    int ErrorCode() const;
    bool Failed() const;
    std::string ErrorMessage() const;
};

}  // namespace tilmo
