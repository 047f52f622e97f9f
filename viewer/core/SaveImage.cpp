#include "viewer/core/SaveImage.h"

#include "platform/BmpFile.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PngFile.h"

namespace tilmo {

std::string LowerFileExt(const std::string& fileName)
{
    std::string ext = plat::ExtractFileExt(fileName);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

void SavePicture(const plat::TBitmap& picture, const std::string& fileName, const plat::TFileStream* currentRawInput)
{
    if (picture.Empty())
        throw plat::Error("Cannot save \"" + fileName + "\": the picture is empty (" + std::to_string(picture.Width()) +
                          " x " + std::to_string(picture.Height()) + " pixels).");
    // Renaming a new file over the open input would leave the viewer showing
    // a file that no longer has a name, so the current input is refused.
    if (currentRawInput && currentRawInput->IsSameFile(fileName))
        throw plat::FileSaveError(fileName, "The file is in use as the current input.", plat::FileStep::Create);
    if (LowerFileExt(fileName) == ".png")
        plat::SavePngFile(picture, fileName);
    else
        plat::SaveBmpFile(picture, fileName);
}

}  // namespace tilmo
