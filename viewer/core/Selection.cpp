/*
 * Computes selection moves, zoom conversions and drag limits on plain values, with no state kept
 * between calls. Points are widened to 64 bits, moved, clamped and narrowed again by ToInt at the
 * end. Each axis is handled on its own, so a clamp in x does not affect y.
 */
#include "viewer/core/Selection.h"

#include <algorithm>

namespace tilmo {

namespace {
constexpr int64_t kMaxX = kVramWidth - 1;
constexpr int64_t kMaxY = kVramHeight - 1;

// Every value that reaches a TPoint here has been clamped into the grid.
int ToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

void MoveOutputRect(TPoint& p1, TPoint& p2, int64_t dx1, int64_t dy1, int64_t dx2, int64_t dy2)
{
    int64_t x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    // Shortening the delta itself, not just x1, moves both corners equally and keeps the size:
    // columns 10..20 moved by -64 use -10 and become 0..10.
    if (x1 + dx1 < 0)
        dx1 = -x1;
    if (y1 + dy1 < 0)
        dy1 = -y1;
    x1 += dx1;
    y1 += dy1;
    x2 += dx1 + dx2;
    y2 += dy1 + dy2;
    x1 = std::min(x1, kMaxX);
    y1 = std::min(y1, kMaxY);
    // x1 is already clamped here, so x2 ends between x1 and the last column: 1000..1020 moved by
    // 10 becomes 1010..1023.
    if (x2 > kMaxX)
        x2 = kMaxX;
    else if (x2 < x1)
        x2 = x1;
    if (y2 > kMaxY)
        y2 = kMaxY;
    else if (y2 < y1)
        y2 = y1;
    p1 = {ToInt(x1), ToInt(y1)};
    p2 = {ToInt(x2), ToInt(y2)};
}

void MovePalettePos(TPoint& pos, int palCount, int64_t dx, int64_t dy, bool alt)
{
    int64_t x = int64_t{pos.x} + dx;
    int64_t y = int64_t{pos.y} + dy;
    // For 256 words the last start column is 768. The lower limit of 0 keeps the clamp range valid
    // when palCount exceeds the width.
    const int64_t maxX = std::max<int64_t>(0, kVramWidth - int64_t{palCount});
    x = std::clamp<int64_t>(x, 0, maxX);
    y = std::clamp<int64_t>(y, 0, kMaxY);
    // 1008 is binary 1111110000, so 100 becomes 96. Rounding down after the clamp cannot push the
    // column past maxX.
    if (!alt)
        x &= 1008;
    pos = {ToInt(x), ToInt(y)};
}

void PickPair(TPoint& first, TPoint& second, int64_t x, int64_t y, bool left)
{
    x = std::clamp<int64_t>(x, 0, kMaxX);
    y = std::clamp<int64_t>(y, 0, kMaxY);
    int64_t fx = first.x, fy = first.y, sx = second.x, sy = second.y;
    if (left) {
        // The pick is already clamped, so first lands inside the grid; second follows by the same
        // distance and may be cut at the edge below, which shrinks the pair.
        const int64_t dx = x - fx, dy = y - fy;
        fx += dx;
        fy += dy;
        sx += dx;
        sy += dy;
    } else {
        sx = x;
        sy = y;
    }
    if (sx < fx)
        sx = fx;
    else if (sx > kMaxX)
        sx = kMaxX;
    if (sy < fy)
        sy = fy;
    else if (sy > kMaxY)
        sy = kMaxY;
    if (fx < 0)
        fx = 0;
    else if (fx > sx)
        fx = sx;
    if (fy < 0)
        fy = 0;
    else if (fy > sy)
        fy = sy;
    first = {ToInt(fx), ToInt(fy)};
    second = {ToInt(sx), ToInt(sy)};
}

int64_t ZoomedSize(int64_t size, int exponent)
{
    if (size <= 0)
        return 0;
    exponent = std::clamp(exponent, kMinZoom, kMaxZoom);
    // The clamped exponent keeps the shift within 3 bits. Small sizes can vanish: 7 at -3 gives 0.
    return exponent >= 0 ? size << exponent : size >> -exponent;
}

int64_t PictureCoord(int64_t controlCoord, int exponent)
{
    exponent = std::clamp(exponent, kMinZoom, kMaxZoom);
    // >> on a negative value is an arithmetic shift (C++20): the floor.
    return exponent >= 0 ? controlCoord >> exponent : controlCoord * (int64_t{1} << -exponent);
}

int64_t ZoomedPoint(int64_t controlCoord, int step)
{
    return step > 0 ? controlCoord * 2 : step < 0 ? controlCoord >> 1 : controlCoord;
}

TDragBounds DragBounds(int64_t scrollH, int64_t scrollV, int64_t x, int64_t y, int64_t width, int64_t height,
                       int64_t clientW, int64_t clientH)
{
    TDragBounds b;
    // With scroll 100, x 300, width 1024 and client width 400, Right is 400 and Left is 400 - 624
    // = -224: 100 pixels of travel one way and 524 the other.
    b.Right = scrollH + x;
    b.Bottom = scrollV + y;
    b.Left = b.Right - (width - clientW);
    b.Top = b.Bottom - (height - clientH);
    // A picture smaller than the pane makes Left exceed Right; pinning both to x stops movement on
    // this axis.
    if (b.Left > b.Right)
        b.Left = b.Right = x;
    if (b.Top > b.Bottom)
        b.Top = b.Bottom = y;
    return b;
}

}  // namespace tilmo
