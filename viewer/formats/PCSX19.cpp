#include "viewer/formats/PCSX19.h"

#include "platform/Paths.h"
#include "viewer/formats/SavestateTools.h"

namespace tilmo {

bool PCSX19_Savestate::Detect(const std::string& fileName) const { return pcsx::Detect(fileName, Magic); }

std::string PCSX19_Savestate::Slot(const std::string& fileName) const { return pcsx::Slot(fileName); }

bool PCSX19_Savestate::Preview(const std::string& fileName, plat::TBitmap& bmp) const
{
    return pcsx::Preview(fileName, Magic, bmp);
}

bool PCSX19_Savestate::Load(const std::string& fileName, std::unique_ptr<plat::TStream>& stream)
{
    return pcsx::Load(fileName, Magic, Header, VramOffset, stream);
}

std::string PCSX19_Savestate::GameID(const std::string& fileName) const
{
    const std::string bare = plat::ExtractFileName(fileName);
    std::string id = UpperAscii(bare.substr(0, bare.size() - plat::ExtractFileExt(bare).size()));
    if (const auto dash = id.rfind('-'); dash != std::string::npos)
        id.erase(0, dash + 1);
    if (const auto last = id.find_last_not_of("0123456789"); last != std::string::npos)
        id.insert(last + 1, "_");
    id.insert(id.size() <= 2 ? 0 : id.size() - 2, ".");
    return id;
}

}  // namespace tilmo
