// The readers' file-name rules: which names Detect considers, and the
// serial and slot each reader takes from a name. Every Detect row is run
// on a file that holds a valid state of the reader's kind, so a False comes
// from the name alone.
#include <gtest/gtest.h>

#include "tests/support/SavestateBuilders.h"
#include "tests/viewer/formats/FormatsTestSupport.h"
#include "viewer/formats/PCSX15.h"
#include "viewer/formats/PCSX19.h"
#include "viewer/formats/SavestateTools.h"
#include "viewer/formats/ePSXe.h"
#include "viewer/formats/pSX.h"

using namespace fixtures;

namespace {
// gameId and slot are checked on the rows that Detect refuses too, because the readers take a name
// apart even when they do not accept it.
struct NameRow {
    const char* name;
    bool detect;
    const char* gameId;
    const char* slot;
};

class ReaderNames : public formats_test::FilesTest {
protected:
    // Each row's name holding state: what the reader makes of it.
    template <class Reader, size_t N> void CheckNames(const std::string& state, const NameRow (&rows)[N])
    {
        // One reader serves every row, so nothing kept from an earlier name may show in a later
        // answer.
        Reader r;
        for (const NameRow& row : rows) {
            SCOPED_TRACE(row.name);
            const std::string path = Put(row.name, state);
            EXPECT_EQ(r.Detect(path), row.detect);
            EXPECT_EQ(r.GameID(path), row.gameId);
            EXPECT_EQ(r.Slot(path), row.slot);
        }
    }
};
}  // namespace

TEST_F(ReaderNames, pSX)
{
    const std::string state = PsxQuicksave({{std::string(kPsxVramTag), 4, "abcd"}});
    // Detect wants the prefix and extension in lower case, while GameID and Slot accept other
    // cases and GameID returns capitals. A slot that is no number is still handed out: "5a" comes
    // back as it stands although Detect refuses the name.
    const NameRow rows[] = {
        {"quicksave_SLUS_012.34_5.psv", true, "SLUS_012.34", "5"},
        {"quicksave_slus_012.34_12.psv", true, "SLUS_012.34", "12"},
        {"quicksave__012.34_5.psv", true, "_012.34", "5"},  // no letters passes
        {"Quicksave_SLUS_012.34_5.psv", false, "SLUS_012.34", "5"},
        {"quicksave_SLUS_012.34_5.PSV", false, "SLUS_012.34", "5"},
        {"QuickSave_slus_012.34_5.PSV", false, "SLUS_012.34", "5"},
        {"quicksave_SLUS_012_5.psv", false, "SLUS_012", ""},
        {"quicksave_SLUS_012.34_5.psv.bak", false, "", ""},
        {"quicksave_SL1S_012.34_5.psv", false, "SL1S_012.34", "5"},
        {"quicksave_SLUS_012.34_.psv", false, "SLUS_012.34", ""},
        {"quicksave_SLUS_012.34_5a.psv", false, "SLUS_012.34", "5a"},
        {"quicksave_SLUS.psv", false, "SLUS", ""},
        {"quicksave_.psv", false, "", ""},
        {"savestate_SLUS_012.34_5.psv", false, "", "5"},
        {"quicksave_SLUS_012.34_5.sav", false, "", "5"},
    };
    CheckNames<tilmo::pSX_Savestate>(state, rows);
}

TEST_F(ReaderNames, ePSXe)
{
    // A header without blocks is enough for Detect, though Load would decline it.
    const std::string state = GzipMember(EpsxeHeader(1, "X"));
    // The id is the name before its last dot, in capitals, and the slot is the number after it.
    // "0004" gives 4, but "005" gives no slot although Detect accepts it. "SLUS_012.34" loses its
    // "34" as if that were the slot, so its id is "SLUS_012".
    const NameRow rows[] = {
        {"SLUS_012.34.000", true, "SLUS_012.34", "0"},
        {"slus_012.34.004", true, "SLUS_012.34", "4"},
        {"SLUS_012.34.0004", true, "SLUS_012.34", "4"},
        {"SLUS_012.34.005", true, "SLUS_012.34", ""},
        {"_012.34.000", true, "_012.34", "0"},
        {"SLUS01234.000", false, "SLUS01234", "0"},
        {"SLUS_012.34", false, "SLUS_012", ""},
        {"SL1S_012.34.000", false, "SL1S_012.34", "0"},
        {"SLUS_012.34.000.bak", false, "SLUS_012.34.000", ""},
        {"SLUS_012..000", false, "SLUS_012.", "0"},
        {"SLUS_.34.000", false, "SLUS_.34", "0"},
        {"SLUS_012.34.", false, "SLUS_012.34", ""},
        {"SLUS_012.34.00a", false, "SLUS_012.34", ""},
    };
    CheckNames<tilmo::ePSXe_Savestate>(state, rows);
}

TEST_F(ReaderNames, PCSX)
{
    const std::string v19 = GzipMember(PcsxState(kPcsx19Magic, false));
    const std::string v15 = GzipMember(PcsxState(kPcsx15Magic, false));
    // The id is built from the end of the stem: "ABC-sces94426" keeps its last nine characters, in
    // capitals, with an underscore after the letters and a dot before the last two digits. Detect
    // wants exactly three digits after the dot, while Slot reads "0000" and "00" as 0 as well.
    // Unlike ePSXe, slots above 4 are kept.
    const NameRow rows[] = {
        {"SLUS01234.000", true, "SLUS_012.34", "0"},
        {"ABC-sces94426.003", true, "SCES_944.26", "3"},
        {"12345.000", true, "123.45", "0"},
        {"A.000", true, ".A_", "0"},
        {"x.999", true, ".X_", "999"},
        {"x.007", true, ".X_", "7"},
        {"SLUS01234.0000", false, "SLUS_012.34", "0"},
        {"SLUS01234.00", false, "SLUS_012.34", "0"},
        {"SLUS01234.00a", false, "SLUS_012.34", ""},
        {"SLUS01234", false, "SLUS_012.34", ""},
    };
    tilmo::PCSX19_Savestate r19;
    tilmo::PCSX15_Savestate r15;
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string p19 = Put(row.name, v19);
        EXPECT_EQ(r19.Detect(p19), row.detect);
        // The name would suit both readers, so only the version in the file's contents tells them
        // apart.
        EXPECT_FALSE(r15.Detect(p19));
        EXPECT_EQ(r19.GameID(p19), row.gameId);
        EXPECT_EQ(r19.Slot(p19), row.slot);
        // The slot comes from the name alone, so the reader of the other version gives it too,
        // while its GameID stays empty for this file.
        EXPECT_EQ(r15.Slot(p19), row.slot);
        EXPECT_EQ(r15.GameID(p19), "");
        // Replaces the file just tested under the same path, so the checks on the other version
        // have to come first.
        const std::string p15 = Put(row.name, v15);
        EXPECT_EQ(r15.Detect(p15), row.detect);
        EXPECT_FALSE(r19.Detect(p15));
    }
}

TEST(ReaderNameTools, TextRoutines)
{
    // Empty text counts as letters but not as digits. This agrees with the names above, where a
    // serial without letters is accepted and a missing slot number is refused.
    EXPECT_TRUE(tilmo::IsLetters(""));
    EXPECT_TRUE(tilmo::IsLetters("abcXYZ"));
    EXPECT_FALSE(tilmo::IsLetters("ab1"));
    EXPECT_FALSE(tilmo::IsLetters("\xC3\xA9"));  // é: not an ASCII letter
    EXPECT_FALSE(tilmo::IsDigits(""));
    EXPECT_TRUE(tilmo::IsDigits("0123"));
    EXPECT_FALSE(tilmo::IsDigits("12a"));
    // Without the separator the whole text comes back; with several, the first one decides.
    EXPECT_EQ(tilmo::TextBefore("no separator", "_"), "no separator");
    EXPECT_EQ(tilmo::TextBefore("a_b_c", "_"), "a");
}
