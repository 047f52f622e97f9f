/*
 * Checks the text steps behind a serial-list record, each on its own and without files: converting
 * a serial, cutting a column and trimming its ends. They work on UTF-32 text, so positions and
 * lengths count characters, not bytes.
 */
#include <gtest/gtest.h>

#include "serialconv/SerialList.h"
#include "tests/serialconv/KestrumTestSupport.h"

using kestrum::Text;
using kestrum_test::Utf8;

TEST(KestrumSerial, ConvertsDashesAndPlacesTheStop)
{
    struct Case {
        Text column, serial;
    };
    // In SLUS-00594 the dash becomes an underscore and the stop goes in after the eighth
    // character: SLUS_005, stop, 94.
    const Case cases[] = {
        {U"SLUS-00594", U"SLUS_005.94"},
        {U"ABCDEFGHIJ", U"ABCDEFGH.IJ"},
        {U"ABCDEFGHI", U"ABCDEFGH.I"},  // nine: the stop goes before the ninth
        {U"ABCD-123", U"ABCD_123."},    // eight: at the end
        {U"AB-1", U"AB_1."},
        {U"", U"."},
        {U"--------", U"________."},
        {U"SL US-005-94", U"SL US_00.5_94"},                                    // nothing else is checked or changed
        {U"\u00C9\u00C9\u00C9\u00C9-\U0001F600\U0001F600\U0001F600\U0001F600",  // counted in characters
         U"\u00C9\u00C9\u00C9\u00C9_\U0001F600\U0001F600\U0001F600.\U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kestrum::ConvertSerial(c.column), c.serial) << Utf8(c.column);
}

TEST(KestrumSerial, CutsColumnsThatRunPastTheLine)
{
    const Text line = U"abcdef";
    // Positions count from 1. Starting past the end gives an empty text and no error, and npos
    // takes the rest of the line.
    EXPECT_EQ(kestrum::CutColumn(line, 1, 3), U"abc");
    EXPECT_EQ(kestrum::CutColumn(line, 5, 3), U"ef");  // partly beyond the end
    EXPECT_EQ(kestrum::CutColumn(line, 7, 3), U"");    // wholly beyond
    EXPECT_EQ(kestrum::CutColumn(line, 99, Text::npos), U"");
    EXPECT_EQ(kestrum::CutColumn(line, 2, Text::npos), U"bcdef");
}

TEST(KestrumSerial, TrimsEveryControlCharacterButNothingAbove)
{
    // Trimming removes the space and everything below it, at the ends only. The 7F stays, and so
    // shields the space before it.
    EXPECT_EQ(kestrum::TrimControls(U" \t\r\x01\x1F a b \x7F\t\x0B "), U"a b \x7F");
    EXPECT_EQ(kestrum::TrimControls(U"\u00A0x\u0085"), U"\u00A0x\u0085");  // no-break space, NEL stay
    EXPECT_EQ(kestrum::TrimControls(U" \t "), U"");
}
