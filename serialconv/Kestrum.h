#pragma once
// Kestrum: converts the fixed-column game list into the serial list that
// Tilmo reads, reporting neighbouring duplicates on the way.
#include <iosfwd>
#include <string>

namespace kestrum {

inline constexpr const char* kGameListName = "kestrum.txt";
// Two folder levels up, where Tilmo finds it when Kestrum runs two levels
// below Tilmo's folder.
inline constexpr const char* kSerialListPath = "../../psx_serials.txt";

// One whole run with workDir standing for the current folder ("" means the
// current folder itself). Console texts go to out, the wait for Enter reads
// one line of in (its end counts as Enter). The serial list is replaced
// only once it is complete, before "Finished."; any failed file or console
// operation stops the run with one line on err and leaves the earlier list
// as it was. Returns the exit code: 0, or 1 after a failure.
int Run(std::istream& in, std::ostream& out, std::ostream& err, const std::string& workDir);

}  // namespace kestrum
