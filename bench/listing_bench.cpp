// The input-source window's listing of a large folder, and the loading of a
// large serial list.
//
// Listing: a folder of 10,000 files holding 2,000 save states (500 of each
// kind, the ePSXe ones with their pictures) and 7,500 other files, 500 of
// them with names that the PCSX test has to open, listed as the window
// lists it (folder read, every file's kind detected, items and rows made)
// with a serial list of 10,000 records. Reference: a plain readdir of the
// same folder in the same run. Goal: at most 20x ("x_readdir").
//
// Serial list: loading a list of 10,000 records as the window does at its
// creation, against loading an empty list in the same run. Goal: at most
// 50 ms more ("ms_over_empty").
//
// Each runs in the C locale and in en_US, whose collation is ICU's.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchReference.h"
#include "tests/support/SavestateBuilders.h"
#include "tests/support/TempDir.h"
#include "viewer/core/FolderListing.h"
#include "viewer/core/SerialList.h"
#include "viewer/formats/InputReaders.h"

namespace {

template <class... Args> std::string Format(const char* format, Args... args)
{
    char text[192];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

struct Folder {
    testsupport::TempDir dir{"listing_bench"};
    std::string root = dir.Path().string() + "/";
    std::string states = root + "states/";
    std::string serials = root + "psx_serials.txt";
    std::string emptySerials = root + "empty_serials.txt";

    Folder()
    {
        std::filesystem::create_directories(states);
        const std::string epsxe = fixtures::GzipMember(fixtures::EpsxeHeader(2, "SLUS_012.34") +
                                                       fixtures::RamLike(4000, 2));
        const std::string pcsx19 = fixtures::GzipMember(fixtures::PcsxState(fixtures::kPcsx19Magic, false));
        const std::string pcsx15 = fixtures::GzipMember(fixtures::PcsxState(fixtures::kPcsx15Magic, false));
        const std::string psx = fixtures::PsxQuicksave({{"CPU0", 512, fixtures::RamLike(512, 1)}});
        const std::string picture = fixtures::PreviewBytes(1);
        const std::string raw = fixtures::RamLike(2000, 3);
        int files = 0;
        auto put = [&](const std::string& name, const std::string& bytes) {
            testsupport::WriteText(states + name, bytes);
            ++files;
        };
        // Games of five slots of each kind.
        for (int i = 0; i < 500; ++i) {
            const std::string epsxeName = Format("SLUS_%03d.%02d.%03d", i / 5, i / 5 % 100, i % 5);
            put(epsxeName, epsxe);
            put(epsxeName + ".pic", picture);
            put(Format("SCES%03d%02d.%03d", 100 + i / 5, i / 5 % 100, i % 5), pcsx19);
            put(Format("game %03d.%03d", i / 5, i % 5), pcsx15);
            put(Format("quicksave_SLPS_%03d.%02d_%d.psv", 200 + i / 5, i / 5 % 100, i % 5), psx);
        }
        for (int i = 0; files < 10000; ++i) {
            if (i < 500)
                put(Format("backup%04d.%03d", i, i % 1000), raw);  // a PCSX name, no state
            else
                put(Format(i % 3 ? "capture_%05d_%d.bin" : "Notes %05d (%d).txt", i, i % 7), raw);
        }
        std::string list;
        for (int i = 0; i < 10000; ++i)
            list += Format("%s_%03d.%02d\t%s\t%d\t%dMB\t%d/2\tGame n\xC2\xBA %d, Part %d\tnotes %d\r\n",
                           i % 3 == 0   ? "SLUS"
                           : i % 3 == 1 ? "SCES"
                                        : "SLPS",
                           i % 1000, i / 100, i % 2 ? "NTSC-U" : "PAL", 1 + i % 4, 100 + i % 600, 1 + i % 2, i, i % 9,
                           i);
        testsupport::WriteText(serials, list);
        testsupport::WriteText(emptySerials, "");
    }
};

Folder& TheFolder()
{
    static Folder f;
    return f;
}

void SetLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }

// The reference: readdir over the folder, every entry seen once.
size_t ReaddirEntries(const std::string& dir)
{
    DIR* d = ::opendir(dir.c_str());
    size_t n = 0;
    while (const dirent* e = ::readdir(d))
        n += e->d_name[0] != 0;
    ::closedir(d);
    return n;
}

double ReaddirSeconds()
{
    static const double s = [] {
        const std::string& dir = TheFolder().states;
        return bench::BestSecondsPerCall([&] { benchmark::DoNotOptimize(ReaddirEntries(dir)); });
    }();
    return s;
}

void BM_Readdir(benchmark::State& state)
{
    const std::string& dir = TheFolder().states;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReaddirEntries(dir));
}

void BM_ListFolder(benchmark::State& state, const char* locale)
{
    SetLocale(locale);
    const double reference = ReaddirSeconds();
    tilmo::TSerialTable serials;
    tilmo::LoadSerials(TheFolder().serials, serials);
    tilmo::TInputReaders readers;
    std::vector<std::string> dirs, files;
    tilmo::TStateItems items;
    size_t rows = 0;
    for (auto _ : state)
        rows = tilmo::ListStateFolder(TheFolder().states, readers, serials, dirs, files, items).size();
    if (items.size() != 2000 || files.size() != 7500)
        state.SkipWithError("the folder is not listed as built");
    state.counters["rows"] = static_cast<double>(rows);
    bench::ReportRatio(state, "x_readdir", reference);
    SetLocale("C");
}

void BM_LoadSerials(benchmark::State& state, const char* locale)
{
    SetLocale(locale);
    const double empty = bench::BestSecondsPerCall(
        [] {
            tilmo::TSerialTable table;
            tilmo::LoadSerials(TheFolder().emptySerials, table);
            benchmark::DoNotOptimize(table.Serials.size());
        },
        20, 10);
    double total = 0;
    qsizetype records = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tilmo::TSerialTable table;
        tilmo::LoadSerials(TheFolder().serials, table);
        records = table.Serials.size();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (records != 10000)
        state.SkipWithError("the list is not read as written");
    state.counters["ms_over_empty"] = (total / static_cast<double>(state.iterations()) - empty) * 1e3;
    SetLocale("C");
}

}  // namespace

BENCHMARK(BM_Readdir)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListFolder, C, "C")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListFolder, en_US, "en_US")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSerials, C, "C")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSerials, en_US, "en_US")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
