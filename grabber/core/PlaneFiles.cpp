/*
 * Moves the colour and mask planes between memory and their BMP files, and cuts a piece out of a
 * raw file. In memory the colour plane holds eight-bit channels, on disk five-bit ones, so loading
 * ends with an expansion and writing goes through a reduced copy in the work bitmap, whose earlier
 * picture is lost. The mask plane is written as it stands.
 */
#include "grabber/core/PlaneFiles.h"

#include <algorithm>
#include <climits>

#include "grabber/core/Conversions.h"
#include "platform/AtomicFile.h"
#include "platform/BmpFile.h"
#include "platform/Stream.h"

namespace tinctor {

// Meant to run once per load: a second pass would turn every channel already above 31 into 255.
void ExpandColorPlane(plat::TBitmap& plane)
{
    for (int y = 0; y < plane.Height(); ++y) {
        uint8_t* row = plane.ScanLine(y);
        for (int i = 0; i < plane.Width() * 3; ++i)
            row[i] = FIVE_TO_EIGHT[std::min<uint8_t>(row[i], 31)];
    }
}

void ReduceColorPlane(const plat::TBitmap& plane, plat::TBitmap& work)
{
    work.SetPixelFormat(plat::PixelFormat::pf24bit);
    work.SetSize(plane.Width(), plane.Height());
    for (int y = 0; y < plane.Height(); ++y) {
        const uint8_t* from = plane.ScanLine(y);
        uint8_t* to = work.ScanLine(y);
        for (int i = 0; i < plane.Width() * 3; ++i)
            to[i] = EIGHT_TO_FIVE[from[i]];
    }
}

void LoadPlanes(TPlanes& planes, const std::string& colorFile, const std::string& maskFile)
{
    LoadPicture24(colorFile, planes.ColorPlane);
    LoadPicture24(maskFile, planes.MaskPlane);
    ExpandColorPlane(planes.ColorPlane);
}

void WritePlaneFiles(TPlanes& planes, const std::string& folder)
{
    ReduceColorPlane(planes.ColorPlane, planes.Work);
    plat::SaveBmpFile(planes.Work, folder + kColorPlaneFile);
    plat::SaveBmpFile(planes.MaskPlane, folder + kMaskPlaneFile);
}

bool MakeSkippedCopy(const std::string& raw, const std::string& copy, int64_t width, int64_t skipRows)
{
    constexpr int64_t kMaxCopy = 0x100000;
    auto in = plat::TFileStream::OpenRead(raw);
    // The limits are checked before the product below is formed, so that it cannot overflow.
    if (!in || width < 0 || skipRows < 0 || width > INT32_MAX || skipRows > INT32_MAX)
        return false;
    // Below 2^31 each, so width x skipRows x 2 stays below 2^63.
    const int64_t start = width * skipRows * 2;
    const int64_t size = in->Size();
    if (start >= size)
        return false;
    // With width 512 and 100 rows skipped, the start is 102,400; a file of 524,288 bytes then
    // yields the remaining 421,888.
    const int64_t count = std::min(size - start, kMaxCopy);
    std::string bytes(static_cast<size_t>(count), '\0');
    if (in->Seek(start, plat::SeekOrigin::Begin) != start || !in->ReadExact(bytes.data(), count))
        return false;
    in.reset();
    return plat::WriteFileAtomic(copy, bytes);
}

}  // namespace tinctor
