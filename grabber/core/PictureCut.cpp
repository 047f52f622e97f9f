// 8- and 4-bit cuts: every byte (nibble) of the rectangle's words is one
// pixel. The 256-colour modes lay out the platform's 8-bit form in memory,
// put the colour table and the indices over it at the fixed offsets of that
// layout, and write the target once, so a failure leaves the old file whole.
#include "grabber/core/Conversions.h"
#include "grabber/core/Handlers.h"
#include "grabber/core/PixelFormats.h"
#include "grabber/core/WorkFiles.h"
#include "platform/BmpFile.h"

namespace tinctor {

namespace {

constexpr size_t kColorTableAt = 54;
constexpr size_t kIndicesAt = 1078;

// The grey work picture: k pixels a word, low byte (low nibble) on the left.
void MakeCutPicture(TPlanes& planes, int k, const TCoords& c)
{
    MakeWorkPicture(planes.Work, int64_t{k} * c.ImgW, c.ImgH);
    const int words = planes.Work.Width() / k;
    for (int y = 0; y < planes.Work.Height(); ++y)
        for (int x = 0; x < words; ++x) {
            const TWordBytes w = PlaneWord(planes, int64_t{c.ImgX} + x, int64_t{c.ImgY} + y);
            std::array<uint8_t, 4> v{};
            if (k == 2)
                v = {w.Lo, w.Hi, 0, 0};
            else
                v = SplitNibbles(w.Lo, w.Hi);
            for (int i = 0; i < k; ++i)
                SetPixel(planes.Work, k * x + i, y,
                         RGB(v[static_cast<size_t>(i)], v[static_cast<size_t>(i)], v[static_cast<size_t>(i)]));
        }
}

// Colour table and/or indices over the 8-bit form of the work picture.
std::vector<uint8_t> MakeIndexedFile(const TPlanes& planes, int k, TImageMode mode, const TCoords& c)
{
    plat::TBitmap eight = planes.Work;
    ConvertTo8(eight);
    std::vector<uint8_t> bytes = plat::EncodeBmp(eight);
    const plat::TBitmap& work = planes.Work;
    const size_t indexCount = static_cast<size_t>(work.Width()) * static_cast<size_t>(work.Height());
    if (bytes.size() < kIndicesAt + indexCount)
        throw plat::Error("The 256-colour file could not be laid out.");
    if (mode != TImageMode::Image8) {
        const int entries = k == 2 ? 256 : 16;
        for (int i = 0; i < 256; ++i) {
            uint8_t* e = bytes.data() + kColorTableAt + 4 * static_cast<size_t>(i);
            // A position outside the colour plane gives no colour: (255, 255, 255).
            const uint32_t color = i < entries ? GetPixel(planes.ColorPlane, int64_t{c.PalX} + i, c.PalY) : kBlack;
            e[0] = Blue(color), e[1] = Green(color), e[2] = Red(color), e[3] = 0;
        }
    }
    if (mode != TImageMode::Palette8) {
        // Bottom row first and no row padding: the edit sync keeps ImgW even
        // here, so the rows are whole multiples of four bytes anyway.
        uint8_t* out = bytes.data() + kIndicesAt;
        for (int y = work.Height() - 1; y >= 0; --y) {
            const uint8_t* row = work.ScanLine(y);
            for (int x = 0; x < work.Width(); ++x)
                *out++ = row[3 * x + 2];
        }
    }
    return bytes;
}

bool ImgGet(TPlanes& planes, int k, TImageMode mode, const TCoords& c, const TChooseFile& chooseTarget)
{
    return WithMemoryCheck([&] {
        MakeCutPicture(planes, k, c);
        const std::optional<std::string> target = chooseTarget();
        if (!target)
            return false;
        // The work bitmap itself is never converted: it keeps the exact picture.
        if (mode == TImageMode::Grayscale)
            WriteWorkBitmap(planes, *target);
        else
            WriteWholeFile(*target, MakeIndexedFile(planes, k, mode, c));
        return true;
    });
}

}  // namespace

bool ImgGet8(TPlanes& planes, TImageMode mode, const TCoords& c, const TChooseFile& chooseTarget)
{
    return ImgGet(planes, 2, mode, c, chooseTarget);
}

bool ImgGet4(TPlanes& planes, TImageMode mode, const TCoords& c, const TChooseFile& chooseTarget)
{
    return ImgGet(planes, 4, mode, c, chooseTarget);
}

}  // namespace tinctor
