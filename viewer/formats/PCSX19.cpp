#include "viewer/formats/PCSX19.h"

#include "viewer/formats/SavestateTools.h"

namespace tilmo {

// The underscore goes after the last non-digit, the point before the last two characters:
// "x-slus01234" becomes SLUS01234, SLUS_01234, then SLUS_012.34.
std::string PCSX19_Savestate::GameID(const std::string& fileName) const
{
    std::string id = UpperAscii(BareStem(fileName));
    if (const auto dash = id.rfind('-'); dash != std::string::npos)
        id.erase(0, dash + 1);
    if (const auto last = id.find_last_not_of("0123456789"); last != std::string::npos)
        id.insert(last + 1, "_");
    id.insert(id.size() <= 2 ? 0 : id.size() - 2, ".");
    return id;
}

}  // namespace tilmo
