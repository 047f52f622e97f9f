#include "viewer/formats/DetectType.h"

#include <cstring>

#include "viewer/formats/PCSX15.h"
#include "viewer/formats/PCSX19.h"
#include "viewer/formats/SavestateTools.h"
#include "viewer/formats/Types.h"
#include "viewer/formats/UStreamTools.h"
#include "viewer/formats/ePSXe.h"
#include "viewer/formats/pSX.h"

namespace tilmo {

uint8_t DetectType(const std::string& fileName)
{
    // The readers' tests in their order, each its name test and then its
    // test of the first bytes; the file is opened once for all of them, and
    // not at all when no name fits.
    const bool psx = pSX_Savestate::NameFits(fileName);
    const bool epsxe = ePSXe_Savestate::NameFits(fileName);
    const bool pcsx = PcsxState::NameFits(fileName);
    if (!psx && !epsxe && !pcsx)
        return itFile;
    const TFileHead head(fileName);
    if (!head.Opened())
        return itFile;
    if (psx && pSX_Savestate::DetectHead(head))
        return itPSX;
    if (epsxe && ePSXe_Savestate::DetectHead(head))
        return itEPSXe;
    if (pcsx && PCSX15_Savestate().DetectHead(head))
        return itPCSX15;
    if (pcsx && PCSX19_Savestate().DetectHead(head))
        return itPCSX19;
    return itFile;
}

bool DrawPreview(const std::string& fileName, plat::TBitmap& bmp)
{
    if (!IsPreviewBitmap(bmp)) {
        bmp.SetPixelFormat(plat::PixelFormat::pf24bit);
        bmp.SetSize(kPreviewWidth, kPreviewHeight);
    }
    if (ePSXe_Savestate().Preview(fileName, bmp) || PCSX15_Savestate().Preview(fileName, bmp) ||
        PCSX19_Savestate().Preview(fileName, bmp))
        return true;
    // A reader that failed half way leaves no trace.
    std::memset(bmp.Bits(), 0, bmp.ByteSize());
    return false;
}

}  // namespace tilmo
