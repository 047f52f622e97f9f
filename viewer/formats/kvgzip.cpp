/*
 * Turns a gzip source into its plain bytes, checking headers and trailers itself and leaving only
 * the raw deflate data to zlib; data without the gzip magic passes through unchanged. StartMember
 * looks at the next bytes and picks the way, Read decodes, and at a member's end it checks the
 * trailer and calls StartMember again, so joined members read as one stream. They share the input
 * window that strm_ keeps over inbuf_. Once err_ is set, Read delivers nothing more unless a
 * Rewind clears it.
 */
#include "viewer/formats/kvgzip.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <new>

#include "platform/Stream.h"

namespace tilmo {

namespace {
constexpr int kFlagHeaderCrc = 0x02;
constexpr int kFlagExtra = 0x04;
constexpr int kFlagName = 0x08;
constexpr int kFlagComment = 0x10;
constexpr int kFlagReserved = 0xE0;
// inflate takes a 32-bit output count; larger requests go in pieces.
constexpr int64_t kMaxInflateChunk = int64_t{1} << 30;
}  // namespace

TGzState::TGzState(plat::TStream& source) : source_(source), inbuf_(new uint8_t[kBufferSize])
{
    strm_.next_in = inbuf_.get();
    strm_.avail_in = 0;
    // Negative window bits mean raw deflate: inflate then expects no header or trailer around the
    // data.
    if (inflateInit2(&strm_, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    inflateReady_ = true;
    crc_ = crc32(0L, Z_NULL, 0);
    // Taken before StartMember moves the source, which need not stand at 0; direct seeks count
    // from here.
    sourceStart_ = std::max<int64_t>(0, source_.Position());
    StartMember();
    // Kept apart from transparent_, which can also turn on later, when plain bytes follow a gzip
    // member. Only a source that is plain from its first byte can be sought directly.
    transparentFromStart_ = transparent_;
    // The rewind point: where the header ended, less what the buffer still holds.
    dataStart_ = std::max<int64_t>(0, source_.Position() - static_cast<int64_t>(strm_.avail_in));
}

TGzState::~TGzState()
{
    if (inflateReady_)
        inflateEnd(&strm_);
}

std::string TGzState::ErrorText() const
{
    if (!inflateMsg_.empty())
        return inflateMsg_;
    return zError(err_);
}

// Call only with an empty window, as the buffer is overwritten from its start. A source that
// raises is recorded as Z_ERRNO and then treated as ended.
bool TGzState::Refill()
{
    if (eof_)
        return false;
    int64_t n = 0;
    try {
        n = source_.Read(inbuf_.get(), kBufferSize);
    } catch (...) {
        err_ = Z_ERRNO;
        n = 0;
    }
    strm_.next_in = inbuf_.get();
    if (n <= 0) {
        strm_.avail_in = 0;
        eof_ = true;
        return false;
    }
    strm_.avail_in = static_cast<uInt>(n);
    return true;
}

int TGzState::GetByte()
{
    if (strm_.avail_in == 0 && !Refill())
        return -1;
    strm_.avail_in--;
    return *strm_.next_in++;
}

void TGzState::StartMember()
{
    // Two bytes must be visible at once: a refill between them would lose
    // the first one, which pass-through has to give back.
    if (strm_.avail_in < 2 && !eof_) {
        std::memmove(inbuf_.get(), strm_.next_in, strm_.avail_in);
        strm_.next_in = inbuf_.get();
        // A source may deliver one byte at a time, so one read need not be enough.
        while (strm_.avail_in < 2 && !eof_) {
            int64_t n = 0;
            try {
                n = source_.Read(inbuf_.get() + strm_.avail_in, kBufferSize - strm_.avail_in);
            } catch (...) {
                err_ = Z_ERRNO;
                n = 0;
            }
            if (n <= 0)
                eof_ = true;
            else
                strm_.avail_in += static_cast<uInt>(n);
        }
    }
    if (err_ != Z_OK)
        return;
    // Nothing left before a member is a regular end, for an empty source as well as after the last
    // trailer.
    if (strm_.avail_in == 0) {
        err_ = Z_STREAM_END;
        return;
    }
    // The low three bits of 1F are 111: a last block of type 3, which deflate does not define.
    if (strm_.avail_in == 1 && strm_.next_in[0] == 0x1F)
        return;  // a lone 1F goes to inflate, which finds it damaged
    if (strm_.avail_in >= 2 && strm_.next_in[0] == 0x1F && strm_.next_in[1] == 0x8B) {
        strm_.next_in += 2;
        strm_.avail_in -= 2;
        if (!ReadHeaderAfterMagic())
            err_ = Z_DATA_ERROR;
        return;
    }
    // The bytes looked at stay in the window, and ReadPassThrough gives them out first.
    transparent_ = true;
}

bool TGzState::ReadHeaderAfterMagic()
{
    const int method = GetByte();
    const int flags = GetByte();
    if (method != Z_DEFLATED || flags < 0 || (flags & kFlagReserved) != 0)
        return false;
    for (int i = 0; i < 6; ++i)  // time, extra flags, operating system
        if (GetByte() < 0)
            return false;
    if (flags & kFlagExtra) {
        const int lo = GetByte();
        const int hi = GetByte();
        if (lo < 0 || hi < 0)
            return false;
        // Low byte first: 04 01 means 260 bytes. The field can be longer than the buffer, so it is
        // skipped one window at a time.
        uint32_t left = static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 8);
        while (left > 0) {
            if (strm_.avail_in == 0 && !Refill())
                return false;
            const uint32_t n = std::min<uint32_t>(left, strm_.avail_in);
            strm_.next_in += n;
            strm_.avail_in -= n;
            left -= n;
        }
    }
    // The name comes before the comment, and each ends with a zero byte; -1 ends the loop too and
    // means that the input ran out.
    for (const int flag : {kFlagName, kFlagComment}) {
        if (!(flags & flag))
            continue;
        int c;
        do {
            c = GetByte();
        } while (c > 0);
        if (c < 0)
            return false;
    }
    if (flags & kFlagHeaderCrc)
        for (int i = 0; i < 2; ++i)
            if (GetByte() < 0)
                return false;
    return true;
}

// Reads the CRC of the member's plain bytes, then their count, both low byte first: 10 02 00 00
// counts 528.
bool TGzState::CheckTrailer()
{
    uint32_t v[2] = {0, 0};
    for (uint32_t& word : v) {
        for (int i = 0; i < 4; ++i) {
            const int c = GetByte();
            if (c < 0)
                return false;
            word |= static_cast<uint32_t>(c) << (8 * i);
        }
    }
    return v[0] == static_cast<uint32_t>(crc_) && v[1] == memberLength_;
}

int64_t TGzState::ReadPassThrough(uint8_t* out, int64_t count)
{
    // With 100 bytes wanted and 30 in the window, 30 are copied and a single read asks for 70
    // straight into the caller's memory. The result may be short.
    int64_t done = std::min<int64_t>(count, strm_.avail_in);
    if (done > 0) {
        std::memcpy(out, strm_.next_in, static_cast<size_t>(done));
        strm_.next_in += done;
        strm_.avail_in -= static_cast<uInt>(done);
    }
    if (done < count && !eof_) {
        int64_t n = 0;
        try {
            n = source_.Read(out + done, count - done);
        } catch (...) {
            err_ = Z_ERRNO;
            n = 0;
        }
        if (n > 0)
            done += n;
    }
    out_ += done;
    return done;
}

int64_t TGzState::Read(void* buffer, int64_t count)
{
    // An error met during a read does not spoil that read: it returns the bytes got so far, and -1
    // can come only from the next call.
    if (Failed())
        return -1;
    if (err_ != Z_OK || count <= 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        if (transparent_) {
            done += ReadPassThrough(out + done, count - done);
            break;
        }
        // The result is not needed. At the end of the source inflate may still hold output, and
        // once it has none it reports Z_BUF_ERROR, which ends the loop.
        if (strm_.avail_in == 0)
            Refill();
        if (err_ != Z_OK)
            break;
        const int64_t chunk = std::min(count - done, kMaxInflateChunk);
        strm_.next_out = out + done;
        strm_.avail_out = static_cast<uInt>(chunk);
        const int ret = inflate(&strm_, Z_NO_FLUSH);
        const int64_t produced = chunk - static_cast<int64_t>(strm_.avail_out);
        if (produced > 0) {
            // Counted before ret is judged, because the call that ends a member can also deliver
            // its last bytes, and CheckTrailer needs them included.
            crc_ = crc32(crc_, out + done, static_cast<uInt>(produced));
            memberLength_ += static_cast<uint32_t>(produced);
            done += produced;
            out_ += produced;
        }
        if (ret == Z_OK)
            continue;
        if (ret == Z_STREAM_END) {
            if (!CheckTrailer()) {
                err_ = Z_DATA_ERROR;
                break;
            }
            StartMember();
            if (err_ != Z_OK)
                break;
            if (!transparent_) {
                // The reset leaves the input window alone, so data already buffered behind the new
                // header is kept.
                inflateReset(&strm_);
                crc_ = crc32(0L, Z_NULL, 0);
                memberLength_ = 0;
            }
            continue;
        }
        if (ret == Z_BUF_ERROR) {
            // No progress: the source ran out inside the member.
            err_ = Z_BUF_ERROR;
            break;
        }
        if (ret == Z_DATA_ERROR || ret == Z_NEED_DICT) {
            err_ = Z_DATA_ERROR;
            // zlib may give no text; an empty one makes ErrorText fall back on zError.
            inflateMsg_ = strm_.msg ? strm_.msg : "";
            break;
        }
        err_ = ret;
        break;
    }
    return done;
}

// Goes back to just behind the first member's header, so StartMember is not run again and the
// state must be set by hand to that of a fresh member.
void TGzState::Rewind()
{
    err_ = Z_OK;
    inflateMsg_.clear();
    eof_ = false;
    transparent_ = false;
    strm_.next_in = inbuf_.get();
    strm_.avail_in = 0;
    inflateReset(&strm_);
    crc_ = crc32(0L, Z_NULL, 0);
    memberLength_ = 0;
    out_ = 0;
    if (source_.Seek(dataStart_, plat::SeekOrigin::Begin) != dataStart_)
        err_ = Z_ERRNO;
}

int64_t TGzState::SkipTo(int64_t target)
{
    if (out_ < target && !scratch_)
        scratch_.reset(new uint8_t[kBufferSize]);
    // Decodes and discards, as compressed data has no way to jump ahead. When the data ends before
    // target, the result is -1 and the position stays where decoding stopped.
    while (out_ < target) {
        const int64_t n = std::min<int64_t>(kBufferSize, target - out_);
        if (Read(scratch_.get(), n) != n)
            return -1;
    }
    return out_;
}

int64_t TGzState::Seek(int64_t offset, int origin)
{
    // Seeking from the end (2) is refused, as the plain size is unknown until all is decoded.
    if (origin == 2 || Failed())
        return -1;
    int64_t target = 0;
    if (origin == 0)
        target = offset;
    else if (origin == 1) {
        // Compares without adding, since the sum itself could overflow; a negative offset cannot
        // overflow because out_ is not negative.
        if (offset > 0 && out_ > std::numeric_limits<int64_t>::max() - offset)
            return -1;
        target = out_ + offset;
    } else
        return -1;
    if (target < 0)
        return -1;
    if (transparentFromStart_) {
        // The buffered bytes belong to the old place. With sourceStart_ 100, target 20 moves the
        // source to 120.
        strm_.avail_in = 0;
        if (source_.Seek(sourceStart_ + target, plat::SeekOrigin::Begin) < 0)
            return -1;
        eof_ = false;
        out_ = target;
        return target;
    }
    // From 5000, target 6000 decodes 1000 more bytes, while target 2000 starts over and decodes
    // 2000.
    if (target < out_)
        Rewind();
    return SkipTo(target);
}

}  // namespace tilmo
