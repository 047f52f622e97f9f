#include "tools/SampleVram.h"

#include <cmath>

namespace sample {

namespace {
constexpr int kW = 1024, kH = 512;

uint16_t Rgb15(int r, int g, int b) { return static_cast<uint16_t>((r & 31) | ((g & 31) << 5) | ((b & 31) << 10)); }

void Put(std::vector<uint8_t>& v, int x, int y, uint16_t w)
{
    const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 2;
    v[i] = static_cast<uint8_t>(w);
    v[i + 1] = static_cast<uint8_t>(w >> 8);
}

void PutByte(std::vector<uint8_t>& v, int wordX, int y, int byteIndex, uint8_t b)
{
    v[(static_cast<size_t>(y) * kW + static_cast<size_t>(wordX)) * 2 + static_cast<size_t>(byteIndex)] = b;
}
}  // namespace

std::vector<uint8_t> MakeSampleVram()
{
    std::vector<uint8_t> v(static_cast<size_t>(kW) * kH * 2, 0);

    // 15-bit frame: a colour ramp with a ring and a diagonal, framed.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const double dx = x - 160.0, dy = y - 120.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            int r = x * 31 / 319, g = y * 31 / 239, b = 31 - r;
            if (std::fabs(d - 80) < 6)
                r = g = b = 31;
            if (std::abs(x - y * 4 / 3) < 2)
                r = 31, g = b = 0;
            if (x < 2 || y < 2 || x > 317 || y > 237)
                r = g = b = 31;
            Put(v, x, y, Rgb15(r, g, b));
        }

    // 4-bit texture: concentric bands of the 16 indexes, left pixel in the low nibble.
    for (int y = 0; y < 256; ++y)
        for (int wx = 0; wx < 64; ++wx) {
            uint16_t w = 0;
            for (int k = 0; k < 4; ++k) {
                const int px = wx * 4 + k;
                const double d = std::hypot(px - 127.5, y - 127.5);
                const int index = static_cast<int>(d / 8) & 15;
                w |= static_cast<uint16_t>(index << (4 * k));
            }
            Put(v, Layout::kTex4X + wx, Layout::kTex4Y + y, w);
        }
    for (int i = 0; i < 16; ++i)
        Put(v, i, Layout::kClut4Row, Rgb15(i * 2, 31 - i * 2, (i * 5) & 31));

    // 8-bit texture: a plasma of all 256 indexes.
    for (int y = 0; y < 256; ++y)
        for (int px = 0; px < 256; ++px) {
            const double s = std::sin(px / 16.0) + std::sin(y / 11.0) + std::sin((px + y) / 23.0);
            const auto index = static_cast<uint8_t>(static_cast<int>((s + 3.0) * 42.5) & 255);
            PutByte(v, Layout::kTex8X + px / 2, Layout::kTex8Y + y, px & 1, index);
        }
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0 * 6.283185307179586;
        Put(v, i, Layout::kClut8Row,
            Rgb15(static_cast<int>(15.5 + 15.5 * std::sin(t)), static_cast<int>(15.5 + 15.5 * std::sin(t + 2.1)),
                  static_cast<int>(15.5 + 15.5 * std::sin(t + 4.2))));
    }

    // 24-bit picture: bytes red, green, blue, three to a pixel.
    for (int y = 0; y < 224; ++y)
        for (int px = 0; px < 320; ++px) {
            const uint8_t rgb[3] = {static_cast<uint8_t>(px * 255 / 319), static_cast<uint8_t>(y * 255 / 223),
                                    static_cast<uint8_t>(((px / 20 + y / 20) & 1) ? 200 : 40)};
            for (int c = 0; c < 3; ++c) {
                const int byte = px * 3 + c;
                PutByte(v, Layout::kPic24X + byte / 2, Layout::kPic24Y + y, byte & 1, rgb[c]);
            }
        }
    return v;
}

}  // namespace sample
