#pragma once
// Tilmo's settings store: the settings file held in memory as named
// sections of "key=value" lines, with typed reads and writes on the
// current section. One global instance, INI, serves the whole program.
//
// Strings are UTF-8. Section names are found and ordered without regard to
// case; ReadString matches keys with case, WriteString replaces a key
// without regard to case. Reads of absent keys return false and leave the
// caller's variable alone (ReadString empties its output); a value that
// cannot be converted throws plat::Error and leaves it alone too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/FileDialog.h"
#include "viewer/core/UStringLists.h"

namespace tilmo {

// A window's font as the settings keep it. Size is in points (negative:
// pixel height, as the form designer stored it).
struct TFontInfo {
    std::string Name;
    int Size = 8;
    bool Bold = false;
    bool Italic = false;
    bool Strikeout = false;
    bool Underline = false;
    bool operator==(const TFontInfo&) const = default;
};

// A window's bounds ("Pos" = Left, Top; "Size" = Width, Height).
struct TPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TPlacement&) const = default;
};

// Items of a list value: separated by commas or runs of blanks and control
// characters; a double-quoted item is taken without its quotes, a doubled
// quote inside standing for one.
std::vector<std::string> SplitListValue(std::string_view text);
// The reverse: items joined by ",", an item holding a blank, a control
// character, a "," or a double quote enclosed in quotes.
std::string JoinListValue(const std::vector<std::string>& items);

// Optionally signed decimal digits, nothing else, within the type's range;
// otherwise plat::Error "'text' is not a valid integer value".
int32_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);

// Brings a window's bounds onto the screens (their available areas). The
// window's screen is the one it overlaps most, else the first. A size
// larger than that screen is cut down to it, and the window then lies
// fully on it; so does a window of which too little would be reachable
// (no screen holds its top edge and 32 x 32 pixels of it, or all of it
// when it is smaller). Otherwise, and with no screens, it is unchanged.
TPlacement FitPlacement(TPlacement placement, const std::vector<TPlacement>& screens);

class TINI {
public:
    TINI() = default;
    ~TINI() = default;
    TINI(const TINI&) = delete;
    TINI& operator=(const TINI&) = delete;

    // Name becomes the current section; Section() is null until a write
    // creates it when no section of that name (any case) exists.
    void SetSection(const std::string& name);
    void EnsureSection();
    // Drops every section; the current name stays, so the next write
    // creates that section again.
    void Clear();

    // Replaces the store by the file's content. A file that cannot be
    // opened (missing, a folder, locked, too large to be a settings file)
    // leaves the store as it was and gives false. No current section after.
    bool LoadFromFile(const std::string& fileName);
    // The same over bytes already read. A section left without keys (each
    // removed again by an empty value) is dropped, so that a save and a
    // load give the same store.
    void LoadFromText(std::string_view bytes);
    // Writes the whole store through a temporary file renamed over the old
    // one; on failure throws plat::Error and the old file stays whole.
    void SaveToFile(const std::string& fileName) const;
    // The file's bytes: UTF-8, CR LF after every line.
    std::string SaveToText() const;

    bool ReadString(const std::string& key, std::string& value) const;
    // An empty value removes a key that is present, else adds it empty. A
    // value that would not read back as written (holding a CR, a LF or a
    // NUL, ending in a byte of code 32 or below, or not UTF-8) is stored
    // as an empty value, also in place of a present key.
    void WriteString(const std::string& key, const std::string& value);
    bool ReadBool(const std::string& key, bool& value) const;
    void WriteBool(const std::string& key, bool value);
    bool ReadInteger(const std::string& key, int32_t& value) const;
    void WriteInteger(const std::string& key, int32_t value);
    // For the one 64-bit key, the input's "LastOffset".
    bool ReadInt64(const std::string& key, int64_t& value) const;
    void WriteInt64(const std::string& key, int64_t value);
    // Empties Values; when the key is present Values receives its items.
    bool ReadList(const std::string& key);
    // Writes the items of Values as the key's list, then empties Values.
    void WriteList(const std::string& key);

    // Keys dialog.Name + ".FileName", ".InitialDir", ".FilterIndex" (read
    // in this order, each only when present); written as ".FileName",
    // ".FilterIndex", ".InitialDir".
    void ReadDialog(TFileDialog& dialog) const;
    void WriteDialog(const TFileDialog& dialog);
    // "Font.Name" and "Font.Size" when present; the style always becomes
    // exactly the words of "Font.Style" (none when absent).
    void ReadFont(TFontInfo& font);
    void WriteFont(const TFontInfo& font);
    // "Pos" and "Size" each when present (fewer than two items: plat::Error
    // "List index out of bounds (n)"), then ReadFont. On a failure the
    // values read before it have been stored already.
    void ReadPlacement(TPlacement& placement, TFontInfo& font);
    void WritePlacement(const TPlacement& placement, const TFontInfo& font);
    // Name + ".Checked": checks the button when present and "True"; never unchecks.
    void ReadRadio(const std::string& name, bool& checked) const;
    void WriteRadio(const std::string& name, bool checked);

    const std::string& SectionName() const { return sectionName_; }
    const TLines* Section() const { return section_; }
    const std::vector<std::string>& SectionNames() const { return sectionNames_; }

    // Scratch list of the list, placement and font operations.
    std::vector<std::string> Values;

private:
    TLines* section_ = nullptr;
    std::string sectionName_;
    std::vector<std::string> sectionNames_;
    TStringLists sections_;
};

// The program's settings store; exists (empty, no current section) before
// any window is created.
extern TINI& INI;

}  // namespace tilmo
