/*
 * Checks the two settings codes and the coordinate exchange that joins them. RunIni works on
 * Tilmo's store, RunProfile on the profile functions that edit a file's text in place, and
 * RunCoordinates writes a file with the second and reads it with the first. The helpers give
 * independent answers to compare with: a number parser, a store comparison and a byte comparison
 * around an edit. Comparing stores moves their current section, so callers must select a section
 * again before they rely on it.
 */
#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>

#include "grabber/core/Coordinates.h"
#include "platform/Error.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "tests/fuzz/FuzzEntries.h"
#include "tests/fuzz/FuzzSupport.h"
#include "viewer/core/UINI.h"

namespace fuzz {

namespace {

// Optionally signed decimal digits within the type's range.
template <typename T> std::optional<T> Decimal(const std::string& text)
{
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    const std::string digits = text.substr(sign ? 1 : 0);
    // Refuses an empty text and a lone sign; blanks, hexadecimal digits and a second sign fail
    // here too.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    __int128 v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        // Stops long digit strings before the 128-bit value can overflow. Past 2 to the 64th no
        // supported type can hold the number, so the answer is already known.
        if (v > (__int128{1} << 64))
            return std::nullopt;
    }
    // The sign is applied before the range test, so "-2147483648" passes for 32 bits while
    // "2147483648" does not. text[0] exists because digits was not empty.
    if (text[0] == '-')
        v = -v;
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(v);
}

// Every typed read of every key of the store's sections answers as the
// format says, raising at most plat::Error.
void CheckTypedReads(tilmo::TINI& ini)
{
    const std::vector<std::string> names = ini.SectionNames();
    for (const std::string& name : names) {
        ini.SetSection(name);
        Check(ini.Section() != nullptr, "a section is found by its name");
        // A copy, as the reads below work on the same store.
        const tilmo::TLines lines = *ini.Section();
        for (const std::string& line : lines) {
            // The first "=" splits the line, so a value may itself contain "=".
            const size_t eq = line.find('=');
            Check(eq != std::string::npos && eq > 0, "every line is key=value");
            const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            std::string text;
            Check(ini.ReadString(key, text) && text == value, "ReadString finds each key");
            // Starts as the opposite of the expected answer, so a read that leaves the variable
            // untouched fails the check.
            bool flag = value != "True";
            Check(ini.ReadBool(key, flag) && flag == (value == "True"), "ReadBool");
            const std::optional<int32_t> i32 = Decimal<int32_t>(value);
            // A marker value: after a raise it must still be there, which shows that the variable
            // was not half written.
            int32_t number = 12345;
            try {
                // i32 is tested before it is dereferenced. A read that succeeds on text which
                // Decimal refuses therefore fails the check.
                Check(ini.ReadInteger(key, number) && i32 && number == *i32, "ReadInteger");
            } catch (const plat::Error&) {
                Check(!i32 && number == 12345, "ReadInteger raises only on no integer, leaving the variable");
            }
            const std::optional<int64_t> i64 = Decimal<int64_t>(value);
            // Kept apart from the 32-bit read because the answers differ: 3000000000 must raise
            // there and succeed here.
            int64_t big = 12345;
            try {
                Check(ini.ReadInt64(key, big) && i64 && big == *i64, "ReadInt64");
            } catch (const plat::Error&) {
                Check(!i64 && big == 12345, "ReadInt64 raises only on no integer, leaving the variable");
            }
            Check(ini.ReadList(key) && ini.Values == tilmo::SplitListValue(value), "ReadList");
            Check(tilmo::SplitListValue(tilmo::JoinListValue(ini.Values)) == ini.Values,
                  "a list joins and splits back");
        }
        tilmo::TPlacement placement;
        tilmo::TFontInfo font;
        try {
            // The values are not compared. Only plat::Error is caught, so another exception type
            // would end the run.
            ini.ReadPlacement(placement, font);
        } catch (const plat::Error&) {
        }
        tilmo::TFileDialog dialog;
        dialog.Name = "DialogSave";
        try {
            ini.ReadDialog(dialog);
        } catch (const plat::Error&) {
        }
        bool checked = false;
        ini.ReadRadio("RBtn_Line", checked);
    }
}

bool SameStore(tilmo::TINI& a, tilmo::TINI& b)
{
    if (a.SectionNames() != b.SectionNames())
        return false;
    // Equal names, in equal order, are known by now, so one list serves both stores.
    for (const std::string& name : std::vector<std::string>(a.SectionNames())) {
        a.SetSection(name);
        b.SetSection(name);
        if (!a.Section() || !b.Section() || *a.Section() != *b.Section())
            return false;
    }
    return true;
}

std::string Trimmed(std::string s, const char* blanks)
{
    const size_t b = s.find_first_not_of(blanks);
    // Blanks alone give an empty text; past this point the search from the end is sure to find a
    // character.
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// An argument that the profile format can hold and read back as given:
// UTF-8, one line, no blanks at either end, and no character that would
// make the line mean something else.
std::string Holdable(const std::string& raw, const char* drop, const char* badStart)
{
    // strchr also finds the terminating zero of the set, so without the first test a NUL character
    // would count as a member of every set.
    auto in = [](const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; };
    std::string s = plat::EncodeAnsi(plat::DecodeUtf8(raw));
    // Dropping comes before trimming, since it can bare a blank: "x =" without "=" is "x ", which
    // then becomes "x".
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return c == '\r' || c == '\n' || in(drop, c); }), s.end());
    s = Trimmed(s, " \t");
    // Trims again after each removal: with ";[" as bad starts, "; [key" becomes "[key" and then
    // "key".
    while (!s.empty() && in(badStart, s[0]))
        s = Trimmed(s.substr(1), " \t");
    return s;
}

bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool SameNameInProfile(const std::string& a, const std::string& b)
{
    // Names that differ only in case mean the same entry here, beyond ASCII too, as the comparison
    // runs on decoded text.
    return plat::DecodeUtf8(a).compare(plat::DecodeUtf8(b), Qt::CaseInsensitive) == 0;
}

// The bytes before and after a write differ inside one line of the old
// text only: no line end of it is removed or changed.
void CheckOneLineChanged(const std::string& before, const std::string& after)
{
    // Finds the longest common beginning and the longest common end, then looks for line ends in
    // the old bytes between. Changing "a=1" to "a=7" in the first of two lines leaves just the "1"
    // between them, so the check passes.
    const plat::TextEncoding encoding = plat::DetectEncoding(before);
    const size_t width = encoding == plat::TextEncoding::Utf16LE || encoding == plat::TextEncoding::Utf16BE ? 2 : 1;
    const size_t start = before.empty() ? 0 : plat::MarkSize(encoding);
    Check(after.compare(0, start, before, 0, start) == 0, "the mark stays");
    size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p])
        ++p;
    // Rounds down to a whole code unit after the mark: with UTF-16, start 2 and p 5, this gives 2
    // + 3 / 2 * 2 = 4. Otherwise a unit could be read from halves of two characters.
    p = start + (std::max(p, start) - start) / width * width;
    // The bound p + s keeps the common end from overlapping the common beginning, which matters
    // when text is repeated or only inserted.
    size_t s = 0;
    while (p + s < before.size() && p + s < after.size() &&
           before[before.size() - 1 - s] == after[after.size() - 1 - s])
        ++s;
    // Shortens the common end until it too starts on a code unit, which widens the part that is
    // examined.
    while ((before.size() - s - start) % width != 0)
        --s;
    for (size_t i = p; i + width <= before.size() - s; i += width) {
        // Builds the unit in the file's byte order. In UTF-16 a byte of 0x0A may be half of
        // another character, so testing single bytes would report false line ends.
        const unsigned char lo = static_cast<unsigned char>(before[i]);
        const unsigned unit = width == 1 ? lo
                              : encoding == plat::TextEncoding::Utf16LE
                                  ? lo | (static_cast<unsigned char>(before[i + 1]) << 8)
                                  : (lo << 8) | static_cast<unsigned char>(before[i + 1]);
        Check(unit != '\r' && unit != '\n', "other lines stay as they were");
    }
}

}  // namespace

void RunIni(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tilmo::TINI first;
    // Selected before the load on purpose, so that the next check can tell whether loading clears
    // the current section.
    first.SetSection("Form_Main");
    first.LoadFromText(bytes);
    Check(first.SectionName().empty() && first.Section() == nullptr, "no current section after a load");
    first.SetSection("");
    Check(first.Section() == nullptr, "no section has the empty name");
    const std::string saved = first.SaveToText();
    Check(plat::IsValidUtf8(saved) && plat::DetectEncoding(saved) == plat::TextEncoding::Utf8, "saved as UTF-8");
    // A store without content saves as no bytes at all; otherwise the text opens with a section
    // header and ends with a full line.
    Check(saved.empty() || (saved.starts_with('[') && saved.ends_with("\r\n")), "saved form");

    tilmo::TINI second;
    // Reloads the saved text, not the input: the first load may drop or normalize things, and from
    // then on nothing more may change.
    second.LoadFromText(saved);
    Check(SameStore(first, second), "load, save, load gives the first load's store");
    Check(second.SaveToText() == saved, "and saves the same bytes");
    // Comes last because it moves the current section and fills the store's Values.
    CheckTypedReads(first);
}

void RunProfile(const uint8_t* data, size_t size)
{
    Input in(data, size);
    // The pieces come off the input in this order and with these limits, so changing either gives
    // existing corpus files another meaning. A "]" would end the section header early, and a key
    // must not contain "=" or start like a comment or a header.
    const std::string section = Holdable(in.Piece(16), "]", "");
    const std::string key = Holdable(in.Piece(16), "=", ";[");
    std::string value = Holdable(in.Piece(24), "", "");
    // Takes off just the closing quote, which is enough to break the pair: "x" turns into "x with
    // its opening quote kept. It loops because another match may appear at the new end.
    while (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = Trimmed(value.substr(0, value.size() - 1), " \t");  // quotes would be taken off
    const std::string otherSection = in.Piece(16), otherKey = in.Piece(16);
    const std::string content(in.Rest());

    // Looked up before the write, as the reference for the last check.
    const std::optional<std::string> before = plat::ProfileLookup(content, otherSection, otherKey);
    const std::optional<std::string> after = plat::ProfileReplace(content, section, key, value);
    if (!after) {
        // A refusal is accepted in one case: the file is Windows-1252 and at least one of the
        // three texts has a non-ASCII character.
        Check(plat::DetectEncoding(content) == plat::TextEncoding::Cp1252 &&
                  !(IsAscii(section) && IsAscii(key) && IsAscii(value)),
              "only non-ASCII text for a Windows-1252 file is refused");
        return;
    }
    Check(plat::ProfileLookup(*after, section, key) == value, "a write reads back");
    // Writing the same value again must give identical bytes, not just an equal value.
    Check(plat::ProfileReplace(*after, section, key, value) == after, "the same write again changes nothing");
    CheckOneLineChanged(content, *after);
    // When the random names hit the written entry, ignoring case, its value is meant to differ, so
    // the comparison is skipped.
    if (!(SameNameInProfile(otherSection, section) && SameNameInProfile(otherKey, key)))
        Check(plat::ProfileLookup(*after, otherSection, otherKey) == before, "other keys read as before");
}

void RunCoordinates(const uint8_t* data, size_t size)
{
    Input in(data, size);
    tinctor::TFieldTexts texts;
    for (std::string& t : texts)
        t = in.Piece(14);
    // Bit 0 selects grayscale, bit 1 the kind of settings file, and bits 2 to 7 which of the six
    // keys that file already holds.
    const uint8_t flags = in.Byte();
    const bool grayscale = flags & 1;
    const int32_t previousSkip = in.Int32();

    // The edit sync: decimal texts of its values; from the second sync on
    // nothing changes any more.
    tinctor::TFieldTexts synced = texts;
    const tinctor::TFieldValues v1 = tinctor::SyncFields(synced, previousSkip, grayscale);
    // Must list the values in the order of the field indexes, because the loop pairs them by
    // position.
    const int32_t shown[] = {v1.PalX, v1.PalY, v1.ImgX, v1.ImgY, v1.ImgW, v1.ImgH, v1.SkipRows};
    for (int f = 0; f < tinctor::kFieldCount; ++f)
        Check(synced[static_cast<size_t>(f)] == std::to_string(shown[f]), "the fields show their values");
    int32_t palX = 0;
    // Uses the original text, not the synced one, and expects 0 where it is no integer.
    Check(v1.PalX == (plat::TryStrToInt(texts[tinctor::fPalX], palX) ? palX : 0), "the first field");
    tinctor::TFieldTexts again = synced;
    // Passes the skip value of the first sync as the previous one, as a further edit would. This
    // second sync may still change something; the third, on its output, may not.
    const tinctor::TFieldValues v2 = tinctor::SyncFields(again, v1.SkipRows, grayscale);
    tinctor::TFieldTexts third = again;
    Check(tinctor::SyncFields(third, v2.SkipRows, grayscale) == v2 && third == again, "a sync of synced fields");

    // To Tilmo and back: the same fields while no sum leaves 32 bits.
    const std::array<int32_t, 6> keys = tinctor::ToTilmo(v2);
    // Computed in 64 bits so that the test itself can't overflow. ImgX 2147483647 with ImgW 2
    // gives 2147483648, which no 32-bit key can hold, and the round trip is then not checked.
    const int64_t sums[] = {int64_t{v2.PalY} - v2.SkipRows, int64_t{v2.ImgY} - v2.SkipRows,
                            int64_t{v2.ImgX} + v2.ImgW - 1, int64_t{v2.ImgY} - v2.SkipRows + v2.ImgH - 1};
    if (std::all_of(std::begin(sums), std::end(sums), [](int64_t s) { return s >= INT32_MIN && s <= INT32_MAX; }))
        Check(tinctor::FromTilmo(keys, v2.SkipRows) ==
                  std::array<int32_t, 6>{v2.PalX, v2.PalY, v2.ImgX, v2.ImgY, v2.ImgW, v2.ImgH},
              "to Tilmo and back");

    // Through the settings file: the rest of the input as it stands, or a
    // file as Tilmo writes it at a close (window keys with any one-line
    // values, some of Tinctor's six).
    const bool tilmosOwn = flags & 2;
    std::string file;
    if (tilmosOwn) {
        tilmo::TINI store;
        const char* const keysOf[][2] = {{"Form_Input", "cur_Path"},
                                         {"Form_Main", "DialogSave_Input.InitialDir"},
                                         {"Form_Palette", "DialogSave.FileName"}};
        for (const auto& [name, key] : keysOf) {
            std::string value = in.Piece(24);
            // A line break or a NUL would make the value something other than one line of text.
            std::replace_if(
                value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == 0; }, '_');
            store.SetSection(name);
            store.WriteString(key, value);
            store.WriteInteger("BPP", 1);
        }
        store.SetSection("Form_Main");
        // 4u << i runs from bit 2 to bit 7. The values 0 to 5 are placeholders that the writes
        // below have to replace.
        for (size_t i = 0; i < keys.size(); ++i)
            if (flags & (4u << i))
                store.WriteInteger(tinctor::kTilmoKeys[i], static_cast<int32_t>(i));
        file = store.SaveToText();
    } else {
        file = in.Rest();
    }
    // Two files with the same content: one takes the six keys in a single write, the other takes
    // them one by one.
    const std::string path = Put("res/Tilmo.ini", file), oneByOne = Put("res/one.ini", file);
    // Loaded from the text in memory, so it shows the state before the writes.
    tilmo::TINI beforeStore;
    beforeStore.LoadFromText(file);
    Check(plat::WriteProfileStrings(tinctor::kTilmoSection, tinctor::ToTilmoKeys(v2), path),
          "Tinctor's ASCII writes are taken by any file");
    for (size_t i = 0; i < keys.size(); ++i)
        Check(
            plat::WriteProfileString(tinctor::kTilmoSection, tinctor::kTilmoKeys[i], std::to_string(keys[i]), oneByOne),
            "and so is each of them alone");
    Check(ReadBack(path) == ReadBack(oneByOne), "the one write leaves what the six in turn leave");
    // The default differs from the expected value in its lowest bit, so a key that is missing or
    // unreadable can't pass by luck.
    for (size_t i = 0; i < keys.size(); ++i)
        Check(plat::ReadProfileInteger(tinctor::kTilmoSection, tinctor::kTilmoKeys[i], keys[i] ^ 1, path) == keys[i],
              "Tinctor reads its keys back");
    // Arbitrary input need not be a file that Tilmo's store keeps whole, so what follows holds
    // only for a file that the store wrote.
    if (!tilmosOwn)
        return;
    tilmo::TINI afterStore;
    Check(afterStore.LoadFromFile(path), "Tilmo loads the file");
    afterStore.SetSection("Form_Main");
    for (size_t i = 0; i < keys.size(); ++i) {
        int32_t value = 0;
        Check(afterStore.ReadInteger(tinctor::kTilmoKeys[i], value) && value == keys[i], "Tilmo reads Tinctor's keys");
    }
    // Everything else reads as before.
    for (size_t i = 0; i < keys.size(); ++i) {
        // Takes Tinctor's six keys out of both stores, since they are meant to differ; what
        // remains must match.
        for (tilmo::TINI* store : {&beforeStore, &afterStore}) {
            store->SetSection("Form_Main");
            std::string value;
            // Asks first, so a key that is absent is not written at all.
            if (store->ReadString(tinctor::kTilmoKeys[i], value))
                store->WriteString(tinctor::kTilmoKeys[i], "");  // an empty value removes the key
        }
    }
    Check(beforeStore.SaveToText() == afterStore.SaveToText(), "Tilmo's other keys stay");
}

}  // namespace fuzz
