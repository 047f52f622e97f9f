#pragma once
// Reader of ePSXe save states: gzip data (or the same data stored
// uncompressed) with a 64-byte header ("ePSXe", version, ID) and a list of
// named blocks, the video memory 1032 bytes into the "GPU" block; the
// preview picture is a file of its own, the state's name with ".pic" added.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Stream.h"

namespace tilmo {

struct ePSXe_Block {
    uint32_t Offset = 0;  // first data byte in the decompressed state
    uint32_t Size = 0;    // data bytes, corrected for "SIO" and "SPU"
    std::string Name;     // the three name bytes, up to a NUL
};

// The names the first ten blocks must bear, in this order.
extern const std::array<const char*, 10> ePSXe_BlockNames;

class ePSXe_Savestate {
public:
    ePSXe_Savestate() = default;
    ~ePSXe_Savestate();

    // Name letters_digits.digits.digits, then "ePSXe" in the first 64 bytes.
    // Never raises.
    bool Detect(const std::string& fileName) const;
    // The bare name without its extension, upper case: SLUS_012.34.
    std::string GameID(const std::string& fileName) const;
    // The extension as a number from 0 to 4; else "".
    std::string Slot(const std::string& fileName) const;
    // The picture file beside the state (exactly 36,864 bytes) into bmp
    // (128 x 96, 24-bit). The exact name is tried first; when it does not
    // exist, a file of that name in any letter case. Never raises.
    bool Preview(const std::string& fileName, plat::TBitmap& bmp) const;
    // Decompresses and walks the state; the memory stream is handed out in
    // stream. False when the file is not such a state; raises plat::Error
    // when a state with the magic is damaged later in its compressed data.
    bool Load(const std::string& fileName, std::unique_ptr<plat::TStream>& stream);
    // The walk over a decompressed state at its current position.
    bool Parse(plat::TStream& stream);

    std::vector<ePSXe_Block> Blocks;
    std::string ID;  // the header's game ID, trimmed
    uint16_t Version = 0;
    uint32_t VramOffset = 0;

private:
    static bool ReadBlock(plat::TStream& stream, ePSXe_Block& block);
};

// The preview file of a state, as Preview finds it; "" when there is none.
std::string ePSXe_PictureFile(const std::string& fileName);

}  // namespace tilmo
