#pragma once
// The arithmetic of the main window's selections, zoom and scrolling:
// plain functions over plain values, so that every clamp can be tested
// without a window.
//
// All coordinates are taken as 64-bit values: a settings file may hold any
// 32-bit number, and a delta added to it, or its negation, must not wrap
// before it is clamped back into the grid.
#include <cstdint>

#include "viewer/formats/Types.h"

namespace tilmo {

// Moves both corners by (dx1, dy1) and the second corner by (dx2, dy2),
// then brings the rectangle back into the 1024 x 512 grid: a move toward
// the left or the top stops at column or row 0 and keeps the size; toward
// the right or the bottom the first corner goes on while the second stays
// at the edge, so the rectangle shrinks down to one column or row. The
// second corner never lies before the first. (0, 0, 0, 0) on loaded values
// keeps a rectangle's size when its first corner was negative.
void MoveOutputRect(TPoint& p1, TPoint& p2, int64_t dx1, int64_t dy1, int64_t dx2, int64_t dy2);

// Moves the palette position by (dx, dy) and clamps it so that palCount
// words from it lie in one row of the grid; unless alt, the column is
// lowered to a multiple of 16.
void MovePalettePos(TPoint& pos, int palCount, int64_t dx, int64_t dy, bool alt);

// The pick of a pair of points at (x, y) (picture coordinates, maybe off
// the grid): with left, both points move so that first lands on (x, y);
// otherwise (right alone) second becomes (x, y). Then second is kept at or
// after first and inside the grid, and first inside the grid and at or
// before second. Callers call it only with left or right held.
void PickPair(TPoint& first, TPoint& second, int64_t x, int64_t y, bool left);

// --- zoom

constexpr int kMinZoom = -3;
constexpr int kMaxZoom = 3;

// Whether exponent + step stays within 1:8 .. 8:1.
constexpr bool ZoomStepAllowed(int64_t exponent, int64_t step)
{
    const int64_t t = exponent + step;
    return t >= kMinZoom && t <= kMaxZoom;
}

// A bitmap size shown at an exponent: doubled t times, or halved -t times
// dropping the remainder. Negative sizes count as 0.
int64_t ZoomedSize(int64_t size, int exponent);

// A picture-control coordinate turned into a picture coordinate: divided
// by 2^t taking the floor (t > 0), multiplied by 2^-t (t < 0). A position
// left of or above the picture gives a negative coordinate.
int64_t PictureCoord(int64_t controlCoord, int exponent);

// Where a pressed point of the control lies after one zoom step: doubled
// for +1, halved (floor) for -1.
int64_t ZoomedPoint(int64_t controlCoord, int step);

// The scroll position that brings a point (control coordinates after the
// zoom) to the centre of a client extent; the scroll bar clamps it.
constexpr int64_t CentredScroll(int64_t point, int64_t clientExtent) { return point - clientExtent / 2; }

// --- drag-scroll

// The rectangle, in picture-control coordinates with inclusive edges, to
// which the pointer is confined during a drag that starts at (x, y): it can
// travel exactly as far as the pane can scroll, and not at all on an axis
// where the picture does not fill the pane.
struct TDragBounds {
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// scrollH/scrollV: the pane's scroll positions; width/height: the picture
// control's size; clientW/clientH: the pane's client size.
TDragBounds DragBounds(int64_t scrollH, int64_t scrollV, int64_t x, int64_t y, int64_t width, int64_t height,
                       int64_t clientW, int64_t clientH);

// --- wheel

// Pixels a pane scrolls for one wheel message: 64 whatever the delta's
// size, a forward turn (positive delta) toward the top or left.
constexpr int WheelScrollStep(int delta) { return delta > 0 ? -64 : delta < 0 ? 64 : 0; }

}  // namespace tilmo
