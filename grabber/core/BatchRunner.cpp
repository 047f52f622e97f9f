#include "grabber/core/BatchRunner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Process.h"

namespace tinctor {

namespace {

// Empty when path is a regular file that this process can open for reading;
// otherwise why not. Only a regular file is opened, and without blocking.
std::string UnreadableReason(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::strerror(errno);
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular ? std::string() : std::string("not a regular file");
}

}  // namespace

bool RunBatchFile(const std::string& interpreter, const std::string& folder, const std::string& batchFile,
                  const std::string& argument, bool wait, std::string* error)
{
    const std::string path = folder + batchFile;
    if (const std::string reason = UnreadableReason(path); !reason.empty()) {
        if (error)
            *error = "Cannot run \"" + path + "\": " + reason;
        return false;
    }
    plat::TProcess process;
    if (!process.Start(interpreter, {interpreter, path, argument})) {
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
