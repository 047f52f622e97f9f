// The filter text of the programs' dialogs as Qt name filters.
#include <gtest/gtest.h>

#include "platform/FileFilter.h"

namespace plat {
namespace {

const char* const kPictureFilter = "PNG files|*.png|BMP files|*.bmp|all files|*.*";
// Three RAW entries share the pattern *.*, so only their descriptions tell them apart.
const char* const kPaletteFilter =
    "JASC palette (*.pal)|*.pal|RAW (5-bit values, 512 bytes)|*.*|RAW (8-bit values, 768 bytes)|*.*|"
    "RAW (8-bit values, 1024 bytes)|*.*|ZSNES savestate (*.zst;*.zs0 .. *.zs9)|"
    "*.zst;*.zs1;*.zs2;*.zs3;*.zs4;*.zs5;*.zs6;*.zs7;*.zs8;*.zs9|all files|*.*";
const char* const kBitmapFilter = "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|All files (*)|*";

TEST(FileFilter, Conversion)
{
    // The wanted lists fix the rules: semicolons become spaces, *.* becomes *, a blank pattern
    // list also becomes *, and a last description without a pattern is dropped, so "A|*.a|B" gives
    // one filter.
    struct Case {
        const char* filter;
        QStringList want;
    } cases[] = {
        {kPictureFilter, {"PNG files (*.png)", "BMP files (*.bmp)", "all files (*)"}},
        {"all supported files|*.000;*.001;*.bin|binary files (*.bin)|*.bin",
         {"all supported files (*.000 *.001 *.bin)", "binary files (*.bin) (*.bin)"}},
        {kBitmapFilter, {"Bitmaps (*.bmp;*.dib) (*.bmp *.dib)", "All files (*) (*)"}},
        {"", {}},
        {"lonely", {}},
        {"A|*.a|B", {"A (*.a)"}},
        {"A| ; |B|*.b", {"A (*)", "B (*.b)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterToNameFilters(QString::fromUtf8(c.filter)), c.want) << c.filter;
}

// The palette export decides its format by the filter index, so filters
// with equal patterns must still be told apart.
TEST(FileFilter, IndexIsOneBasedAndTellsEqualPatternsApart)
{
    const QStringList f = FilterToNameFilters(QString::fromUtf8(kPaletteFilter));
    ASSERT_EQ(f.size(), 6);
    for (int i = 0; i < f.size(); ++i) {
        // Looked up both by the full filter text and by the bare description; either form must
        // give the same position, counted from 1.
        EXPECT_EQ(NameFilterIndex(f, f[i]), i + 1);
        EXPECT_EQ(NameFilterIndex(f, NameFilterDescription(f[i])), i + 1);
    }
    EXPECT_EQ(NameFilterDescription(f[2]), QStringLiteral("RAW (8-bit values, 768 bytes)"));
    EXPECT_EQ(NameFilterDescription(f[4]), QStringLiteral("ZSNES savestate (*.zst;*.zs0 .. *.zs9)"));
    // 0 means no match, which is why real positions start at 1.
    EXPECT_EQ(NameFilterIndex(f, QStringLiteral("something else")), 0);
}

// A description that names its own patterns is shown as written.
TEST(FileFilter, DescriptionWithItsOwnPatternsIsShownAsWritten)
{
    const QStringList f = FilterToNameFilters(QString::fromUtf8(kBitmapFilter));
    ASSERT_EQ(f.size(), 2);
    // The converted text is "Bitmaps (*.bmp;*.dib) (*.bmp *.dib)". Only the last bracket, the one
    // added by the conversion, may be removed.
    EXPECT_EQ(NameFilterDescription(f[0]), QStringLiteral("Bitmaps (*.bmp;*.dib)"));
    EXPECT_EQ(NameFilterDescription(f[1]), QStringLiteral("All files (*)"));
    // This text ends in a bracket of its own, so the lookup must not strip it before comparing.
    EXPECT_EQ(NameFilterIndex(f, QStringLiteral("All files (*)")), 2);
}

}  // namespace
}  // namespace plat
