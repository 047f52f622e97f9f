// The four save-state readers on generated states: golden decodes of the
// video memory and the preview, the damaged set with the outcome of each
// file, and the type detection and preview drawing over all readers.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"
#include "tests/support/SavestateBuilders.h"
#include "tests/viewer/formats/FormatsTestSupport.h"
#include "viewer/formats/DetectType.h"
#include "viewer/formats/PCSX15.h"
#include "viewer/formats/PCSX19.h"
#include "viewer/formats/UStreamTools.h"
#include "viewer/formats/ePSXe.h"
#include "viewer/formats/pSX.h"

using namespace fixtures;

namespace {

// Declined means that Load returned false; Raises means that it left by a plat::Error. Callers
// have to be ready for both.
enum class Outcome { Loaded, Declined, Raises };
const char* Name(Outcome o) { return o == Outcome::Loaded ? "loaded" : o == Outcome::Declined ? "declined" : "raises"; }

// Owns the loaded stream, which the tests go on reading after Load has returned.
struct Result {
    Outcome outcome = Outcome::Declined;
    std::string message;
    std::unique_ptr<plat::TStream> stream;
};

template <class Reader> Result TryLoad(Reader& r, const std::string& path)
{
    Result res;
    try {
        res.outcome = r.Load(path, res.stream) ? Outcome::Loaded : Outcome::Declined;
        // A stream is handed out exactly when Load returns true.
        EXPECT_EQ(res.stream != nullptr, res.outcome == Outcome::Loaded);
    } catch (const plat::Error& e) {
        res.outcome = Outcome::Raises;
        res.message = e.what();
        // A raise halfway through must not leave a partly loaded stream with the caller.
        EXPECT_EQ(res.stream, nullptr);
    }
    return res;
}

// The outcome a row wants; a raise of a gzip reader is the stream's own.
void ExpectGzipOutcome(const Result& res, Outcome want)
{
    // Compared by name, so a failure prints words instead of enum values.
    EXPECT_STREQ(Name(res.outcome), Name(want)) << res.message;
    if (res.outcome == Outcome::Raises) {
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the prefix.
        EXPECT_EQ(res.message.rfind("Stream: ", 0), 0u) << res.message;
    }
}

std::string ReadAt(plat::TStream& s, int64_t offset, int64_t count)
{
    std::string out(static_cast<size_t>(count), '\0');
    EXPECT_EQ(s.Seek(offset, plat::SeekOrigin::Begin), offset);
    // Cut to what was really read, with a failed read counted as nothing, so a short stream shows
    // as a difference and not as trailing zeros.
    out.resize(static_cast<size_t>(std::max<int64_t>(0, s.Read(out.data(), count))));
    return out;
}

std::string BitmapRows(const plat::TBitmap& bmp)
{
    std::string s;
    // Copies row by row, because rows may be padded or stored out of order. 384 is 128 pixels of 3
    // bytes, so the bitmap must be at least that wide; 96 rows give the 36864 bytes used below.
    for (int y = 0; y < bmp.Height(); ++y)
        s.append(reinterpret_cast<const char*>(bmp.ScanLine(y)), 384);
    return s;
}

plat::TBitmap PreviewBitmap() { return plat::TBitmap(128, 96, plat::PixelFormat::pf24bit); }

// Flips bits of four bytes of a member's compressed data, in its middle
// or right after its 10-byte header.
std::string Corrupt(std::string member, bool atStart = false)
{
    // Offset 10 is right only for a member without optional header fields, and the member must
    // reach four bytes beyond the chosen place.
    const size_t at = atStart ? 10 : member.size() / 2;
    // XOR with a value other than zero changes the byte whatever it was, so the damage cannot turn
    // out to be none.
    for (size_t i = at; i < at + 4; ++i)
        member[i] = static_cast<char>(member[i] ^ 0x55);
    return member;
}

const std::string& Vram()
{
    static const std::string v = VramBytes();
    return v;
}

class Readers : public formats_test::FilesTest { };

}  // namespace

// --- golden decodes

TEST_F(Readers, PcsxGoldenVramAndPreview)
{
    for (const auto magic : {kPcsx15Magic, kPcsx19Magic}) {
        const std::string state = PcsxState(magic);
        // Selects the reader that must accept the state; the other one must refuse the same file.
        const bool is19 = magic == kPcsx19Magic;
        for (const bool compressed : {true, false}) {
            SCOPED_TRACE(std::string(magic) + (compressed ? " gzip" : " stored"));
            const std::string path = Put(
                "SLUS01234.003", compressed ? GzipMember(state, With([](GzipOptions& o) { o.level = 1; })) : state);
            tilmo::PCSX15_Savestate r15;
            tilmo::PCSX19_Savestate r19;
            Result res = is19 ? TryLoad(r19, path) : TryLoad(r15, path);
            ASSERT_EQ(res.outcome, Outcome::Loaded);
            EXPECT_EQ(std::memcmp((is19 ? r19.Header : r15.Header).data(), state.data(), 32), 0);
            EXPECT_EQ((is19 ? r19.VramOffset : r15.VramOffset), 2725568u);
            // The stream holds the decoded state, so its size and the offsets into it are the same
            // for the packed and the plain file.
            EXPECT_EQ(res.stream->Size(), static_cast<int64_t>(state.size()));
            EXPECT_EQ(ReadAt(*res.stream, 2725568, 1048576), Vram());
            // Both versions share the file name rules, so the refusal has to come from the header.
            EXPECT_EQ((is19 ? TryLoad(r15, path) : TryLoad(r19, path)).outcome, Outcome::Declined);

            plat::TBitmap bmp = PreviewBitmap();
            EXPECT_TRUE(is19 ? r19.Preview(path, bmp) : r15.Preview(path, bmp));
            EXPECT_EQ(BitmapRows(bmp), PreviewBytes(3));
            EXPECT_FALSE(is19 ? r15.Preview(path, bmp) : r19.Preview(path, bmp));
            // Left without a size on purpose: DrawPreview gives the bitmap its shape, while the
            // readers' own Preview gets one already prepared.
            plat::TBitmap drawn;
            EXPECT_TRUE(tilmo::DrawPreview(path, drawn));
            EXPECT_EQ(BitmapRows(drawn), PreviewBytes(3));
            // Type 2 is the PCSX15 reader and 3 the PCSX19 reader.
            EXPECT_EQ(tilmo::DetectType(path), is19 ? 3 : 2);
        }
    }
}

TEST_F(Readers, EpsxeGoldenVramBlocksAndPreview)
{
    const std::vector<EpsxeBlock> blocks = EpsxeStandardBlocks(true);
    // 513 is 0x0201, so its two low bytes differ and reading them in the wrong order would give
    // 258.
    const std::string state = EpsxeHeader(513, "SLUS_012.34") + EpsxeBlocks(blocks);
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "gzip" : "stored");
        const std::string path = Put("SLUS_012.34.001", compressed ? GzipMember(state) : state);
        tilmo::ePSXe_Savestate r;
        EXPECT_TRUE(r.Detect(path));
        Result res = TryLoad(r, path);
        ASSERT_EQ(res.outcome, Outcome::Loaded);
        EXPECT_EQ(r.Version, 513);
        EXPECT_EQ(r.ID, "SLUS_012.34");
        ASSERT_EQ(r.Blocks.size(), 10u);
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(r.Blocks[i].Name, tilmo::ePSXe_BlockNames[i]);
            // Offsets count in the decoded state and point at a block's data, past its own header.
            EXPECT_EQ(r.Blocks[i].Offset, EpsxeDataOffset(blocks, i));
            EXPECT_EQ(r.Blocks[i].Size, blocks[i].data.size());
        }
        // The video memory does not start the GPU block, which is number 8, but lies 1032 bytes
        // into its data.
        EXPECT_EQ(r.VramOffset, EpsxeDataOffset(blocks, 8) + 1032);
        EXPECT_EQ(ReadAt(*res.stream, r.VramOffset, 1048576), Vram());
        EXPECT_EQ(tilmo::DetectType(path), 1);
    }

    // The picture beside the state: exact name first, else in any case.
    const std::string path = File("SLUS_012.34.001");
    tilmo::ePSXe_Savestate r;
    plat::TBitmap bmp = PreviewBitmap();
    EXPECT_FALSE(r.Preview(path, bmp));
    plat::TBitmap drawn;
    EXPECT_FALSE(tilmo::DrawPreview(path, drawn));
    // With no picture found the bitmap is still given its size and left black: 36864 zero bytes.
    EXPECT_EQ(BitmapRows(drawn), std::string(36864, '\0'));
    // Differs from the state's name in case throughout, so it can be found only by the search that
    // ignores case.
    Put("slus_012.34.001.PIC", PreviewBytes(5));
    EXPECT_TRUE(r.Preview(path, bmp));
    EXPECT_EQ(BitmapRows(bmp), PreviewBytes(5));
    // Both pictures now exist, and the one with the exact name must win over the other.
    Put("SLUS_012.34.001.pic", PreviewBytes(6));
    EXPECT_TRUE(tilmo::DrawPreview(path, drawn));
    EXPECT_EQ(BitmapRows(drawn), PreviewBytes(6));
    for (const size_t size : {size_t{36863}, size_t{36865}, size_t{0}}) {
        // substr stops at the 36864 bytes there are, so the size 36865 is reached by the added
        // 'x'. The picture in the other case is still there with the right size, so a bad exact
        // match is not replaced by it.
        Put("SLUS_012.34.001.pic", PreviewBytes(6).substr(0, size) + std::string(size > 36864 ? 1 : 0, 'x'));
        EXPECT_FALSE(r.Preview(path, bmp)) << size;
    }
    // Any file with a picture of the right size beside it gets that picture.
    Put("anything.bin", "raw");
    Put("anything.bin.pic", PreviewBytes(7));
    // Neither the name nor the contents of the file suit ePSXe, so Preview does not ask Detect
    // first.
    EXPECT_TRUE(r.Preview(File("anything.bin"), bmp));
}

TEST_F(Readers, PsxGoldenVramAndBlocks)
{
    const std::vector<PsxBlock> blocks = PsxStandardBlocks();
    const std::string file = PsxQuicksave(blocks);
    const std::string path = Put("quicksave_SLUS_012.34_5.psv", file);
    tilmo::pSX_Savestate r;
    Result res = TryLoad(r, path);
    ASSERT_EQ(res.outcome, Outcome::Loaded);
    // A pSX state is not compressed, so Load hands out the open file instead of a copy in memory.
    EXPECT_NE(dynamic_cast<plat::TFileStream*>(res.stream.get()), nullptr);  // the file itself
    EXPECT_EQ(res.stream->Size(), static_cast<int64_t>(file.size()));
    ASSERT_EQ(r.Blocks.size(), blocks.size());
    // Starts behind the 4-byte magic. Each block then has a 12-byte header, a tag of 4 and a size
    // of 8, followed by its data.
    int64_t pos = 4;
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(std::string(r.Blocks[i].Tag.begin(), r.Blocks[i].Tag.end()), blocks[i].tag);
        EXPECT_EQ(r.Blocks[i].Offset, pos + 12);
        EXPECT_EQ(r.Blocks[i].Size, blocks[i].size);
        pos += 12 + static_cast<int64_t>(blocks[i].data.size());
    }
    // In the standard set the third block is the one with the video memory tag.
    EXPECT_EQ(r.VramOffset, r.Blocks[2].Offset);
    EXPECT_EQ(ReadAt(*res.stream, r.VramOffset, 1048576), Vram());
    EXPECT_EQ(tilmo::DetectType(path), 4);
    plat::TBitmap bmp = PreviewBitmap();
    // One pixel byte is set beforehand, so the black result proves that DrawPreview cleared the
    // bitmap it was given.
    bmp.ScanLine(0)[0] = 0xFF;
    EXPECT_FALSE(tilmo::DrawPreview(path, bmp));  // pSX states have none
    EXPECT_EQ(BitmapRows(bmp), std::string(36864, '\0'));
}

// --- the damaged set

TEST_F(Readers, EpsxeDamagedSet)
{
    const std::vector<EpsxeBlock> std10 = EpsxeStandardBlocks(false);
    auto state = [](const std::vector<EpsxeBlock>& b, std::string_view id = "SLUS_012.34") {
        return EpsxeHeader(1, id) + EpsxeBlocks(b);
    };
    const std::string good = state(std10);
    // Each call changes a fresh copy of the ten blocks, so the rows do not affect one another. The
    // parameter is a plain function pointer, which works only with lambdas that capture nothing.
    auto edit = [&std10](void (*f)(std::vector<EpsxeBlock>&)) {
        std::vector<EpsxeBlock> b = std10;
        f(b);
        return b;
    };
    // A state whose last block is a large "SPU", stored, so that a cut of
    // the compressed data lands where the test wants it in the decoded data.
    std::vector<EpsxeBlock> bigSpu = std10;
    bigSpu[9].data = RamLike(200000, 9);
    // The size written in the header is kept apart from the data, so it has to be changed together
    // with it to stay truthful.
    bigSpu[9].storedSize = 200000;
    const std::string bigSpuState = state(bigSpu);
    const std::string stored = GzipMember(bigSpuState, With([](GzipOptions& o) { o.level = 0; }));
    // 10 bytes of gzip header, then the way to the middle of the GPU data. Level 0 adds only a few
    // bytes of its own per stored block, so the cut lands slightly before the middle and still
    // inside the block.
    const size_t gpuMiddle = 10 + EpsxeDataOffset(bigSpu, 8) + bigSpu[8].data.size() / 2;

    std::vector<EpsxeBlock> million = std10;
    // Keeps the ten standard blocks in front and fills up with empty ones, so the state is valid
    // and only the number of blocks is unusual.
    million.resize(1000000, EpsxeBlock{"XYZ", 0, ""});

    struct Row {
        const char* name;
        std::string file;
        Outcome outcome;
        bool detect;
        // Looked at only on rows that load; the default is the standard set.
        size_t blocks = 10;
    };
    // Detect reads just the start, so it accepts files whose damage comes later and which Load
    // then declines or raises on. A wrong checksum or length raises, but data that merely stops
    // does not: it loads if the cut is inside SPU and is declined if it is inside GPU.
    const Row rows[] = {
        {"valid", GzipMember(good), Outcome::Loaded, true},
        {"stored uncompressed", good, Outcome::Loaded, true},
        {"FEXTRA and FNAME", GzipMember(good, With([](GzipOptions& o) {
                                            o.extra = "ab";
                                            o.name = "n";
                                        })),
         Outcome::Loaded, true},
        {"two members", GzipMember(good.substr(0, 30)) + GzipMember(good.substr(30)), Outcome::Loaded, true},
        {"trailing bytes", GzipMember(good) + "JUNK", Outcome::Declined, true},
        {"bad method byte", GzipMember(good, With([](GzipOptions& o) { o.method = 9; })), Outcome::Declined, false},
        {"header cut short", GzipMember(good).substr(0, 9), Outcome::Declined, false},
        {"wrong CRC", GzipMember(good, With([](GzipOptions& o) { o.crcXor = 1; })), Outcome::Raises, true},
        {"wrong length", GzipMember(good, With([](GzipOptions& o) { o.lengthXor = 1; })), Outcome::Raises, true},
        {"corrupt before the magic", Corrupt(GzipMember(good), true), Outcome::Declined, false},
        {"corrupt after the magic", Corrupt(GzipMember(bigSpuState)), Outcome::Raises, true},
        {"cut off inside SPU", stored.substr(0, stored.size() - 1000), Outcome::Loaded, true},
        {"cut off inside GPU", stored.substr(0, gpuMiddle), Outcome::Declined, true},
        {"GPU size past the end", GzipMember(state(edit([](std::vector<EpsxeBlock>& b) {
             std::swap(b[8], b[9]);
             b[9].storedSize = 1u << 30;
         }))),
         Outcome::Declined, true},
        {"SPU size past the end",
         GzipMember(state(edit([](std::vector<EpsxeBlock>& b) { b[9].storedSize = 0xFFFFFFFF; }))), Outcome::Loaded,
         true},
        {"other size past the end", GzipMember(state(edit([](std::vector<EpsxeBlock>& b) {
             // The size is 16 short of the 32-bit limit, so adding any offset from 16 upwards in
             // 32 bits would wrap round to a small number and seem to fit. Only SPU is forgiven a
             // size past the end.
             b.push_back({"ABC", 0xFFFFFFF0, "x"});
         }))),
         Outcome::Declined, true},
        {"SIO of stored size 400", GzipMember(state(edit([](std::vector<EpsxeBlock>& b) {
             // 400 is the smallest size accepted here: it stands for a block without data, as the
             // test of the fields after a load shows.
             b[6] = {"SIO", 400, ""};
         }))),
         Outcome::Loaded, true},
        {"SIO of stored size 399", GzipMember(state(edit([](std::vector<EpsxeBlock>& b) {
             // One less than 400 would leave a size below zero, so the state is declined and the
             // size does not wrap.
             b[6] = {"SIO", 399, ""};
         }))),
         Outcome::Declined, true},
        {"nine blocks", GzipMember(state(edit([](std::vector<EpsxeBlock>& b) { b.pop_back(); }))), Outcome::Declined,
         true},
        {"blocks out of order", GzipMember(state(edit([](std::vector<EpsxeBlock>& b) { std::swap(b[2], b[3]); }))),
         Outcome::Declined, true},
        {"zero blocks", GzipMember(EpsxeHeader(1, "X")), Outcome::Declined, true},
        {"header of 63 bytes", GzipMember(good.substr(0, 63)), Outcome::Declined, false},
        {"blocks after SPU", GzipMember(state(edit([](std::vector<EpsxeBlock>& b) {
             // Blocks behind the ten required ones are kept in the list, so this row counts 11.
             b.push_back({"EXT", 3, "abc"});
         }))),
         Outcome::Loaded, true, 11},
        {"a million blocks", GzipMember(state(million)), Outcome::Loaded, true, 1000000},
        {"gzip bomb", GzipMember(good + std::string(size_t{80} << 20, '\0'), With([](GzipOptions& o) { o.level = 9; })),
         Outcome::Declined, true},
        {"raw data", RamLike(300000, 1), Outcome::Declined, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row overwrites the same file, so the name, which Detect also judges, stays the same
        // throughout.
        const std::string path = Put("SLUS_012.34.000", row.file);
        // A new reader for each row, so the block list and offsets cannot come from the file
        // before.
        tilmo::ePSXe_Savestate r;
        EXPECT_EQ(r.Detect(path), row.detect);
        Result res = TryLoad(r, path);
        ExpectGzipOutcome(res, row.outcome);
        if (res.outcome == Outcome::Loaded) {
            EXPECT_EQ(r.Blocks.size(), row.blocks);
            const tilmo::ePSXe_Block& last = r.Blocks.back();
            // The last block must end exactly where the stream does, also when SPU's size was cut
            // back. The sum is taken in 64 bits so that a huge size cannot wrap and pass.
            EXPECT_EQ(int64_t{last.Offset} + last.Size, res.stream->Size());
        }
    }
}

TEST_F(Readers, EpsxeFieldsAfterLoad)
{
    std::vector<EpsxeBlock> b = EpsxeStandardBlocks(false);
    b[6] = {"SIO", 400, ""};
    // The header claims 5000 bytes more than the file holds; Load cuts the size back instead of
    // declining.
    b[9].storedSize += 5000;  // SPU cut to the end
    const std::string path = Put("SLUS_012.34.000",
                                 GzipMember(EpsxeHeader(7, " \tSLUS_012.34\x01 \x1F") + EpsxeBlocks(b)));
    tilmo::ePSXe_Savestate r;
    ASSERT_EQ(TryLoad(r, path).outcome, Outcome::Loaded);
    // Blanks and control characters are trimmed from both ends: a space and a tab in front, 01, a
    // space and 1F behind.
    EXPECT_EQ(r.ID, "SLUS_012.34");
    EXPECT_EQ(r.Version, 7);
    // The stored size of 400 comes out as 0, so Size is the length of the data and not the number
    // in the file.
    EXPECT_EQ(r.Blocks[6].Size, 0u);
    EXPECT_EQ(r.Blocks[9].Size, b[9].data.size());
}

TEST_F(Readers, PcsxDamagedSet)
{
    const std::string head = PcsxState(kPcsx19Magic, false);  // header and picture
    struct Row {
        const char* name;
        std::string file;
        Outcome outcome;
        bool detect;
        bool preview;
        int64_t size = -1;  // decompressed size when loaded; -1: the whole state
    };
    // Load asks for no more than the 32-byte header, so a file cut inside the picture still loads
    // while its preview fails. Preview needs just the header and picture, so it works on files
    // whose later bytes are damaged or too many. Trailing bytes, which an ePSXe state may not
    // have, are simply kept.
    const Row rows[] = {
        {"valid", GzipMember(head), Outcome::Loaded, true, true},
        {"stored uncompressed", head, Outcome::Loaded, true, true},
        {"FEXTRA and FNAME", GzipMember(head, With([](GzipOptions& o) {
                                            o.extra = std::string(300, 'e');
                                            o.name = "x";
                                        })),
         Outcome::Loaded, true, true},
        {"two members", GzipMember(head.substr(0, 20)) + GzipMember(head.substr(20)), Outcome::Loaded, true, true},
        {"trailing bytes", GzipMember(head) + "tail", Outcome::Loaded, true, true,
         static_cast<int64_t>(head.size()) + 4},
        {"header only, 32 bytes", head.substr(0, 32), Outcome::Loaded, true, false, 32},
        {"31 bytes", head.substr(0, 31), Outcome::Declined, false, false},
        {"cut off inside the picture", GzipMember(head).substr(0, 300), Outcome::Loaded, true, false, -2},
        {"bad method byte", GzipMember(head, With([](GzipOptions& o) { o.method = 0; })), Outcome::Declined, false,
         false},
        {"reserved flag", GzipMember(head, With([](GzipOptions& o) { o.flags = 0x80; })), Outcome::Declined, false,
         false},
        {"wrong CRC", GzipMember(head, With([](GzipOptions& o) { o.crcXor = 0x10000; })), Outcome::Raises, true, true},
        {"wrong length", GzipMember(head, With([](GzipOptions& o) { o.lengthXor = 1; })), Outcome::Raises, true, true},
        {"corrupt after the picture", Corrupt(GzipMember(head + RamLike(200000, 2))), Outcome::Raises, true, true},
        {"other version", GzipMember(PcsxState(kPcsx15Magic, false)), Outcome::Declined, false, false},
        {"gzip bomb", GzipMember(head + std::string(size_t{70} << 20, '\0'), With([](GzipOptions& o) { o.level = 9; })),
         Outcome::Declined, true, true},
        {"stored state over the cap", head + std::string(size_t{65} << 20, '\0'), Outcome::Declined, true, true},
        {"raw data", RamLike(100000, 3), Outcome::Declined, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Put("SLUS01234.000", row.file);
        tilmo::PCSX19_Savestate r;
        // Detect, Preview and Load each open the file for themselves, so the answer of one does
        // not depend on the others.
        EXPECT_EQ(r.Detect(path), row.detect);
        plat::TBitmap bmp = PreviewBitmap();
        EXPECT_EQ(r.Preview(path, bmp), row.preview);
        Result res = TryLoad(r, path);
        ExpectGzipOutcome(res, row.outcome);
        if (res.outcome == Outcome::Loaded) {
            // The offset is the same for each state that loads, even the one of 32 bytes, whose
            // stream ends long before it. A loaded stream is therefore no proof that the video
            // memory is there.
            EXPECT_EQ(r.VramOffset, 2725568u);
            // -2 marks the cut file: how much of it can be decoded depends on the compression, so
            // the test asks only for less than the whole.
            if (row.size == -2)
                EXPECT_LT(res.stream->Size(), static_cast<int64_t>(head.size()));
            else
                EXPECT_EQ(res.stream->Size(), row.size == -1 ? static_cast<int64_t>(head.size()) : row.size);
        }
    }
}

TEST_F(Readers, PsxDamagedSet)
{
    const std::string tag(kPsxVramTag);
    struct Row {
        const char* name;
        std::string file;
        Outcome outcome;
        size_t blocks = 0;
        // Stays 0 when a state has no video memory block; such a state still loads.
        uint32_t vram = 0;
    };
    std::vector<PsxBlock> million(1000000, PsxBlock{"ABCD", 0, ""});
    // An odd offset is rounded down to an even one. Magic 4 and header 12 put the first data at
    // 16, one byte and the next header lead to 29, and 28 is expected. Three empty blocks give 4 +
    // 3 * 12 = 40.
    const Row rows[] = {
        {"magic only: zero blocks", "ARS2", Outcome::Loaded, 0, 0},
        {"odd VRAM offset", PsxQuicksave({{"A", 1, "x"}, {tag, 2, "ab"}}), Outcome::Loaded, 2, 16 + 1 + 12 - 1},
        {"first VRAM block counts", PsxQuicksave({{tag, 2, "ab"}, {tag, 2, "cd"}}), Outcome::Loaded, 2, 16},
        {"empty blocks", PsxQuicksave({{"A", 0, ""}, {"B", 0, ""}, {tag, 0, ""}}), Outcome::Loaded, 3, 4 + 36},
        {"size past the end", PsxQuicksave({{"A", 10, "short"}}), Outcome::Declined},
        {"size with the top bit", PsxQuicksave({{"A", 0x8000000000000004ull, "abcd"}}), Outcome::Declined},
        {"size of all ones", PsxQuicksave({{"A", ~0ull, ""}}), Outcome::Declined},
        {"1 byte after the last block", PsxQuicksave({{tag, 2, "ab"}}) + "x", Outcome::Declined},
        {"11 bytes after the last block", PsxQuicksave({{tag, 2, "ab"}}) + "UPG12345678", Outcome::Declined},
        {"wrong magic", "ARS3" + PsxQuicksave({{tag, 2, "ab"}}).substr(4), Outcome::Declined},
        {"3 bytes", "ARS", Outcome::Declined},
        {"a million blocks", PsxQuicksave(million), Outcome::Loaded, 1000000, 0},
    };
    // Sizes are 64 bits wide. One with the top bit set would be negative as a signed number, and
    // one of all ones would wrap when added to a position; both must be declined like any size
    // past the end.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Put("quicksave_SLUS_012.34_5.psv", row.file);
        tilmo::pSX_Savestate r;
        Result res = TryLoad(r, path);
        EXPECT_STREQ(Name(res.outcome), Name(row.outcome)) << res.message;
        if (res.outcome == Outcome::Loaded) {
            EXPECT_EQ(r.Blocks.size(), row.blocks);
            EXPECT_EQ(r.VramOffset, row.vram);
        }
    }
}

// Video memory beyond what a 32-bit offset holds: a clear failure, not a wrap.
TEST_F(Readers, PsxVramPast4GiB)
{
    const std::string path = File("quicksave_SLUS_012.34_5.psv");
    // Exactly what 32 bits cannot hold, so an offset behind this block that was cut to 32 bits
    // would look small and valid.
    const uint64_t pad = uint64_t{1} << 32;
    // The header claims 4 GiB of data but none is attached. These 16 bytes are magic and block
    // header; the data becomes a hole in the file.
    std::string head = PsxQuicksave({{"PAD0", pad, ""}});
    // The magic is dropped because this is the second block of the same file: a 12-byte header and
    // two bytes of data.
    std::string vram = PsxQuicksave({{std::string(kPsxVramTag), 2, "ab"}}).substr(4);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    const off_t at = static_cast<off_t>(head.size() + pad);
    // Writing this far past the end leaves a hole that reads as zeros and takes no real space.
    // Where the file system refuses it, the test is skipped, not failed.
    if (::pwrite(fd, vram.data(), vram.size(), at) != static_cast<ssize_t>(vram.size())) {
        ::close(fd);
        GTEST_SKIP() << "no room for a sparse 4 GiB file";
    }
    ::close(fd);
    tilmo::pSX_Savestate r;
    Result res = TryLoad(r, path);
    // The video memory would start at 4 GiB + 28, which a 32-bit offset would turn into 28.
    EXPECT_EQ(res.outcome, Outcome::Raises);
    EXPECT_EQ(res.message, "Range check error");
    ::unlink(path.c_str());
}

// --- detection and previews over all readers

TEST_F(Readers, DetectTypeNeverRaises)
{
    const std::string pcsx19 = GzipMember(PcsxState(kPcsx19Magic, false));
    struct Row {
        const char* name;
        std::string file;
        // The number DetectType gives; 0 means that no reader accepts the file.
        uint8_t kind;
    };
    const Row rows[] = {
        {"quicksave_SLUS_012.34_5.psv", "ARS2", 4},
        {"SLUS_012.34.000", GzipMember(EpsxeHeader(1, "X")), 1},
        {"SLUS01234.001", GzipMember(PcsxState(kPcsx15Magic, false)), 2},
        {"SLUS01234.002", pcsx19, 3},
        {"SLUS_012.34.003", pcsx19, 3},  // an ePSXe name holding a PCSX state
        {"SLUS01234.004", GzipMember("x", With([](GzipOptions& o) { o.method = 1; })), 0},
        {"SLUS_012.34.005", GzipMember(EpsxeHeader(1, "X")).substr(0, 5), 0},
        {"SLUS01234.006", Corrupt(GzipMember(RamLike(5000, 1))), 0},
        {"vram.bin", RamLike(5000, 1), 0},
        {"quicksave_SLUS_012.34_5.psv.bak", "ARS2", 0},
        // Gzip headers longer than the first bytes the detection keeps.
        {"SLUS01234.007",
         GzipMember(PcsxState(kPcsx15Magic, false), With([](GzipOptions& o) { o.name = std::string(10000, 'n'); })), 2},
        {"SLUS_012.34.008", GzipMember(EpsxeHeader(1, "X"), With([](GzipOptions& o) {
                                           // Together with the extra field this puts more than
                                           // 8000 bytes of gzip header before the first compressed
                                           // byte.
                                           o.comment = std::string(5000, 'c');
                                           o.extra = std::string(3000, 'e');
                                       })),
         1},
        {"SLUS01234.009", GzipMember("") + GzipMember("") + GzipMember(PcsxState(kPcsx19Magic, false)), 3},
        {"SLUS_012.34.010", "ePSXe" + std::string(58, '\0'), 0},  // 63 bytes: one short
        {"SLUS_012.34.011", "ePSXe" + std::string(59, '\0'), 1},
        {"SLUS01234.012", std::string("\x1F", 1), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tilmo::DetectType(Put(row.name, row.file)), row.kind);
        // Each reader on its own answers as the detection over all of them.
        const std::string path = File(row.name);
        // Asks in the order pSX, ePSXe, PCSX15, PCSX19 and takes the first that accepts, using a
        // new reader each time.
        const uint8_t alone = tilmo::pSX_Savestate().Detect(path)      ? 4
                              : tilmo::ePSXe_Savestate().Detect(path)  ? 1
                              : tilmo::PCSX15_Savestate().Detect(path) ? 2
                              : tilmo::PCSX19_Savestate().Detect(path) ? 3
                                                                       : 0;
        EXPECT_EQ(alone, row.kind);
        plat::TBitmap bmp;
        EXPECT_NO_THROW(tilmo::DrawPreview(File(row.name), bmp));
        // The bitmap gets its size and format even for files of no known type, so a caller can
        // show it without checking the result.
        EXPECT_EQ(bmp.Width(), 128);
        EXPECT_EQ(bmp.Format(), plat::PixelFormat::pf24bit);
    }
    EXPECT_EQ(tilmo::DetectType(File("SLUS01234.999")), 0);  // missing
}

// The detection opens a file as every input is opened: regular files only,
// never blocking, and not while someone holds a write lock on it.
TEST_F(Readers, DetectionOpensAsTheInputIsOpened)
{
    const std::string state = Put("SLUS01234.000", GzipMember(PcsxState(kPcsx15Magic, false)));
    // Opened for writing as well, which the write lock below requires.
    const int writer = ::open(state.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The lock belongs to this open file, so it stands against the opens made inside DetectType
    // although they come from the same process.
    ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);
    // A locked file is reported as unknown, not as an error.
    EXPECT_EQ(tilmo::DetectType(state), 0);
    EXPECT_FALSE(tilmo::PCSX15_Savestate().Detect(state));
    lock.l_type = F_UNLCK;
    ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(tilmo::DetectType(state), 2);
    // A shared lock of another reader keeps nobody out.
    lock.l_type = F_RDLCK;
    ASSERT_EQ(::fcntl(writer, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(tilmo::DetectType(state), 2);
    ::close(writer);

    const std::string fifo = File("SLUS01234.001");
    // The name would suit PCSX, so only the kind of file can be the reason for refusing it. A
    // plain open of a pipe for reading would wait until someone opens it for writing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(tilmo::DetectType(fifo), 0);  // returns at once: nobody writes it
    std::filesystem::create_directory(File("SLUS_012.34.002"));
    EXPECT_EQ(tilmo::DetectType(File("SLUS_012.34.002")), 0);
}

TEST_F(Readers, DrawPreviewAsksEpsxeFirstAndLeavesNoTrace)
{
    // The name suits ePSXe but the contents are a PCSX state, so both readers have something to
    // say about the picture.
    const std::string path = Put("SLUS_012.34.000", GzipMember(PcsxState(kPcsx15Magic, false)));
    plat::TBitmap bmp = PreviewBitmap();
    // There is no picture file yet, so the one inside the state is drawn.
    EXPECT_TRUE(tilmo::DrawPreview(path, bmp));
    EXPECT_EQ(BitmapRows(bmp), PreviewBytes(3));
    Put("SLUS_012.34.000.pic", PreviewBytes(9));
    EXPECT_TRUE(tilmo::DrawPreview(path, bmp));
    // The same state now has a picture file beside it, and that one comes before the picture
    // inside.
    EXPECT_EQ(BitmapRows(bmp), PreviewBytes(9));
    // A picture cut short: the rows drawn before the end do not stay.
    const std::string cut = Put("SLUS01234.000", GzipMember(PcsxState(kPcsx19Magic, false).substr(0, 20000)));
    // Of the 20000 bytes at most 19968 follow the 32-byte header, short of the 36864 a picture
    // takes. The bitmap still holds the picture drawn before, so the black result shows that both
    // it and the partial rows are gone.
    EXPECT_FALSE(tilmo::DrawPreview(cut, bmp));
    EXPECT_EQ(BitmapRows(bmp), std::string(36864, '\0'));
}
