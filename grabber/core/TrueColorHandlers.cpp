// 15-bit pictures (one word a pixel) and 24-bit pictures (three words, six
// bytes, two pixels). Puts write the whole picture from (ImgX, ImgY) on.
#include "grabber/core/Conversions.h"
#include "grabber/core/Handlers.h"
#include "grabber/core/WorkFiles.h"

namespace tinctor {

// Takes only the colour plane; bit 15 of the words is not exported. The picture is complete in the
// work bitmap before the target is asked for, so a cancelled choice still replaces the previous
// work picture.
bool ImgGet15(TPlanes& planes, const TCoords& c, const TChooseFile& chooseTarget)
{
    return WithMemoryCheck([&] {
        MakeWorkPicture(planes.Work, c.ImgW, c.ImgH);
        for (int y = 0; y < planes.Work.Height(); ++y)
            for (int x = 0; x < planes.Work.Width(); ++x)
                SetPixel(planes.Work, x, y,
                         ReduceToFive(GetPixel(planes.ColorPlane, int64_t{c.ImgX} + x, int64_t{c.ImgY} + y)));
        return SaveBitmap(planes, chooseTarget);
    });
}

// The mask plane is not written, so bit 15 of the words stays as it was. Pixels that fall outside
// the colour plane are dropped.
bool ImgPut15(TPlanes& planes, const TCoords& c, const TChooseFile& chooseImport)
{
    if (!OpenBitmap(planes, chooseImport))
        return false;
    for (int y = 0; y < planes.Work.Height(); ++y)
        for (int x = 0; x < planes.Work.Width(); ++x)
            SetPixel(planes.ColorPlane, int64_t{c.ImgX} + x, int64_t{c.ImgY} + y,
                     ReduceToFive(GetPixel(planes.Work, x, y)));
    return true;
}

bool ImgGet24(TPlanes& planes, const TCoords& c, const TChooseFile& chooseTarget)
{
    return WithMemoryCheck([&] {
        // Words left over after the last full group of three are not exported: ImgW = 8 gives 2
        // groups, which are 6 words and 4 pixels.
        const int groups = c.ImgW / 3;
        MakeWorkPicture(planes.Work, 2 * int64_t{groups}, c.ImgH);
        for (int y = 0; y < planes.Work.Height(); ++y)
            for (int x = 0; x < groups; ++x) {
                std::array<uint8_t, 6> b{};
                for (int k = 0; k < 3; ++k) {
                    const TWordBytes w = PlaneWord(planes, int64_t{c.ImgX} + 3 * int64_t{x} + k, int64_t{c.ImgY} + y);
                    // Word k supplies bytes 2k and 2k + 1, low byte first; ImgPut24 must split
                    // them in the same order for a round trip.
                    b[static_cast<size_t>(2 * k)] = w.Lo;
                    b[static_cast<size_t>(2 * k + 1)] = w.Hi;
                }
                const TPixelPair pq = BytesToPixels24(b);
                SetPixel(planes.Work, 2 * x, y, pq.P);
                SetPixel(planes.Work, 2 * x + 1, y, pq.Q);
            }
        return SaveBitmap(planes, chooseTarget);
    });
}

bool ImgPut24(TPlanes& planes, const TCoords& c, const TChooseFile& chooseImport)
{
    if (!OpenBitmap(planes, chooseImport))
        return false;
    // Without one full pair of pixels no word would be written, so this is reported as an error
    // instead of success. By now the work bitmap and ImportPath already belong to the new picture.
    if (planes.Work.Width() < 2)
        throw plat::Error(kTooNarrow);
    // An odd last column has no partner and is left out: a width of 5 gives 2 pairs, which fill 6
    // words per row.
    for (int y = 0; y < planes.Work.Height(); ++y)
        for (int x = 0; x < planes.Work.Width() / 2; ++x) {
            const std::array<uint8_t, 6> b = PixelsToBytes24(GetPixel(planes.Work, 2 * x, y),
                                                             GetPixel(planes.Work, 2 * x + 1, y));
            for (int k = 0; k < 3; ++k)
                SetPlaneWord(planes, int64_t{c.ImgX} + 3 * int64_t{x} + k, int64_t{c.ImgY} + y,
                             {b[static_cast<size_t>(2 * k)], b[static_cast<size_t>(2 * k + 1)]});
        }
    return true;
}

}  // namespace tinctor
