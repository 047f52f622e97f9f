#pragma once
// The fuzz targets' bodies, shared by the libFuzzer programs and by the
// corpus replay test that runs in every build. Each takes arbitrary bytes,
// puts them where the real functions read them and calls those. A broken
// invariant aborts; plat::Error from a load is an allowed answer.
#include <cstddef>
#include <cstdint>

namespace fuzz {

void RunGzip(const uint8_t* data, size_t size);
void RunPsx(const uint8_t* data, size_t size);
void RunEpsxe(const uint8_t* data, size_t size);
void RunPcsx(const uint8_t* data, size_t size);

}  // namespace fuzz
