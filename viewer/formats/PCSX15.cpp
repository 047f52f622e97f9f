/*
 * Answers every request for a serial with the empty text.
 */
#include "viewer/formats/PCSX15.h"

namespace tilmo {

std::string PCSX15_Savestate::GameID(const std::string&) const { return {}; }

}  // namespace tilmo
