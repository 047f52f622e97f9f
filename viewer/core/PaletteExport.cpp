/*
 * Builds a palette file as one byte string in memory and then hands it to the atomic save.
 * PaletteFileBytes chooses the layout: the 16-bit ones share AppendWords, while the text and 8-bit
 * ones share Components8. A filter index from the dialog has to pass through PaletteLayoutOfFilter
 * first, since that is where the range is checked.
 */
#include "viewer/core/PaletteExport.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Stream.h"

namespace tilmo {

namespace {

struct Rgb8 {
    uint8_t r, g, b;
};

// Red sits in the low five bits, the reverse of the display words in Marks.h: 0x001F gives (248,
// 0, 0). Full intensity is 31 * 8 = 248, not 255.
Rgb8 Components8(uint16_t word)
{
    return {static_cast<uint8_t>((word & 31u) * 8u), static_cast<uint8_t>(((word >> 5) & 31u) * 8u),
            static_cast<uint8_t>(((word >> 10) & 31u) * 8u)};
}

// Splitting by hand puts the low byte first on any host: 0x1234 is written as 34 12. Bit 15 goes
// out unchanged.
void AppendWords(std::string& out, const TPalette& palette)
{
    for (uint16_t word : palette) {
        out += static_cast<char>(word & 0xFFu);
        out += static_cast<char>(word >> 8);
    }
}

std::string JascText(const TPalette& palette)
{
    std::string out = "JASC-PAL\r\n0100\r\n256\r\n";
    out.reserve(kJascPaletteSize);
    for (uint16_t word : palette) {
        const Rgb8 c = Components8(word);
        out += Pad3(c.r) + " " + Pad3(c.g) + " " + Pad3(c.b) + "\r\n";
    }
    return out;
}

std::string ZsnesState(const TPalette& palette)
{
    // The layout that readers of ZSNES states expect: the 26-byte ASCII
    // header, 1A 3C, and the colour RAM at its fixed place; zeros elsewhere.
    std::string out(kZsnesStateSize, '\0');
    out.replace(0, kZsnesHeader.size(), kZsnesHeader);
    out[kZsnesHeader.size()] = '\x1A';
    out[kZsnesHeader.size() + 1] = '\x3C';
    std::string words;
    AppendWords(words, palette);
    // The replaced span is as long as the words, so the bytes are overwritten in place and the
    // file keeps its fixed size.
    out.replace(kZsnesPaletteOffset, words.size(), words);
    return out;
}

}  // namespace

std::string Pad3(int value)
{
    std::string text = std::to_string(value);
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), '0');
    return text;
}

std::optional<TPaletteLayout> PaletteLayoutOfFilter(int filterIndex)
{
    if (filterIndex < 1 || filterIndex > 5)
        return std::nullopt;
    // The cast relies on the enumerators running from 1 to 5 in filter order; reordering them
    // would save under the wrong layout.
    return static_cast<TPaletteLayout>(filterIndex);
}

std::string PaletteFileBytes(const TPalette& palette, TPaletteLayout layout)
{
    std::string out;
    switch (layout) {
    case TPaletteLayout::Jasc: return JascText(palette);
    case TPaletteLayout::Raw512: AppendWords(out, palette); return out;
    case TPaletteLayout::Raw768:
    case TPaletteLayout::Raw1024:
        for (uint16_t word : palette) {
            const Rgb8 c = Components8(word);
            out += static_cast<char>(c.r);
            out += static_cast<char>(c.g);
            out += static_cast<char>(c.b);
            if (layout == TPaletteLayout::Raw1024)
                out += '\0';
        }
        return out;
    case TPaletteLayout::Zsnes: return ZsnesState(palette);
    }
    // Reached when layout holds a number that is no enumerator.
    throw plat::Error("Assertion failure (UForm_Palette)");
}

// The bytes are complete before SaveFileAtomic is called, so a failure while building them leaves
// the target alone.
void SavePaletteFile(const TPalette& palette, TPaletteLayout layout, const std::string& fileName,
                     const plat::TFileStream* currentRawInput)
{
    // Renaming a new file over the open input would leave the viewer showing
    // a file that no longer has a name, so the current input is refused.
    if (currentRawInput && currentRawInput->IsSameFile(fileName))
        throw plat::FileSaveError(fileName, "The file is in use as the current input.", plat::FileStep::Create);
    plat::SaveFileAtomic(fileName, PaletteFileBytes(palette, layout));
}

}  // namespace tilmo
