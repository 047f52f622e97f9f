#pragma once
// File and failure helpers shared by the handlers' sources.
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Error.h"

namespace tinctor {

// Replaces the file through a temporary file; throws plat::Error.
void WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes);
// The failure of a put whose picture is too narrow to make one word.
inline constexpr const char* kTooNarrow = "The picture is too narrow for one word.";

// Deletes a file; a file that cannot be deleted stays without a word.
void RemoveFileQuietly(const std::string& fileName);

// Runs a handler's work with running out of memory reported as plat::Error.
template <class Fn> auto WithMemoryCheck(Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        throw plat::Error("Not enough memory for this picture.");
    } catch (const std::length_error&) {
        throw plat::Error("Not enough memory for this picture.");
    }
}

}  // namespace tinctor
