#pragma once
// The decompression state behind Tilmo's gzip reading stream: a gzip
// decoder over a source stream, built on zlib's raw inflate. It reads one
// gzip member after another as one sequence and passes data without the
// gzip magic through unchanged.
#include <cstdint>
#include <memory>
#include <string>

#include <zlib.h>

namespace plat {
class TStream;
}

namespace tilmo {

class TGzState {
public:
    static constexpr int kBufferSize = 16384;

    // Reads from the source's current position; the source is not owned
    // and must outlive this object. Throws std::bad_alloc when zlib cannot
    // set up its inflate state.
    explicit TGzState(plat::TStream& source);
    ~TGzState();
    TGzState(const TGzState&) = delete;
    TGzState& operator=(const TGzState&) = delete;

    // Decompressed bytes delivered by this call (fewer than count at the
    // end, at damage, or when the source runs out inside a member), or -1
    // when the state was already in a data or source error: the caller
    // raises then. Never throws.
    int64_t Read(void* buffer, int64_t count);
    // origin 0 from the start, 1 from the current position; 2 (from the
    // end) is not supported. New position, or -1.
    int64_t Seek(int64_t offset, int origin);

    int64_t Position() const { return out_; }
    // zlib's codes: Z_OK, Z_STREAM_END, Z_ERRNO (source), Z_DATA_ERROR,
    // Z_BUF_ERROR (the source ran out inside a member), Z_MEM_ERROR.
    int ErrorCode() const { return err_; }
    // A read raises in these states; the others just end the data.
    bool Failed() const { return err_ != Z_OK && err_ != Z_STREAM_END && err_ != Z_BUF_ERROR; }
    // inflate's own text when it gave one, else zlib's text for the code.
    std::string ErrorText() const;

private:
    bool Refill();
    int GetByte();
    void StartMember();
    bool ReadHeaderAfterMagic();
    bool CheckTrailer();
    int64_t ReadPassThrough(uint8_t* out, int64_t count);
    int64_t SkipTo(int64_t target);
    void Rewind();

    plat::TStream& source_;
    z_stream strm_{};
    bool inflateReady_ = false;
    std::unique_ptr<uint8_t[]> inbuf_;
    std::unique_ptr<uint8_t[]> scratch_;  // forward seeks; made on first need
    uLong crc_ = 0;
    uint32_t memberLength_ = 0;  // decoded bytes of the current member, mod 2^32
    int64_t out_ = 0;            // bytes delivered: the stream position
    int err_ = Z_OK;
    std::string inflateMsg_;
    bool eof_ = false;
    bool transparent_ = false;
    bool transparentFromStart_ = false;
    int64_t sourceStart_ = 0;  // source position when the state was made
    int64_t dataStart_ = 0;    // source position of the first member's compressed data
};

}  // namespace tilmo
