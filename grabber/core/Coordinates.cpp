/*
 * Turns the texts of the number fields into values and converts these to and from the six numbers
 * of the settings file. SyncFields yields the TFieldValues that ToTilmo and ToTilmoKeys take;
 * FromTilmo goes the other way. Sums are made in 64 bits first, then clamped on the way out and
 * wrapped on the way in. Nothing is kept between calls, so the caller carries SkipRows from one
 * sync to the next.
 */
#include "grabber/core/Coordinates.h"

#include <algorithm>
#include <climits>

#include "platform/Profile.h"

namespace tinctor {

namespace {
// A sum past the signed 32-bit range wraps around (two's complement), as the
// fields' own arithmetic does.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// A sum past the signed 32-bit range stops at its nearest end.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

TFieldValues SyncFields(TFieldTexts& texts, int32_t previousSkipRows, bool grayscale)
{
    TFieldValues v;
    v.SkipRows = previousSkipRows;
    struct Step {
        TField field;
        int32_t* target;
    };
    const Step steps[] = {
        {fPalX, &v.PalX}, {fPalY, &v.PalY},        {fImgX, &v.ImgX}, {fImgY, &v.ImgY},
        {fImgW, &v.ImgW}, {fViewOff, &v.SkipRows}, {fImgH, &v.ImgH},
    };
    for (const Step& s : steps) {
        // Tested at the height's turn, when the width is final: 5 becomes 6, and 2147483647 wraps
        // to -2147483648.
        if (s.field == fImgH && !grayscale && (v.ImgW & 1) != 0)
            v.ImgW = Wrap(int64_t{v.ImgW} + 1);
        // Parsed into a local, so a failed text leaves the target at its reset value.
        int32_t value = 0;
        if (!plat::TryStrToInt(texts[s.field], value))
            break;
        *s.target = value;
    }
    texts[fPalX] = std::to_string(v.PalX);
    texts[fPalY] = std::to_string(v.PalY);
    texts[fImgX] = std::to_string(v.ImgX);
    texts[fImgY] = std::to_string(v.ImgY);
    texts[fImgW] = std::to_string(v.ImgW);
    texts[fImgH] = std::to_string(v.ImgH);
    texts[fViewOff] = std::to_string(v.SkipRows);
    return v;
}

std::array<int32_t, 6> ToTilmo(const TFieldValues& v)
{
    // Kept unclamped for the bottom row: ImgY 300, SkipRows 256 and ImgH 16 give rows 44 to 59.
    const int64_t top = int64_t{v.ImgY} - v.SkipRows;
    return {v.PalX,        Saturate(int64_t{v.PalY} - v.SkipRows), v.ImgX,
            Saturate(top), Saturate(int64_t{v.ImgX} + v.ImgW - 1), Saturate(top + v.ImgH - 1)};
}

plat::ProfileKeyValues ToTilmoKeys(const TFieldValues& v)
{
    const std::array<int32_t, 6> values = ToTilmo(v);
    plat::ProfileKeyValues keys;
    for (size_t i = 0; i < values.size(); ++i)
        keys.emplace_back(kTilmoKeys[i], std::to_string(values[i]));
    return keys;
}

// The inverse: rows 44 and 59 with skipRows 256 give ImgY 300 and ImgH 59 - 44 + 1 = 16.
std::array<int32_t, 6> FromTilmo(const std::array<int32_t, 6>& k, int32_t skipRows)
{
    return {k[0],
            Wrap(int64_t{k[1]} + skipRows),
            k[2],
            Wrap(int64_t{k[3]} + skipRows),
            Wrap(int64_t{k[4]} - k[2] + 1),
            Wrap(int64_t{k[5]} - k[3] + 1)};
}

}  // namespace tinctor
