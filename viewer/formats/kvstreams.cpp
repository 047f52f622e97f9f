/*
 * Wraps the gzip decoding state in a plat::TStream. The base class works without a state, giving
 * no bytes and refusing seeks; TGUnzipStream creates the state in its constructor, and its reads
 * and the inherited seeks then share that state's position and error code.
 */
#include "viewer/formats/kvstreams.h"

#include <limits>
#include <new>

#include "platform/Error.h"

namespace tilmo {

TGZipStrClass::TGZipStrClass(plat::TStream* source) : source_(source) { }

TGZipStrClass::~TGZipStrClass() = default;

int64_t TGZipStrClass::Read(void*, int64_t) { return 0; }

int64_t TGZipStrClass::Write(const void*, int64_t) { return 0; }

int64_t TGZipStrClass::Seek(int64_t offset, plat::SeekOrigin origin)
{
    // Checked before the cast, since a narrowed offset would wrap: 4294967301 would become a seek
    // to 5.
    if (offset < std::numeric_limits<int32_t>::min() || offset > std::numeric_limits<int32_t>::max())
        return -1;
    return Seek32(static_cast<int32_t>(offset), static_cast<uint16_t>(origin));
}

int64_t TGZipStrClass::Seek32(int32_t offset, uint16_t origin)
{
    if (!state_)
        return -1;
    return state_->Seek(offset, origin);
}

void TGZipStrClass::CloseAndFree(std::unique_ptr<TGZipStrClass>& stream)
{
    if (!stream)
        return;
    // Read before the reset, which destroys the code. After the raise the stream has no state
    // left, so a second call finds nothing failed and frees it.
    const bool failed = stream->state_ && stream->state_->ErrorCode() != Z_OK &&
                        stream->state_->ErrorCode() != Z_STREAM_END;
    stream->state_.reset();
    if (failed)
        throw plat::Error("gzclose error!");
    stream.reset();
}

TGUnzipStream::TGUnzipStream(plat::TStream* source) : TGZipStrClass(source)
{
    if (!source)
        throw plat::Error("Can't gzopen.");
    try {
        state_ = std::make_unique<TGzState>(*source);
    } catch (const std::bad_alloc&) {
        throw plat::Error("Can't gzopen.");
    }
}

int64_t TGUnzipStream::Read(void* buffer, int64_t count)
{
    if (!state_)
        return 0;
    const int64_t n = state_->Read(buffer, count);
    if (n < 0)
        throw plat::Error(ErrorMessage());
    return n;
}

int TGUnzipStream::ErrorCode() const { return state_ ? state_->ErrorCode() : Z_OK; }

bool TGUnzipStream::Failed() const { return state_ && state_->Failed(); }

std::string TGUnzipStream::ErrorMessage() const
{
    std::string msg = "Stream: " + (state_ ? state_->ErrorText() : std::string(zError(Z_OK)));
    // The limit of 79 characters includes the "Stream: " prefix.
    if (msg.size() > 79)
        msg.resize(79);
    return msg;
}

}  // namespace tilmo
