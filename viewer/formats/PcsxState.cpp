/*
 * Recognises, previews and loads the PCSX states of both versions; the magic given by the derived
 * reader is all that tells them apart here. Detection and preview unpack only the start of the
 * file, while Load unpacks it into memory.
 */
#include "viewer/formats/PcsxState.h"

#include <cstring>

#include "platform/Paths.h"
#include "viewer/formats/SavestateTools.h"
#include "viewer/formats/UStreamTools.h"

namespace tilmo {

namespace {
constexpr size_t kHeaderSize = 32;
}

bool PcsxState::NameFits(const std::string& fileName)
{
    const std::string ext = plat::ExtractFileExt(fileName);
    // Four characters are the dot and three digits: ".000" fits, ".00" does not.
    return ext.size() == 4 && IsDigits(ext.substr(1));
}

bool PcsxState::Detect(const std::string& fileName) const
{
    // The name is tested first, so a file whose name does not fit is never opened.
    return NameFits(fileName) && DetectHead(TFileHead(fileName));
}

bool PcsxState::DetectHead(const TFileHead& head) const
{
    return FalseOnFailure([&] {
        uint8_t header[kHeaderSize];
        return head.ReadUnpacked(header, sizeof header) && std::memcmp(header, magic_.data(), magic_.size()) == 0;
    });
}

std::string PcsxState::Slot(const std::string& fileName) const { return ExtensionSlot(fileName, 999); }

bool PcsxState::Preview(const std::string& fileName, plat::TBitmap& bmp) const
{
    if (!IsPreviewBitmap(bmp))
        return false;
    return FalseOnFailure([&] {
        TZippedFile file;
        // Reading exactly the 32 header bytes leaves the file at the picture, where
        // ReadPreviewRows goes on.
        return OpenZippedHead(file, fileName, kHeaderSize, magic_) && ReadPreviewRows(file, bmp);
    });
}

bool PcsxState::Load(const std::string& fileName, std::unique_ptr<plat::TStream>& stream)
{
    std::unique_ptr<plat::TMemoryStream> mem;
    if (!LoadPackedState(fileName, magic_, mem))
        return false;
    // The header alone decides; a state shorter than its VRAM still loads
    // and the VRAM window reads its missing tail as zeros.
    if (!mem->ReadExact(Header.data(), static_cast<int64_t>(Header.size())) ||
        std::memcmp(Header.data(), magic_.data(), magic_.size()) != 0)
        return false;
    // The offset and the stream are set only after the magic matched; Header may already hold the
    // bytes of a refused file.
    VramOffset = kPcsxVramOffset;
    stream = std::move(mem);
    return true;
}

}  // namespace tilmo
