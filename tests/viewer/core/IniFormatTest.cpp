// The settings file's read and written forms, line by line.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "viewer/core/UINI.h"

using tilmo::TINI;

namespace {

// N counts the array with its closing NUL, so N - 1 bytes keep the NULs inside the literal. Built
// from a plain pointer, the UTF-16 text "\xFF\xFE[\0S..." would end after three bytes.
template <size_t N> std::string Bytes(const char (&s)[N]) { return std::string(s, N - 1); }

// Each call uses a fresh store, so no case sees what an earlier one loaded.
std::string Loaded(const std::string& file)
{
    TINI ini;
    ini.LoadFromText(file);
    return ini.SaveToText();
}

struct FormatCase {
    const char* name;
    std::string file;
    std::string saved;  // what the store writes after loading file
};

}  // namespace

TEST(IniFormat, LinesAreTakenByTheReadRules)
{
    // Some rows need a second look. With two marks in front, the first is taken off and the second
    // stays before "[S]", so that line is no header, k=v stands before any section, and [T] alone
    // is left. In the lone surrogate row the last two bytes, 03 D8, are the little-endian unit
    // D803, half of a pair, which comes out as "?".
    const std::vector<FormatCase> cases = {
        {"empty file", "", ""},
        {"comments and blank lines only", "; one\r\n\r\n   \r\n\t; two\r\n", ""},
        {"blanks around a header name", "[ Form_Main ]\r\nBPP=2\r\n", "[Form_Main]\r\nBPP=2\r\n"},
        {"headers differing in case make one section",
         "[ FORM_MAIN ]\r\nA=1\r\n[Other]\r\nX=1\r\n[Form_Main]\r\nB=2\r\n",
         "[FORM_MAIN]\r\nA=1\r\nB=2\r\n\r\n\r\n[Other]\r\nX=1\r\n"},
        {"a header without keys makes no section", "[Empty]\r\n[S]\r\nk=v\r\n", "[S]\r\nk=v\r\n"},
        {"keys before the first header are ignored", "k=v\r\n[S]\r\na=1\r\n", "[S]\r\na=1\r\n"},
        {"keys after [] are ignored", "[S]\r\na=1\r\n[]\r\nb=2\r\n[ ]\r\nc=3\r\n", "[S]\r\na=1\r\n"},
        {"a line starting with = is ignored", "[S]\r\n=5\r\na=1\r\n", "[S]\r\na=1\r\n"},
        {"a line without = is ignored", "[S]\r\njunk\r\na=1\r\n", "[S]\r\na=1\r\n"},
        {"[x]=[y] is a header", "[x]=[y]\r\na=1\r\n", "[x]=[y]\r\na=1\r\n"},
        {"key and value keep inner blanks", "[S]\r\nSize = 800,600\r\n", "[S]\r\nSize = 800,600\r\n"},
        {"a key ends at the first =", "[S]\r\na=b=c\r\n", "[S]\r\na=b=c\r\n"},
        {"a repeated key replaces at its place", "[S]\r\na=1\r\nb=2\r\nA=3\r\n", "[S]\r\nA=3\r\nb=2\r\n"},
        {"a repeated key with empty value removes it", "[S]\r\nPos=10,20\r\nb=2\r\nPos=\r\n", "[S]\r\nb=2\r\n"},
        {"a removed key comes back at the end", "[S]\r\na=1\r\nb=2\r\na=\r\na=3\r\n", "[S]\r\nb=2\r\na=3\r\n"},
        {"a section whose keys are all removed is none", "[S]\r\nPos=10,20\r\nPos=\r\n[T]\r\nk=v\r\n",
         "[T]\r\nk=v\r\n"},
        {"a first empty value stays", "[S]\r\nFont.Style=\r\n", "[S]\r\nFont.Style=\r\n"},
        {"comment after a blank", "[S]\r\nBPP=2 ; depth\r\n", "[S]\r\nBPP=2\r\n"},
        {"comment after a tab", "[S]\r\nBPP=2\t;depth\r\n", "[S]\r\nBPP=2\r\n"},
        {"comment after a header", "[S] ; the main window\r\nBPP=2\r\n", "[S]\r\nBPP=2\r\n"},
        {"a ; inside a value stays", "[S]\r\ncur_Path=/home/a;b/c\r\nBPP=2;depth\r\n",
         "[S]\r\ncur_Path=/home/a;b/c\r\nBPP=2;depth\r\n"},
        {"a ; inside a header name stays", "[a;b]\r\nk=v\r\n", "[a;b]\r\nk=v\r\n"},
        {"control characters trimmed at both ends", "\t[S]\x01\r\n\x02 a=1 \x1f\r\n", "[S]\r\na=1\r\n"},
        {"a comment after control bytes", "[S]\r\n\x08; note=kept?\r\n\x01\t;x=1\r\na=1\r\n", "[S]\r\na=1\r\n"},
        {"a ; after a control byte inside a value stays", "[S]\r\na=x\x01;y\r\n", "[S]\r\na=x\x01;y\r\n"},
        {"a header after control bytes", "\x08[S] ; c\r\na=1\r\n", "[S]\r\na=1\r\n"},
        {"a section named U+FEFF", "[\xEF\xBB\xBF]\r\nk=v\r\n", "[\xEF\xBB\xBF]\r\nk=v\r\n"},
        {"U+FEFF after the mark stays", "\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nk=v\r\n[T]\r\nk=w\r\n", "[T]\r\nk=w\r\n"},
        {"UTF-16 lone surrogate", Bytes("\xFF\xFE[\0S\0]\0\n\0a\0=\0\x03\xD8"), "[S]\r\na=?\r\n"},
        {"lone LF and lone CR end lines", "[S]\na=1\rb=2\r\nc=3", "[S]\r\na=1\r\nb=2\r\nc=3\r\n"},
        {"a NUL ends the text", Bytes("[S]\r\na=1\r\nb=2\0\r\nc=3\r\n"), "[S]\r\na=1\r\nb=2\r\n"},
        {"sections come out sorted without regard to case",
         "[form_palette]\r\nv=1\r\n[Form_Main]\r\nv=2\r\n[FORM_INPUT]\r\nv=3\r\n",
         "[FORM_INPUT]\r\nv=3\r\n\r\n\r\n[Form_Main]\r\nv=2\r\n\r\n\r\n[form_palette]\r\nv=1\r\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF[S]\r\nname=\xC3\xA9t\xC3\xA9\r\n",
         "[S]\r\nname=\xC3\xA9t\xC3\xA9\r\n"},
        {"UTF-8 without a mark", "[S]\r\nname=\xC3\xA9\r\n", "[S]\r\nname=\xC3\xA9\r\n"},
        {"Windows-1252 when not UTF-8", "[S]\r\nname=\xE9\x80\r\n", "[S]\r\nname=\xC3\xA9\xE2\x82\xAC\r\n"},
        {"UTF-16 little-endian", Bytes("\xFF\xFE[\0S\0]\0\n\0a\0=\0\xE9\0"), "[S]\r\na=\xC3\xA9\r\n"},
        {"UTF-16 big-endian", Bytes("\xFE\xFF\0[\0S\0]\0\n\0a\0=\0\xE9"), "[S]\r\na=\xC3\xA9\r\n"},
    };
    // The row's name goes into the failure message, and EXPECT lets the remaining rows run after a
    // mismatch.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Loaded(c.file), c.saved) << c.name;
        // What a save writes loads as the same store again.
        EXPECT_EQ(Loaded(c.saved), c.saved) << c.name;
    }
}

TEST(IniFormat, NoSectionAfterALoadAndEveryCharacterOfANameCounts)
{
    struct Case {
        const char* name;
        std::string file;
        const char* section;  // given to SetSection after the load
        const char* value;    // of key "k"; null: no such section
    };
    // U+FEFF inside the brackets is part of the name: "[U+FEFF S]" is not found as "S", nor
    // "[U+FEFF]" as the empty name. The last row looks up "éTÉ" for "Été", so case is ignored
    // beyond ASCII too.
    const std::vector<Case> cases = {
        {"empty name after U+FEFF", "[\xEF\xBB\xBF]\r\nk=v\r\n", "", nullptr},
        {"U+FEFF by its name", "[\xEF\xBB\xBF]\r\nk=v\r\n", "\xEF\xBB\xBF", "v"},
        {"U+FEFF after the mark", "\xEF\xBB\xBF[\xEF\xBB\xBF]\r\nk=v\r\n", "\xEF\xBB\xBF", "v"},
        {"U+FEFF and a plain name", "[\xEF\xBB\xBFS]\r\nk=v\r\n", "S", nullptr},
        {"empty name after a plain section", "[S]\r\nk=v\r\n", "", nullptr},
        {"non-ASCII without regard to case", "[\xC3\x89t\xC3\xA9]\r\nk=v\r\n", "\xC3\xA9T\xC3\x89", "v"},
    };
    for (const Case& c : cases) {
        TINI ini;
        ini.LoadFromText(c.file);
        // A load leaves no section current, even when the file has just one, so a reader must call
        // SetSection first.
        EXPECT_EQ(ini.Section(), nullptr) << c.name;
        ini.SetSection(c.section);
        // Leaving here also keeps the null pointer out of the string comparison below.
        if (!c.value) {
            EXPECT_EQ(ini.Section(), nullptr) << c.name;
            continue;
        }
        std::string value;
        EXPECT_TRUE(ini.ReadString("k", value)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(IniFormat, LoadingEqualsWritingEachLineInTurn)
{
    // The loader keeps an index for speed; it must end where SetSection and
    // WriteString called line by line end, but for sections left without
    // keys, which it drops.
    const std::vector<std::string> pieces = {
        "[s]", "[S]", "[t]", "[]", "a=1", "A=2", "a=", "b=x", "B=", "c=", "=9", "junk", "b=y", "C=z"};
    // The fixed seed gives the same 400 files on each run, so a failure can be repeated. The plain
    // remainder is used because the standard fixes the output of mt19937 but not that of its
    // distributions.
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        std::string file;
        TINI byHand;
        // Puts the store where a load starts: no named section, so keys before the first header
        // are skipped by the SectionName() test below.
        byHand.SetSection("");
        // 0 to 19 lines, so an empty file can come up as well.
        const int n = static_cast<int>(rng() % 20);
        for (int i = 0; i < n; ++i) {
            const std::string& line = pieces[rng() % pieces.size()];
            file += line + "\r\n";
            if (line.front() == '[') {
                // Takes off both brackets. For "[]" this is substr(1, 0), the empty name, which
                // turns off the writes until the next named header.
                byHand.SetSection(line.substr(1, line.size() - 2));
            } else if (const size_t eq = line.find('=');
                       eq != std::string::npos && eq > 0 && !byHand.SectionName().empty()) {
                // Reached with a key of at least one character under a named section: "junk" has
                // no "=", and "=9" has it at position 0. "a=" passes an empty value, which removes
                // a key already there.
                byHand.WriteString(line.substr(0, eq), line.substr(eq + 1));
            }
        }
        // The text is put together here instead of by SaveToText, because the store written by
        // hand may still hold sections without keys.
        std::string expected;
        // The loop walks its own copy of the names, so the SetSection calls in its body cannot
        // disturb it.
        for (const std::string& name : std::vector<std::string>(byHand.SectionNames())) {
            byHand.SetSection(name);
            if (byHand.Section()->empty())
                continue;
            // The line before has its own CRLF, so two more make two blank lines between sections.
            // The first section gets none.
            expected += (expected.empty() ? "[" : "\r\n\r\n[") + name + "]\r\n";
            for (const std::string& line : *byHand.Section())
                expected += line + "\r\n";
        }
        // Stops at the first file that differs and prints it.
        ASSERT_EQ(Loaded(file), expected) << file;
    }
}

TEST(IniFormat, ReadsOfTheEdgeCaseLines)
{
    TINI ini;
    // bpp2, Visible2 and Vis stand close to names read below, so a lookup that compared just the
    // start of a line would be caught.
    ini.LoadFromText("[Form_Main]\r\nBPP=2 ; depth\r\nSize = 800,600\r\nbpp2=1\r\nVisible2=True\r\nVis=True\r\n"
                     "Font.Style=italic, BOLD\r\nEmpty=\r\nFlag=true\r\nDepth=2;depth\r\n");
    EXPECT_EQ(ini.SectionName(), "");
    EXPECT_EQ(ini.Section(), nullptr);
    ini.SetSection("FORM_MAIN");
    ASSERT_NE(ini.Section(), nullptr);

    int32_t bpp = -1;
    // The comment was cut at the load together with the blank before it, so the text to convert is
    // "2".
    EXPECT_TRUE(ini.ReadInteger("BPP", bpp));
    EXPECT_EQ(bpp, 2);
    // The key in the file is "Size " with its blank, so "Size" is not found. A failed ReadList
    // leaves Values empty.
    EXPECT_FALSE(ini.ReadList("Size"));
    EXPECT_TRUE(ini.Values.empty());

    bool visible = true;
    // Neither Visible2 nor Vis answers for Visible, and the caller's default stays.
    EXPECT_FALSE(ini.ReadBool("Visible", visible));
    EXPECT_TRUE(visible);

    std::string value = "old";
    // A key with an empty value counts as found, while "Emp", the start of a key, does not.
    EXPECT_TRUE(ini.ReadString("Empty", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(ini.ReadString("Emp", value));

    bool flag = true;
    // The result says that the key was found, not what it holds: "true" in small letters is found
    // and sets the flag to false.
    EXPECT_TRUE(ini.ReadBool("Flag", flag));
    EXPECT_FALSE(flag);  // only "True" is true

    tilmo::TFontInfo font;
    ini.ReadFont(font);
    // Style names are matched without regard to case, and the blank after the comma is dropped.
    EXPECT_TRUE(font.Bold && font.Italic);
    EXPECT_FALSE(font.Strikeout || font.Underline);

    int32_t depth = 7;
    try {
        // No blank stands before this ";", so it is part of the value and the conversion throws.
        ini.ReadInteger("Depth", depth);
        FAIL() << "no conversion error";
    } catch (const plat::Error& e) {
        EXPECT_STREQ(e.what(), "'2;depth' is not a valid integer value");
    }
    // The conversion fails before anything is assigned, so the caller keeps its 7.
    EXPECT_EQ(depth, 7);
}

TEST(IniFormat, KeysMatchWithCaseButAreReplacedWithout)
{
    TINI ini;
    ini.LoadFromText("[Form_Main]\r\nfirst=1\r\nbpp=2\r\nlast=3\r\n");
    ini.SetSection("Form_Main");
    int32_t bpp = 0;
    // Reading compares the key with its case, writing does not. The write below therefore replaces
    // bpp=2 where it stands, between first and last, and brings its own spelling along.
    EXPECT_FALSE(ini.ReadInteger("BPP", bpp));
    ini.WriteInteger("BPP", 3);
    EXPECT_EQ(ini.SaveToText(), "[Form_Main]\r\nfirst=1\r\nBPP=3\r\nlast=3\r\n");
    // An empty value written over a key that holds one removes the line.
    ini.WriteString("bPP", "");
    EXPECT_EQ(ini.SaveToText(), "[Form_Main]\r\nfirst=1\r\nlast=3\r\n");
}

TEST(IniFormat, IntegersAreSignedDecimalWithinTheirRange)
{
    struct IntCase {
        const char* text;
        bool ok32, ok64;
        int64_t value;
    };
    // The rows step over each upper limit by one: 2147483647 fits both widths, 2147483648 only 64
    // bits, 9223372036854775808 neither. "007" is decimal seven, not octal. Where both flags are
    // false, value is not looked at.
    const std::vector<IntCase> cases = {
        {"0", true, true, 0},
        {"-0", true, true, 0},
        {"+5", true, true, 5},
        {"007", true, true, 7},
        {"2147483647", true, true, 2147483647},
        {"-2147483648", true, true, -2147483648LL},
        {"2147483648", false, true, 2147483648LL},
        {"-2147483649", false, true, -2147483649LL},
        {"9223372036854775807", false, true, INT64_MAX},
        {"9223372036854775808", false, false, 0},
        {"", false, false, 0},
        {"-", false, false, 0},
        {"+", false, false, 0},
        {"+-5", false, false, 0},
        {"abc", false, false, 0},
        {" 5", false, false, 0},
        {"5 ", false, false, 0},
        {"0x10", false, false, 0},
        {"$10", false, false, 0},
        {"1e3", false, false, 0},
    };
    for (const IntCase& c : cases) {
        if (c.ok32)
            EXPECT_EQ(tilmo::StrToInt(c.text), c.value) << c.text;
        else
            EXPECT_THROW(tilmo::StrToInt(c.text), plat::Error) << c.text;
        if (c.ok64)
            EXPECT_EQ(tilmo::StrToInt64(c.text), c.value) << c.text;
        else
            EXPECT_THROW(tilmo::StrToInt64(c.text), plat::Error) << c.text;
    }
    try {
        tilmo::StrToInt("abc");
    } catch (const plat::Error& e) {
        // The message quotes the text as given. That "abc" throws at all is checked by its row
        // above.
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(IniFormat, ListValues)
{
    using Items = std::vector<std::string>;
    struct SplitCase {
        const char* text;
        Items items;
    };
    // Commas and blanks both separate. "a," ends in an empty item but "a, " does not. A doubled
    // quote inside quotes stands for one, an open quote runs to the end of the text, and a closing
    // quote ends its item even with no separator after it.
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"   ", {}},
        {"10,20", {"10", "20"}},
        {"10 20", {"10", "20"}},
        {"  10 ,  20  ", {"10", "20"}},
        {"italic, BOLD", {"italic", "BOLD"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open", {"open"}},
        {"\"\"", {""}},
        {"\"x\"y", {"x", "y"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(tilmo::SplitListValue(c.text), c.items) << c.text;

    EXPECT_EQ(tilmo::JoinListValue({"Bold", "Italic"}), "Bold,Italic");
    EXPECT_EQ(tilmo::JoinListValue({}), "");
    // Blanks, commas, quotes and tabs are what a split would act on, so items holding them are
    // quoted.
    EXPECT_EQ(tilmo::JoinListValue({"a b", "c,d", "e\"f", "g\th"}), "\"a b\",\"c,d\",\"e\"\"f\",\"g\th\"");
    // {""} is the delicate one: empty text splits into no items, so a single empty item has to be
    // joined to something other than empty text.
    const std::vector<Items> roundTrips = {{""}, {"a", ""}, {"", "a"}, {"a b", "c,d", "e\"f", "", "x;y"}, {"-5", "7"}};
    for (const Items& items : roundTrips)
        EXPECT_EQ(tilmo::SplitListValue(tilmo::JoinListValue(items)), items);
}
