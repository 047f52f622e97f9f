/*
 * Feeds the fuzzer's bytes to fuzz::RunProfile unchanged and returns 0.
 */
#include "tests/fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunProfile(data, size);
    return 0;
}
