// The "Palette" group: a palette row of the colour plane to and from a
// 256 x 1 picture. The mask plane takes no part; colours pass unreduced.
#include "grabber/core/Handlers.h"
#include "grabber/core/WorkFiles.h"

namespace tinctor {

namespace {

bool PalGet(TPlanes& planes, const TCoords& c, int count, const TChooseFile& chooseTarget)
{
    return WithMemoryCheck([&] {
        MakeWorkPicture(planes.Work, 256, 1);
        for (int i = 0; i < count; ++i)
            SetPixel(planes.Work, i, 0, GetPixel(planes.ColorPlane, int64_t{c.PalX} + i, c.PalY));
        return SaveBitmap(planes, chooseTarget);
    });
}

bool PalPut(TPlanes& planes, const TCoords& c, int count, const TChooseFile& chooseImport)
{
    if (!OpenBitmap(planes, chooseImport))
        return false;
    // Pixels the picture lacks read as no colour and land as black.
    for (int i = 0; i < count; ++i)
        SetPixel(planes.ColorPlane, int64_t{c.PalX} + i, c.PalY, GetPixel(planes.Work, i, 0));
    return true;
}

}  // namespace

bool PalGet8(TPlanes& planes, const TCoords& c, const TChooseFile& chooseTarget)
{
    return PalGet(planes, c, 256, chooseTarget);
}

bool PalGet4(TPlanes& planes, const TCoords& c, const TChooseFile& chooseTarget)
{
    return PalGet(planes, c, 16, chooseTarget);
}

bool PalPut8(TPlanes& planes, const TCoords& c, const TChooseFile& chooseImport)
{
    return PalPut(planes, c, 256, chooseImport);
}

bool PalPut4(TPlanes& planes, const TCoords& c, const TChooseFile& chooseImport)
{
    return PalPut(planes, c, 16, chooseImport);
}

}  // namespace tinctor
