// The gzip reading stream and the file helpers over it.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "platform/Error.h"
#include "tests/support/SavestateBuilders.h"
#include "tests/viewer/formats/FormatsTestSupport.h"
#include "viewer/formats/UStreamTools.h"
#include "viewer/formats/kvstreams.h"

using namespace fixtures;
using tilmo::TGUnzipStream;

namespace {

const std::string& Text()
{
    // Built on the first call and then shared, so the tests that cut pieces out of it all work on
    // the same bytes.
    static const std::string text = RamLike(20000, 7);
    return text;
}

// Reads in steps of `step` until a short read; the message of a raise, if any.
struct Drained {
    std::string bytes;
    std::optional<std::string> raised;
};
// A stream reports damage one read after the data, so stopping at the first short read would miss
// it. With extraReads at 2 the loop ends on the third short read; with 0 it ends on the first.
Drained Drain(plat::TStream& s, int64_t step = 4096, int extraReads = 2)
{
    Drained d;
    std::string buf(static_cast<size_t>(step), '\0');
    try {
        for (;;) {
            const int64_t n = s.Read(buf.data(), step);
            // Appended before the next Read can raise, so the bytes delivered ahead of an error
            // stay in the result.
            d.bytes.append(buf.data(), static_cast<size_t>(n));
            if (n < step && --extraReads < 0)
                break;
        }
    } catch (const plat::Error& e) {
        d.raised = e.what();
    }
    return d;
}

class GzipFiles : public formats_test::FilesTest { };

}  // namespace

// The edge cases of the stream and of LoadPackedFile, one row each: what
// LoadPackedFile gives and what plain reads deliver and raise.
TEST_F(GzipFiles, EdgeCaseTable)
{
    const std::string& t = Text();
    // Shorter than the 4096 bytes Drain asks for, so a single read takes in the whole member and
    // reaches its trailer.
    const std::string first = t.substr(0, 1000);
    struct Row {
        const char* name;
        std::string file;
        // False where the gzip header itself is bad: then the load fails and gives no stream.
        // Damage after the header leaves it true, with the bytes decoded so far.
        bool packedOk;
        std::string content;  // LoadPackedFile's and the reads' bytes
        const char* raised;   // message of the read after the data, or null
    };
    const std::string full = GzipMember(t);
    // A file that does not start as gzip is passed through as it is. The lone 1F is taken for
    // compressed data instead: its lowest bit marks a last block and the next two bits, 11, are
    // the block type that deflate reserves, hence the message about the block type.
    const Row rows[] = {
        {"not gzip: unchanged", t, true, t, nullptr},
        {"empty file", "", true, "", nullptr},
        {"method byte 7", GzipMember(t, With([](GzipOptions& o) { o.method = 7; })), false, "", "Stream: data error"},
        {"reserved flag bit", GzipMember(t, With([](GzipOptions& o) { o.flags = 0x40; })), false, "",
         "Stream: data error"},
        {"header cut short", full.substr(0, 7), false, "", "Stream: data error"},
        {"FNAME cut short", GzipMember(t, With([](GzipOptions& o) { o.name = "name"; })).substr(0, 12), false, "",
         "Stream: data error"},
        {"wrong CRC after 1000 bytes", GzipMember(first, With([](GzipOptions& o) { o.crcXor = 1; })), true, first,
         "Stream: data error"},
        {"wrong length", GzipMember(first, With([](GzipOptions& o) { o.lengthXor = 2; })), true, first,
         "Stream: data error"},
        {"trailer cut short", full.substr(0, full.size() - 3), true, t, "Stream: data error"},
        {"FEXTRA of 300 bytes and FNAME", GzipMember(t, With([](GzipOptions& o) {
                                                         // The length of this field takes two bytes, low byte
                                                         // first: 300 is 2C 01. Taking the low byte alone
                                                         // would skip 44 bytes and start decoding inside the
                                                         // field.
                                                         o.extra = std::string(300, '\x1F');
                                                         o.name = "SLUS_012.34.000";
                                                     })),
         true, t, nullptr},
        {"FCOMMENT and FHCRC", GzipMember(t, With([](GzipOptions& o) {
                                              o.comment = "made by a test";
                                              // The header checksum adds two bytes after the
                                              // comment's closing zero, which must be skipped
                                              // before the compressed data starts.
                                              o.headerCrc = true;
                                          })),
         true, t, nullptr},
        {"stored blocks (level 0)", GzipMember(t, With([](GzipOptions& o) { o.level = 0; })), true, t, nullptr},
        {"two members", GzipMember(first) + GzipMember(t), true, first + t, nullptr},
        {"empty member first", GzipMember("") + GzipMember(first), true, first, nullptr},
        {"second member with a wrong CRC",
         GzipMember(first) + GzipMember(t, With([](GzipOptions& o) { o.crcXor = 4; })), true, first + t,
         "Stream: data error"},
        {"member then bytes that are no gzip", GzipMember(first) + "tail bytes", true, first + "tail bytes", nullptr},
        {"member then one byte", GzipMember(first) + "x", true, first + "x", nullptr},
        {"a lone 1F byte goes to inflate", "\x1F", true, "", "Stream: invalid block type"},
        {"a lone other byte passes", "A", true, "A", nullptr},
        {"1F then another byte passes", "\x1F\x20rest", true, "\x1F\x20rest", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Put("f.gz", row.file);
        // New and null for each row, so a failed load is seen to leave it null.
        std::unique_ptr<plat::TMemoryStream> mem;
        ASSERT_EQ(tilmo::LoadPackedFile(path, mem), row.packedOk);
        if (row.packedOk) {
            ASSERT_NE(mem, nullptr);
            // The caller gets the stream rewound, ready to be read from its start.
            EXPECT_EQ(mem->Position(), 0);
            EXPECT_EQ(std::string(mem->Data().begin(), mem->Data().end()), row.content);
        } else
            EXPECT_EQ(mem, nullptr);

        // The same bytes once more through plain reads. source is declared before gz because gz
        // reads from it and must not outlive it.
        plat::TMemoryStream source(std::vector<uint8_t>(row.file.begin(), row.file.end()));
        TGUnzipStream gz(&source);
        const Drained d = Drain(gz);
        EXPECT_EQ(d.bytes, row.content);
        // A missing raise becomes the text "(none)" on both sides, so an unexpected raise and a
        // missing one both show up as a plain difference of strings.
        EXPECT_EQ(d.raised.value_or("(none)"), row.raised ? row.raised : "(none)");
    }
}

TEST_F(GzipFiles, CutOffInsideCompressedDataEndsEarlyWithoutRaising)
{
    const std::string& t = Text();
    const std::string full = GzipMember(t);
    // 12 keeps the 10-byte header and two bytes of compressed data. Dropping 14 removes the 8-byte
    // trailer and the last 6 bytes of compressed data, so each cut falls before the trailer, where
    // a cut would raise.
    for (const size_t keep : {size_t{12}, full.size() / 3, full.size() / 2, full.size() - 14}) {
        SCOPED_TRACE(keep);
        plat::TMemoryStream source(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<ptrdiff_t>(keep)));
        TGUnzipStream gz(&source);
        // Five more short reads after the first one: running out of input must stay silent however
        // often the end is read.
        const Drained d = Drain(gz, 1000, 5);
        EXPECT_FALSE(d.raised.has_value());
        EXPECT_LT(d.bytes.size(), t.size());
        // What does arrive must be a true prefix of the text, with nothing made up at the cut.
        EXPECT_EQ(d.bytes, t.substr(0, d.bytes.size()));
        std::unique_ptr<plat::TMemoryStream> mem;
        ASSERT_TRUE(tilmo::LoadPackedFile(Put("f.gz", full.substr(0, keep)), mem));
        // The loader accepts the cut file too, so a caller can notice the loss only by the size or
        // the contents.
        EXPECT_EQ(mem->Size(), static_cast<int64_t>(d.bytes.size()));
    }
}

// The read that meets damage returns what came before it; the next raises.
TEST_F(GzipFiles, DamageShowsOneReadLate)
{
    const std::string data = Text().substr(0, 1000);
    const std::string file = GzipMember(data, With([](GzipOptions& o) { o.crcXor = 0x80; }));
    plat::TMemoryStream source(std::vector<uint8_t>(file.begin(), file.end()));
    TGUnzipStream gz(&source);
    std::string buf(4096, '\0');
    // Asks for more than the 1000 bytes there are, so this read meets the wrong checksum but still
    // returns the good data.
    EXPECT_EQ(gz.Read(buf.data(), 4096), 1000);
    EXPECT_THROW(gz.Read(buf.data(), 4096), plat::Error);
    try {
        // Even a read of one byte raises again, so a caller that swallowed the first error cannot
        // go on as if the data had ended.
        gz.Read(buf.data(), 1);
        FAIL() << "the error is sticky";
    } catch (const plat::Error& e) {
        EXPECT_STREQ(e.what(), "Stream: data error");
    }
    EXPECT_EQ(gz.Seek(0, plat::SeekOrigin::Begin), -1);  // no rewind out of damage
}

TEST_F(GzipFiles, ExactlyOneMebibyte)
{
    // The size is two to the power 20, so a loader that reads in power-of-two chunks fills its
    // last chunk exactly and learns of the end only from the read after it.
    const std::string data = RamLike(1048576, 3);
    std::unique_ptr<plat::TMemoryStream> mem;
    ASSERT_TRUE(tilmo::LoadPackedFile(Put("f.gz", GzipMember(data)), mem));
    // Stops the test on a wrong size, since the memcmp below would otherwise run past the shorter
    // buffer.
    ASSERT_EQ(mem->Size(), 1048576);
    EXPECT_EQ(std::memcmp(data.data(), mem->Memory(), data.size()), 0);
}

TEST_F(GzipFiles, SeekRules)
{
    const std::string& t = Text();
    // The text is split at 10000, so the seek to 15000 has to decode through the end of the first
    // member and into the second.
    const std::string file = GzipMember(t.substr(0, 10000)) + GzipMember(t.substr(10000));
    plat::TMemoryStream source(std::vector<uint8_t>(file.begin(), file.end()));
    TGUnzipStream gz(&source);
    // The decoded length is not known up front, so seeking from the end and asking for the size
    // both answer -1. Writing takes no bytes.
    EXPECT_EQ(gz.Seek(0, plat::SeekOrigin::End), -1);
    EXPECT_EQ(gz.Size(), -1);
    EXPECT_EQ(gz.Write("x", 1), 0);
    std::string buf(30000, '\0');
    ASSERT_EQ(gz.Read(buf.data(), 123), 123);
    EXPECT_EQ(gz.Seek(0, plat::SeekOrigin::Current), 123);
    EXPECT_EQ(gz.Position(), 123);
    // Forward across the member boundary, back, and relative moves.
    EXPECT_EQ(gz.Seek(15000, plat::SeekOrigin::Begin), 15000);
    ASSERT_EQ(gz.Read(buf.data(), 10), 10);
    EXPECT_EQ(buf.substr(0, 10), t.substr(15000, 10));
    // The position is 15010 after the read, and 15010 - 15005 = 5. Going back means decoding again
    // from the start of the first member.
    EXPECT_EQ(gz.Seek(-15005, plat::SeekOrigin::Current), 5);
    ASSERT_EQ(gz.Read(buf.data(), 10), 10);
    EXPECT_EQ(buf.substr(0, 10), t.substr(5, 10));
    EXPECT_EQ(gz.Seek(-100, plat::SeekOrigin::Begin), -1);
    EXPECT_EQ(gz.Seek(int64_t{1} << 33, plat::SeekOrigin::Begin), -1);  // beyond 32 bits
    // 5 plus the 10 bytes read. Neither of the two refused seeks above may move the position.
    EXPECT_EQ(gz.Position(), 15);
    // Read it all, rewind, read it all again: no error, same bytes.
    Drained all = Drain(gz, 4096, 0);
    EXPECT_EQ(all.bytes, t.substr(15));
    EXPECT_EQ(gz.Seek(0, plat::SeekOrigin::Begin), 0);
    all = Drain(gz, 4096, 3);
    EXPECT_FALSE(all.raised.has_value());
    EXPECT_EQ(all.bytes, t);
    // A skip past the end fails.
    EXPECT_EQ(gz.Seek(static_cast<int64_t>(t.size()) + 1, plat::SeekOrigin::Begin), -1);
}

TEST_F(GzipFiles, SeekInPassThrough)
{
    const std::string& t = Text();
    plat::TMemoryStream raw(std::vector<uint8_t>(t.begin(), t.end()));
    TGUnzipStream gz(&raw);
    std::string buf(8, '\0');
    EXPECT_EQ(gz.Seek(500, plat::SeekOrigin::Begin), 500);
    ASSERT_EQ(gz.Read(buf.data(), 8), 8);
    EXPECT_EQ(buf, t.substr(500, 8));
    // The read moved the position from 500 to 508, so -8 leads back to 500.
    EXPECT_EQ(gz.Seek(-8, plat::SeekOrigin::Current), 500);
    ASSERT_EQ(gz.Read(buf.data(), 8), 8);
    EXPECT_EQ(buf, t.substr(500, 8));

    // Bytes after a member pass through, and a seek back there rewinds the
    // whole sequence rather than jumping to a position of the source.
    const std::string data = t.substr(0, 3000);
    const std::string file = GzipMember(data) + "TRAILING";
    plat::TMemoryStream source(std::vector<uint8_t>(file.begin(), file.end()));
    TGUnzipStream mixed(&source);
    // Reads through to the end first, so that the seek below starts from the passed-through bytes
    // and has to return into the member.
    EXPECT_EQ(Drain(mixed, 4096, 0).bytes, data + "TRAILING");
    EXPECT_EQ(mixed.Seek(2998, plat::SeekOrigin::Begin), 2998);
    ASSERT_EQ(mixed.Read(buf.data(), 8), 8);
    // The member holds 3000 bytes, so reading 8 from 2998 gives its last two and then the first
    // six of the bytes that follow it.
    EXPECT_EQ(buf, data.substr(2998) + "TRAILI");
}

TEST(GzipStream, SetupAndCloseAndFree)
{
    EXPECT_THROW(TGUnzipStream(nullptr), plat::Error);
    try {
        TGUnzipStream s(nullptr);
    } catch (const plat::Error& e) {
        EXPECT_STREQ(e.what(), "Can't gzopen.");
    }
    const std::string good = GzipMember("hello");
    const std::string bad = GzipMember("hello", With([](GzipOptions& o) { o.crcXor = 1; }));
    // Drops the 8-byte trailer and two bytes of compressed data. Reading such a file raises
    // nothing, so closing is where the loss is reported.
    const std::string cut = good.substr(0, good.size() - 10);
    struct Row {
        const char* name;
        const std::string& file;
        bool raises;
    } rows[] = {{"clean end", good, false}, {"damage", bad, true}, {"source ran out inside a member", cut, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        plat::TMemoryStream source(std::vector<uint8_t>(row.file.begin(), row.file.end()));
        // Held through the base class because CloseAndFree takes the owning pointer by reference
        // in order to reset it.
        std::unique_ptr<tilmo::TGZipStrClass> gz = std::make_unique<TGUnzipStream>(&source);
        char buf[16];
        // Larger than the five bytes of "hello", so the read runs into the end of the member or
        // the damage. CloseAndFree judges the state this read leaves behind.
        gz->Read(buf, sizeof buf);
        if (row.raises) {
            try {
                tilmo::TGZipStrClass::CloseAndFree(gz);
                ADD_FAILURE() << "no raise";
            } catch (const plat::Error& e) {
                EXPECT_STREQ(e.what(), "gzclose error!");
            }
            ASSERT_NE(gz, nullptr);  // stays allocated, state released
            EXPECT_EQ(gz->Read(buf, sizeof buf), 0);
        } else {
            tilmo::TGZipStrClass::CloseAndFree(gz);
            EXPECT_EQ(gz, nullptr);
        }
    }
    // The base class delivers nothing.
    plat::TMemoryStream source(std::vector<uint8_t>(good.begin(), good.end()));
    // Even over a valid gzip source the base reads nothing and has no position; decoding comes
    // with the derived class.
    tilmo::TGZipStrClass base(&source);
    char c;
    EXPECT_EQ(base.Read(&c, 1), 0);
    EXPECT_EQ(base.Seek(0, plat::SeekOrigin::Current), -1);
}

TEST_F(GzipFiles, ZippedFile)
{
    const std::string a = Put("a.gz", GzipMember("first file's contents, long enough"));
    const std::string e = Put("empty", "");
    tilmo::TZippedFile z;
    char buf[64];
    // Starts at -1 so that the zero expected below must have been written by the failing Read.
    int32_t got = -1;
    EXPECT_FALSE(z.Read(buf, 4, got));  // closed
    EXPECT_EQ(got, 0);
    ASSERT_TRUE(z.Open(a));
    EXPECT_FALSE(z.Open(File("missing")));
    ASSERT_TRUE(z.ReadExact(buf, 5));  // the first file is still open
    EXPECT_EQ(std::string(buf, 5), "first");
    // Read succeeds only when the full count arrives, but got still tells how much did: the 34
    // bytes less the 5 already read are 29.
    EXPECT_FALSE(z.Read(buf, 64, got));
    EXPECT_EQ(got, 29);
    // Opening another file replaces the one still open, without a Close in between.
    ASSERT_TRUE(z.Open(e));
    EXPECT_FALSE(z.ReadExact(buf, 32));
    z.Close();
    // A second Close does nothing, and the object can be opened again afterwards.
    z.Close();
    EXPECT_FALSE(z.IsOpen());
    ASSERT_TRUE(z.Open(Put("plain", "plain bytes")));
    ASSERT_TRUE(z.ReadExact(buf, 11));
    EXPECT_EQ(std::string(buf, 11), "plain bytes");
}

TEST_F(GzipFiles, OpenFileReadKeepsWritersOut)
{
    const std::string path = Put("locked", "contents");
    // Kept apart from s so that its read lock is still held when the write lock is tried below.
    std::unique_ptr<plat::TFileStream> keep;
    std::unique_ptr<plat::TFileStream> s;
    EXPECT_FALSE(tilmo::OpenFileRead(File("missing"), s));
    EXPECT_EQ(s, nullptr);

    // Another holder writing the file: the open fails.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Opened for reading and writing, since a write lock needs a descriptor that may write.
    ASSERT_GE(fd, 0);
    // Zeroed as a whole: a start and length of 0 cover the entire file, and these locks demand a
    // process id of 0.
    struct flock wl { };
    wl.l_type = F_WRLCK;
    wl.l_whence = SEEK_SET;
    // This kind of lock belongs to the open file and not to the process, so it conflicts with
    // another open in the same process. Ordinary fcntl locks would not, and the test could not see
    // the refusal.
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &wl), 0);
    EXPECT_FALSE(tilmo::OpenFileRead(path, s));
    EXPECT_EQ(s, nullptr);
    wl.l_type = F_UNLCK;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &wl), 0);

    // While it is held for reading, others may read but not lock for writing.
    ASSERT_TRUE(tilmo::OpenFileRead(path, keep));
    EXPECT_EQ(keep->Position(), 0);
    wl.l_type = F_WRLCK;
    EXPECT_NE(fcntl(fd, F_OFD_SETLK, &wl), 0);
    ASSERT_TRUE(tilmo::OpenFileRead(path, s));
    ::close(fd);
}
