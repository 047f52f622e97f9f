#pragma once
// Reader of PCSX 1.9 save states, the ones that begin with "STv3 PCSX v1.9";
// the layout and the operations they share with PCSX 1.5 are PcsxState's.
#include <string>

#include "viewer/formats/PcsxState.h"

namespace tilmo {

class PCSX19_Savestate : public PcsxState {
public:
    static constexpr const char* Magic = "STv3 PCSX v1.9";

    PCSX19_Savestate() : PcsxState(Magic) { }

    // The serial in the name: SLUS01234.000 gives SLUS_012.34.
    std::string GameID(const std::string& fileName) const;
};

}  // namespace tilmo
