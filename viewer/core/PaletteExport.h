#pragma once
// The five file layouts of the palette export, built as bytes in memory, and
// the save that writes one of them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/core/ColorTables.h"

namespace plat {
class TFileStream;
}

namespace tilmo {

// In the order of the save dialog's filters: filter index 1 is Jasc.
enum class TPaletteLayout { Jasc = 1, Raw512, Raw768, Raw1024, Zsnes };

inline constexpr size_t kJascPaletteSize = 3349;
inline constexpr size_t kZsnesStateSize = 266906;
inline constexpr size_t kZsnesPaletteOffset = 1560;
inline constexpr std::string_view kZsnesHeader = "ZSNES Save State File V0.6";

// The decimal text of value with "0" put in front until it has three
// characters; longer texts stay as they are.
std::string Pad3(int value);

// The layout of a 1-based filter index; nullopt for "all files" (6) and any
// index outside 1 to 5.
std::optional<TPaletteLayout> PaletteLayoutOfFilter(int filterIndex);

// The whole file of palette in layout: the words as stored in the 16-bit
// layouts, each 5-bit component c as c * 8 in the 8-bit ones.
std::string PaletteFileBytes(const TPalette& palette, TPaletteLayout layout);

// Writes the file through a temporary file renamed over fileName (an existing
// file is replaced). Raises plat::Error when fileName is the file open as
// currentRawInput (may be null), when it exists and may not be written (the
// user lacks write access, or it has no write bit for anyone) or when it
// cannot be written; the target is then untouched.
void SavePaletteFile(const TPalette& palette, TPaletteLayout layout, const std::string& fileName,
                     const plat::TFileStream* currentRawInput);

}  // namespace tilmo
