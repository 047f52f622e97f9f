#pragma once
// Pieces the save-state readers share: the file-name tests and the body of
// the two PCSX readers, which differ only in their magic.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Stream.h"

namespace tilmo {

class TFileHead;

// The part of s before the first sep; all of s when sep does not occur.
std::string TextBefore(const std::string& s, const std::string& sep);
// True when every character is an ASCII letter (either case); True for "".
bool IsLetters(const std::string& s);
// True when s is not empty and every character is 0-9.
bool IsDigits(const std::string& s);
std::string UpperAscii(std::string s);
bool StartsWithNoCase(const std::string& s, std::string_view prefix);
bool EqualsNoCase(const std::string& a, std::string_view b);
// A run of digits read as a decimal number; -1 when s is not one or the
// value passes max.
int64_t DecimalValue(const std::string& s, int64_t max);

// Bytes 0 to 13 of a PCSX state.
constexpr size_t kPcsxMagicSize = 14;
constexpr uint32_t kPcsxVramOffset = 2725568;
constexpr int kPreviewWidth = 128;
constexpr int kPreviewHeight = 96;
constexpr int kPreviewRowBytes = kPreviewWidth * 3;
constexpr int64_t kPreviewBytes = int64_t{kPreviewRowBytes} * kPreviewHeight;

// True when bmp is the 128 x 96, 24-bit bitmap a preview is drawn into.
bool IsPreviewBitmap(const plat::TBitmap& bmp);

namespace pcsx {
bool Detect(const std::string& fileName, std::string_view magic);
// The two halves of Detect: the name alone, and the file's first bytes.
bool NameFits(const std::string& fileName);
bool DetectHead(const TFileHead& head, std::string_view magic);
std::string Slot(const std::string& fileName);
bool Preview(const std::string& fileName, std::string_view magic, plat::TBitmap& bmp);
bool Load(const std::string& fileName, std::string_view magic, std::array<uint8_t, 32>& header,
          uint32_t& vramOffset, std::unique_ptr<plat::TStream>& stream);
}  // namespace pcsx

}  // namespace tilmo
