#pragma once
// A synthetic VRAM image worth looking at at every depth: no game data.
//  - a 320 x 240 15-bit picture at word (0, 0), where a frame buffer would be;
//  - a 24-bit picture of 320 x 224 pixels (480 words) at (0, 256);
//  - a 4-bit texture of 256 x 256 pixels (64 words) at (640, 0), colour table row 496;
//  - an 8-bit texture of 256 x 256 pixels (128 words) at (768, 0), colour table row 497.
#include <cstdint>
#include <vector>

namespace sample {

struct Layout {
    static constexpr int kTex4X = 640, kTex4Y = 0, kClut4Row = 496;
    static constexpr int kTex8X = 768, kTex8Y = 0, kClut8Row = 497;
    static constexpr int kPic24X = 0, kPic24Y = 256;
};

// 1,048,576 bytes: 512 rows of 1024 little-endian words.
std::vector<uint8_t> MakeSampleVram();

}  // namespace sample
