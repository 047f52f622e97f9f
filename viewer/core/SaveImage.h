#pragma once
// The file-writing half of saving a picture of the main window or the
// input-source window's preview.
#include <string>

#include "platform/Bitmap.h"
#include "platform/Stream.h"

namespace tilmo {

// The extension of the last path element from its last full stop on,
// lower-cased; empty when that element has no full stop.
std::string LowerFileExt(const std::string& fileName);

// Writes picture to fileName in its own pixel format (colour table
// included at 4 and 8 bits): a PNG file when LowerFileExt is ".png", a BMP
// file under exactly that name otherwise; no extension is added. Throws
// plat::Error, before any file is touched, for a picture without pixels
// (a 24-bit output one word wide is zero pixels wide) and for a target that
// is the file currentRawInput holds open; and when writing fails (a target
// that may not be written included: the user lacks write access, or it has
// no write bit for anyone), in which case an old file of that name stays
// whole.
void SavePicture(const plat::TBitmap& picture, const std::string& fileName,
                 const plat::TFileStream* currentRawInput = nullptr);

}  // namespace tilmo
