/*
 * Path helpers in two groups: pure string cutting at the last '/' or '.', and questions put to the
 * system about the process, the user and the files. Folder strings from ExecutableFolder,
 * HomeFolder and ExtractFilePath end in '/', so a file name can be appended directly. Failures
 * show up as empty strings, unchanged input or false, not as exceptions for a failed system call.
 */
#include "platform/Paths.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

std::string ExecutablePath()
{
    // A link's target can be longer than PATH_MAX; grow until it fits.
    for (std::string buf(256, '\0');; buf.resize(buf.size() * 2)) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n <= 0)
            return {};
        // readlink cuts a long target without an error and adds no terminator, so a full buffer
        // may hold a cut path. A 256-byte target is therefore read again with 512.
        if (static_cast<size_t>(n) < buf.size())
            return buf.substr(0, static_cast<size_t>(n));
        if (buf.size() > (1u << 20))
            return {};
    }
}

std::string ExecutableFolder()
{
    const std::string self = ExecutablePath();
    if (self.empty())
        return AbsolutePath(".") + "/";
    return ExtractFilePath(self);
}

std::string HomeFolder()
{
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    else
        home = "/";
    if (home.back() != '/')
        home += '/';
    return home;
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    char buf[PATH_MAX];
    // Without a current folder the path comes back still relative.
    if (!::getcwd(buf, sizeof buf))
        return path;
    std::string cwd(buf);
    if (cwd.back() != '/')
        cwd += '/';
    return cwd + path;
}

std::string ExtractFileName(const std::string& path)
{
    const auto p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFilePath(const std::string& path)
{
    const auto p = path.find_last_of('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileExt(const std::string& path)
{
    // Looking in the bare name keeps a dot in a folder from counting: "/a.b/c" has no extension.
    const std::string name = ExtractFileName(path);
    const auto p = name.find_last_of('.');
    return p == std::string::npos ? std::string() : name.substr(p);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext)
{
    const std::string old = ExtractFileExt(path);
    // The extension is the path's suffix, so its length is enough: "dir/a.bmp" loses 4 of 9
    // characters.
    return path.substr(0, path.size() - old.size()) + ext;
}

bool FileExists(const std::string& path)
{
    struct stat st { };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st { };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path)
{
    struct stat st { };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 &&
           (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa { };
    struct stat sb { };
    // Inode numbers are unique only within one device, so both must match.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace plat
