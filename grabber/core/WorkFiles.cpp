#include "grabber/core/WorkFiles.h"

#include <cstdio>

#include "grabber/core/Handlers.h"
#include "platform/AtomicFile.h"
#include "platform/BmpFile.h"
#include "platform/Stream.h"

namespace tinctor {

std::vector<uint8_t> ReadWholeFile(const std::string& fileName)
{
    const auto file = plat::TFileStream::OpenRead(fileName);
    if (!file)
        throw plat::Error("Cannot open file \"" + fileName + "\".");
    const int64_t size = file->Size();
    if (size < 0 || size > plat::kMaxBmpPixelBytes + (int64_t{1} << 20))
        throw plat::Error("\"" + fileName + "\": " + plat::BmpResultText(plat::BmpResult::TooLarge) + ".");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A file that shrinks meanwhile reads as zeros: the buffer keeps its size.
    file->Read(bytes.data(), size);
    return bytes;
}

void WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes)
{
    std::string error;
    if (!plat::WriteFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               &error))
        throw plat::Error("Cannot write file \"" + fileName + "\". " + error);
}

void RemoveFileQuietly(const std::string& fileName) { std::remove(fileName.c_str()); }

void WriteWorkBitmap(const TPlanes& planes, const std::string& fileName)
{
    WithMemoryCheck([&] { plat::SaveBmpFile(planes.Work, fileName); });
}

bool OpenBitmap(TPlanes& planes, const TChooseFile& chooseImport)
{
    const std::optional<std::string> chosen = chooseImport();
    if (!chosen)
        return false;
    planes.ImportPath = *chosen;
    WithMemoryCheck([&] { LoadPicture24(planes.ImportPath, planes.Work); });
    return true;
}

}  // namespace tinctor
