#pragma once
// The nearest existing part of a remembered path.
#include <string>

namespace tilmo {

// Empty for an empty path. Otherwise the path made absolute against the
// current folder, with "." and ".." segments and doubled separators
// resolved as text: an existing file or folder comes back so (a trailing
// "/" kept), a missing one as its nearest existing ancestor folder with a
// trailing "/". That folder always exists; at worst it is "/".
std::string NearestExistingPath(const std::string& path);

// The absolute, textually normalised form used above.
std::string FullPathName(const std::string& path);

}  // namespace tilmo
