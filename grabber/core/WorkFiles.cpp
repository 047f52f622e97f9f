/*
 * Links the work bitmap to files picked through a callback. An empty choice means cancelled and
 * returns false before any file is touched; a BMP that cannot be read throws instead, so callers
 * can tell the two apart.
 */
#include "grabber/core/WorkFiles.h"

#include <cstdio>

#include "grabber/core/Handlers.h"
#include "platform/AtomicFile.h"
#include "platform/BmpFile.h"

namespace tinctor {

void WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes)
{
    plat::SaveFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The result is ignored on purpose, so a file that is already gone is no error.
void RemoveFileQuietly(const std::string& fileName) { std::remove(fileName.c_str()); }

void WriteWorkBitmap(const TPlanes& planes, const std::string& fileName)
{
    WithMemoryCheck([&] { plat::SaveBmpFile(planes.Work, fileName); });
}

bool SaveBitmap(const TPlanes& planes, const TChooseFile& chooseTarget)
{
    const std::optional<std::string> target = chooseTarget();
    if (!target)
        return false;
    WriteWorkBitmap(planes, *target);
    return true;
}

bool OpenBitmap(TPlanes& planes, const TChooseFile& chooseImport)
{
    const std::optional<std::string> chosen = chooseImport();
    if (!chosen)
        return false;
    // A cancelled choice never gets here and keeps the earlier path and picture.
    planes.ImportPath = *chosen;
    WithMemoryCheck([&] { LoadPicture24(planes.ImportPath, planes.Work); });
    return true;
}

}  // namespace tinctor
