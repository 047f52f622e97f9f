/*
 * Keeps the lists in a vector of owning pointers, so inserting or deleting shifts the later
 * indexes but leaves references to the other lists valid. A bad index raises std::out_of_range.
 */
#include "viewer/core/UStringLists.h"

#include <stdexcept>

namespace tilmo {

void TStringLists::Insert(int index, std::unique_ptr<TLines> list)
{
    if (index < 0 || index > Count())
        throw std::out_of_range("TStringLists::Insert");
    // A null list is stored as an empty one, so Items can dereference every slot.
    lists_.insert(lists_.begin() + index, list ? std::move(list) : std::make_unique<TLines>());
}

TLines& TStringLists::Items(int index) { return *lists_.at(static_cast<size_t>(index)); }

const TLines& TStringLists::Items(int index) const { return *lists_.at(static_cast<size_t>(index)); }

void TStringLists::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TStringLists::Delete");
    lists_.erase(lists_.begin() + index);
}

}  // namespace tilmo
