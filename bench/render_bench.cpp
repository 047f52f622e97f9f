// The pixel work of one redraw of the main window (without painting),
// against a plain copy of the 1 MiB VRAM window. Goal: at most 10x.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/BenchReference.h"
#include "tools/SampleVram.h"
#include "viewer/core/ColorTables.h"
#include "viewer/core/Marks.h"
#include "viewer/core/Render.h"

using namespace tilmo;

namespace {
// The bytes are made on the first call and then shared, so the copies, the memory stream and the
// file all work on the same data.
const std::vector<uint8_t>& Sample()
{
    static const std::vector<uint8_t> data = sample::MakeSampleVram();
    return data;
}

double CopySeconds()
{
    // Measured once per process, so every variant is divided by the same number.
    static const double s = [] {
        std::vector<uint8_t> dst(Sample().size());
        return bench::BestSecondsPerCall([&] {
            std::memcpy(dst.data(), Sample().data(), dst.size());
            // Nothing reads dst afterwards, so without these two barriers the compiler could drop
            // the copy and the reference would shrink towards zero.
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        });
    }();
    return s;
}

// The steps build on each other: the palette is taken from the vram bitmap, so that is rendered
// first, and the marks go into the same bitmap, so they come last and cannot cover palette pixels.
void Redraw(plat::TStream& input, TBPP bpp, plat::TBitmap& vram, plat::TBitmap& out, plat::TBitmap& pal)
{
    // Both corners belong to the rectangle: 1024 x 512 words of two bytes are 1,048,576 bytes, the
    // size of the whole window.
    const TPoint p1{0, 0}, p2{1023, 511}, palPos{0, 496};
    const int palCount = bpp == TBPP::bpp08 ? 256 : 16;
    RenderVram(input, 0, vram);
    RenderOutputRect(input, 0, p1, p2, bpp, out);
    TPalette palette{};
    UpdateColorTables(vram, palPos, palCount, bpp, palette, out, &pal);
    DrawMarks(vram, TInputMode::imOutput, bpp, p1, p2, palPos, palCount);
}

void BM_RefreshPixels(benchmark::State& state, bool fromFile)
{
    const auto bpp = static_cast<TBPP>(state.range(0));
    // Taken before the loop, so the time of the reference is not counted in the run.
    const double reference = CopySeconds();
    plat::TMemoryStream mem(Sample());
    std::unique_ptr<plat::TFileStream> file;
    const std::string path = (std::filesystem::temp_directory_path() / "render_bench.vram").string();
    if (fromFile) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened for reading.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(Sample().data()), static_cast<std::streamsize>(Sample().size()));
        file = plat::TFileStream::OpenRead(path);
    }
    plat::TStream& input = fromFile ? static_cast<plat::TStream&>(*file) : mem;
    // Kept outside the loop, so later redraws reuse the same bitmap objects.
    plat::TBitmap vram, out, pal(16, 16, plat::PixelFormat::pf8bit);
    for (auto _ : state) {
        Redraw(input, bpp, vram, out, pal);
        benchmark::DoNotOptimize(vram.Bits());
        benchmark::DoNotOptimize(out.Bits());
    }
    // For example, 100 iterations in 0.2 s with a reference of 0.0002 s give 0.2 / (100 x 0.0002)
    // = 10.
    bench::ReportRatio(state, "x_memcpy_1MiB", reference);
    if (fromFile)
        std::filesystem::remove(path);
}

void BM_CopyReference(benchmark::State& state)
{
    std::vector<uint8_t> dst(Sample().size());
    for (auto _ : state) {
        std::memcpy(dst.data(), Sample().data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
}  // namespace

BENCHMARK(BM_CopyReference);
// Both ends are included, so state.range(0) takes 0, 1, 2 and 3, which BM_RefreshPixels casts to
// TBPP.
BENCHMARK_CAPTURE(BM_RefreshPixels, memory, false)->DenseRange(0, 3)->ArgName("bpp");
BENCHMARK_CAPTURE(BM_RefreshPixels, file, true)->DenseRange(0, 3)->ArgName("bpp");
BENCHMARK_MAIN();
