#pragma once
// The texts of the main window's status bar.
#include <QString>
#include <array>
#include <cstdint>

#include "viewer/formats/Types.h"

namespace tilmo {

// "2^t:1" for t > 0, "1:2^-t" for t < 0, "1:1" for 0.
QString ZoomText(int exponent);

// Panels 0 to 4: both zoom ratios, the file offset, the output rectangle
// (first corner, then width x height) and the palette (position, count x 1).
std::array<QString, 5> StatusTexts(int inputZoom, int outputZoom, int64_t curOffset, TPoint outPos1, TPoint outPos2,
                                   TPoint palPos, int palCount);

}  // namespace tilmo
