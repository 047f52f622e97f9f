#pragma once
// Turning one line of the fixed-column game list into one serial-list
// record, and the rules that tie a line to the one before it. Pure text
// work: no files, no console.
#include <string>

class QString;

namespace kestrum {

// Text counted in characters (code points), so that column positions mean
// the same for a Windows-1252 list and its UTF-8 form.
using Text = std::u32string;

// The seven fields of a serial-list record, in the order they are written.
struct SerialRecord {
    Text serial, region, cd, size, disk, name, notes;
};

// Removes every character of code 32 and below (blanks, TABs, other
// controls) from both ends.
Text TrimControls(const Text& text);

// The characters from position first (counted from 1) on, at most width of
// them (Text::npos: to the end of the line); what lies beyond the line's
// end is simply absent.
Text CutColumn(const Text& line, size_t first, size_t width);

// Every "-" becomes "_", then a "." stands as the ninth character, or at
// the end of a serial of eight characters or fewer ("" gives ".").
Text ConvertSerial(const Text& serialColumn);

// Cuts and trims the seven columns of a game-list line and converts the
// serial. The name may come out empty; SerialListBuilder fills it in.
SerialRecord CutRecord(const Text& line);

// The record as the serial list holds it: seven fields joined by TABs,
// CR LF at the end, UTF-8 without a mark. Nothing is escaped.
std::string FormatRecord(const SerialRecord& record);

// Carries the previous line's name and serial from one line to the next.
class SerialListBuilder {
public:
    // Gives an empty name the previous line's name, then tells whether the
    // record repeats the previous line exactly (name and serial, case and
    // all). The record is remembered as the previous one either way.
    bool Take(SerialRecord& record);

private:
    Text previousName_;
    Text previousSerial_;
};

// Between Qt's UTF-16 and characters; a lone surrogate becomes U+FFFD.
Text ToText(const QString& text);
std::string ToUtf8(const Text& text);

}  // namespace kestrum
