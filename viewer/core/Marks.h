#pragma once
// The overlay marks drawn into the video-memory picture after each render.
#include <cstdint>

#include "platform/Bitmap.h"
#include "viewer/formats/Types.h"

namespace tilmo {

// Display words of the 15-bit picture.
constexpr uint16_t kGridColor = 0x001F;     // blue
constexpr uint16_t kOutlineColor = 0x7C00;  // red
constexpr uint16_t kMarkerColor = 0x03E0;   // green

// Grid steps in words and rows: the layout of the usual frame buffers,
// 480 x 224 where 24-bit pictures live.
struct TGridSteps {
    int column;
    int row;
};
constexpr TGridSteps GridSteps(TBPP bpp) { return bpp == TBPP::bpp24 ? TGridSteps{480, 224} : TGridSteps{64, 256}; }

// Draws, each over the one before: the grid (output selection only); the
// palette columns every 16 words (palette selection at 4 and 8 bits); the
// outline of outPos1..outPos2 (every mode but palette selection); the
// palette marker, palCount words from palPos (4 and 8 bits). Pixels
// outside the picture are skipped; a picture of another format is left alone.
void DrawMarks(plat::TBitmap& vram15, TInputMode mode, TBPP bpp, TPoint outPos1, TPoint outPos2, TPoint palPos,
               int palCount);

}  // namespace tilmo
