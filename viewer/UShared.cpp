#include "viewer/UShared.h"

namespace tilmo {

std::string ProgramFolder;
std::string LastFileName;

void SwapRB15Row(uint8_t* row, size_t words)
{
    for (size_t i = 0; i < words; ++i) {
        uint16_t w;
        std::memcpy(&w, row + 2 * i, 2);  // little-endian host: the word as stored
        w = SwapRB15(w);
        std::memcpy(row + 2 * i, &w, 2);
    }
}

}  // namespace tilmo
