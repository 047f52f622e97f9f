#pragma once
// PNG files of a bitmap, through libpng. 15-bit pictures become 8-bit RGB
// with each 5-bit component v written as v x 8; 24-bit pictures 8-bit RGB;
// 4- and 8-bit pictures indexed PNGs of 4 and 8 bits whose palette is the
// bitmap's colour table (16 and 256 entries).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace plat {

// Throws Error for an empty bitmap or when libpng refuses it.
std::vector<uint8_t> EncodePng(const TBitmap& bitmap);
// Written through a temporary file renamed over the target; throws Error
// when it cannot be encoded, created or written (the old file stays whole).
void SavePngFile(const TBitmap& bitmap, const std::string& fileName);

}  // namespace plat
