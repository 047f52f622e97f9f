#include "viewer/formats/DetectType.h"

#include <cstring>

#include "viewer/formats/PCSX15.h"
#include "viewer/formats/PCSX19.h"
#include "viewer/formats/SavestateTools.h"
#include "viewer/formats/Types.h"
#include "viewer/formats/ePSXe.h"
#include "viewer/formats/pSX.h"

namespace tilmo {

uint8_t DetectType(const std::string& fileName)
{
    if (pSX_Savestate().Detect(fileName))
        return itPSX;
    if (ePSXe_Savestate().Detect(fileName))
        return itEPSXe;
    if (PCSX15_Savestate().Detect(fileName))
        return itPCSX15;
    if (PCSX19_Savestate().Detect(fileName))
        return itPCSX19;
    return itFile;
}

bool DrawPreview(const std::string& fileName, plat::TBitmap& bmp)
{
    if (!IsPreviewBitmap(bmp)) {
        bmp.SetPixelFormat(plat::PixelFormat::pf24bit);
        bmp.SetSize(kPreviewWidth, kPreviewHeight);
    }
    if (ePSXe_Savestate().Preview(fileName, bmp) || PCSX15_Savestate().Preview(fileName, bmp)
        || PCSX19_Savestate().Preview(fileName, bmp))
        return true;
    // A reader that failed half way leaves no trace.
    std::memset(bmp.Bits(), 0, bmp.ByteSize());
    return false;
}

}  // namespace tilmo
