#pragma once
// A synthetic VRAM image worth looking at at every depth: no game data.
// Tilmo's first start shows the 4-bit rectangle (0, 0)-(255, 255) with the
// colour table at word (0, 0), so a 4-bit picture lies there, its table in
// the first 16 words of its own first row:
//  - a 4-bit picture of 1024 x 256 pixels (256 words) at word (0, 0), a
//    landscape in the 16 colours of the table at (0, 0);
//  - a 320 x 240 15-bit picture at (256, 0), where a frame buffer would be;
//  - an 8-bit texture of 256 x 256 pixels (128 words) at (768, 0), colour table row 497;
//  - a 24-bit picture of 320 x 224 pixels (480 words) at (0, 256).
#include <cstdint>
#include <vector>

namespace sample {

struct Layout {
    static constexpr int kTex4X = 0, kTex4Y = 0, kClut4X = 0, kClut4Row = 0;
    static constexpr int kPic15X = 256, kPic15Y = 0;
    static constexpr int kTex8X = 768, kTex8Y = 0, kClut8Row = 497;
    static constexpr int kPic24X = 0, kPic24Y = 256;
};

// 1,048,576 bytes: 512 rows of 1024 little-endian words.
std::vector<uint8_t> MakeSampleVram();

}  // namespace sample
