/*
 * Keeps the fuzz bodies' input and output files in one scratch folder, and aborts through Check
 * when an open, read or write fails, so callers have no errors to handle.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace fuzz {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

const std::string& Folder()
{
    static const testsupport::TempDir folder("suite_fuzz", ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "");
    // Ends in a slash, so callers append a name directly.
    static const std::string path = folder.Path().string() + "/";
    return path;
}

std::string Put(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = Folder() + name;
    // name may hold subfolders, as kestrum/a/b/kestrum.txt does.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "write the input file");
    size_t done = 0;
    // write may take fewer bytes than asked, so the rest goes again from done.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        Check(n > 0, "write the input file");
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return path;
}

std::string Put(const std::string& name, std::string_view bytes)
{
    return Put(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadBack(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "read a written file");
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    // The loop ends on 0 at the end of the file or -1 on an error, and only 0 passes.
    Check(n == 0, "read a written file");
    return out;
}

}  // namespace fuzz
