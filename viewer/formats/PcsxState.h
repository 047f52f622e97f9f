#pragma once
// What the PCSX 1.5 and 1.9 readers share: gzip data (or the same data
// stored uncompressed) beginning with a 14-byte magic, a 128 x 96 preview
// picture at offset 32 and the video memory at offset 2725568. A reader of
// one version derives from it, gives its magic and adds its GameID.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Stream.h"

namespace tilmo {

class TFileHead;

constexpr uint32_t kPcsxVramOffset = 2725568;

class PcsxState {
public:
    // Extension of three digits, then the magic in the first 32 bytes.
    // Never raises: a damaged file is simply not of this kind.
    bool Detect(const std::string& fileName) const;
    // The two halves of Detect: the name alone, and the file's first bytes
    // (read once for every reader by the type detection).
    static bool NameFits(const std::string& fileName);
    bool DetectHead(const TFileHead& head) const;
    // The extension as a number from 0 to 999, without leading zeros; else "".
    std::string Slot(const std::string& fileName) const;
    // Copies the state's preview into bmp (128 x 96, 24-bit). False when the
    // state has no readable picture; rows may be written by then.
    bool Preview(const std::string& fileName, plat::TBitmap& bmp) const;
    // Decompresses the state into a memory stream handed out in stream.
    // False when the file is not such a state; raises plat::Error when a
    // state with the magic is damaged later in its compressed data.
    bool Load(const std::string& fileName, std::unique_ptr<plat::TStream>& stream);

    std::array<uint8_t, 32> Header{};  // first 32 bytes of the last loaded state
    uint32_t VramOffset = 0;

protected:
    explicit PcsxState(std::string_view magic) : magic_(magic) { }
    ~PcsxState() = default;

private:
    std::string_view magic_;  // bytes 0 to 13 of the decompressed state
};

}  // namespace tilmo
