#include "viewer/formats/PCSX15.h"

#include "viewer/formats/SavestateTools.h"

namespace tilmo {

bool PCSX15_Savestate::Detect(const std::string& fileName) const { return pcsx::Detect(fileName, Magic); }

std::string PCSX15_Savestate::Slot(const std::string& fileName) const { return pcsx::Slot(fileName); }

bool PCSX15_Savestate::Preview(const std::string& fileName, plat::TBitmap& bmp) const
{
    return pcsx::Preview(fileName, Magic, bmp);
}

bool PCSX15_Savestate::Load(const std::string& fileName, std::unique_ptr<plat::TStream>& stream)
{
    return pcsx::Load(fileName, Magic, Header, VramOffset, stream);
}

std::string PCSX15_Savestate::GameID(const std::string&) const { return {}; }

}  // namespace tilmo
