#pragma once
// What the fuzz targets' bodies share: the invariant check, a scratch
// folder, and a reader that takes arguments off the front of an input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Aborts with the broken invariant's name, which libFuzzer then reports.
void Check(bool ok, const char* what);

// One folder per process, removed at its exit; in memory (/dev/shm) where
// there is one, since several targets write files on every run.
const std::string& Folder();
// Writes the bytes to name in Folder() and returns the path.
std::string Put(const std::string& name, const uint8_t* data, size_t size);
std::string Put(const std::string& name, std::string_view bytes);
std::string ReadBack(const std::string& path);

// Takes pieces off the front of an input; past its end everything is empty
// or zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(reinterpret_cast<const char*>(data)), n_(size) { }
    uint8_t Byte()
    {
        if (n_ == 0)
            return 0;
        --n_;
        return static_cast<uint8_t>(*p_++);
    }
    int32_t Int32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | Byte();
        return static_cast<int32_t>(v);
    }
    std::string Bytes(size_t count)
    {
        count = std::min(count, n_);
        std::string out(p_, count);
        p_ += count;
        n_ -= count;
        return out;
    }
    // A piece whose length is given by the next byte, at most max.
    std::string Piece(size_t max) { return Bytes(Byte() % (max + 1)); }
    std::string_view Rest() const { return std::string_view(p_, n_); }

private:
    const char* p_;
    size_t n_;
};

}  // namespace fuzz
