#pragma once
// The work of Tinctor's picture and palette buttons, after the window has
// run its edit sync. Each handler asks for its file through a callback (the
// window's save_file or open_file dialog) at the point where the dialog
// belongs, and returns false when that callback cancels (nothing further
// happens, nothing is reported). Any other failure throws plat::Error (out
// of memory included); the window then shows its error box. A failing
// handler leaves the work bitmap at 24 bits and no file of its own open,
// and changes no plane pixel unless its file was loaded.
#include <functional>
#include <optional>
#include <string>

#include "grabber/core/Planes.h"

namespace tinctor {

// The four radio buttons of "Mode for 8 and 4 bit".
enum class TImageMode {
    Grayscale,  // RadioButton1 "Grayscale 32bit": a 24-bit grey picture
    Image8,     // RadioButton2 "Image 8 bit": indices only
    Palette8,   // RadioButton3 "Palette 8 bit": colour table only
    Full8,      // RadioButton4 "Full 8 bit": both
};

// The numbers of the fields as the edit sync left them.
struct TCoords {
    int PalX = 0, PalY = 0;
    int ImgX = 0, ImgY = 0;
    int ImgW = 1, ImgH = 1;  // even ImgW outside Grayscale (the edit sync's rule)
};

// Save side: the chosen target file (save_file, default extension ".bmp").
// Open side (OpenBitmap): the file to load, that is the file chosen in
// open_file, or, with "Fix before put" checked, resource folder +
// "file.mspaint.bmp" after the window has run "Mspaint_use.bat" on the
// chosen file and waited for it. nullopt = cancelled.
using TChooseFile = std::function<std::optional<std::string>()>;

// SaveBitmap without its dialog: writes the work bitmap in its current format.
void WriteWorkBitmap(const TPlanes& planes, const std::string& fileName);
// OpenBitmap: asks, sets planes.ImportPath, loads into the work bitmap as 24
// bits. False when cancelled; throws when the load fails (work bitmap kept).
bool OpenBitmap(TPlanes& planes, const TChooseFile& chooseImport);
// SaveBitmap: asks for the target and writes the work bitmap into it. False
// when cancelled; throws when the write fails.
bool SaveBitmap(const TPlanes& planes, const TChooseFile& chooseTarget);

// pal_get8Click / pal_get4Click: the palette row (PalX.., PalY) of the colour
// plane into a 256 x 1 work picture (entries past 16 black for the 4-bit
// cut), then written to the chosen file as 24 bits.
bool PalGet8(TPlanes& planes, const TCoords& c, const TChooseFile& chooseTarget);
bool PalGet4(TPlanes& planes, const TCoords& c, const TChooseFile& chooseTarget);
// pal_put8Click / pal_put4Click: the first 256 (16) pixels of the imported
// picture's top row into the palette row, colours unreduced.
bool PalPut8(TPlanes& planes, const TCoords& c, const TChooseFile& chooseImport);
bool PalPut4(TPlanes& planes, const TCoords& c, const TChooseFile& chooseImport);

// img_get8Click / img_get4Click: the rectangle as bytes (nibbles), two (four)
// pixels a word. Grayscale: a 24-bit grey file. Other modes: a 256-colour
// file whose colour table (bytes 54-1077) and indices (from byte 1078) are
// written over the platform's 8-bit form as the mode says. The target is
// written once; a cut that fails leaves it as it was.
bool ImgGet8(TPlanes& planes, TImageMode mode, const TCoords& c, const TChooseFile& chooseTarget);
bool ImgGet4(TPlanes& planes, TImageMode mode, const TCoords& c, const TChooseFile& chooseTarget);
// img_put8Click / img_put4Click: the inverse. Grayscale: the red channel of
// any picture. Other modes: the picture's 8-bit indices and/or its colour
// table (into planes.ImportedPalette and the palette row), made in memory
// from the picture's 8-bit form. ImgW and ImgH are not used.
bool ImgPut8(TPlanes& planes, TImageMode mode, const TCoords& c, const TChooseFile& chooseImport);
bool ImgPut4(TPlanes& planes, TImageMode mode, const TCoords& c, const TChooseFile& chooseImport);

// img_get15Click / img_put15Click: one word a pixel through the five-bit
// reduction; the mask plane is neither read nor written.
bool ImgGet15(TPlanes& planes, const TCoords& c, const TChooseFile& chooseTarget);
bool ImgPut15(TPlanes& planes, const TCoords& c, const TChooseFile& chooseImport);
// img_get24Click / img_put24Click: three words (six bytes) are two 24-bit
// pixels; both planes take part.
// A put whose picture gives no word (narrower than two pixels at 24 bits,
// than two or four in the 8- and 4-bit modes that put only words) throws
// and changes no plane.
bool ImgGet24(TPlanes& planes, const TCoords& c, const TChooseFile& chooseTarget);
bool ImgPut24(TPlanes& planes, const TCoords& c, const TChooseFile& chooseImport);

}  // namespace tinctor
