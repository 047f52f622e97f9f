#include "tools/SampleVram.h"

#include <cmath>

namespace sample {

namespace {
constexpr int kW = 1024, kH = 512;

constexpr uint16_t Rgb15(int r, int g, int b)
{
    return static_cast<uint16_t>((r & 31) | ((g & 31) << 5) | ((b & 31) << 10));
}

void Put(std::vector<uint8_t>& v, int x, int y, uint16_t w)
{
    const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 2;
    v[i] = static_cast<uint8_t>(w);
    v[i + 1] = static_cast<uint8_t>(w >> 8);
}

// The landscape's table: black, five blues of the sky, two greys of the
// mountains, two greens of the fields, the sun's orange and yellow, a
// trunk's brown, a crown's green, a roof's red, white for snow and frame.
constexpr uint16_t kLandscapeColours[16] = {
    Rgb15(0, 0, 0),    Rgb15(4, 8, 20),   Rgb15(6, 12, 24), Rgb15(10, 16, 28), Rgb15(14, 20, 30), Rgb15(18, 24, 31),
    Rgb15(10, 10, 12), Rgb15(17, 17, 19), Rgb15(4, 16, 4),  Rgb15(8, 24, 8),   Rgb15(31, 18, 4),  Rgb15(31, 28, 8),
    Rgb15(14, 8, 2),   Rgb15(2, 12, 4),   Rgb15(28, 4, 4),  Rgb15(31, 31, 31),
};

// The colour index of the landscape's pixel (x, y), 1024 x 256 pixels.
int LandscapeIndex(int x, int y)
{
    if (x < 4 || x >= 1020 || y < 2 || y >= 254)
        return 15;  // frame
    if (std::hypot(x - 840, y - 60) < 30)
        return 11;  // sun
    if (std::hypot(x - 840, y - 60) < 38)
        return 10;
    // Fields below the horizon, with trees and a house.
    constexpr int kHorizon = 170;
    if (y >= kHorizon) {
        for (int tree = 80; tree < 1000; tree += 160) {
            if (std::abs(x - tree) < 5 && y < 220)
                return 12;  // trunk
            if (std::hypot(x - tree, y - 185) < 18)
                return 13;  // crown
        }
        // A house between two trees: a red roof over white walls with windows.
        const int fromHouse = std::abs(x - 640);
        if (y < 200 && fromHouse <= 10 + (y - kHorizon) * 3 / 2)
            return 14;
        if (y >= 200 && y < 240 && fromHouse < 40)
            return fromHouse >= 10 && fromHouse < 26 && y >= 210 && y < 226 ? 0 : 15;
        return ((x / 32 + y / 16) & 1) ? 8 : 9;
    }
    // Three mountains with snow above the horizon, the sky behind them.
    const int peaks[3][2] = {{200, 50}, {430, 30}, {680, 70}};  // x, height of the top
    for (const auto& peak : peaks) {
        const int top = peak[1] + std::abs(x - peak[0]) * 2 / 3;
        if (y >= top) {
            if (y < top + 14)
                return 15;
            return x < peak[0] ? 6 : 7;
        }
    }
    return 1 + y * 5 / kHorizon;  // sky, darker at the top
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
            Put(v, Layout::kPic15X + x, Layout::kPic15Y + y, Rgb15(r, g, b));
        }

    // 4-bit picture, left pixel in the low nibble; its first row's first 16
    // words are then the colour table.
    for (int y = 0; y < 256; ++y)
        for (int wx = 0; wx < 256; ++wx) {
            uint16_t w = 0;
            for (int k = 0; k < 4; ++k)
                w |= static_cast<uint16_t>(LandscapeIndex(wx * 4 + k, y) << (4 * k));
            Put(v, Layout::kTex4X + wx, Layout::kTex4Y + y, w);
        }
    for (int i = 0; i < 16; ++i)
        Put(v, Layout::kClut4X + i, Layout::kClut4Row, kLandscapeColours[i]);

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
