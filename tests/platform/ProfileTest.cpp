// The profile functions over Tilmo.ini: finding a key, rewriting only its
// line, the file rules, the integer conversion, and a round trip through
// Tilmo's own settings store.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Profile.h"
#include "viewer/core/UINI.h"

namespace {

struct LookupCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(ProfileLookupTest, FindsKeysAsTheProfileReaderDoes)
{
    const LookupCase cases[] = {
        {"plain", "[Form_Main]\r\nPalPos.x=16\r\n", "Form_Main", "PalPos.x", "16"},
        {"key any case", "[Form_Main]\r\npalpos.X=16\r\n", "Form_Main", "PalPos.x", "16"},
        {"section any case, blanks", "  [ FORM_MAIN ] trailing\nPalPos.x=1\n", "Form_Main", "PalPos.x", "1"},
        {"blanks around key and value", "[s]\n\t k \t=  v v \t\n", "s", "k", "v v"},
        {"double quotes removed", "[s]\nk=\"a b\"\n", "s", "k", "a b"},
        {"single quotes removed", "[s]\nk='a'\n", "s", "k", "a"},
        {"unmatched quote kept", "[s]\nk=\"a\n", "s", "k", "\"a"},
        {"empty value", "[s]\nk=\n", "s", "k", ""},
        {"first of two wins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        {"repeated section continues", "[s]\na=1\n[t]\nk=9\n[S]\nk=2\n", "s", "k", "2"},
        {"other section only", "[t]\nk=1\n", "s", "k", std::nullopt},
        {"before any header", "k=1\n[s]\n", "s", "k", std::nullopt},
        {"comment line", "[s]\n;k=1\n", "s", "k", std::nullopt},
        {"inline semicolon stays", "[s]\nk=a;b\n", "s", "k", "a;b"},
        {"no equals sign", "[s]\nk\n", "s", "k", std::nullopt},
        {"longer key", "[s]\nkk=1\n", "s", "k", std::nullopt},
        {"lone CR line ends", "[s]\rx=0\rk=5\r", "s", "k", "5"},
        {"UTF-8 mark", "\xEF\xBB\xBF[s]\r\nk=3\r\n", "s", "k", "3"},
        {"header without bracket", "[s\nk=4\n", "s", "k", "4"},
        {"empty file", "", "s", "k", std::nullopt},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(plat::ProfileLookup(c.content, c.section, c.key), c.expected) << c.name;
}

struct ReplaceCase {
    const char* name;
    const char* before;
    const char* after;
};

TEST(ProfileReplaceTest, ChangesOnlyTheKeyLine)
{
    const ReplaceCase cases[] = {
        {"in place", "[A]\r\nk=1\r\n\r\n\r\n[Form_Main]\r\nBPP=2\r\npalpos.x = 7 \r\nZ=1\r\n",
         "[A]\r\nk=1\r\n\r\n\r\n[Form_Main]\r\nBPP=2\r\nPalPos.x=42\r\nZ=1\r\n"},
        {"LF file keeps LF", "[Form_Main]\nPalPos.x=1\nx=2\n", "[Form_Main]\nPalPos.x=42\nx=2\n"},
        {"last line without end", "[Form_Main]\nPalPos.x=1", "[Form_Main]\nPalPos.x=42"},
        {"added after the section's last key", "[Form_Main]\r\nBPP=2\r\n\r\n\r\n[Form_Palette]\r\nx=1\r\n",
         "[Form_Main]\r\nBPP=2\r\nPalPos.x=42\r\n\r\n\r\n[Form_Palette]\r\nx=1\r\n"},
        {"added under a bare header", "[Form_Main]\n[B]\n", "[Form_Main]\nPalPos.x=42\n[B]\n"},
        {"added to a last line without end", "[Form_Main]\r\nBPP=2", "[Form_Main]\r\nBPP=2\r\nPalPos.x=42"},
        {"section added at the end", "[A]\r\nk=1\r\n", "[A]\r\nk=1\r\n[Form_Main]\r\nPalPos.x=42\r\n"},
        {"section added after a line without end", "[A]\nk=1", "[A]\nk=1\r\n[Form_Main]\r\nPalPos.x=42\r\n"},
        {"new file", "", "[Form_Main]\r\nPalPos.x=42\r\n"},
        {"UTF-8 mark kept", "\xEF\xBB\xBF[Form_Main]\r\nPalPos.x=1\r\n", "\xEF\xBB\xBF[Form_Main]\r\nPalPos.x=42\r\n"},
        {"comment kept", "[Form_Main]\r\n;PalPos.x=1\r\n", "[Form_Main]\r\nPalPos.x=42\r\n;PalPos.x=1\r\n"},
        {"Windows-1252 bytes kept", "[Form_Main]\r\nName=Caf\xE9\r\nPalPos.x=1\r\n",
         "[Form_Main]\r\nName=Caf\xE9\r\nPalPos.x=42\r\n"},
    };
    for (const ReplaceCase& c : cases)
        EXPECT_EQ(plat::ProfileReplace(c.before, "Form_Main", "PalPos.x", "42"), c.after) << c.name;
}

TEST(ProfileReplaceTest, Utf16FilesStayUtf16)
{
    auto utf16le = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) {
            out.push_back(c);
            out.push_back('\0');
        }
        return out;
    };
    const std::string before = utf16le("[Form_Main]\r\nPalPos.x=1\r\nZ=2\r\n");
    EXPECT_EQ(plat::ProfileLookup(before, "Form_Main", "Z"), "2");
    EXPECT_EQ(plat::ProfileReplace(before, "Form_Main", "PalPos.x", "42"), utf16le("[Form_Main]\r\nPalPos.x=42\r\nZ=2\r\n"));
}

TEST(ProfileReplaceTest, EveryPrefixTakesTheWriteAndReadsItBack)
{
    const std::string file = "\xEF\xBB\xBF[Form_Input]\r\nPath=/x;y/\r\n\r\n\r\n[ form_main ]\rBPP=1\nPalPos.x = \"3\"\r\n"
                             "[]\r\n=5\r\n;c\r\n[Form_Main]\r\nOutPos1.x=0\r\n\xFF\xFE\x00";
    for (size_t n = 0; n <= file.size(); ++n) {
        const std::string prefix = file.substr(0, n);
        const std::string after = plat::ProfileReplace(prefix, "Form_Main", "PalPos.x", "42");
        EXPECT_EQ(plat::ProfileLookup(after, "Form_Main", "PalPos.x"), "42") << n;
        // What stood before the changed line is untouched.
        const size_t changed = after.find("PalPos.x=42");
        ASSERT_NE(changed, std::string::npos) << n;
        EXPECT_EQ(after.substr(0, std::min(changed, prefix.size())), prefix.substr(0, std::min(changed, prefix.size()))) << n;
    }
}

class ProfileFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    std::string Ini() const { return dir_.filePath("Tilmo.ini").toStdString(); }
    std::string Read() const
    {
        std::ifstream in(Ini(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    void Write(const std::string& bytes) const { std::ofstream(Ini(), std::ios::binary) << bytes; }
};

TEST_F(ProfileFileTest, ReadsWithDefaultsAndRoom)
{
    EXPECT_EQ(plat::ReadProfileString("Form_Main", "k", "dflt", Ini()), "dflt");
    Write("[Form_Main]\r\nk=" + std::string(3000, '7') + "\r\n");
    EXPECT_EQ(plat::ReadProfileString("Form_Main", "k", "", Ini()), std::string(2047, '7'));
    EXPECT_EQ(plat::ReadProfileString("Form_Main", "k", "", Ini(), 4), "777");
    EXPECT_EQ(plat::ReadProfileString("Form_Main", "other", "d", Ini()), "d");
}

TEST_F(ProfileFileTest, WritesMakeTheFileAndRefuseWhatTheSystemWould)
{
    ASSERT_TRUE(plat::WriteProfileString("Form_Main", "PalPos.x", "1", Ini()));
    ASSERT_TRUE(plat::WriteProfileString("Form_Main", "PalPos.y", "2", Ini()));
    EXPECT_EQ(Read(), "[Form_Main]\r\nPalPos.x=1\r\nPalPos.y=2\r\n");

    std::string error;
    EXPECT_FALSE(plat::WriteProfileString("Form_Main", "k", "1", dir_.filePath("no/Tilmo.ini").toStdString(), &error));
    EXPECT_FALSE(error.empty());
    // A folder in the file's place.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ini"));
    EXPECT_FALSE(plat::WriteProfileString("Form_Main", "k", "1", dir_.filePath("folder.ini").toStdString()));

    ::chmod(Ini().c_str(), 0444);
    if (::geteuid() != 0) {
        EXPECT_FALSE(plat::WriteProfileString("Form_Main", "PalPos.x", "9", Ini()));
        EXPECT_EQ(Read(), "[Form_Main]\r\nPalPos.x=1\r\nPalPos.y=2\r\n");
    }
    ::chmod(Ini().c_str(), 0644);
}

TEST_F(ProfileFileTest, RoundTripWithTilmosStore)
{
    // The file as Tilmo writes it at a normal close.
    tilmo::TINI store;
    store.SetSection("Form_Main");
    store.WriteList("Pos");
    store.WriteString("Font.Name", "MS Sans Serif");
    store.WriteInteger("BPP", 1);
    store.WriteString("DialogSave_Input.InitialDir", "/home/u/with blank/");
    store.WriteInteger("OutPos1.x", 0);
    store.WriteInteger("OutPos1.y", 0);
    store.WriteInteger("OutPos2.x", 255);
    store.WriteInteger("OutPos2.y", 255);
    store.WriteInteger("PalPos.x", 0);
    store.WriteInteger("PalPos.y", 0);
    store.WriteInteger("WindowState", 2);
    store.SetSection("Form_Input");
    store.WriteString("Path", "/data/states/");
    store.WriteInteger("OutPos1.x", 77);  // the same key in another section stays alone
    store.SetSection("Form_Palette");
    store.WriteBool("Visible", true);
    store.SaveToFile(Ini());
    const std::string before = Read();

    const std::pair<const char*, int> written[] = {{"PalPos.x", 0}, {"PalPos.y", 480}, {"OutPos1.x", 16},
                                                   {"OutPos1.y", 32}, {"OutPos2.x", 47}, {"OutPos2.y", 95}};
    for (const auto& [key, value] : written)
        ASSERT_TRUE(plat::WriteProfileString("Form_Main", key, std::to_string(value), Ini()));

    std::string expected = before;
    auto swap = [&expected](const std::string& from, const std::string& to) {
        const size_t at = expected.find("\r\n" + from + "\r\n");
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at + 2, from.size(), to);
    };
    swap("PalPos.y=0", "PalPos.y=480");
    swap("OutPos1.x=0", "OutPos1.x=16");
    swap("OutPos1.y=0", "OutPos1.y=32");
    swap("OutPos2.x=255", "OutPos2.x=47");
    swap("OutPos2.y=255", "OutPos2.y=95");
    EXPECT_EQ(Read(), expected);

    tilmo::TINI reread;
    ASSERT_TRUE(reread.LoadFromFile(Ini()));
    reread.SetSection("Form_Main");
    for (const auto& [key, value] : written) {
        int32_t v = -1;
        EXPECT_TRUE(reread.ReadInteger(key, v));
        EXPECT_EQ(v, value) << key;
        EXPECT_EQ(plat::ReadProfileInteger("Form_Main", key, -1, Ini()), value) << key;
    }
    std::string dir;
    EXPECT_TRUE(reread.ReadString("DialogSave_Input.InitialDir", dir));
    EXPECT_EQ(dir, "/home/u/with blank/");
    reread.SetSection("Form_Input");
    int32_t other = 0;
    EXPECT_TRUE(reread.ReadInteger("OutPos1.x", other));
    EXPECT_EQ(other, 77);
}

TEST_F(ProfileFileTest, IntegersAsTheIniClassReadsThem)
{
    Write("[Form_Main]\r\nhex=0x1F\r\nHEX=0X10\r\nbad=12a\r\nneg=-5\r\nsp= 3 \r\nbig=2147483648\r\n");
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "hex", 0, Ini()), 31);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "bad", 0, Ini()), 0);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "neg", 0, Ini()), -5);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "sp", 0, Ini()), 3);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "big", 7, Ini()), 7);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "missing", 0, Ini()), 0);
}

TEST(TryStrToIntTest, TheRunTimesConversion)
{
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"0", 0}, {"512", 512}, {"  42", 42}, {"+7", 7}, {"-3", -3}, {"$10", 16}, {"x1f", 31}, {"X1F", 31},
        {"0x10", 16}, {"-$10", -16}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt}, {"$80000000", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt},
        {"-", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt}, {"12 ", std::nullopt},
        {"abc", std::nullopt}, {"1e3", std::nullopt}, {"1.0", std::nullopt}, {"\t5", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"$g", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        int32_t value = 12345;
        const bool ok = plat::TryStrToInt(text, value);
        EXPECT_EQ(ok, expected.has_value()) << text;
        EXPECT_EQ(value, expected.value_or(12345)) << text;
    }
}

}  // namespace
