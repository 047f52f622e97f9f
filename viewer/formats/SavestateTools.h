#pragma once
// Pieces the save-state readers share: the file-name tests, the slot
// number of an extension, the first bytes of a gzip file and the preview
// picture's size.
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "viewer/formats/UStreamTools.h"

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
// The bare file name without its extension.
std::string BareStem(const std::string& fileName);
// The extension (without its dot) as a number from 0 to max, in decimal
// without leading zeros; "" when there is none or it is not such a number.
std::string ExtensionSlot(const std::string& fileName, int64_t max);

// Opens fileName through a gzip stream and reads its first headerSize bytes
// (at most 64): True when all came and they begin with magic. The file stays
// open for further reads; the gzip stream's failures pass.
bool OpenZippedHead(TZippedFile& file, const std::string& fileName, size_t headerSize, std::string_view magic);

// Runs a reader's look at a file, for which a damaged gzip stream or
// exhausted memory only means "not this kind": those give False.
template <class Body> bool FalseOnFailure(Body&& body)
{
    try {
        return body();
    } catch (const plat::Error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

constexpr int kPreviewWidth = 128;
constexpr int kPreviewHeight = 96;
constexpr int kPreviewRowBytes = kPreviewWidth * 3;
constexpr int64_t kPreviewBytes = int64_t{kPreviewRowBytes} * kPreviewHeight;

// True when bmp is the 128 x 96, 24-bit bitmap a preview is drawn into.
bool IsPreviewBitmap(const plat::TBitmap& bmp);

// Reads the preview's rows, top row first, straight into rows 0 to 95 of
// such a bitmap; False as soon as a row comes short.
template <class Source> bool ReadPreviewRows(Source& source, plat::TBitmap& bmp)
{
    for (int y = 0; y < kPreviewHeight; ++y)
        if (!source.ReadExact(bmp.ScanLine(y), kPreviewRowBytes))
            return false;
    return true;
}

}  // namespace tilmo
