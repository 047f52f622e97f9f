#pragma once
// Tinctor's seven number fields and the exchange of the output rectangle and
// the palette position with Tilmo's settings file. Pure values: the window
// hands in the fields' texts and shows what comes back.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Profile.h"

namespace tinctor {

// The fields in the order the edit sync reads them back:
// pal_x, pal_y, img_x, img_y, img_w, img_h, view_off.
enum TField { fPalX, fPalY, fImgX, fImgY, fImgW, fImgH, fViewOff, kFieldCount };
using TFieldTexts = std::array<std::string, kFieldCount>;

// The numbers as of the last edit sync.
struct TFieldValues {
    int32_t PalX = 0, PalY = 0;
    int32_t ImgX = 0, ImgY = 0;
    int32_t ImgW = 1, ImgH = 1;
    int32_t SkipRows = 0;
    bool operator==(const TFieldValues&) const = default;
};

// The edit sync: reads pal_x, pal_y, img_x, img_y, img_w, view_off, then
// (unless grayscale) makes an odd width even by one more, then reads img_h.
// The first text that is no integer stops the reading: it and the fields
// after it keep the reset values (0; width and height 1; SkipRows
// previousSkipRows), and the width rule is skipped if the reading stopped
// before it. Every text is then rewritten in decimal.
TFieldValues SyncFields(TFieldTexts& texts, int32_t previousSkipRows, bool grayscale);

// The six keys of section "Form_Main" of "Tilmo.ini", in the order both
// buttons take them.
inline constexpr const char* kTilmoSection = "Form_Main";
inline constexpr std::array<const char*, 6> kTilmoKeys = {"PalPos.x",  "PalPos.y",  "OutPos1.x",
                                                          "OutPos1.y", "OutPos2.x", "OutPos2.y"};

// Tilmo's values in the order of kTilmoKeys: rows less SkipRows, the
// opposite corner inclusive. A value past the signed 32-bit range is sent
// as the nearest end of that range.
std::array<int32_t, 6> ToTilmo(const TFieldValues& v);
// The same values as decimal text under their keys, for the one write of
// "To Tilmo".
plat::ProfileKeyValues ToTilmoKeys(const TFieldValues& v);
// The six fields pal_x, pal_y, img_x, img_y, img_w, img_h from Tilmo's
// values (kTilmoKeys order): rows plus skipRows, width and height from the
// inclusive corners; arithmetic wraps in 32 bits like the fields.
std::array<int32_t, 6> FromTilmo(const std::array<int32_t, 6>& keys, int32_t skipRows);

}  // namespace tinctor
