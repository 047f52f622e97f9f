// The settings store's operations, the three window sections, and the
// settings file on disk.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <variant>

#include "platform/Error.h"
#include "platform/TextCodec.h"
#include "tests/support/Errors.h"
#include "tests/support/TempDir.h"
#include "viewer/core/UINI.h"

using testsupport::ReadText;
using testsupport::WriteText;
using tilmo::TFileDialog;
using tilmo::TFontInfo;
using tilmo::TINI;
using tilmo::TPlacement;

namespace {

// Cuts at the first "=", as the loader does, and keeps the order of the lines, which the key order
// tests compare.
std::vector<std::string> KeysOf(const tilmo::TLines& lines)
{
    std::vector<std::string> keys;
    for (const std::string& line : lines)
        keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

// One key of a window section as the windows write and read it.
struct Key {
    enum Kind { Str, Int, Int64, Bool } kind;
    std::string name;
    std::string s{};
    int64_t i = 0;
    bool b = false;
};
// Position and font go together because one call writes both, as five keys from Pos to Font.Style.
struct Placement {
    TPlacement pos;
    TFontInfo font;
};
struct Radio {
    std::string name;
    bool checked;
};
using Item = std::variant<Key, Placement, TFileDialog, Radio>;

// Assigns by member name, so the result does not hang on the order in which TFileDialog declares
// its members.
TFileDialog Dialog(const std::string& name, const std::string& file, int filter, const std::string& dir)
{
    TFileDialog d;
    d.Name = name;
    d.FileName = file;
    d.FilterIndex = filter;
    d.InitialDir = dir;
    return d;
}

Key S(const std::string& name, const std::string& v) { return Key{Key::Str, name, v}; }
// Takes int32_t, so the cast back to 32 bits in WriteSection loses nothing.
Key I(const std::string& name, int32_t v) { return Key{Key::Int, name, {}, v}; }
Key L(const std::string& name, int64_t v) { return Key{Key::Int64, name, {}, v}; }
// The empty string and the 0 are there to reach b, the last member.
Key B(const std::string& name, bool v) { return Key{Key::Bool, name, {}, 0, v}; }

// The items are written from first to last, and the store keeps that order for new keys, so their
// order here is the key order in the file.
struct Section {
    std::string name;
    std::vector<Item> items;
};

// The three sections with values that test the format: blanks, ";", "=",
// non-ASCII text, negative and 64-bit numbers, empty values.
std::vector<Section> WindowSections()
{
    // Form_Main must stay first, because the test of the file edited by hand changes expected[0].
    // In the saved text Form_Input comes first all the same, as the store sorts its sections.
    // LastOffset is 5000000000, above the 32-bit limit of 2147483647, so it needs the 64-bit
    // calls.
    return {
        {"Form_Main",
         {Placement{{-8, -8, 1936, 1056}, {"DejaVu Sans", 9, true, false, false, true}},
          I("BPP", 3),
          Dialog("DialogSave_Input", "vram;1.png", 1, "/home/me/pictures/"),
          Dialog("DialogSave_Output", "", 2, "/home/me/a=b c/"),
          I("InputMode", 2),
          I("InputScrollPos.x", 120),
          I("InputScrollPos.y", 0),
          I("InputZoom", -3),
          S("Last_Focused", "Form_Input"),
          I("OutPos1.x", 0),
          I("OutPos1.y", 256),
          I("OutPos2.x", 1023),
          I("OutPos2.y", 511),
          I("OutputMode", 1),
          I("OutputScrollPos.x", 7),
          I("OutputScrollPos.y", 9),
          I("OutputSize", 254),
          I("OutputZoom", 3),
          I("PalPos.x", 768),
          I("PalPos.y", 480),
          I("WindowState", 2)}},
        {"Form_Input",
         {Placement{{160, 192, 808, 360}, {"Tahoma", 8, false, true, true, false}}, S("ActiveCtrls[0]", "LV_Files"),
          S("ActiveCtrls[1]", ""), S("cur_Path", "/home/me/saves;old/\xC3\xA9t\xC3\xA9/"), B("Focused", false),
          S("LastFile", "SLUS_004.34"), S("LastLoaded", "/home/me/saves;old/\xC3\xA9t\xC3\xA9/SLUS_004.34.000"),
          L("LastOffset", 5000000000LL), I("LastPage", 1), S("LastSlot", "0"), B("Visible", true),
          Dialog("DialogOpen", "", 1, "/"), Dialog("DialogSave", "preview.bmp", 2, "/tmp/"), Radio{"RBtn_Line", true},
          Radio{"RBtn_Window", false}}},
        {"Form_Palette",
         {Placement{{320, 240, 134, 150}, {"Tahoma", 8, false, false, false, false}}, B("Focused", true),
          B("Visible", false), Dialog("DialogSave", "x.pal", 6, "/home/me/")}},
    };
}

void WriteSection(TINI& ini, const Section& s)
{
    // The write calls take no section name and go to the current section, so this must come first.
    ini.SetSection(s.name);
    for (const Item& item : s.items) {
        // get_if gives null when the variant holds another type, so exactly one of the four
        // branches runs for an item.
        if (const auto* k = std::get_if<Key>(&item)) {
            switch (k->kind) {
            case Key::Str: ini.WriteString(k->name, k->s); break;
            case Key::Int: ini.WriteInteger(k->name, static_cast<int32_t>(k->i)); break;
            case Key::Int64: ini.WriteInt64(k->name, k->i); break;
            case Key::Bool: ini.WriteBool(k->name, k->b); break;
            }
        } else if (const auto* p = std::get_if<Placement>(&item)) {
            ini.WritePlacement(p->pos, p->font);
        } else if (const auto* d = std::get_if<TFileDialog>(&item)) {
            // The dialog's Name is the start of its three keys, as in DialogOpen.FileName.
            ini.WriteDialog(*d);
        } else if (const auto* r = std::get_if<Radio>(&item)) {
            ini.WriteRadio(r->name, r->checked);
        }
    }
}

// Reads a section back into defaults that differ from every written value.
void ExpectSectionReadsBack(TINI& ini, const Section& s)
{
    // Needed after a load, which leaves no section current, and again for each further section.
    ini.SetSection(s.name);
    for (const Item& item : s.items) {
        if (const auto* k = std::get_if<Key>(&item)) {
            switch (k->kind) {
            case Key::Str: {
                // Starting from other text shows that an empty stored value is really delivered
                // and not just left over.
                std::string v = "default";
                EXPECT_TRUE(ini.ReadString(k->name, v)) << k->name;
                EXPECT_EQ(v, k->s) << k->name;
                break;
            }
            case Key::Int: {
                // None of the 32-bit values above is INT32_MIN, so a read that assigns nothing is
                // noticed.
                int32_t v = INT32_MIN;
                EXPECT_TRUE(ini.ReadInteger(k->name, v)) << k->name;
                EXPECT_EQ(v, k->i) << k->name;
                break;
            }
            case Key::Int64: {
                int64_t v = -1;
                EXPECT_TRUE(ini.ReadInt64(k->name, v)) << k->name;
                EXPECT_EQ(v, k->i) << k->name;
                break;
            }
            case Key::Bool: {
                bool v = !k->b;
                EXPECT_TRUE(ini.ReadBool(k->name, v)) << k->name;
                EXPECT_EQ(v, k->b) << k->name;
                break;
            }
            }
        } else if (const auto* p = std::get_if<Placement>(&item)) {
            TPlacement pos{1, 2, 3, 4};
            // Each style flag starts as the opposite of the one written, so the read has to set
            // some and clear others.
            TFontInfo font{"Other", 20, !p->font.Bold, !p->font.Italic, !p->font.Strikeout, !p->font.Underline};
            ini.ReadPlacement(pos, font);
            EXPECT_EQ(pos, p->pos) << s.name;
            EXPECT_EQ(font, p->font) << s.name;
        } else if (const auto* d = std::get_if<TFileDialog>(&item)) {
            // Name is kept, since it selects the keys to read; the other three members start from
            // values that no dialog above has.
            TFileDialog back = Dialog(d->Name, "default", 99, "/default/");
            ini.ReadDialog(back);
            EXPECT_EQ(back.FileName, d->FileName) << d->Name;
            EXPECT_EQ(back.FilterIndex, d->FilterIndex) << d->Name;
            EXPECT_EQ(back.InitialDir, d->InitialDir) << d->Name;
        } else if (const auto* r = std::get_if<Radio>(&item)) {
            // Starts unchecked because ReadRadio can turn a button on but does not turn one off.
            // Started from true, RBtn_Window would stay checked although False was written for it.
            bool checked = false;
            ini.ReadRadio(r->name, checked);
            EXPECT_EQ(checked, r->checked) << r->name;
        }
    }
}

void WriteAllWindows(TINI& ini)
{
    // Without this, keys from an earlier load, such as UnknownKey in a file edited by hand, would
    // stay in the store, and replaced keys would keep their old places instead of the order in
    // WindowSections.
    ini.Clear();
    for (const Section& s : WindowSections())
        WriteSection(ini, s);
}

class IniFile : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so every test has its own TempDir object
    // and they can share file names such as Tilmo.ini.
    testsupport::TempDir dir_{"ini"};
};

}  // namespace

TEST(IniStore, SectionsAreFoundAndOrderedWithoutRegardToCase)
{
    TINI ini;
    ini.SetSection("Form_Palette");
    // SetSection alone just notes the name. The section comes into being with the first write to
    // it.
    EXPECT_EQ(ini.Section(), nullptr);
    std::string v = "x";
    // With no such section the read fails and also empties the variable, unlike ReadBool and
    // ReadInteger, which leave theirs alone on a missing key. A caller with a default has to look
    // at the result.
    EXPECT_FALSE(ini.ReadString("Visible", v));
    EXPECT_EQ(v, "");
    ini.WriteBool("Visible", true);
    ini.SetSection("Form_Main");
    ini.WriteInteger("BPP", 1);
    ini.SetSection("form_input");
    ini.WriteInteger("LastPage", 0);
    // Finds the section made as Form_Main. The spelling of the first write stays, as the names and
    // the saved text below show.
    ini.SetSection("FORM_MAIN");
    ini.WriteInteger("InputMode", 2);
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"form_input", "Form_Main", "Form_Palette"}));
    EXPECT_EQ(ini.SaveToText(), "[form_input]\r\nLastPage=0\r\n\r\n\r\n[Form_Main]\r\nBPP=1\r\nInputMode=2\r\n"
                                "\r\n\r\n[Form_Palette]\r\nVisible=True\r\n");
}

TEST(IniStore, ClearKeepsTheSectionNameForTheNextWrite)
{
    TINI ini;
    ini.SetSection("Form_Main");
    ini.WriteInteger("BPP", 1);
    // The sections go but the current name stays, unlike after a load, which empties it. So the
    // write below makes Form_Main anew without another SetSection.
    ini.Clear();
    EXPECT_EQ(ini.SectionName(), "Form_Main");
    EXPECT_EQ(ini.Section(), nullptr);
    EXPECT_EQ(ini.SaveToText(), "");
    ini.WriteInteger("BPP", 2);
    EXPECT_EQ(ini.SaveToText(), "[Form_Main]\r\nBPP=2\r\n");
}

TEST(IniStore, WindowSectionsAreWrittenInTheirKeyOrder)
{
    TINI ini;
    WriteAllWindows(ini);
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Form_Input", "Form_Main", "Form_Palette"}));
    const std::vector<std::string> placement = {"Pos", "Size", "Font.Name", "Font.Size", "Font.Style"};
    // Takes the list by value, so the five placement keys are put in front of its own copy.
    auto with = [&](std::vector<std::string> rest) {
        rest.insert(rest.begin(), placement.begin(), placement.end());
        return rest;
    };
    ini.SetSection("Form_Main");
    // Keys stand in the order of their first writing and are not sorted, unlike sections. For a
    // dialog that is FileName, FilterIndex, InitialDir.
    EXPECT_EQ(KeysOf(*ini.Section()), with({"BPP",
                                            "DialogSave_Input.FileName",
                                            "DialogSave_Input.FilterIndex",
                                            "DialogSave_Input.InitialDir",
                                            "DialogSave_Output.FileName",
                                            "DialogSave_Output.FilterIndex",
                                            "DialogSave_Output.InitialDir",
                                            "InputMode",
                                            "InputScrollPos.x",
                                            "InputScrollPos.y",
                                            "InputZoom",
                                            "Last_Focused",
                                            "OutPos1.x",
                                            "OutPos1.y",
                                            "OutPos2.x",
                                            "OutPos2.y",
                                            "OutputMode",
                                            "OutputScrollPos.x",
                                            "OutputScrollPos.y",
                                            "OutputSize",
                                            "OutputZoom",
                                            "PalPos.x",
                                            "PalPos.y",
                                            "WindowState"}));
    ini.SetSection("Form_Input");
    EXPECT_EQ(KeysOf(*ini.Section()),
              with({"ActiveCtrls[0]", "ActiveCtrls[1]", "cur_Path", "Focused", "LastFile", "LastLoaded", "LastOffset",
                    "LastPage", "LastSlot", "Visible", "DialogOpen.FileName", "DialogOpen.FilterIndex",
                    "DialogOpen.InitialDir", "DialogSave.FileName", "DialogSave.FilterIndex", "DialogSave.InitialDir",
                    "RBtn_Line.Checked", "RBtn_Window.Checked"}));
    ini.SetSection("Form_Palette");
    EXPECT_EQ(KeysOf(*ini.Section()),
              with({"Focused", "Visible", "DialogSave.FileName", "DialogSave.FilterIndex", "DialogSave.InitialDir"}));

    const std::string text = ini.SaveToText();
    // The style flags stand in the order bold, italic, strikeout, underline, so {false, true,
    // true, false} gives "Italic,Strikeout" and Form_Main's {true, false, false, true} gives
    // "Bold,Underline".
    EXPECT_TRUE(text.starts_with("[Form_Input]\r\nPos=160,192\r\nSize=808,360\r\nFont.Name=Tahoma\r\nFont.Size=8\r\n"
                                 "Font.Style=Italic,Strikeout\r\n"));
    // Three CRLFs in a row: one ends the last key of Form_Input and two make the blank lines
    // between sections.
    EXPECT_NE(text.find("\r\nRBtn_Window.Checked=False\r\n\r\n\r\n[Form_Main]\r\nPos=-8,-8\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nFont.Name=DejaVu Sans\r\nFont.Size=9\r\nFont.Style=Bold,Underline\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nLastOffset=5000000000\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nWindowState=2\r\n\r\n\r\n[Form_Palette]\r\n"), std::string::npos);
    // A font without styles still gets its line, with nothing after the "=".
    EXPECT_NE(text.find("[Form_Palette]\r\nPos=320,240\r\nSize=134,150\r\nFont.Name=Tahoma\r\nFont.Size=8\r\n"
                        "Font.Style=\r\nFocused=True\r\n"),
              std::string::npos);
    // The last section ends with the CRLF of its last key; the blank lines come between sections
    // and not after them.
    EXPECT_TRUE(text.ends_with("DialogSave.InitialDir=/home/me/\r\n"));
    // No byte-order mark is written, although cur_Path holds non-ASCII text.
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
}

TEST_F(IniFile, EveryWindowSectionSurvivesASaveAndALoad)
{
    TINI ini;
    WriteAllWindows(ini);
    const std::string path = dir_.File("Tilmo.ini");
    ini.SaveToFile(path);
    // The file holds just the bytes of SaveToText, with no conversion of line ends on the way.
    EXPECT_EQ(ReadText(path), ini.SaveToText());

    TINI back;
    // Nothing below means anything if the load fails, so this one is an ASSERT.
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.SectionName(), "");
    for (const Section& s : WindowSections())
        ExpectSectionReadsBack(back, s);
    // Beyond the values, the order of sections and keys is the same too.
    EXPECT_EQ(back.SaveToText(), ini.SaveToText());

    // The one 64-bit key is out of range for a 32-bit read.
    back.SetSection("Form_Input");
    int32_t offset = 5;
    // 5000000000 does not fit 32 bits, so the read throws instead of cutting it down, and it does
    // so before assigning: offset stays 5.
    EXPECT_THROW(back.ReadInteger("LastOffset", offset), plat::Error);
    EXPECT_EQ(offset, 5);
}

TEST_F(IniFile, AFileEditedByHandOrByTheProfileFunctionsReadsTheSame)
{
    TINI ini;
    WriteAllWindows(ini);
    std::string text = ini.SaveToText();
    auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        // Inside a lambda a failed ASSERT leaves the lambda alone: the failure is recorded, the
        // text stays unchanged and the test goes on. It also needs the lambda to return void.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // What the format allows others to do to the file: comments at the
    // start of a line or after a blank or tab, blank lines, other keys and
    // sections, LF endings, and Tinctor's six keys rewritten.
    text = "; Tilmo settings\r\n\r\n" + text;
    // One header line becomes four: the header with a comment, a comment after a tab, a blank
    // line, and a foreign key that ends in a lone LF.
    replace("[Form_Main]\r\n", "[Form_Main] ; the viewer\r\n\t; placement follows\r\n\r\nUnknownKey=1\n");
    replace("PalPos.x=768\r\n", "PalPos.x=512\r\n");
    // The blank and ";" start a comment, so the value read back is 300.
    replace("OutPos2.y=511\r\n", "OutPos2.y=300 ; from the grabber\r\n");
    // Adds a whole foreign section before Form_Palette, which then has a header ending in LF and a
    // comment line that begins with blanks.
    replace("[Form_Palette]\r\n", "[Tinctor]\r\nRows=3\r\n\r\n[Form_Palette]\n   ;\n");
    const std::string path = dir_.File("Tilmo.ini");
    WriteText(path, text);

    TINI back;
    ASSERT_TRUE(back.LoadFromFile(path));
    std::vector<Section> expected = WindowSections();
    // expected[0] is Form_Main, the section that holds both changed keys.
    for (Item& item : expected[0].items)
        if (auto* k = std::get_if<Key>(&item)) {
            if (k->name == "PalPos.x")
                k->i = 512;
            if (k->name == "OutPos2.y")
                k->i = 300;
        }
    for (const Section& s : expected)
        ExpectSectionReadsBack(back, s);
    back.SetSection("Form_Main");
    std::string unknown;
    // A key that no window knows is still loaded and can be read. It goes when WriteAllWindows
    // clears the store below.
    EXPECT_TRUE(back.ReadString("UnknownKey", unknown));
    EXPECT_EQ(unknown, "1");

    // The next close drops what no window writes.
    WriteAllWindows(back);
    back.SaveToFile(path);
    EXPECT_EQ(ReadText(path), ini.SaveToText());
}

TEST_F(IniFile, AMissingOrUnreadableFileLeavesTheStoreAsItWas)
{
    TINI ini;
    ini.SetSection("Form_Main");
    ini.WriteInteger("BPP", 1);
    EXPECT_FALSE(ini.LoadFromFile(dir_.File("missing.ini")));
    // A folder can exist and still not be read as a file, so this fails in the same way as a
    // missing one.
    EXPECT_FALSE(ini.LoadFromFile(dir_.Path().string()));
    // The sections outlive a failed load but the current name does not, so SetSection is needed
    // before the next read or write.
    EXPECT_EQ(ini.SectionName(), "");
    EXPECT_EQ(ini.SaveToText(), "[Form_Main]\r\nBPP=1\r\n");

    WriteText(dir_.File("empty.ini"), "");
    // An empty file is a successful load: it replaces the store's contents with nothing, where a
    // failed load keeps them.
    EXPECT_TRUE(ini.LoadFromFile(dir_.File("empty.ini")));
    EXPECT_EQ(ini.SaveToText(), "");
}

TEST_F(IniFile, SavingReplacesTheWholeFileOrLeavesTheOldOne)
{
    const std::string path = dir_.File("Tilmo.ini");
    // Far longer than the 20 bytes saved below. Were the file written over without being cut, 9980
    // of these would be left at its end.
    WriteText(path, std::string(10000, 'x'));
    TINI ini;
    ini.SetSection("Form_Main");
    ini.WriteInteger("BPP", 1);
    ini.SaveToFile(path);
    EXPECT_EQ(ReadText(path), "[Form_Main]\r\nBPP=1\r\n");

    TINI empty;
    // A store without sections still writes: the old text must go, not stay because there is
    // nothing to save.
    empty.SaveToFile(path);
    EXPECT_EQ(ReadText(path), "");

    // The new file cannot be made: the first form of the message, the file
    // named once.
    const std::string missing = dir_.File("no such folder/Tilmo.ini");
    EXPECT_EQ(testsupport::ErrorOf([&] { ini.SaveToFile(missing); }),
              "Cannot create file \"" + missing + "\". No such file or directory");
    const std::string readOnly = dir_.File("ro.ini");
    WriteText(readOnly, "[Form_Main]\r\n");
    ::chmod(readOnly.c_str(), 0444);
    // On POSIX systems a rename over a file asks for write permission on the folder, not on the
    // file. If saving puts a new file in place of the old one, the refusal has to come from
    // looking at the target itself.
    EXPECT_EQ(testsupport::ErrorOf([&] { ini.SaveToFile(readOnly); }),
              "Cannot create file \"" + readOnly + "\". Permission denied");
    EXPECT_EQ(ReadText(readOnly), "[Form_Main]\r\n");

    // A target that is no file (here a folder) is refused before anything
    // is made: it stays and no temporary file is left behind.
    const std::string folder = dir_.File("busy.ini");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    // Something inside the folder lets the test see that its contents stay too.
    WriteText(folder + "/inside", "keep");
    EXPECT_EQ(testsupport::ErrorOf([&] { ini.SaveToFile(folder); }),
              "Cannot create file \"" + folder + "\". Is a directory");
    EXPECT_EQ(ReadText(folder + "/inside"), "keep");
    // Lists the whole directory after all the saves, failed ones included, so a leftover temporary
    // file from any of them would show, as would a newly made "no such folder".
    EXPECT_EQ(dir_.Names(), (std::set<std::string>{"Tilmo.ini", "busy.ini", "ro.ini"}));
}

// Every text value comes back from Tilmo.ini as it was written, or as an
// empty value when the file cannot hold it; a value never makes up keys,
// nor spoils the lines around it. Written over a key already present too:
// it stays, empty.
TEST_F(IniFile, ValuesReadBackAsWrittenOrEmpty)
{
    struct Case {
        const char* what;
        std::string value;
        std::string back;
    };
    const std::string inside = "/data/Caf\xC3\xA9 au lait/\xC3\xA9t\xC3\xA9 x";
    // A value with a trailing blank is stored empty, because the loader trims line ends and would
    // hand back a different path. A leading blank stands after the "=", inside the line, and
    // survives. The NUL row gives its length, 9, since the literal would otherwise end at the NUL.
    // The literal with code 1 is split because "c" is a hex digit and would join the escape.
    const std::vector<Case> cases = {
        {"a CR", "/data/a\rb", ""},
        {"a LF", "/data/a\n[Form_Main]\nOutPos1.x=700", ""},
        {"a NUL", std::string("/data/a\0b", 9), ""},
        {"a trailing blank", "/data/a ", ""},
        {"a trailing tab", "/data/a\t", ""},
        {"not UTF-8", "/home/me/\xE9t\xE9/", ""},
        {"the slot caption", " ePSXe 0", " ePSXe 0"},
        {"a leading blank", " /data/a", " /data/a"},
        {"a tab and a byte of code 1 inside",
         "a\tb\x01"
         "c",
         "a\tb\x01"
         "c"},
        {"blanks and non-ASCII letters inside", inside, inside},
        {"a ; inside", "a;b", "a;b"},
        {"a ; after a blank", "a ;b", "a"},
    };
    const std::string path = dir_.File("Tilmo.ini");
    // The second pass writes each value over "old", where a plain empty value would remove the
    // key.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "over present keys" : "new keys");
        TINI ini;
        ini.SetSection("Form_Main");
        // The LF row holds text that would set this very key to 700 if its line breaks reached the
        // file.
        ini.WriteInteger("OutPos1.x", 5);
        ini.SetSection("Form_Input");
        std::vector<std::string> keys;
        for (size_t i = 0; i < cases.size(); ++i) {
            // The number in the key is the row's index, which ties keys[i] to cases[i] when
            // reading back.
            keys.push_back("Key" + std::to_string(i));
            if (present)
                ini.WriteString(keys.back(), "old");
            // A value the file cannot hold leaves its key present and empty in both passes. That
            // differs from WriteString with "", which takes a present key away.
            ini.WriteString(keys.back(), cases[i].value);
        }
        ini.SaveToFile(path);
        // A single stray \xE9 would make the whole file invalid as UTF-8. The loader would then
        // take it for Windows-1252 and spoil the accented letters of the other rows.
        EXPECT_TRUE(plat::IsValidUtf8(ReadText(path)));

        TINI back;
        ASSERT_TRUE(back.LoadFromFile(path));
        // No value may bring a section of its own into the file.
        EXPECT_EQ(back.SectionNames(), (std::vector<std::string>{"Form_Input", "Form_Main"}));
        back.SetSection("Form_Input");
        ASSERT_NE(back.Section(), nullptr);
        // Comparing the full list in order shows that no key is lost, added or moved.
        EXPECT_EQ(KeysOf(*back.Section()), keys);
        for (size_t i = 0; i < cases.size(); ++i) {
            std::string value = "default";
            EXPECT_TRUE(back.ReadString(keys[i], value)) << cases[i].what;
            EXPECT_EQ(value, cases[i].back) << cases[i].what;
        }
        back.SetSection("Form_Main");
        // Together with the 5 read below, this shows that the LF row changed nothing in its
        // neighbour section.
        EXPECT_EQ(KeysOf(*back.Section()), std::vector<std::string>{"OutPos1.x"});
        int32_t x = 0;
        EXPECT_TRUE(back.ReadInteger("OutPos1.x", x));
        EXPECT_EQ(x, 5);
    }
}

TEST(IniStore, PlacementReadStopsAtTheFirstBadValue)
{
    struct Case {
        const char* lines;
        const char* error;
        TPlacement placement;
        TFontInfo font;
    };
    // What the caller holds before the read. Members that a row's lines do not reach must come
    // back with these values.
    const TPlacement designed{1, 2, 3, 4};
    const TFontInfo designedFont{"Tahoma", 8, true, false, false, false};
    // Values are assigned one at a time, so those before the bad one stay. "Pos=10" sets Left to
    // 10 and then fails on item 1. "Size=7,x" comes after a good Pos, sets Width to 7 and keeps
    // Height at 4. A third number in Size is ignored, and so is an unknown style name. The last
    // row has no Font.Style, and the designed bold is cleared all the same, while the missing
    // Font.Size keeps 8.
    const std::vector<Case> cases = {
        {"Pos=10", "List index out of bounds (1)", {10, 2, 3, 4}, designedFont},
        {"Pos=", "List index out of bounds (0)", designed, designedFont},
        {"Pos=a,5", "'a' is not a valid integer value", designed, designedFont},
        {"Pos=5,6\r\nSize=7,x", "'x' is not a valid integer value", {5, 6, 7, 4}, designedFont},
        {"Size=800 600\r\nFont.Name=Mono\r\nFont.Size=big",
         "'big' is not a valid integer value",
         {1, 2, 800, 600},
         {"Mono", 8, true, false, false, false}},
        {"Size=800,600,1\r\nFont.Size=-11\r\nFont.Style=underline,strikeout,nonsense",
         nullptr,
         {1, 2, 800, 600},
         {"Tahoma", -11, false, false, true, true}},
        {"Font.Name=", nullptr, designed, {"", 8, false, false, false, false}},
    };
    for (const Case& c : cases) {
        TINI ini;
        ini.LoadFromText(std::string("[W]\r\n") + c.lines + "\r\n");
        ini.SetSection("W");
        TPlacement p = designed;
        TFontInfo f = designedFont;
        // A null error means that the read must go through.
        if (c.error) {
            try {
                ini.ReadPlacement(p, f);
                // ADD_FAILURE does not leave the test, so the two comparisons below still run for
                // this row.
                ADD_FAILURE() << c.lines;
            } catch (const plat::Error& e) {
                EXPECT_STREQ(e.what(), c.error) << c.lines;
            }
        } else {
            ini.ReadPlacement(p, f);
        }
        // Checked after a throw as well, since the members set before it are part of the expected
        // result.
        EXPECT_EQ(p, c.placement) << c.lines;
        EXPECT_EQ(f, c.font) << c.lines;
    }
}

TEST(IniStore, DialogAndRadioKeys)
{
    TINI ini;
    ini.LoadFromText("[W]\r\nD.FileName=a.png\r\nD.InitialDir=/x/\r\nD.FilterIndex=two\r\nOn.Checked=True\r\n"
                     "Off.Checked=False\r\nOdd.Checked=TRUE\r\n");
    ini.SetSection("W");
    TFileDialog d = Dialog("D", "", 1, "/");
    // FilterIndex cannot be converted, yet FileName and InitialDir have arrived. The number is
    // thus read last, although WriteDialog puts it between the two.
    EXPECT_THROW(ini.ReadDialog(d), plat::Error);
    EXPECT_EQ(d.FileName, "a.png");
    EXPECT_EQ(d.InitialDir, "/x/");
    EXPECT_EQ(d.FilterIndex, 1);

    TFileDialog absent = Dialog("Other", "keep", 3, "/keep/");
    // No key starts with "Other.", so the dialog keeps what it had.
    ini.ReadDialog(absent);
    EXPECT_EQ(absent.FileName, "keep");
    EXPECT_EQ(absent.FilterIndex, 3);

    // Each button is tried from both states where that matters. Only "True", in just this case,
    // changes anything, and only to checked: False, TRUE and a missing key leave the button as it
    // was.
    for (const auto& [name, before, after] :
         std::vector<std::tuple<std::string, bool, bool>>{{"On", false, true},
                                                          {"Off", true, true},
                                                          {"Off", false, false},
                                                          {"Odd", false, false},
                                                          {"Missing", true, true},
                                                          {"Missing", false, false}}) {
        bool checked = before;
        ini.ReadRadio(name, checked);
        EXPECT_EQ(checked, after) << name << before;
    }
}

TEST(IniStore, PlacementIsBroughtOntoTheScreens)
{
    // Side by side: the second screen covers 1920 to 3200 across and is 56 lower in height than
    // the first.
    const std::vector<TPlacement> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        TPlacement in, out;
    };
    // A window off every screen goes to the bottom right of the first: 1920 - 800 = 1120 and 1080
    // - 600 = 480. At Left -790 just 10 columns would show, so it moves to 0, while 1900 leaves 20
    // columns on the first screen and 780 on the second and stays. In the last row Left + Width is
    // 4294967284, beyond 32 bits, so edges need wider arithmetic.
    const std::vector<Case> cases = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},     // on a screen
        {{1800, 100, 800, 600}, {1800, 100, 800, 600}},   // across both
        {{2000, 100, 800, 600}, {2000, 100, 800, 600}},   // on the second
        {{1900, 100, 800, 600}, {1900, 100, 800, 600}},   // mostly on the second
        {{-790, 100, 800, 600}, {0, 100, 800, 600}},      // a sliver left of the first
        {{5000, 5000, 800, 600}, {1120, 480, 800, 600}},  // off every screen
        {{100, -500, 800, 600}, {100, 0, 800, 600}},      // top edge above the screens
        {{0, 0, 10000, 10000}, {0, 0, 1920, 1080}},       // larger than the screen
        {{2000, 10, 3000, 3000}, {1920, 0, 1280, 1024}},  // larger than the second screen
        {{INT_MAX - 10, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        const TPlacement got = tilmo::FitPlacement(c.in, screens);
        EXPECT_EQ(got, c.out) << c.in.Left << "," << c.in.Top << " " << c.in.Width << "x" << c.in.Height << " -> "
                              << got.Left << "," << got.Top << " " << got.Width << "x" << got.Height;
    }
    // With no screens known there is nothing to fit to, and the placement comes back unchanged.
    EXPECT_EQ(tilmo::FitPlacement({5000, 5000, 800, 600}, {}), (TPlacement{5000, 5000, 800, 600}));
}

TEST(IniStore, TheGlobalStoreExistsEmpty)
{
    // The tests above work on stores of their own. A test that wrote to this shared one could make
    // the check depend on the order in which tests run.
    EXPECT_EQ(tilmo::INI.SectionName(), "");
    EXPECT_EQ(tilmo::INI.SaveToText(), "");
}
