// Runs every seed (and every kept fuzz finding) of the fuzz corpora through
// the fuzz targets' bodies, so that each build checks them without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/fuzz/FuzzEntries.h"
#include "tests/support/TempDir.h"

namespace {
// Feeds the regular files of one corpus folder to run, one at a time. A missing folder makes the
// directory iterator throw, which fails the test as well.
void Replay(const char* target, void (*run)(const uint8_t*, size_t))
{
    const std::filesystem::path dir = std::filesystem::path(FUZZ_CORPUS_DIR) / target;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file())
            files.push_back(e.path());
    // Directory order is unspecified; sorting makes the replay order the same on each run.
    std::sort(files.begin(), files.end());
    // An empty folder would otherwise pass without testing anything.
    ASSERT_FALSE(files.empty()) << dir;
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        const std::string bytes = testsupport::ReadText(f);
        // The pointer is good only during the call, because bytes is destroyed at the end of each
        // round.
        run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}
}  // namespace

// The first argument is the folder's name below FUZZ_CORPUS_DIR and need not match the test's
// name: OffsetText replays "offset" and Coordinates replays "coords".
TEST(CorpusReplay, Gzip) { Replay("gzip", fuzz::RunGzip); }
TEST(CorpusReplay, Psx) { Replay("psx", fuzz::RunPsx); }
TEST(CorpusReplay, Epsxe) { Replay("epsxe", fuzz::RunEpsxe); }
TEST(CorpusReplay, Pcsx) { Replay("pcsx", fuzz::RunPcsx); }
TEST(CorpusReplay, Bmp) { Replay("bmp", fuzz::RunBmp); }
TEST(CorpusReplay, Ini) { Replay("ini", fuzz::RunIni); }
TEST(CorpusReplay, Profile) { Replay("profile", fuzz::RunProfile); }
TEST(CorpusReplay, TextCodec) { Replay("textcodec", fuzz::RunTextCodec); }
TEST(CorpusReplay, Serials) { Replay("serials", fuzz::RunSerials); }
TEST(CorpusReplay, OffsetText) { Replay("offset", fuzz::RunOffsetText); }
TEST(CorpusReplay, Coordinates) { Replay("coords", fuzz::RunCoordinates); }
