#pragma once
// Names of a folder as the system gives them: bytes, which need not be
// UTF-8. They are decoded only to be shown; the comparison without regard
// to case and the listing's order are defined here once, so that the folder
// listing and the readers agree on them.
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tilmo {

// The text shown for a name or path: its bytes read as UTF-8, each invalid
// sequence shown as U+FFFD. Never turned back into a path.
QString NameText(std::string_view bytes);

// The key under which two names are equal without regard to case: Qt's case
// folding of the shown text. A name that is not valid UTF-8 gets a key made
// of its own bytes (read as Latin-1, folded), which no valid name shares, so
// two such names are equal only when they differ at most in the case of
// their letters.
QString NameKey(std::string_view bytes);

// Ascending, without regard to case, by the user's locale collation (in the
// C locale: by code point); among texts equal so, the one smaller code unit
// by code unit comes first.
// Returns the positions of texts in that order. tieLess, when given, orders
// texts that are equal even so.
std::vector<size_t> CaselessOrder(const std::vector<QString>& texts,
                                  const std::function<bool(size_t, size_t)>& tieLess = {});

// a before b in CaselessOrder (without a tie of their own).
bool CaselessLess(const QString& a, const QString& b);

// The listing's order of names: CaselessOrder of their shown texts, then
// their bytes. A total order: only equal bytes are equal.
bool NameLess(const std::string& a, const std::string& b);
void SortNames(std::vector<std::string>& names);

// Calls onEntry(name, isFolder) for every entry of folder (bytes ending in
// "/", or empty for the current folder) except "." and "..", in the order
// the system gives them; isFolder() tells whether the entry is a folder,
// links counting as what they point to. False when the folder cannot be
// read.
bool ForEachEntry(const std::string& folder,
                  const std::function<void(const char* name, const std::function<bool()>& isFolder)>& onEntry);

}  // namespace tilmo
