#pragma once
// The kind of a file by its name and leading bytes, and the preview of a
// save state.
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"

namespace tilmo {

// 0 none (raw), 1 ePSXe, 2 PCSX 1.5, 3 PCSX 1.9, 4 pSX: the first of the
// readers pSX, ePSXe, PCSX 1.5, PCSX 1.9 whose Detect accepts the file.
// Never raises.
uint8_t DetectType(const std::string& fileName);

// Draws the 128 x 96, 24-bit preview of a state file into bmp, asking the
// ePSXe, PCSX 1.5 and PCSX 1.9 readers in turn; black when none has one
// (pSX states never have). bmp is made 128 x 96, 24-bit first when it is
// not. True when a reader drew the picture. Never raises.
bool DrawPreview(const std::string& fileName, plat::TBitmap& bmp);

}  // namespace tilmo
