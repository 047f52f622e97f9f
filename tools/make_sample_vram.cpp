// Writes the synthetic VRAM image to the named file.
#include <cstdio>
#include <fstream>

#include "tools/SampleVram.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const auto data = sample::MakeSampleVram();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffer, so a write error that shows up only then still reaches the test
    // below; failures of opening and writing stay set until there too.
    out.close();
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
