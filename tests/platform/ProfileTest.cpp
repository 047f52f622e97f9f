// The profile functions over Tilmo.ini: finding a key, rewriting only its
// line, the file rules, the integer conversion, and a round trip through
// Tilmo's own settings store.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Profile.h"
#include "tests/support/ReplaceCounter.h"
#include "tests/support/TempDir.h"
#include "viewer/core/UINI.h"

namespace {

// ASCII text as UTF-16 units of either byte order, without a mark.
std::string Utf16(const std::string& ascii, bool bigEndian = false)
{
    // Puts each character in the low byte of a two-byte unit with a zero high byte, so 'k' becomes
    // 6B 00, or 00 6B in big-endian order. That is right only for ASCII; other UTF-16 text is
    // spelled out through Bytes.
    std::string out;
    for (char c : ascii) {
        out.push_back(bigEndian ? '\0' : c);
        out.push_back(bigEndian ? c : '\0');
    }
    return out;
}
// Utf16 adds no mark itself, so a test file in UTF-16 starts with one of these two. The mark has
// to match the byte order passed to Utf16.
const std::string kLE = "\xFF\xFE", kBE = "\xFE\xFF";

// A literal with its NUL bytes.
template <size_t N> std::string Bytes(const char (&s)[N]) { return std::string(s, N - 1); }

// An expected nullopt means that the key is not there, while an empty string means that it is
// there with nothing after the equals sign. The lookup has to keep the two apart.
struct LookupCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Works on contents in memory, so each row settles one reading rule without the file system.
// Section and key are passed as UTF-8 whatever the encoding of the content, and the value comes
// back as UTF-8 too.
TEST(ProfileLookupTest, FindsKeysAsTheProfileReaderDoes)
{
    // In the Windows-1252 row the byte E9 makes the content invalid as UTF-8, so the file is read
    // as Windows-1252: the value byte 80 comes back as the euro sign, E2 82 AC, and the key is
    // found although its umlaut differs in case. Such literals are split before an "e" because a
    // hex escape would take that letter in as another digit. In the U+FEFF rows only the mark at
    // the start of the file is dropped; the same three bytes between brackets are a section name.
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
        {"Windows-1252 names and value",
         "[Caf\xE9]\r\nGr\xF6\xDF"
         "e=\x80\r\n",
         "caf\xC3\xA9",
         "GR\xC3\x96\xC3\x9F"
         "E",
         "\xE2\x82\xAC"},
        {"UTF-16 little-endian", kLE + Utf16("[s]\r\nk=") + Bytes("\xE9\x00"), "s", "k", "\xC3\xA9"},
        {"UTF-16 big-endian", kBE + Utf16("[s]\r\nk='v'", true), "s", "k", "v"},
        {"section named U+FEFF", "\xEF\xBB\xBF[\xEF\xBB\xBF]\r\nk=1\r\n", "\xEF\xBB\xBF", "k", "1"},
        {"U+FEFF is no empty name", "\xEF\xBB\xBF[\xEF\xBB\xBF]\r\nk=1\r\n", "", "k", std::nullopt},
    };
    // The row's name is printed with a failure, since the contents alone would not tell which rule
    // broke.
    for (const LookupCase& c : cases)
        EXPECT_EQ(plat::ProfileLookup(c.content, c.section, c.key), c.expected) << c.name;
}

// Both texts are plain C strings and so end at the first NUL byte. UTF-16 contents do not fit here
// and go into EncodedWriteCase.
struct ReplaceCase {
    const char* name;
    const char* before;
    const char* after;
};

// Section, key and value are the same for each row, so the rows differ only in what surrounds the
// line. The bytes are compared whole, which also catches a changed line end or a lost blank line.
TEST(ProfileReplaceTest, ChangesOnlyTheKeyLine)
{
    // A line that is found is written anew in the caller's spelling: "palpos.x = 7 " becomes
    // "PalPos.x=42" and keeps its own line end. A new key goes after the section's last key, ahead
    // of the blank lines that part it from the next header, and takes over the line ends in use
    // there. Added after a last line without an end, it is left without one itself. A new section
    // is written with CRLF, even after LF lines.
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

// The file contents are std::string because UTF-16 text is full of NUL bytes, while the arguments
// are UTF-8 and can stay C strings.
struct EncodedWriteCase {
    const char* name;
    std::string before;
    const char* section;  // the arguments, UTF-8
    const char* key;
    const char* value;
    std::optional<std::string> after;  // nullopt: the write is refused
};

// A write encodes its line as the file is read and keeps every other byte:
// lone surrogates and an odd last byte of UTF-16 files, bytes of other
// lines in any encoding.
TEST(ProfileReplaceTest, EncodesTheLineAsTheFileIsRead)
{
    // The two bytes are in little-endian order, so this piece fits only into contents that start
    // with kLE.
    const std::string lone = "\x03\xD8";  // U+D803 without its second half
    // A Windows-1252 file carries no mark, so a write must not change how its new line will be
    // read. The value C3 83 C2 A9 would be stored as the bytes C3 A9, which make the whole file
    // valid UTF-8 and would read back as another character; it is refused. The value "e" is
    // accepted even where the rest then reads as UTF-8, since an ASCII line reads the same either
    // way. The Kelvin sign has no Windows-1252 byte, yet it matches the K of an existing header,
    // and only the key line needs encoding.
    const EncodedWriteCase cases[] = {
        {"UTF-16 in place", kLE + Utf16("[Form_Main]\r\nPalPos.x=1\r\nZ=2\r\n"), "Form_Main", "PalPos.x", "42",
         kLE + Utf16("[Form_Main]\r\nPalPos.x=42\r\nZ=2\r\n")},
        {"UTF-16 big-endian", kBE + Utf16("[Form_Main]\r\nPalPos.x=1\r\n", true), "Form_Main", "PalPos.x", "42",
         kBE + Utf16("[Form_Main]\r\nPalPos.x=42\r\n", true)},
        {"UTF-16 lone surrogate on another line",
         kLE + Utf16("[Form_Main]\r\nName=") + lone + Utf16("\r\nPalPos.x=1\r\n"), "Form_Main", "PalPos.x", "42",
         kLE + Utf16("[Form_Main]\r\nName=") + lone + Utf16("\r\nPalPos.x=42\r\n")},
        {"UTF-16 odd last byte kept", kLE + Utf16("[Form_Main]\r\nPalPos.x=1\r\n") + "\x7A", "Form_Main", "PalPos.x",
         "42", kLE + Utf16("[Form_Main]\r\nPalPos.x=42\r\n") + "\x7A"},
        {"UTF-16 key added before an odd last byte", kLE + Utf16("[Form_Main]\r\nBPP=2") + "\x7A", "Form_Main",
         "PalPos.x", "42", kLE + Utf16("[Form_Main]\r\nBPP=2\r\nPalPos.x=42") + "\x7A"},
        {"UTF-16 section added before an odd last byte", kLE + Utf16("[A]\r\nk=1") + "\x7A", "Form_Main", "PalPos.x",
         "42", kLE + Utf16("[A]\r\nk=1\r\n[Form_Main]\r\nPalPos.x=42\r\n") + "\x7A"},
        {"UTF-16 mark only", kLE, "S", "k", "v", kLE + Utf16("[S]\r\nk=v\r\n")},
        {"UTF-16 non-ASCII text", kLE + Utf16("[S]\r\n"), "S", "k", "\xC3\xA9\xF0\x9F\x98\x80",
         kLE + Utf16("[S]\r\nk=") + Bytes("\xE9\x00\x3D\xD8\x00\xDE") + Utf16("\r\n")},
        {"Windows-1252 names and value", "[A]\r\nName=Caf\xE9\r\n", "Caf\xC3\xA9",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         "\xE2\x82\xAC"
         "5",
         "[A]\r\nName=Caf\xE9\r\n[Caf\xE9]\r\nGr\xF6\xDF"
         "e=\x80"
         "5\r\n"},
        {"Windows-1252 key found again",
         "[Caf\xE9]\r\nGr\xF6\xDF"
         "e=1\r\n",
         "CAF\xC3\x89",
         "GR\xC3\x96\xC3\x9F"
         "E",
         "2",
         "[Caf\xE9]\r\nGR\xD6\xDF"
         "E=2\r\n"},
        {"Windows-1252 cannot hold the text", "[A]\r\nName=Caf\xE9\r\n", "A", "k", "\xCE\xA9", std::nullopt},
        {"Windows-1252 section found by a name it cannot hold", "[Kelvin]\r\nName=Caf\xE9\r\n",
         "\xE2\x84\xAA"
         "elvin",
         "k", "1", "[Kelvin]\r\nName=Caf\xE9\r\nk=1\r\n"},
        {"Windows-1252 file that would turn UTF-8", "[A]\r\nk=\xE9\r\n", "A", "k", "\xC3\x83\xC2\xA9", std::nullopt},
        {"Windows-1252 file that turns ASCII", "[A]\r\nk=\xE9\r\n", "A", "k", "e", "[A]\r\nk=e\r\n"},
        {"Windows-1252 file that turns UTF-8 by an ASCII line", "[A]\r\nk=\xE9\r\nn=\xC3\xA9\r\n", "A", "k", "e",
         "[A]\r\nk=e\r\nn=\xC3\xA9\r\n"},
        {"valid UTF-8 stays UTF-8", "[A]\r\nName=Caf\xC3\xA9\r\n", "A", "Ort", "K\xC3\xB6ln",
         "[A]\r\nName=Caf\xC3\xA9\r\nOrt=K\xC3\xB6ln\r\n"},
        {"UTF-8 mark over bytes that are not UTF-8", "\xEF\xBB\xBF[A]\r\nx=\xE9\r\n", "A", "k", "\xC3\xA9",
         "\xEF\xBB\xBF[A]\r\nx=\xE9\r\nk=\xC3\xA9\r\n"},
        {"new file as UTF-8", "", "Caf\xC3\xA9", "k", "\xE2\x82\xAC", "[Caf\xC3\xA9]\r\nk=\xE2\x82\xAC\r\n"},
        {"an argument that is not UTF-8", "[A]\r\n", "A", "k", "\xE9", std::nullopt},
    };
    for (const EncodedWriteCase& c : cases) {
        // The result is the whole new content, not just the line, so it can be fed straight back
        // into the lookup and into a second write.
        const std::optional<std::string> after = plat::ProfileReplace(c.before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after) << c.name;
        // Refused rows end here, as there is no content to read back.
        if (after) {
            // Guards against a write that yields the expected bytes but that the lookup would
            // decode or match differently.
            EXPECT_EQ(plat::ProfileLookup(*after, c.section, c.key), c.value) << c.name;
            // The same write again finds its line and changes nothing.
            EXPECT_EQ(plat::ProfileReplace(*after, c.section, c.key, c.value), after) << c.name;
        }
    }
}

// Cuts one mixed file at each byte, so the write meets half a mark, an open header, a key without
// its equals sign and lines without ends. Whatever the cut, the write has to succeed and the value
// has to be found again.
TEST(ProfileReplaceTest, EveryPrefixTakesTheWriteAndReadsItBack)
{
    // Mixes CRLF, lone CR and LF, a section name in another case with blanks, an empty section
    // name, an empty key, a comment, a repeated section and, at the end, bytes that are not UTF-8.
    const std::string file =
        "\xEF\xBB\xBF[Form_Input]\r\nPath=/x;y/\r\n\r\n\r\n[ form_main ]\rBPP=1\nPalPos.x = \"3\"\r\n"
        "[]\r\n=5\r\n;c\r\n[Form_Main]\r\nOutPos1.x=0\r\n\xFF\xFE\x00";
    // The bounds take in both the empty file and the uncut one.
    for (size_t n = 0; n <= file.size(); ++n) {
        const std::string prefix = file.substr(0, n);
        // A refusal turns into an empty text, in which the lookup below finds nothing, so it fails
        // the test for this length.
        const std::string after = plat::ProfileReplace(prefix, "Form_Main", "PalPos.x", "42").value_or("");
        EXPECT_EQ(plat::ProfileLookup(after, "Form_Main", "PalPos.x"), "42") << n;
        // What stood before the changed line is untouched.
        const size_t changed = after.find("PalPos.x=42");
        // Without this stop, a missing line would leave npos as the position, and the comparison
        // below would go over the whole prefix as if nothing had changed.
        ASSERT_NE(changed, std::string::npos) << n;
        // The new line can start beyond the end of the prefix, because a line break or a new
        // header may come before it. For a prefix ending in "BPP=1" a break is added first, so the
        // comparison stops at the prefix's own length.
        EXPECT_EQ(after.substr(0, std::min(changed, prefix.size())), prefix.substr(0, std::min(changed, prefix.size())))
            << n;
    }
}

// Read and Write go to the disk directly and not through the profile functions, so a test can
// check the bytes without relying on the code it tests. Ini() only names the file; until something
// is written there, the file is missing.
class ProfileFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_{"profile"};
    std::string Ini() const { return dir_.File("Tilmo.ini"); }
    std::string Read() const { return testsupport::ReadText(Ini()); }
    void Write(const std::string& bytes) const { testsupport::WriteText(Ini(), bytes); }
};

// Covers both reasons for a default, a missing file and a missing key, and the limit on the length
// of a value.
TEST_F(ProfileFileTest, ReadsWithDefaultsAndRoom)
{
    EXPECT_EQ(plat::ReadProfileString("Form_Main", "k", "dflt", Ini()), "dflt");
    Write("[Form_Main]\r\nk=" + std::string(3000, '7') + "\r\n");
    // The room counts one place for a terminator: a room of 4 gives three characters. With no room
    // passed, the 3000 characters are cut to 2047. A value that is too long is shortened and not
    // replaced by the default.
    EXPECT_EQ(plat::ReadProfileString("Form_Main", "k", "", Ini()), std::string(2047, '7'));
    EXPECT_EQ(plat::ReadProfileString("Form_Main", "k", "", Ini(), 4), "777");
    EXPECT_EQ(plat::ReadProfileString("Form_Main", "other", "d", Ini()), "d");
}

TEST_F(ProfileFileTest, WritesMakeTheFileAndRefuseWhatTheSystemWould)
{
    // There is no file yet, so the first write makes it, header included; the second one finds the
    // section and adds its line below the first key.
    ASSERT_TRUE(plat::WriteProfileString("Form_Main", "PalPos.x", "1", Ini()));
    ASSERT_TRUE(plat::WriteProfileString("Form_Main", "PalPos.y", "2", Ini()));
    EXPECT_EQ(Read(), "[Form_Main]\r\nPalPos.x=1\r\nPalPos.y=2\r\n");

    std::string error;
    // Only the file itself is made on demand. The folder "no" does not exist, and the write fails
    // with a message instead of creating it.
    EXPECT_FALSE(plat::WriteProfileString("Form_Main", "k", "1", dir_.File("no/Tilmo.ini"), &error));
    EXPECT_FALSE(error.empty());
    // A folder in the file's place.
    ASSERT_TRUE(std::filesystem::create_directory(dir_.File("folder.ini")));
    EXPECT_FALSE(plat::WriteProfileString("Form_Main", "k", "1", dir_.File("folder.ini")));

    ::chmod(Ini().c_str(), 0444);
    // Root passes the permission check that mode 0444 fails for other users, so the refusal can be
    // expected only when the test does not run as root.
    if (::geteuid() != 0) {
        EXPECT_FALSE(plat::WriteProfileString("Form_Main", "PalPos.x", "9", Ini()));
        EXPECT_EQ(Read(), "[Form_Main]\r\nPalPos.x=1\r\nPalPos.y=2\r\n");
    }
    ::chmod(Ini().c_str(), 0644);

    // Text that the file's encoding cannot hold: refused, the file as it was.
    Write("[Form_Main]\r\nName=Caf\xE9\r\n");
    // The string still holds the message of the failed write above; emptied, it can only show what
    // the next call reports.
    error.clear();
    // The byte E9 makes this a Windows-1252 file, and the value, a Greek capital omega, has no
    // byte in that encoding.
    EXPECT_FALSE(plat::WriteProfileString("Form_Main", "Name", "\xCE\xA9", Ini(), &error));
    EXPECT_NE(error.find("encoding"), std::string::npos) << error;
    EXPECT_EQ(Read(), "[Form_Main]\r\nName=Caf\xE9\r\n");
}

// The keys of "To Tilmo", in its order, with values of their own.
const plat::ProfileKeyValues kTilmoSix = {{"PalPos.x", "0"},   {"PalPos.y", "480"}, {"OutPos1.x", "16"},
                                          {"OutPos1.y", "32"}, {"OutPos2.x", "47"}, {"OutPos2.y", "95"}};

// Several keys at once leave the bytes of one-key writes made one after
// another, in one rewrite.
TEST_F(ProfileFileTest, SeveralKeysLeaveWhatOneKeyWritesInTurnLeave)
{
    // A nullopt means that the file does not exist at all, which is a different start from a file
    // without the section.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"no file", std::nullopt},
        {"no section", "[Form_Input]\r\nPath=/x/\r\n\r\n"},
        {"some keys present in another case",
         "[form_main]\r\nBPP=1\r\npalpos.Y=7\r\nOUTPOS2.X = 3 \r\nWindowState=2\r\n\r\n[Form_Palette]\r\nx=1\r\n"},
        {"a repeated header",
         "[Form_Main]\r\nBPP=1\r\n[Form_Input]\r\nPath=/x/\r\n[FORM_MAIN]\r\nOutPos1.y=5\r\nPalPos.x=9\r\n"},
        {"UTF-16 little-endian", kLE + Utf16("[Form_Main]\r\nOutPos1.x=1\r\nZ=2\r\n")},
        {"UTF-16 big-endian, no section", kBE + Utf16("[A]\r\nk=1\r\n", true)},
        {"a last line without its end", "[Form_Main]\nBPP=1\nOutPos2.y=1"},
        {"a last line without its end, no section", "[A]\nk=1"},
        {"Windows-1252", "[Form_Main]\r\nName=Caf\xE9\r\nPalPos.y=1\r\n"},
    };
    // Both files start from the same bytes; one takes six single writes and the other a single
    // call. The expected bytes are thus never spelled out: the one-key write, checked row by row
    // above, is the reference.
    const std::string one = dir_.File("one.ini"), several = dir_.File("several.ini");
    for (const auto& [name, before] : cases) {
        // Clears what the previous case left, which matters most for a case that starts without a
        // file. Removing a file that is not there is no error.
        std::filesystem::remove(one);
        std::filesystem::remove(several);
        if (before) {
            testsupport::WriteText(one, *before);
            testsupport::WriteText(several, *before);
        }
        for (const auto& [key, value] : kTilmoSix)
            ASSERT_TRUE(plat::WriteProfileString("Form_Main", key, value, one)) << name;
        // Stands after the six single writes, so that the one rename expected below belongs to the
        // joint write alone.
        testsupport::ReplaceCounter renames;
        ASSERT_TRUE(plat::WriteProfileStrings("Form_Main", kTilmoSix, several)) << name;
        EXPECT_EQ(renames.Count(), 1) << name;
        EXPECT_EQ(testsupport::ReadText(several), testsupport::ReadText(one)) << name;
        // Equal files could still both be wrong, so the values are also read back, through the
        // decoding of whichever encoding the case uses.
        for (const auto& [key, value] : kTilmoSix)
            EXPECT_EQ(plat::ReadProfileString("Form_Main", key, "", several), value) << name << " " << key;
    }
}

// A write that any one key would fail leaves the file byte for byte as it
// was, the keys before that one included.
TEST_F(ProfileFileTest, SeveralKeysAreWrittenAllOrNone)
{
    // Changes a copy and leaves the first three keys valid. Code that wrote the keys in turn would
    // already have stored those three when it came to the bad one.
    auto withFourth = [](const char* value) {
        plat::ProfileKeyValues keys = kTilmoSix;
        keys[3].second = value;
        return keys;
    };
    struct Case {
        const char* name;
        plat::ProfileKeyValues keys;
        mode_t mode;
    };
    const Case cases[] = {
        {"a fourth value that Windows-1252 cannot hold", withFourth("\xCE\xA9"), 0644},
        {"a fourth value that is not UTF-8", withFourth("\xE9"), 0644},
        {"a read-only file", kTilmoSix, 0444},
    };
    // The byte E9 settles the encoding as Windows-1252, and PalPos.x=1 differs from the 0 in
    // kTilmoSix, so even a write that got no further than the first key would show.
    const std::string before = "[Form_Main]\r\nName=Caf\xE9\r\nPalPos.x=1\r\n";
    for (const Case& c : cases) {
        // The contents have to be written before the mode is set, and the mode goes back to 0644
        // at the end of each round; otherwise the read-only case would block the next Write.
        Write(before);
        ::chmod(Ini().c_str(), c.mode);
        // A rename needs no write permission on the file it replaces, so the count shows that the
        // refusal came before any replacement and not from it.
        testsupport::ReplaceCounter renames;
        std::string error;
        EXPECT_FALSE(plat::WriteProfileStrings("Form_Main", c.keys, Ini(), &error)) << c.name;
        // The file named once, then the reason.
        EXPECT_EQ(error.rfind(Ini() + ": ", 0), 0u) << c.name << ": " << error;
        // The search starts at position 1 and so passes over the name at the very start; a hit
        // would be a second mention.
        EXPECT_EQ(error.find(Ini(), 1), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(Read(), before) << c.name;
        EXPECT_EQ(renames.Count(), 0) << c.name;
        ::chmod(Ini().c_str(), 0644);
    }
    EXPECT_FALSE(plat::WriteProfileStrings("Form_Main", kTilmoSix, dir_.File("no/Tilmo.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("no")));
}

// Checks the two sides against each other: the store writes the file, the profile functions change
// six keys in it, and the store must then read those values and find its other entries as they
// were.
TEST_F(ProfileFileTest, RoundTripWithTilmosStore)
{
    // The file as Tilmo writes it at a normal close.
    tilmo::TINI store;
    // The section stays selected for the writes that follow, so the order of these calls decides
    // where a key lands.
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
    // Taking the bytes from the disk spares the test from knowing in what order or layout the
    // store writes its entries.
    const std::string before = Read();

    // PalPos.x is written with the 0 it already has, so it changes no byte and has no swap below.
    // The other five values differ from the stored ones.
    const std::pair<const char*, int> written[] = {{"PalPos.x", 0},   {"PalPos.y", 480}, {"OutPos1.x", 16},
                                                   {"OutPos1.y", 32}, {"OutPos2.x", 47}, {"OutPos2.y", 95}};
    for (const auto& [key, value] : written)
        ASSERT_TRUE(plat::WriteProfileString("Form_Main", key, std::to_string(value), Ini()));

    std::string expected = before;
    // The line ends on both sides make the match a whole line, and the offset of 2 leaves the
    // leading CR LF in place. A failed ASSERT leaves only the lambda, not the test, so the later
    // swaps still run.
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
        // None of the written values is -1, so a read that left the variable alone, or fell back
        // to the same default below, would be noticed.
        int32_t v = -1;
        EXPECT_TRUE(reread.ReadInteger(key, v));
        EXPECT_EQ(v, value) << key;
        EXPECT_EQ(plat::ReadProfileInteger("Form_Main", key, -1, Ini()), value) << key;
    }
    std::string dir;
    EXPECT_TRUE(reread.ReadString("DialogSave_Input.InitialDir", dir));
    EXPECT_EQ(dir, "/home/u/with blank/");
    reread.SetSection("Form_Input");
    // The section Form_Input has its own OutPos1.x, and its 77 shows that the write of 16 stayed
    // within Form_Main.
    int32_t other = 0;
    EXPECT_TRUE(reread.ReadInteger("OutPos1.x", other));
    EXPECT_EQ(other, 77);
}

TEST_F(ProfileFileTest, IntegersAsTheIniClassReadsThem)
{
    // "hex" and "HEX" are the same key, and the first line wins: 31, not 16. The blanks around 3
    // go with the reading of the line, as TryStrToInt itself refuses a trailing blank. The last
    // number is one above the largest 32-bit integer.
    Write("[Form_Main]\r\nhex=0x1F\r\nHEX=0X10\r\nbad=12a\r\nneg=-5\r\nsp= 3 \r\nbig=2147483648\r\n");
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "hex", 0, Ini()), 31);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "bad", 0, Ini()), 0);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "neg", 0, Ini()), -5);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "sp", 0, Ini()), 3);
    // The default is 7 here so that the result can be told from a zero or a wrapped number.
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "big", 7, Ini()), 7);
    EXPECT_EQ(plat::ReadProfileInteger("Form_Main", "missing", 0, Ini()), 0);
}

TEST(TryStrToIntTest, TheRunTimesConversion)
{
    // Leading blanks are skipped, but a tab or a trailing blank is refused. A sign comes before
    // the hex prefix, which may be $, x or 0x, so "-$10" is -16. Hex digits get no extra range:
    // $80000000 is refused and does not wrap to the smallest negative number.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"0", 0},
        {"512", 512},
        {"  42", 42},
        {"+7", 7},
        {"-3", -3},
        {"$10", 16},
        {"x1f", 31},
        {"X1F", 31},
        {"0x10", 16},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"$80000000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"\t5", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$g", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // A failed conversion must leave the variable as it was, so it starts with a number that
        // none of the rows produces.
        int32_t value = 12345;
        const bool ok = plat::TryStrToInt(text, value);
        EXPECT_EQ(ok, expected.has_value()) << text;
        EXPECT_EQ(value, expected.value_or(12345)) << text;
    }
}

}  // namespace
