#include "grabber/core/BatchRunner.h"

#include "platform/Process.h"

namespace tinctor {

bool RunBatchFile(const std::string& interpreter, const std::string& folder, const std::string& batchFile,
                  const std::string& argument, bool wait, std::string* error)
{
    plat::TProcess process;
    if (!process.Start(interpreter, {interpreter, folder + batchFile, argument})) {
        if (error)
            *error = process.Error();
        return false;
    }
    if (wait)
        process.WaitForExit();
    process.Release();
    return true;
}

}  // namespace tinctor
