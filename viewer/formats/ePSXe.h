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

class TFileHead;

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
    // The two halves of Detect: the name alone, and the file's first bytes.
    static bool NameFits(const std::string& fileName);
    static bool DetectHead(const TFileHead& head);
    // The bare name without its extension, upper case: SLUS_012.34.
    std::string GameID(const std::string& fileName) const;
    // The extension as a number from 0 to 4; else "".
    std::string Slot(const std::string& fileName) const;
    // The picture file beside the state (exactly 36,864 bytes, found by
    // ePSXe_PictureFile) into bmp (128 x 96, 24-bit). Never raises.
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

// Which file is a state's picture, decided once for the folder listing
// (which hides it) and for Preview (which shows it). Of the names in the
// state's folder that are no folders and equal the state's bare name with
// ".pic" added without regard to case (NameKey), sameKey holds some or all,
// among them every one that equals it exactly: the exact name wins, else the
// first of them in the listing's order (NameLess). Empty when sameKey is.
std::string ePSXe_PictureName(const std::string& stateName, const std::vector<std::string>& sameKey);
// The picture file of the state file fileName, with its folder: its folder
// is looked at when the exact name is missing or names a folder. "" when the
// state has none.
std::string ePSXe_PictureFile(const std::string& fileName);

}  // namespace tilmo
