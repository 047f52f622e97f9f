/*
 * Keeps settings in memory as sections of "key=value" lines, parses them from text and writes them
 * back. sectionNames_ and sections_ run in parallel, ordered by folded name, and section_ points
 * at the current section's lines or is null. SetSection comes before reads and writes: while
 * section_ is null, reads give false and a write first creates the section through EnsureSection.
 * The typed methods convert to and from text around ReadString and WriteString; those for lists,
 * fonts and placements share Values as scratch space, so its earlier content is lost. FitPlacement
 * works on plain bounds and touches no store.
 */
#include "viewer/core/UINI.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Stream.h"
#include "platform/TextCodec.h"
#include "viewer/core/Trim.h"

namespace tilmo {

namespace {

TINI g_ini;

// Larger files are not settings files; reading one whole would only waste memory.
constexpr int64_t kMaxSettingsFileSize = 16 * 1024 * 1024;

// The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 letters, would be
// negative there and pass for blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The comparison key of a name or key "without regard to case".
std::string Fold(std::string_view s)
{
    // Pure ASCII text is lowered byte by byte without a trip through QString; one byte of 0x80 or
    // more sends the whole text through Qt's case folding.
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // Every character counts: a name of only U+FEFF is not the empty name.
    const QByteArray folded = plat::DecodeUtf8(s).toCaseFolded().toUtf8();
    return std::string(folded.constData(), static_cast<size_t>(folded.size()));
}

// Whether a value comes back from the file as it was written: a CR, a LF
// or a NUL would end its line or the text there, the load trims blanks and
// control bytes at the line's end, and bytes that are not UTF-8 would be
// read as other text (and turn the whole file into Windows-1252).
bool ReadsBack(std::string_view value)
{
    // The length 3 is given because the NUL would otherwise end the set after CR and LF. The empty
    // test has to precede back(), which needs at least one character.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
           (value.empty() || !IsBlank(value.back())) && plat::IsValidUtf8(value);
}

// A line without "=" counts as all key: find gives npos, and min cuts that to the line's length.
std::string_view KeyOf(std::string_view line) { return line.substr(0, std::min(line.find('='), line.size())); }

std::string_view Trim(std::string_view s) { return TrimBy(s, IsBlank); }

// On a line already trimmed: a ";" at its start or after a blank or tab
// starts a comment; elsewhere it is part of the text (folder names may
// hold one). Testing the trimmed line makes a line that begins with
// control bytes and ";" a comment at once, as it is after a save.
std::string_view DropComment(std::string_view line)
{
    // "dir=a;b" stays whole, while "dir=a ;b" becomes "dir=a " with the blank still on it, so the
    // caller trims once more.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == ';' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

template <typename T> T ParseDecimal(std::string_view text)
{
    // Signed decimal digits only; from_chars takes "-" but not "+".
    const bool sign = text.starts_with('+') || text.starts_with('-');
    const std::string_view digits = text.substr(sign ? 1 : 0);
    // "+5" is converted as "5" and "-5" as it stands. The digit test below runs on the text after
    // one sign, so "+-5" is refused.
    const std::string_view number = text.starts_with('+') ? digits : text;
    T value{};
    // all_of is true for an empty range, so a lone sign or an empty text needs the separate test.
    bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (ok) {
        // A number outside T's range comes back as an error code in ec, so it ends in the same
        // exception as text that is no number.
        const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        ok = ec == std::errc() && ptr == number.data() + number.size();
    }
    if (!ok)
        throw plat::Error("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

[[noreturn]] void ListIndexError(size_t index)
{
    throw plat::Error("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

TINI& INI = g_ini;

// Each pass of the loop takes one item and then at most one comma, with blanks skipped around it.
// A comma where an item should start yields an empty item: "a,,b" gives "a", "" and "b", while "a
// b" gives two items without any comma.
std::vector<std::string> SplitListValue(std::string_view s)
{
    std::vector<std::string> items;
    const size_t n = s.size();
    size_t p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlank(s[p]))
            ++p;
    };
    skipBlanks();
    while (p < n) {
        std::string item;
        if (s[p] == '"') {
            ++p;
            // A doubled quote adds one quote and a single one ends the item. If the closing quote
            // is absent, the item runs to the end of the text.
            while (p < n) {
                if (s[p] != '"') {
                    item += s[p++];
                } else if (p + 1 < n && s[p + 1] == '"') {
                    item += '"';
                    p += 2;
                } else {
                    ++p;
                    break;
                }
            }
        } else {
            const size_t b = p;
            while (p < n && !IsBlank(s[p]) && s[p] != ',')
                ++p;
            item.assign(s.substr(b, p - b));
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (p < n && s[p] == ',') {
            if (p + 1 == n)
                items.emplace_back();  // "a," has an empty last item
            ++p;
            skipBlanks();
        }
    }
    return items;
}

std::string JoinListValue(const std::vector<std::string>& items)
{
    // Joined plainly, a single empty item would be the same text as no items at all; the pair of
    // quotes lets SplitListValue return one empty item.
    if (items.size() == 1 && items[0].empty())
        return "\"\"";
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (i > 0)
            out += ',';
        // These are the characters at which SplitListValue would end or open an item. Inside the
        // quotes each quote is doubled, so a"b is written as "a""b".
        const bool quote = std::any_of(item.begin(), item.end(),
                                       [](char c) { return IsBlank(c) || c == '"' || c == ','; });
        if (!quote) {
            out += item;
            continue;
        }
        out += '"';
        for (char c : item) {
            out += c;
            if (c == '"')
                out += '"';
        }
        out += '"';
    }
    return out;
}

int32_t StrToInt(std::string_view text) { return ParseDecimal<int32_t>(text); }
int64_t StrToInt64(std::string_view text) { return ParseDecimal<int64_t>(text); }

// Works in three steps: choose the screen with the largest shared area, cut the size down to it,
// then move the window if it was cut or too little of it shows.
TPlacement FitPlacement(TPlacement p, const std::vector<TPlacement>& screens)
{
    if (screens.empty())
        return p;
    // Half-open range, lo included and hi not. The 64-bit ends keep Left + Width from overflowing
    // for extreme values read from a file.
    struct Span {
        int64_t lo, hi;
    };
    auto overlap = [](Span a, Span b) { return std::max<int64_t>(0, std::min(a.hi, b.hi) - std::max(a.lo, b.lo)); };
    auto xs = [](const TPlacement& r) { return Span{r.Left, int64_t{r.Left} + std::max(0, r.Width)}; };
    auto ys = [](const TPlacement& r) { return Span{r.Top, int64_t{r.Top} + std::max(0, r.Height)}; };

    // With no overlap anywhere, best stays 0, the first screen. The strict comparison below lets
    // the earlier screen win a tie.
    size_t best = 0;
    int64_t bestArea = 0;
    for (size_t i = 0; i < screens.size(); ++i) {
        const int64_t area = overlap(xs(p), xs(screens[i])) * overlap(ys(p), ys(screens[i]));
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    const TPlacement& home = screens[best];
    const TPlacement asRead = p;
    p.Width = std::clamp(p.Width, 1, std::max(1, home.Width));
    p.Height = std::clamp(p.Height, 1, std::max(1, home.Height));

    // A size changed by the clamp counts as not reachable, which forces the move below even if the
    // window was visible where it stood.
    bool reachable = p.Width == asRead.Width && p.Height == asRead.Height;
    bool shown = false;
    for (const TPlacement& s : screens) {
        const Span sy = ys(s);
        // The top edge has to lie on the same screen that shows the 32 x 32 pixels; pieces spread
        // over several screens are not added up.
        const bool topOn = p.Top >= sy.lo && p.Top < sy.hi;
        if (topOn && overlap(xs(p), xs(s)) >= std::min(32, p.Width) && overlap(ys(p), sy) >= std::min(32, p.Height))
            shown = true;
    }
    reachable = reachable && shown;
    if (!reachable) {
        // On a screen from 0 to 1920, a window 800 wide at Left 1900 shows 20 pixels and moves to
        // 1920 - 800 = 1120. At Left 1800 it shows 120 and may stay.
        p.Left = static_cast<int>(std::clamp<int64_t>(p.Left, home.Left, int64_t{home.Left} + home.Width - p.Width));
        p.Top = static_cast<int>(std::clamp<int64_t>(p.Top, home.Top, int64_t{home.Top} + home.Height - p.Height));
    }
    return p;
}

void TINI::SetSection(const std::string& name)
{
    // The name is kept even when no section matches, since EnsureSection later creates the section
    // from it.
    sectionName_ = name;
    section_ = nullptr;
    const std::string folded = Fold(name);
    for (size_t i = 0; i < sectionNames_.size(); ++i)
        if (Fold(sectionNames_[i]) == folded) {
            section_ = &sections_.Items(static_cast<int>(i));
            return;
        }
}

void TINI::EnsureSection()
{
    if (section_)
        return;
    const std::string folded = Fold(sectionName_);
    // The binary search relies on the names being ordered by their foldings, and inserting at its
    // result keeps them so. The name and its lines go in at the same index, which keeps both lists
    // in step.
    const auto at = std::lower_bound(sectionNames_.begin(), sectionNames_.end(), folded,
                                     [](const std::string& a, const std::string& b) { return Fold(a) < b; });
    const int index = static_cast<int>(at - sectionNames_.begin());
    sectionNames_.insert(at, sectionName_);
    sections_.Insert(index, std::make_unique<TLines>());
    section_ = &sections_.Items(index);
}

void TINI::Clear()
{
    sectionNames_.clear();
    sections_.Clear();
    // The section it pointed to has just been dropped, so the pointer must not outlive it.
    section_ = nullptr;
}

bool TINI::LoadFromFile(const std::string& fileName)
{
    // Done before the file is opened, so the former section is deselected even when the load then
    // fails.
    SetSection(std::string());
    const auto file = plat::TFileStream::OpenRead(fileName);
    if (!file || file->Size() > kMaxSettingsFileSize)
        return false;
    std::string bytes(static_cast<size_t>(std::max<int64_t>(0, file->Size())), '\0');
    // A file that shrinks meanwhile reads as zeros, and a NUL ends the text.
    file->Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    LoadFromText(bytes);
    return true;
}

void TINI::LoadFromText(std::string_view bytes)
{
    // The lines are taken as by SetSection and WriteString, one after the
    // other; this keeps an index per section so that a long file loads in
    // linear time instead of searching every section for every line.
    struct Entry {
        std::string key, value;
        // A removed entry is marked, not erased, because index holds positions in entries and
        // erasing would shift those behind it.
        bool live = true;
    };
    struct Pending {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index;
    };
    std::vector<Pending> pending;
    // Folded section name to its position in pending. Headers that differ in case therefore feed
    // one section, which keeps the spelling met first.
    std::unordered_map<std::string, size_t> byName;
    std::string header;  // current section name; empty: none

    QString text = plat::DecodeText(bytes);
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);
    const QByteArray utf8 = text.toUtf8();
    const std::string_view all(utf8.constData(), static_cast<size_t>(utf8.size()));

    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = all.size();
        // The inner Trim lets DropComment see the line's true start; the outer one removes the
        // blank left in front of a dropped comment.
        const std::string_view line = Trim(DropComment(Trim(all.substr(pos, end - pos))));
        pos = end;
        // CR LF is passed as one line end; a CR or LF alone ends a line too.
        if (pos < all.size() && all[pos] == '\r' && pos + 1 < all.size() && all[pos + 1] == '\n')
            ++pos;
        ++pos;

        if (line.empty())
            continue;
        // A line of just "[" fails the second test, so at least two characters are there for the
        // substr. "[]" empties header, and the lines after it are skipped until the next named
        // header.
        if (line.front() == '[' && line.back() == ']') {
            header = std::string(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t eq = line.find('=');
        if (header.empty() || eq == std::string_view::npos || eq == 0)
            continue;

        const std::string folded = Fold(header);
        auto sec = byName.find(folded);
        if (sec == byName.end()) {
            sec = byName.emplace(folded, pending.size()).first;
            pending.push_back(Pending{header, {}, {}});
        }
        Pending& s = pending[sec->second];
        std::string key(line.substr(0, eq));
        std::string value(line.substr(eq + 1));
        const std::string foldedKey = Fold(key);
        // For a key met before, a value replaces the old one in its place, with the new spelling
        // of the key, and an empty value removes it. "a=1", "a=" leaves nothing, yet a first "a="
        // is kept as an empty key, and a key that returns after removal goes to the end.
        const auto hit = s.index.find(foldedKey);
        if (hit == s.index.end()) {
            s.index.emplace(foldedKey, s.entries.size());
            s.entries.push_back(Entry{std::move(key), std::move(value)});
        } else if (!value.empty()) {
            s.entries[hit->second].key = std::move(key);
            s.entries[hit->second].value = std::move(value);
        } else {
            s.entries[hit->second].live = false;
            s.index.erase(hit);
        }
    }

    // The old content is dropped here, once all lines are parsed; the sort then sets up the order
    // EnsureSection searches by.
    Clear();
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return Fold(a.name) < Fold(b.name); });
    for (Pending& s : pending) {
        auto lines = std::make_unique<TLines>();
        for (Entry& e : s.entries)
            if (e.live)
                lines->push_back(e.key + "=" + e.value);
        // A section whose keys were all removed again is no section, like a
        // header without keys: a save would write a bare header that the
        // next load drops.
        if (lines->empty())
            continue;
        sectionNames_.push_back(s.name);
        sections_.Insert(sections_.Count(), std::move(lines));
    }
    SetSection(std::string());
}

std::string TINI::SaveToText() const
{
    std::string out;
    auto put = [&out](const std::string& line) {
        // Values are UTF-8 (WriteString); a key or section name that is not
        // would make the whole file read back as Windows-1252.
        if (plat::IsValidUtf8(line))
            out += line;
        else
            out += plat::EncodeAnsi(plat::DecodeUtf8(line));
        out += "\r\n";
    };
    for (int i = 0; i < sections_.Count(); ++i) {
        // The previous line has already ended with its own CR LF, so these two make two empty
        // lines between sections.
        if (i > 0)
            out += "\r\n\r\n";
        put("[" + sectionNames_[static_cast<size_t>(i)] + "]");
        for (const std::string& line : sections_.Items(i))
            put(line);
    }
    return out;
}

void TINI::SaveToFile(const std::string& fileName) const
{
    const std::string text = SaveToText();
    plat::AtomicFile file(fileName);
    const bool created = file.Open();
    // The tests stop at the first failure, so Commit runs after a complete write only. created
    // tells the error which step failed.
    if (!created || !file.Write(text) || !file.Commit())
        throw plat::FileSaveError(fileName, file.Error(), created ? plat::FileStep::Write : plat::FileStep::Create);
}

bool TINI::ReadString(const std::string& key, std::string& value) const
{
    value.clear();
    if (!section_)
        return false;
    for (const std::string& line : *section_) {
        const size_t eq = line.find('=');
        // The key must match exactly, and the first "=" divides the line: "a=b=c" is key "a" with
        // value "b=c".
        if (eq != std::string::npos && std::string_view(line).substr(0, eq) == key) {
            value = line.substr(eq + 1);
            return true;
        }
    }
    return false;
}

void TINI::WriteString(const std::string& key, const std::string& value)
{
    EnsureSection();
    // A value that would not read back is written as an empty value, so the
    // next start takes none instead of a changed one or keys it made up;
    // the key itself stays.
    const std::string line = key + "=" + (ReadsBack(value) ? value : std::string());
    const std::string folded = Fold(key);
    for (auto it = section_->begin(); it != section_->end(); ++it) {
        if (Fold(KeyOf(*it)) != folded)
            continue;
        // Tests the value as passed, not the line: a value that was refused for not reading back
        // leaves "key=" in place, while one passed empty erases the line. Returning at once
        // matters, as erase invalidates the iterator.
        if (value.empty())
            section_->erase(it);
        else
            *it = line;
        return;
    }
    section_->push_back(line);
}

bool TINI::ReadBool(const std::string& key, bool& value) const
{
    std::string text;
    if (!ReadString(key, text))
        return false;
    // Any text other than exactly "True", such as "true" or "1", reads as false, but the key still
    // counts as present.
    value = text == "True";
    return true;
}

void TINI::WriteBool(const std::string& key, bool value) { WriteString(key, value ? "True" : "False"); }

bool TINI::ReadInteger(const std::string& key, int32_t& value) const
{
    std::string text;
    if (!ReadString(key, text))
        return false;
    // StrToInt throws before the assignment, so the caller's variable keeps its old number on
    // malformed text.
    value = StrToInt(text);
    return true;
}

void TINI::WriteInteger(const std::string& key, int32_t value) { WriteString(key, std::to_string(value)); }

bool TINI::ReadInt64(const std::string& key, int64_t& value) const
{
    std::string text;
    if (!ReadString(key, text))
        return false;
    value = StrToInt64(text);
    return true;
}

void TINI::WriteInt64(const std::string& key, int64_t value) { WriteString(key, std::to_string(value)); }

bool TINI::ReadList(const std::string& key)
{
    Values.clear();
    std::string text;
    if (!ReadString(key, text))
        return false;
    // A key with an empty value returns true with no items, which sets it apart from an absent
    // key.
    Values = SplitListValue(text);
    return true;
}

void TINI::WriteList(const std::string& key)
{
    // An empty Values joins to an empty text, so WriteString then removes a key that is present.
    WriteString(key, JoinListValue(Values));
    Values.clear();
}

void TINI::ReadDialog(TFileDialog& dialog) const
{
    std::string text;
    if (ReadString(dialog.Name + ".FileName", text))
        dialog.FileName = text;
    if (ReadString(dialog.Name + ".InitialDir", text))
        dialog.InitialDir = text;
    // Starts from the dialog's own index. A malformed number throws here, after FileName and
    // InitialDir may have been replaced already.
    int32_t index = dialog.FilterIndex;
    if (ReadInteger(dialog.Name + ".FilterIndex", index))
        dialog.FilterIndex = index;
}

void TINI::WriteDialog(const TFileDialog& dialog)
{
    // An empty name removes the key if it was there, and a later ReadDialog then leaves the
    // dialog's own name alone.
    WriteString(dialog.Name + ".FileName", dialog.FileName);
    WriteInteger(dialog.Name + ".FilterIndex", dialog.FilterIndex);
    WriteString(dialog.Name + ".InitialDir", dialog.InitialDir);
}

void TINI::ReadFont(TFontInfo& font)
{
    std::string name;
    if (ReadString("Font.Name", name))
        font.Name = name;
    int32_t size = font.Size;
    if (ReadInteger("Font.Size", size))
        font.Size = size;
    ReadList("Font.Style");
    // Cleared after the read, so the flags come from the stored words alone. Words match in any
    // case, and unknown ones are ignored.
    font.Bold = font.Italic = font.Strikeout = font.Underline = false;
    for (const std::string& word : Values) {
        const std::string w = Fold(word);
        if (w == "bold")
            font.Bold = true;
        else if (w == "italic")
            font.Italic = true;
        else if (w == "strikeout")
            font.Strikeout = true;
        else if (w == "underline")
            font.Underline = true;
    }
    Values.clear();
}

void TINI::WriteFont(const TFontInfo& font)
{
    WriteString("Font.Name", font.Name);
    WriteInteger("Font.Size", font.Size);
    // Items left by an earlier list operation would otherwise be written as style words.
    Values.clear();
    if (font.Bold)
        Values.emplace_back("Bold");
    if (font.Italic)
        Values.emplace_back("Italic");
    if (font.Strikeout)
        Values.emplace_back("Strikeout");
    if (font.Underline)
        Values.emplace_back("Underline");
    WriteList("Font.Style");
}

void TINI::ReadPlacement(TPlacement& placement, TFontInfo& font)
{
    // Checks the index before each access: "Pos=10" stores Left as 10 and then throws for index 1,
    // with Top untouched.
    auto item = [this](size_t i) {
        if (i >= Values.size())
            ListIndexError(i);
        return StrToInt(Values[i]);
    };
    if (ReadList("Pos")) {
        placement.Left = item(0);
        placement.Top = item(1);
    }
    if (ReadList("Size")) {
        placement.Width = item(0);
        placement.Height = item(1);
    }
    Values.clear();
    ReadFont(font);
}

void TINI::WritePlacement(const TPlacement& placement, const TFontInfo& font)
{
    // Assigned anew for each key because WriteList empties Values.
    Values = {std::to_string(placement.Left), std::to_string(placement.Top)};
    WriteList("Pos");
    Values = {std::to_string(placement.Width), std::to_string(placement.Height)};
    WriteList("Size");
    WriteFont(font);
}

void TINI::ReadRadio(const std::string& name, bool& checked) const
{
    bool value = false;
    // A stored "False" is treated like an absent key, so checked keeps whatever the caller had
    // set.
    if (ReadBool(name + ".Checked", value) && value)
        checked = true;
}

void TINI::WriteRadio(const std::string& name, bool checked) { WriteBool(name + ".Checked", checked); }

}  // namespace tilmo
