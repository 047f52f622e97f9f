/*
 * Calls kestrum::Run inside the test process with string streams and a throw-away folder tree,
 * then checks the exit code, both outputs, the bytes of the serial list and the names left in the
 * folder. RunIn is the plain way in; Convert builds on it where only the bytes matter, and
 * RunUnprivilegedIn wraps it where root's rights would hide a failure. Where the moment of a write
 * counts, LineSink stands in for the output string, so a test can read the disk or refuse a line
 * while Run is still busy. Every run gets its own TempTree, so no files carry over from one case
 * to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <streambuf>
#include <sys/stat.h>

#include "serialconv/Kestrum.h"
#include "tests/serialconv/KestrumTestSupport.h"
#include "tests/support/Unprivileged.h"

using namespace kestrum_test;

namespace {

// Standard output that hands every finished line to a callback; the
// callback can look at the files at that moment, or fail the write.
class LineSink : public std::streambuf {
public:
    explicit LineSink(std::function<bool(const std::string&)> onLine) : onLine_(std::move(onLine)) { }
    // Only the lines that the callback accepted, each with its line end.
    std::string all;

protected:
    // No buffer is ever set, so each character arrives here at once and the callback runs the
    // moment a line ends, without waiting for a flush.
    int_type overflow(int_type ch) override
    {
        // A call without a character has nothing to store and must return something other than
        // eof, which would mean failure.
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        const char c = traits_type::to_char_type(ch);
        if (c != '\n') {
            line_ += c;
            return ch;
        }
        // The callback is asked before the line is recorded. Returning eof makes the ostream set
        // its bad bit, which is how a failed write looks to Run.
        if (!onLine_(line_))
            return traits_type::eof();
        all += line_ + "\n";
        line_.clear();
        return ch;
    }

private:
    std::function<bool(const std::string&)> onLine_;
    std::string line_;
};

struct RunResult {
    int code;
    std::string out, err;
};

// The folder goes in as an argument, so the test process keeps its own current folder. By default
// the input is one Enter; an empty string stands for input that has already ended.
RunResult RunIn(const TempTree& tree, const std::string& enter = "\n")
{
    std::istringstream in(enter);
    std::ostringstream out, err;
    const int code = kestrum::Run(in, out, err, tree.work().string());
    return {code, out.str(), err.str()};
}

// The same run in a child process as an unprivileged user when the suite
// runs as root, who writes read-only files too. A child that fails to run
// gives code -1 and its reason as err.
RunResult RunUnprivilegedIn(const TempTree& tree)
{
    // The child can hand back only one string, so code, output and error text are joined with
    // NULs. Code 1, no output and the error "x" travel as 1, NUL, NUL, x: the separators are found
    // at 1 and 2, and the error starts at 3.
    const std::string packed = testsupport::RunUnprivileged([&] {
        const RunResult r = RunIn(tree);
        return std::to_string(r.code) + '\0' + r.out + '\0' + r.err;
    });
    const size_t afterCode = packed.find('\0');
    // When the first NUL is missing, the second counts as missing too, so the one check below
    // covers both cases.
    const size_t afterOut = afterCode == std::string::npos ? afterCode : packed.find('\0', afterCode + 1);
    if (afterOut == std::string::npos)
        return {-1, "", packed};
    return {std::stoi(packed.substr(0, afterCode)), packed.substr(afterCode + 1, afterOut - afterCode - 1),
            packed.substr(afterOut + 1)};
}

// Converts a game list given as bytes and returns the serial list's bytes.
std::string Convert(const std::string& gameList)
{
    TempTree tree;
    WriteText(tree.gameList(), gameList);
    const RunResult r = RunIn(tree);
    // EXPECT and not ASSERT, which can't be used in a function that returns a value. After a
    // failure the list is still read and compared.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ReadText(tree.serialList());
}

}  // namespace

TEST(KestrumRun, WritesOneRecordPerLineInExactBytes)
{
    // Inputs and outputs are std::string because the UTF-16 case holds NUL bytes. Its length of 14
    // is spelled out, two for the mark and twelve for six characters, as a plain literal would end
    // at the first NUL.
    struct Case {
        const char* what;
        std::string input, output;
    };
    // Counted from 1, the columns start at 1 (name), 77 (disk), 84 (serial), 99 (region), 111
    // (size), 120 (CD) and 130 (notes). A record puts them in another order: serial, region, CD,
    // size, disk, name, notes. An empty serial still gives its stop, so a line with just a name
    // begins with "." and a TAB.
    const Case cases[] = {
        {"every field",
         Utf8(GameLine(U"Game", U"1", U"SLUS-00594", U"NTSC-U", U"650MB", U"CD1", U"first print")) + "\r\n",
         "SLUS_005.94\tNTSC-U\tCD1\t650MB\t1\tGame\tfirst print\r\n"},
        {"columns filled to the last character",
         Utf8(std::u32string(75, U'N') + U"Z" + U"1234567" + U"ABCD-123456789X" + U"EUROPEUNION!" + U"123456789" +
              U"CDCDCDCDCZ" + U"n"),
         "ABCD_123.456789X\tEUROPEUNION!\tCDCDCDCDCZ\t123456789\t1234567\t" + std::string(75, 'N') + "Z\tn\r\n"},
        {"blanks and TABs at the ends, TABs inside kept",
         Utf8(GameLine(U"\t Game \t", U"\t1", U" \tSLUS-00594\t", U" PAL\t", U"1 GB", U"\tCD 1 ", U" \tx\ty  \t")) +
             "\n",
         "SLUS_005.94\tPAL\tCD 1\t1 GB\t1\tGame\tx\ty\r\n"},
        {"a line that stops inside the disk column", Utf8(Pad(U"Game", 76) + U"2"), ".\t\t\t\t2\tGame\t\r\n"},
        {"a line that stops inside the region column",
         Utf8(Pad(U"Game", 76) + Pad(U"", 7) + Pad(U"SLUS-00594", 15) + U"PA"), "SLUS_005.94\tPA\t\t\t\tGame\t\r\n"},
        {"a name alone", "Game\r\n", ".\t\t\t\t\tGame\t\r\n"},
        {"short and empty serials",
         Utf8(GameLine(U"A", U"", U"AB-1")) + "\n" + Utf8(GameLine(U"B", U"", U"ABCD-123")) + "\n" +
             Utf8(GameLine(U"C", U"", U"ABCDEFGHI")) + "\n" + Utf8(GameLine(U"D", U"", U"ABCDEFGHIJ")) + "\n" +
             Utf8(GameLine(U"E", U"", U"", U"JP")) + "\n",
         "AB_1.\t\t\t\t\tA\t\r\nABCD_123.\t\t\t\t\tB\t\r\nABCDEFGH.I\t\t\t\t\tC\t\r\n"
         "ABCDEFGH.IJ\t\t\t\t\tD\t\r\n.\tJP\t\t\t\tE\t\r\n"},
        {"an empty name and an empty line take the previous name",
         Utf8(GameLine(U"Game", U"1", U"SLUS-00594")) + "\r\n" + Utf8(GameLine(U"", U"2", U"SLUS-00595")) + "\r\n\r\n",
         "SLUS_005.94\t\t\t\t1\tGame\t\r\nSLUS_005.95\t\t\t\t2\tGame\t\r\n.\t\t\t\t\tGame\t\r\n"},
        {"an empty first line", "\nGame\n", ".\t\t\t\t\t\t\r\n.\t\t\t\t\tGame\t\r\n"},
        {"LF, CR LF and a last line without an end", "A\nB\r\nC",
         ".\t\t\t\t\tA\t\r\n.\t\t\t\t\tB\t\r\n.\t\t\t\t\tC\t\r\n"},
        {"an empty game list", "", ""},
        {"a name with a character beyond 16 bits keeps the columns",
         Utf8(GameLine(U"Game \U0001F600", U"1", U"SLUS-00594")), "SLUS_005.94\t\t\t\t1\tGame \xF0\x9F\x98\x80\t\r\n"},
        {"UTF-16 with its mark",
         std::string("\xFF\xFE"
                     "G\0a\0m\0e\0\r\0\n\0",
                     14),
         ".\t\t\t\t\tGame\t\r\n"},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "Game\r\n",
         ".\t\t\t\t\tGame\t\r\n"},
    };
    // The label goes into the message, since the bytes alone would not tell which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.input), c.output) << c.what;
}

TEST(KestrumRun, Windows1252AndUtf8ListsGiveTheSameRecords)
{
    // Accented letters right up to the column edges: counted as bytes, a
    // UTF-8 list would shift every later column.
    const std::u32string lines[] = {
        GameLine(std::u32string(75, U'x') + U"\u00E9", U"\u00E91", U"SLES-00001", U"Europe \u20AC", U"1 Mo", U"CD1",
                 U"r\u00E9\u00E9dition"),
        GameLine(U"Pok\u00E9mon Caf\u00E9", U"", U"SLES-00002", U"\u00C5land"),
    };
    std::u32string text;
    for (const auto& line : lines)
        text += line + U"\r\n";
    // The first name is 75 letters and an accented one: 76 characters, just filling its column,
    // but 77 bytes in UTF-8. The literals are split after some \xA9 escapes because a hex escape
    // would swallow a following digit or a letter such as d.
    const std::string expected = "SLES_000.01\tEurope \xE2\x82\xAC\tCD1\t1 Mo\t\xC3\xA9"
                                 "1\t" +
                                 std::string(75, 'x') +
                                 "\xC3\xA9\tr\xC3\xA9\xC3\xA9"
                                 "dition\r\n"
                                 "SLES_000.02\t\xC3\x85land\t\t\t\tPok\xC3\xA9mon Caf\xC3\xA9\t\r\n";
    // Neither list carries a mark, so Run has to tell the encodings apart by the bytes alone.
    EXPECT_EQ(Convert(Cp1252(text)), expected);
    EXPECT_EQ(Convert(Utf8(text)), expected);
}

TEST(KestrumRun, ReportsNeighbouringDuplicatesInOrder)
{
    struct Case {
        const char* what;
        std::u32string lines;
        std::string console;
        size_t records;
    };
    const std::u32string game594 = GameLine(U"Game", U"", U"SLUS-00594") + U"\n";
    // A line is compared with the one directly before it, by name and serial, after an empty name
    // has been filled in. In "two empty lines" the first takes the name Game but has no serial, so
    // it differs from SLUS-00594; the second matches the first, which gives one report for three
    // records.
    const Case cases[] = {
        {"same name and serial", game594 + game594, "Duplicate detected: Game\n", 2},
        {"empty name, same serial", game594 + GameLine(U"", U"2", U"SLUS-00594") + U"\n", "Duplicate detected: Game\n",
         2},
        {"empty name, next serial", game594 + GameLine(U"", U"", U"SLUS-00595") + U"\n", "", 2},
        {"one line between", game594 + GameLine(U"Other", U"", U"SLUS-00001") + U"\n" + game594, "", 3},
        {"names differ in case", game594 + GameLine(U"GAME", U"", U"SLUS-00594") + U"\n", "", 2},
        {"serials differ in case",
         GameLine(U"Game", U"", U"abcd-12345") + U"\n" + GameLine(U"Game", U"", U"ABCD-12345") + U"\n", "", 2},
        {"other columns do not count", game594 + GameLine(U"Game", U"2", U"SLUS-00594", U"PAL") + U"\n",
         "Duplicate detected: Game\n", 2},
        {"two empty lines", game594 + U"\n\n", "Duplicate detected: Game\n", 3},
        {"three in a row, non-ASCII name",
         GameLine(U"Caf\u00E9", U"", U"X") + U"\n" + GameLine(U"", U"", U"X") + U"\n" +
             GameLine(U"Caf\u00E9", U"", U"X"),
         "Duplicate detected: Caf\xC3\xA9\nDuplicate detected: Caf\xC3\xA9\n", 3},
        {"nothing", U"", "", 0},
    };
    for (const Case& c : cases) {
        TempTree tree;
        WriteText(tree.gameList(), Utf8(c.lines));
        const RunResult r = RunIn(tree);
        EXPECT_EQ(r.code, 0) << c.what;
        EXPECT_EQ(r.out, "Starting...\n" + c.console + "Finished.\n") << c.what;
        // Duplicates are written all the same: one record for each line.
        const std::string list = ReadText(tree.serialList());
        size_t records = 0;
        // Steps over both characters of the line end, so each record is counted once.
        for (size_t at = list.find("\r\n"); at != std::string::npos; at = list.find("\r\n", at + 2))
            ++records;
        EXPECT_EQ(records, c.records) << c.what;
    }
}

TEST(KestrumRun, ListIsCompleteOnDiskBeforeFinishedAndOldUntilThen)
{
    TempTree tree;
    const std::string line = Utf8(GameLine(U"Game", U"1", U"SLUS-00594")) + "\r\n";
    // Two equal lines cause one duplicate message, which gives a console line between the start
    // and the end at which the old list must still be in place.
    WriteText(tree.gameList(), line + line);
    WriteText(tree.serialList(), kOldList);
    const std::string record = "SLUS_005.94\t\t\t\t1\tGame\t\r\n";

    std::vector<std::string> seen;  // the serial list as each console line goes out
    // Reads the list through its path, as another program would, before Run learns that the line
    // was written.
    LineSink sink([&](const std::string&) {
        seen.push_back(ReadText(tree.serialList()));
        return true;
    });
    std::ostream out(&sink);
    std::istringstream in("\n");
    std::ostringstream err;
    ASSERT_EQ(kestrum::Run(in, out, err, tree.work().string()), 0) << err.str();
    EXPECT_EQ(sink.all, "Starting...\nDuplicate detected: Game\nFinished.\n");
    // An ASSERT, because the checks below index into seen.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], kOldList);
    EXPECT_EQ(seen[1], kOldList);
    EXPECT_EQ(seen[2], record + record);
    EXPECT_EQ(tree.RootEntries(), kCleanRoot);
}

TEST(KestrumRun, AFailedConsoleWriteStopsWithCodeOneAndKeepsTheOldList)
{
    const std::string line = Utf8(GameLine(U"Game", U"1", U"SLUS-00594")) + "\r\n";
    const std::string record = "SLUS_005.94\t\t\t\t1\tGame\t\r\n";
    struct Case {
        const char* failingLine;
        std::string listAfter;
    };
    // Three equal lines give two duplicate messages, and the sink refuses the first of them. The
    // list is replaced before "Finished." is written, so a failure there still returns 1 but
    // leaves the new list.
    const Case cases[] = {
        {"Starting...", kOldList},
        {"Duplicate detected: Game", kOldList},
        {"Finished.", record + record + record},  // the list was already complete
    };
    for (const Case& c : cases) {
        TempTree tree;
        WriteText(tree.gameList(), line + line + line);
        WriteText(tree.serialList(), kOldList);
        LineSink sink([&](const std::string& text) { return text != c.failingLine; });
        std::ostream out(&sink);
        std::istringstream in("\n");
        std::ostringstream err;
        EXPECT_EQ(kestrum::Run(in, out, err, tree.work().string()), 1) << c.failingLine;
        EXPECT_NE(err.str().find("standard output"), std::string::npos) << err.str();
        EXPECT_EQ(ReadText(tree.serialList()), c.listAfter) << c.failingLine;
        EXPECT_EQ(tree.RootEntries(), kCleanRoot) << c.failingLine;
    }
}

TEST(KestrumRun, EndOfStandardInputCountsAsEnter)
{
    TempTree tree;
    WriteText(tree.gameList(), "Game\n");
    // No serial list exists beforehand here, so this also covers creating one.
    const RunResult r = RunIn(tree, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Starting...\nFinished.\n");
    EXPECT_EQ(ReadText(tree.serialList()), ".\t\t\t\t\tGame\t\r\n");
}

TEST(KestrumRun, AGameListThatCannotBeOpenedLeavesEverythingAlone)
{
    // A missing file and a folder of that name fail differently: on Linux a folder can be opened
    // for reading, and the error comes only when it is read.
    for (const bool asFolder : {false, true}) {
        TempTree tree;
        if (asFolder)
            fs::create_directory(tree.gameList());
        WriteText(tree.serialList(), kOldList);
        const RunResult r = RunIn(tree);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("kestrum.txt"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.back(), '\n');
        EXPECT_EQ(ReadText(tree.serialList()), kOldList);
        EXPECT_EQ(tree.RootEntries(), kCleanRoot);
    }
}

TEST(KestrumRun, ASerialListThatCannotBeReplacedFailsBeforeStarting)
{
    // Renaming a new file over a FIFO would succeed and quietly remove it, so Run has to look at
    // the type of the target first. A folder can't be replaced that way at all.
    for (const bool fifo : {false, true}) {
        TempTree tree;
        WriteText(tree.gameList(), "Game\n");
        if (fifo)
            ASSERT_EQ(::mkfifo(tree.serialList().c_str(), 0644), 0);
        else
            fs::create_directory(tree.serialList());
        const RunResult r = RunIn(tree);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        const std::string reason = fifo ? "Not a regular file" : "Is a directory";
        EXPECT_NE(r.err.find("psx_serials.txt: " + reason + "\n"), std::string::npos) << r.err;
        // What stood at the path must still be there with its type unchanged; the check of names
        // below would not notice a swap.
        EXPECT_EQ(fs::status(tree.serialList()).type(), fifo ? fs::file_type::fifo : fs::file_type::directory);
        EXPECT_EQ(tree.RootEntries(), kCleanRoot);
    }
}

TEST(KestrumRun, AnUnwritableTargetFailsBeforeStarting)
{
    struct Case {
        const char* what;
        bool lockFolder;
    };
    // The two locks test different things. Without write permission on the folder no new file can
    // be put in place. With only the list read-only a rename would still work, as it needs rights
    // on the folder alone, so Run has to respect the mode of the file itself.
    for (const Case c : {Case{"read-only folder", true}, Case{"read-only list", false}}) {
        TempTree tree;
        WriteText(tree.gameList(), "Game\n");
        WriteText(tree.serialList(), kOldList);
        // The folder is the running user's to write unless it is the one locked.
        fs::permissions(tree.root(), fs::perms::all);
        const fs::path locked = c.lockFolder ? tree.root() : tree.serialList();
        fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const RunResult r = RunUnprivilegedIn(tree);
        EXPECT_EQ(r.code, 1) << c.what;
        // Empty output means that the failure came before "Starting..." was written.
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_NE(r.err.find("psx_serials.txt"), std::string::npos) << r.err;
        EXPECT_EQ(ReadText(tree.serialList()), kOldList) << c.what;
        EXPECT_EQ(tree.RootEntries(), kCleanRoot) << c.what;
    }
}
