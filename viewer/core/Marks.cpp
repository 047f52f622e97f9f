/*
 * Paints the selection marks into a 15-bit picture by overwriting its words, so a later mark
 * covers an earlier one where they cross. DrawMarks picks the marks by mode and depth; Painter
 * clips them and stores the words. Nothing here keeps the words painted over.
 */
#include "viewer/core/Marks.h"

#include <algorithm>
#include <cstring>

namespace tilmo {

namespace {
inline void Store(uint8_t* row, int64_t x, uint16_t color) { std::memcpy(row + 2 * x, &color, 2); }

// Writes straight into the rows; every range is clipped once, so that wild
// corners cost nothing.
class Painter {
public:
    explicit Painter(plat::TBitmap& b) : b_(b) { }
    void Row(int64_t y, int64_t x1, int64_t x2, uint16_t color)
    {
        if (y < 0 || y >= b_.Height())
            return;
        // A range that is reversed or wholly outside leaves x1 above x2 after clipping, so the
        // loop paints nothing.
        x1 = std::max<int64_t>(x1, 0);
        x2 = std::min<int64_t>(x2, b_.Width() - 1);
        uint8_t* row = b_.ScanLine(static_cast<int>(y));
        for (int64_t x = x1; x <= x2; ++x)
            Store(row, x, color);
    }
    void Column(int64_t x, int64_t y1, int64_t y2, uint16_t color)
    {
        if (x < 0 || x >= b_.Width())
            return;
        y1 = std::max<int64_t>(y1, 0);
        y2 = std::min<int64_t>(y2, b_.Height() - 1);
        for (int64_t y = y1; y <= y2; ++y)
            Store(b_.ScanLine(static_cast<int>(y)), x, color);
    }
    // Vertical lines every step words from column 0, row by row so that
    // the picture is walked in memory order.
    void Columns(int step, int count, uint16_t color)
    {
        // At 24 bits step is 480 and count is 1024 / 480 = 2, so last is 480 and the partial cell
        // starting at 960 gets no line.
        const int64_t last = std::min<int64_t>(int64_t{step} * (count - 1), b_.Width() - 1);
        for (int y = 0; y < b_.Height(); ++y) {
            uint8_t* row = b_.ScanLine(y);
            for (int64_t x = 0; x <= last; x += step)
                Store(row, x, color);
        }
    }

private:
    plat::TBitmap& b_;
};
}  // namespace

void DrawMarks(plat::TBitmap& vram15, TInputMode mode, TBPP bpp, TPoint outPos1, TPoint outPos2, TPoint palPos,
               int palCount)
{
    if (vram15.Format() != plat::PixelFormat::pf15bit)
        return;
    Painter p(vram15);
    const bool indexed = bpp == TBPP::bpp04 || bpp == TBPP::bpp08;
    if (mode == TInputMode::imOutput) {
        const TGridSteps step = GridSteps(bpp);
        p.Columns(step.column, kVramWidth / step.column, kGridColor);
        for (int y = 0; y < kVramHeight; y += step.row)
            p.Row(y, 0, kVramWidth - 1, kGridColor);
    }
    if (mode == TInputMode::imPalette && indexed)
        p.Columns(16, kVramWidth / 16, kGridColor);
    if (mode != TInputMode::imPalette) {
        p.Row(outPos1.y, outPos1.x, outPos2.x, kOutlineColor);
        p.Row(outPos2.y, outPos1.x, outPos2.x, kOutlineColor);
        // The two rows already hold the corners, so the sides start one row inside; an outline one
        // or two rows high has none. Widening first keeps + 1 and - 1 from overflowing on extreme
        // corners.
        p.Column(outPos1.x, int64_t{outPos1.y} + 1, int64_t{outPos2.y} - 1, kOutlineColor);
        p.Column(outPos2.x, int64_t{outPos1.y} + 1, int64_t{outPos2.y} - 1, kOutlineColor);
    }
    // A palCount of 0 draws nothing, and a marker passing the right edge is cut off, not wrapped
    // into the next row.
    if (indexed)
        p.Row(palPos.y, palPos.x, int64_t{palPos.x} + palCount - 1, kMarkerColor);
}

}  // namespace tilmo
