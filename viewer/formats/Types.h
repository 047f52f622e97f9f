#pragma once
// Plain value types shared by Tilmo's units.
#include <cstdint>

namespace tilmo {

struct TPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

// Output depth, stored in the settings as 0..3.
enum class TBPP : uint8_t { bpp04 = 0, bpp08 = 1, bpp15 = 2, bpp24 = 3 };

// Mode of the video-memory pane and of the output pane.
enum class TInputMode : uint8_t { imOutput = 0, imPalette = 1, imInputScroll = 2, imInputZoom = 3 };
enum class TOutputMode : uint8_t { omOutputScroll = 0, omOutputZoom = 1 };

// Kind of an input file.
enum TInputType : uint8_t { itFile = 0, itEPSXe = 1, itPCSX15 = 2, itPCSX19 = 3, itPSX = 4 };

// The VRAM window: 1024 x 512 sixteen-bit words.
constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;
constexpr int64_t kVramRowBytes = 2048;
constexpr int64_t kVramBytes = 1048576;

}  // namespace tilmo
