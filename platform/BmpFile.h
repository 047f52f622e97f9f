#pragma once
// BMP files. The writer keeps the bitmap's exact depth and layout:
// 14-byte file header, 40-byte information header, a colour table of 16
// (4-bit) or 256 (8-bit) entries, rows bottom row first, each padded with
// zeros to a multiple of four bytes; 15-bit pictures are written as 16-bit
// (5-5-5) files. The reader takes the kinds DecodeBmp lists below and checks
// every header field against the data before it allocates.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace plat {

std::vector<uint8_t> EncodeBmp(const TBitmap& bitmap);
// Written through a temporary file renamed over the target; throws Error
// when the file cannot be created or written (the old file stays whole).
void SaveBmpFile(const TBitmap& bitmap, const std::string& fileName);

enum class BmpResult {
    Ok,
    NotBmp,       // no "BM" signature or too short for the headers
    Unsupported,  // a valid header of a kind this reader does not take
    Damaged,      // fields that contradict each other or the data's size
    TooLarge,     // dimensions past the reader's limits
};

// What the file itself says, whatever format the decoded bitmap has.
struct BmpInfo {
    int Width = 0;
    int Height = 0;            // always positive; TopDown tells the row order
    int BitCount = 0;          // 1, 4, 8, 16, 24 or 32
    uint32_t Compression = 0;  // 0 BI_RGB, 1 BI_RLE8, 2 BI_RLE4, 3 BI_BITFIELDS
    bool TopDown = false;
    int ColorCount = 0;  // colour table entries in the file
};

// Decodes a BMP file (header sizes 12, 40, 52, 56, 108 and 124; 1, 4 and 8
// bits with a table, BI_RLE4 and BI_RLE8 too; 16 bits as 5-5-5 or with
// bit fields; 24 bits; 32 bits with or without bit fields). The bitmap gets:
// pf4bit for 1- and 4-bit files, pf8bit for 8-bit files, pf15bit for 5-5-5
// files, pf24bit for all others; indexed files bring their colour table.
// On any result but Ok, out is left as it was.
BmpResult DecodeBmp(std::span<const uint8_t> data, TBitmap& out, BmpInfo* info = nullptr);
// The user-facing text of a result.
std::string BmpResultText(BmpResult result);
// Reads a file through TFileStream::OpenRead and decodes it; throws Error
// when the file cannot be opened or DecodeBmp fails.
void LoadBmpFile(const std::string& fileName, TBitmap& out, BmpInfo* info = nullptr);

// Reader limits: no side longer than this, no pixel store larger than
// kMaxBmpPixelBytes.
constexpr int kMaxBmpSide = 1 << 18;
constexpr int64_t kMaxBmpPixelBytes = int64_t{1} << 30;

}  // namespace plat
