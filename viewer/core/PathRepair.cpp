#include "viewer/core/PathRepair.h"

#include <sys/stat.h>
#include <vector>

#include "platform/Paths.h"

namespace tilmo {

namespace {
bool Exists(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

std::string FullPathName(const std::string& path)
{
    if (path.empty())
        return path;
    const std::string abs = plat::AbsolutePath(path);
    if (abs.empty() || abs.front() != '/')
        return abs;  // no current folder to resolve against
    std::vector<std::string> parts;
    bool folder = false;  // the last segment names a folder: keep a trailing "/"
    size_t i = 0;
    while (i <= abs.size()) {
        size_t j = abs.find('/', i);
        if (j == std::string::npos)
            j = abs.size();
        const std::string seg = abs.substr(i, j - i);
        if (seg.empty() || seg == ".") {
            folder = true;
        } else if (seg == "..") {
            if (!parts.empty())
                parts.pop_back();
            folder = true;
        } else {
            parts.push_back(seg);
            folder = false;
        }
        i = j + 1;
    }
    std::string r;
    for (const std::string& p : parts)
        r += '/' + p;
    if (r.empty() || folder)
        r += '/';
    return r;
}

std::string NearestExistingPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::string r = FullPathName(path);
    while (!Exists(r)) {
        // The nearest separator before the last character; the "/" stays.
        const size_t i = r.size() >= 2 ? r.find_last_of('/', r.size() - 2) : std::string::npos;
        if (i == std::string::npos)
            return "/";  // not absolute (no current folder): the one folder sure to exist
        r.resize(i + 1);
    }
    return r;
}

}  // namespace tilmo
