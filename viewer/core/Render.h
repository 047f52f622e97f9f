#pragma once
// Decoding of the VRAM window and of the output rectangle into bitmaps.
// Plain functions over a stream: the main window only wraps the results.
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Stream.h"
#include "viewer/formats/Types.h"

namespace tilmo {

// Picture width in pixels of a rectangle w words wide at a depth:
// (16 w) div 4, 8, 16 or 24.
int OutputPictureWidth(int wordsWide, TBPP bpp);
// Bytes of a VRAM row segment shown at that depth (2w, or 3 x width at 24 bits).
int ShownRowBytes(int wordsWide, TBPP bpp);
plat::PixelFormat OutputPixelFormat(TBPP bpp);

// The upper bound of the offset: max(0, size - 1 MiB).
inline int64_t OffsetBound(int64_t streamSize) { return streamSize > kVramBytes ? streamSize - kVramBytes : 0; }

// Reads the VRAM window at offset into a 1024 x 512 15-bit picture: rows
// past the end of the stream, and the missing part of a short row, are black.
void RenderVram(plat::TStream& input, int64_t offset, plat::TBitmap& picture);

// Gives the output picture the rectangle's size at the depth (its format
// must already be the depth's).
void SizeOutputPicture(plat::TBitmap& picture, TPoint p1, TPoint p2, TBPP bpp);

// Reads the rectangle p1..p2 (inclusive, VRAM words) at offset into the
// output picture, sized first, decoded at the depth.
void RenderOutputRect(plat::TStream& input, int64_t offset, TPoint p1, TPoint p2, TBPP bpp, plat::TBitmap& picture);

}  // namespace tilmo
