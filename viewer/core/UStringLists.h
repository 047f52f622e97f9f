#pragma once
// An owning list of line lists: the sections of the settings store keep
// their lines here, one list per section, at the index of the section name.
#include <memory>
#include <string>
#include <vector>

namespace tilmo {

// Lines of one section, each "key=value" (UTF-8).
using TLines = std::vector<std::string>;

class TStringLists {
public:
    int Count() const { return static_cast<int>(lists_.size()); }
    // Takes ownership; Index may equal Count (append).
    void Insert(int index, std::unique_ptr<TLines> list);
    TLines& Items(int index);
    const TLines& Items(int index) const;
    void Delete(int index);
    void Clear() { lists_.clear(); }

private:
    std::vector<std::unique_ptr<TLines>> lists_;
};

}  // namespace tilmo
