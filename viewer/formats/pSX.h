#pragma once
// Reader of pSX quicksaves: an uncompressed file "ARS2" followed by tagged
// blocks; the video memory begins with the data of the block tagged
// 00 55 50 47 ("\0UPG").
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Stream.h"

namespace tilmo {

class TFileHead;

struct pSX_Block {
    int64_t Offset = 0;  // first data byte in the file, after the 12-byte header
    uint64_t Size = 0;   // data size as stored
    std::array<uint8_t, 4> Tag{};
};

class pSX_Savestate {
public:
    pSX_Savestate() = default;
    ~pSX_Savestate();

    // Name quicksave_letters_digits.digits_digits.psv, then "ARS2". Never raises.
    bool Detect(const std::string& fileName) const;
    // The two halves of Detect: the name alone, and the file's first bytes.
    static bool NameFits(const std::string& fileName);
    static bool DetectHead(const TFileHead& head);
    // quicksave_SLUS_012.34_5.psv gives SLUS_012.34 (name tests without case).
    std::string GameID(const std::string& fileName) const;
    // quicksave_SLUS_012.34_5.psv gives 5; neither tested nor converted.
    std::string Slot(const std::string& fileName) const;
    // Walks the file and hands out the open file stream itself. False when
    // the file is not a quicksave; raises plat::Error "Range check error"
    // when its video memory lies beyond what a 32-bit offset can hold.
    bool Load(const std::string& fileName, std::unique_ptr<plat::TStream>& stream);
    // The block walk over a quicksave at the stream's current position.
    bool Parse(plat::TStream& stream);

    std::vector<pSX_Block> Blocks;
    uint32_t VramOffset = 0;
};

}  // namespace tilmo
