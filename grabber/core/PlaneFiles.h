#pragma once
// The planes as Save and View hand them to the batch files: the colour
// plane's channels expanded to eight bits when it is loaded and reduced to
// five when it is written, the two plane files, and View's skipped copy of
// the raw VRAM file.
#include <cstdint>
#include <string>

#include "grabber/core/Planes.h"
#include "platform/Bitmap.h"

namespace tinctor {

// Names of the working files in the resource folder.
inline constexpr const char* kColorPlaneFile = "file.any.tilmo.bmp.new.bmp";
inline constexpr const char* kMaskPlaneFile = "file.any.tilmo.bmp.new.bmp.dib";
inline constexpr const char* kRawVramFile = "file.any.tilmo.bmp.new.bmp.tilmo";
inline constexpr const char* kSkippedCopyFile = "file.any.tilmo.bmp.new.bmp.tilmo~";

// Every channel of the loaded colour plane above 31 becomes 31, then
// FIVE_TO_EIGHT of it (0 stays 0, 31 becomes 255).
void ExpandColorPlane(plat::TBitmap& plane);
// The colour plane into work as a 24-bit bitmap of its size, every channel
// through EIGHT_TO_FIVE (0 to 31).
void ReduceColorPlane(const plat::TBitmap& plane, plat::TBitmap& work);

// Loads the colour plane and the mask plane as 24 bits and expands the
// colour plane. Throws plat::Error when either file cannot be read.
void LoadPlanes(TPlanes& planes, const std::string& colorFile, const std::string& maskFile);

// The reduced colour plane (through the work bitmap) to folder +
// kColorPlaneFile, then the mask plane to folder + kMaskPlaneFile. Throws
// plat::Error at the first write that fails; the rest is not written.
void WritePlaneFiles(TPlanes& planes, const std::string& folder);

// View's skipped copy: from byte width x skipRows x 2 of raw on, at most
// 1,048,576 bytes, written to copy. False (nothing to hand over) when the
// start lies at or past the end or a file fails.
bool MakeSkippedCopy(const std::string& raw, const std::string& copy, int64_t width, int64_t skipRows);

}  // namespace tinctor
