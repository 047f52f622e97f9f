// Loading a save state the way the input loader does (reader Load, then the
// 1 MiB VRAM window read from the stream) against zlib's own inflate of the
// same file, and the type detection of a folder of 1,000 mixed files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>
#include <zlib.h>

#include "platform/Stream.h"
#include "tests/support/SavestateBuilders.h"
#include "tests/support/TempDir.h"
#include "viewer/formats/DetectType.h"
#include "viewer/formats/PCSX19.h"
#include "viewer/formats/ePSXe.h"

namespace {

// The input files of all benchmarks here. The two sizes are those of the states before
// compression: ZlibInflate needs them for its output buffer, and both sides of a comparison use
// them for their throughput.
struct Files {
    // Declared first, so the folder exists before the constructor asks it for paths.
    testsupport::TempDir folder{"bench"};
    std::string pcsx19, epsxe;
    size_t pcsx19Size = 0, epsxeSize = 0;
    std::vector<std::string> mixed;

    Files()
    {
        const std::string p = fixtures::PcsxState(fixtures::kPcsx19Magic);
        pcsx19Size = p.size();
        pcsx19 = folder.File("SLUS01234.000");
        testsupport::WriteText(pcsx19, fixtures::GzipMember(p));
        const std::string e = fixtures::EpsxeState(true);
        epsxeSize = e.size();
        epsxe = folder.File("SLUS_012.34.000");
        testsupport::WriteText(epsxe, fixtures::GzipMember(e));

        // A folder as the listing sees it: states of the four kinds, their
        // pictures and other files, 250 of each group.
        const std::string dir = folder.File("mixed") + "/";
        // The names are appended to dir as they are, so its closing slash is needed.
        std::filesystem::create_directories(dir);
        const std::string psx = fixtures::PsxQuicksave({{"CPU0", 4096, fixtures::RamLike(4096, 1)}});
        const std::string eps = fixtures::GzipMember(fixtures::EpsxeHeader(2, "SLUS_012.34") +
                                                     fixtures::RamLike(60000, 2));
        const std::string pcsx = fixtures::GzipMember(fixtures::PcsxState(fixtures::kPcsx15Magic, false));
        const std::string raw = fixtures::RamLike(50000, 3);
        // Each turn adds one file of each group, so 250 turns make the 1,000 files, with the
        // groups interleaved rather than in blocks.
        for (int i = 0; i < 250; ++i) {
            char n[64];
            // The counter i is part of each name, so no file overwrites another: 123 gives
            // quicksave_SLUS_123.23_3.psv.
            std::snprintf(n, sizeof n, "quicksave_SLUS_%03d.%02d_%d.psv", i, i % 100, i % 10);
            mixed.push_back(dir + n);
            testsupport::WriteText(mixed.back(), psx);
            std::snprintf(n, sizeof n, "SCUS_%03d.%02d.%03d", i, i % 100, i % 5);
            mixed.push_back(dir + n);
            testsupport::WriteText(mixed.back(), eps);
            std::snprintf(n, sizeof n, "SLES%05d.%03d", i, i % 10);
            mixed.push_back(dir + n);
            testsupport::WriteText(mixed.back(), pcsx);
            // Odd turns give other files, such as dump007.bin, and even ones picture names, such
            // as SCUS_008.00.000.pic; both hold the same raw bytes.
            std::snprintf(n, sizeof n, i % 2 ? "dump%03d.bin" : "SCUS_%03d.00.000.pic", i);
            mixed.push_back(dir + n);
            testsupport::WriteText(mixed.back(), raw);
        }
    }
};

// Built by the first benchmark that asks. The callers fetch their paths before their timed loops,
// so writing the files is not measured.
Files& TheFiles()
{
    static Files f;
    return f;
}

// The reference: the whole file read, then one inflate call of zlib's own
// gzip mode into a buffer of the known size.
void ZlibInflate(benchmark::State& state, const std::string& path, size_t size)
{
    for (auto _ : state) {
        // Opening, reading and both allocations are inside the loop, because the reader's side
        // also times its work from the path onwards.
        std::unique_ptr<plat::TFileStream> f = plat::TFileStream::OpenRead(path);
        std::unique_ptr<uint8_t[]> in(new uint8_t[static_cast<size_t>(f->Size())]);
        f->Read(in.get(), f->Size());
        std::unique_ptr<uint8_t[]> out(new uint8_t[size]);
        z_stream z{};
        // Adding 16 makes zlib expect a gzip header and trailer; with MAX_WBITS alone it would
        // look for a zlib header and reject the file.
        inflateInit2(&z, 16 + MAX_WBITS);
        z.next_in = in.get();
        z.avail_in = static_cast<uInt>(f->Size());
        z.next_out = out.get();
        z.avail_out = static_cast<uInt>(size);
        // One call is enough because the whole input is present and the output has room for the
        // full state. Z_STREAM_END also means that the gzip checksum and length matched; a buffer
        // too small would end in another code.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflate");
        // Frees what inflateInit2 allocated, once per iteration.
        inflateEnd(&z);
        benchmark::DoNotOptimize(out[size / 2]);
    }
    // Counts inflated bytes, not file bytes, as LoadAndReadVram does, so the two throughputs can
    // be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Reader must be default constructible and offer Load, which fills the stream and returns whether
// it succeeded, and VramOffset, the place of the window in that stream.
template <class Reader> void LoadAndReadVram(benchmark::State& state, const std::string& path, size_t size)
{
    // Allocated once outside the loop, so only the reader's own work and the copy into the window
    // are timed.
    std::vector<uint8_t> window(1048576);
    for (auto _ : state) {
        // A new reader for each pass, so nothing from the previous load is carried over.
        Reader r;
        std::unique_ptr<plat::TStream> s;
        if (!r.Load(path, s)) {
            state.SkipWithError("load");
            // Leaves before the stream is used, since a failed load need not have supplied one.
            break;
        }
        s->Seek(r.VramOffset, plat::SeekOrigin::Begin);
        s->Read(window.data(), 1048576);
        benchmark::DoNotOptimize(window[512]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_Zlib_PCSX19(benchmark::State& s) { ZlibInflate(s, TheFiles().pcsx19, TheFiles().pcsx19Size); }
void BM_Load_PCSX19(benchmark::State& s)
{
    LoadAndReadVram<tilmo::PCSX19_Savestate>(s, TheFiles().pcsx19, TheFiles().pcsx19Size);
}
void BM_Zlib_ePSXe(benchmark::State& s) { ZlibInflate(s, TheFiles().epsxe, TheFiles().epsxeSize); }
void BM_Load_ePSXe(benchmark::State& s)
{
    LoadAndReadVram<tilmo::ePSXe_Savestate>(s, TheFiles().epsxe, TheFiles().epsxeSize);
}

void BM_DetectType_1000MixedFiles(benchmark::State& state)
{
    // Fetching the list here builds the files before the timing starts.
    const std::vector<std::string>& files = TheFiles().mixed;
    int found = 0;
    for (auto _ : state)
        for (const std::string& f : files)
            found += tilmo::DetectType(f) != 0;
    // The sum makes the results of the calls count as used, so the detection cannot be optimised
    // away.
    benchmark::DoNotOptimize(found);
    // The flags multiply the file count by the iterations, divide by the time and invert the
    // result, which leaves seconds per file: 10 iterations in 0.5 s give 0.5 / (10 x 1000), or 50
    // microseconds.
    state.counters["per_file"] = benchmark::Counter(
        static_cast<double>(files.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Zlib_PCSX19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_PCSX19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zlib_ePSXe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_ePSXe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectType_1000MixedFiles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
