#pragma once
// Reader of PCSX 1.5 save states, the ones that begin with "STv3 PCSX v1.5";
// the layout and the operations they share with PCSX 1.9 are PcsxState's.
#include <string>

#include "viewer/formats/PcsxState.h"

namespace tilmo {

class PCSX15_Savestate : public PcsxState {
public:
    static constexpr const char* Magic = "STv3 PCSX v1.5";

    PCSX15_Savestate() : PcsxState(Magic) { }

    // PCSX 1.5 names carry no serial: always the empty text.
    std::string GameID(const std::string& fileName) const;
};

}  // namespace tilmo
