#pragma once
// The four save-state readers as the input loader uses them.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Stream.h"

namespace tilmo {

// What a reader that accepted a file hands to the loader.
struct TLoadedState {
    uint8_t Kind = 0;  // 1 ePSXe, 2 PCSX 1.5, 3 PCSX 1.9, 4 pSX
    std::unique_ptr<plat::TStream> Stream;
    int64_t DefaultOffset = 0;
    // Rows of the block list: name, offset, size.
    std::vector<std::array<QString, 3>> BlockRows;
    uint16_t Version = 0;          // ePSXe only
    std::string ID;                // ePSXe only
    std::shared_ptr<void> Reader;  // the winning reader object
};

// One reader of each kind: the window's own, for detection and names.
class TInputReaders {
public:
    TInputReaders();
    ~TInputReaders();

    // Tries the readers in the order pSX, ePSXe, PCSX 1.5, PCSX 1.9 on new
    // reader objects. True and the state when one accepts; false when none
    // does; plat::Error when a file of a reader's kind is damaged.
    static bool TryLoad(const std::string& fileName, TLoadedState& state);
    // Puts the winner of a load in the place of the reader of its kind.
    void Adopt(TLoadedState& state);

    std::string GameID(uint8_t kind, const std::string& fileName) const;
    std::string Slot(uint8_t kind, const std::string& fileName) const;
    // Kind of a file by name and leading bytes, 0 when no reader knows it.
    static uint8_t Detect(const std::string& fileName);
    // The 128 x 96 preview of a state; black when there is none.
    static void Preview(const std::string& fileName, plat::TBitmap& bitmap);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tilmo
