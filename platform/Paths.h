#pragma once
#include <string>

namespace plat {

// Paths are the bytes the system gave (a Linux name need not be UTF-8);
// they are decoded only to be shown.

// Full path of the running executable, as /proc/self/exe names it; empty
// when it cannot be read.
std::string ExecutablePath();
// Folder of the running executable, with a trailing separator.
std::string ExecutableFolder();
// The user's home folder ($HOME, else the account's, else "/") with a
// trailing separator: the folder the dialogs and lists start in when no
// other is known.
std::string HomeFolder();
// Absolute form of a path against the current folder; an empty path stays empty.
std::string AbsolutePath(const std::string& path);
// Bare file name: what follows the last separator.
std::string ExtractFileName(const std::string& path);
// Folder part with its trailing separator, empty when there is none.
std::string ExtractFilePath(const std::string& path);
// Extension with its dot ("" when the bare name has none).
std::string ExtractFileExt(const std::string& path);
std::string ChangeFileExt(const std::string& path, const std::string& ext);
bool FileExists(const std::string& path);       // a regular file (or link to one)
bool DirectoryExists(const std::string& path);  // a folder (or link to one)
// True when path names something that exists and that the user may not
// write, or that has no write bit for anyone (which holds for root too):
// a file the programs refuse to replace.
bool IsReadOnly(const std::string& path);
// True when both paths lead to one existing file (the same device and
// inode, links followed), whatever names or links they take.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace plat
