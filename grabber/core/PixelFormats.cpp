/*
 * Brings pictures to eight bits per pixel and pads them by one column. ConvertTo8 takes other
 * formats through ConvertTo24 and gives each pixel an index from NearestHalftoneIndex, which
 * weighs a few candidates of the fixed HalftonePalette; NearestIndex searches whatever table it is
 * handed and finds AddWhiteColumn its white. Both functions that change a bitmap build the result
 * in a second one and move it over the argument last.
 */
#include "grabber/core/PixelFormats.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "grabber/core/Planes.h"

namespace tinctor {

const std::array<plat::RGBQuad, 256>& HalftonePalette()
{
    static const std::array<plat::RGBQuad, 256> table = [] {
        std::array<plat::RGBQuad, 256> t{};
        size_t i = 0;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    t[i++] = plat::RGBQuad{static_cast<uint8_t>(51 * b), static_cast<uint8_t>(51 * g),
                                           static_cast<uint8_t>(51 * r), 0};
        // Between two neighbouring cube levels go eight greys, 51 j / 9 rounded to nearest: 6, 11,
        // 17, 23, 28, 34, 40 and 45 above the lower level. They take entries 216 to 255 in rising
        // order.
        for (int gap = 0; gap < 5; ++gap)
            for (int j = 1; j <= 8; ++j) {
                const auto v = static_cast<uint8_t>(51 * gap + (51 * j + 4) / 9);
                t[i++] = plat::RGBQuad{v, v, v, 0};
            }
        return t;
    }();
    return table;
}

uint8_t NearestIndex(const std::array<plat::RGBQuad, 256>& table, int count, uint8_t r, uint8_t g, uint8_t b)
{
    int best = 0;
    // -1 means nothing compared yet. The strict comparison below keeps the earlier of two equal
    // entries; a count of 0 or less gives index 0.
    int bestDistance = -1;
    for (int i = 0; i < count && i < 256; ++i) {
        const plat::RGBQuad& q = table[static_cast<size_t>(i)];
        const int dr = q.red - r, dg = q.green - g, db = q.blue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

uint8_t NearestHalftoneIndex(uint8_t r, uint8_t g, uint8_t b)
{
    const auto& table = HalftonePalette();
    // The cube's nearest colour rounds each channel on its own; the nearest
    // grey is the grey level nearest to the channels' mean. Of these
    // candidates the nearest wins, the lower index on a tie, as a full
    // search would choose.
    const int cube = 36 * ((r + 25) / 51) + 6 * ((g + 25) / 51) + (b + 25) / 51;
    int candidates[3] = {cube, -1, -1};
    const int sum = r + g + b;
    int bestGrey = -1, bestGap = 0, second = -1;
    for (int i = 216; i < 256; ++i) {
        // The squared distance to a grey v is 3 (v - mean)^2 plus a constant, so the smallest gap
        // to the mean finds the nearest; tripling v avoids a division. For (20, 20, 20) the sum is
        // 60 and greys 17 and 23 both have gap 9: entry 218 (17) wins at distance 27, against 1200
        // for cube entry 0.
        const int gap = std::abs(3 * table[static_cast<size_t>(i)].red - sum);
        if (bestGrey < 0 || gap < bestGap) {
            second = -1;
            bestGrey = i;
            bestGap = gap;
        } else if (gap == bestGap) {
            second = i;
        }
    }
    candidates[1] = bestGrey;
    candidates[2] = second;
    int best = -1, bestDistance = 0;
    for (int i : candidates) {
        if (i < 0)
            continue;
        const plat::RGBQuad& q = table[static_cast<size_t>(i)];
        const int dr = q.red - r, dg = q.green - g, db = q.blue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < bestDistance || (d == bestDistance && i < best)) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

void ConvertTo8(plat::TBitmap& bitmap)
{
    // The picture's own table must survive here, since the puts import it as the palette.
    if (bitmap.Format() == plat::PixelFormat::pf8bit)
        return;
    plat::TBitmap rgb = bitmap;
    ConvertTo24(rgb);
    const int w = rgb.Width(), h = rgb.Height();
    plat::TBitmap out(w, h, plat::PixelFormat::pf8bit);
    out.ColorTable() = HalftonePalette();
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = rgb.ScanLine(y);
        uint8_t* dst = out.ScanLine(y);
        for (int x = 0; x < w; ++x, src += 3)
            dst[x] = NearestHalftoneIndex(src[2], src[1], src[0]);
    }
    bitmap = std::move(out);
}

void AddWhiteColumn(plat::TBitmap& bitmap)
{
    using plat::PixelFormat;
    const PixelFormat format = bitmap.Format();
    const int w = bitmap.Width(), h = bitmap.Height();
    plat::TBitmap out(w + 1, h, format);
    out.ColorTable() = bitmap.ColorTable();
    // Bytes of a row that hold pixels, rounded up, without the padding: 5 pixels of 4 bits take 3
    // bytes.
    const size_t used = (static_cast<size_t>(w) * static_cast<size_t>(plat::BitsPerPixel(format)) + 7) / 8;
    const int entries = format == PixelFormat::pf4bit ? 16 : 256;
    const uint8_t index = NearestIndex(bitmap.ColorTable(), entries, 255, 255, 255);
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = out.ScanLine(y);
        if (used > 0)
            std::memcpy(dst, bitmap.ScanLine(y), used);
        switch (format) {
        case PixelFormat::pf24bit: std::memset(dst + 3 * static_cast<size_t>(w), 255, 3); break;
        case PixelFormat::pf15bit:
            dst[2 * static_cast<size_t>(w)] = 0xFF;
            dst[2 * static_cast<size_t>(w) + 1] = 0x7F;
            break;
        case PixelFormat::pf8bit: dst[w] = index; break;
        case PixelFormat::pf4bit: {
            uint8_t& b = dst[w >> 1];
            // With odd w the last copied byte has a free low nibble for the new pixel; with even w
            // a new byte starts and its high nibble is the left pixel. The search over 16 entries
            // keeps index within a nibble.
            b = (w & 1) ? static_cast<uint8_t>((b & 0xF0) | index) : static_cast<uint8_t>(index << 4);
            break;
        }
        }
    }
    bitmap = std::move(out);
}

}  // namespace tinctor
