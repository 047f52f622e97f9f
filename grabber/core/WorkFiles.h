#pragma once
// File and failure helpers shared by the handlers' sources.
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Error.h"

namespace tinctor {

// The whole file; throws plat::Error when it cannot be opened or is larger
// than a BMP file the reader would take.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName);
// Replaces the file through a temporary file; throws plat::Error.
void WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes);
// Deletes a file; a file that cannot be deleted stays without a word.
void RemoveFileQuietly(const std::string& fileName);

// Runs a handler's work with running out of memory reported as plat::Error.
template <class Fn>
auto WithMemoryCheck(Fn&& fn) -> decltype(fn())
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
