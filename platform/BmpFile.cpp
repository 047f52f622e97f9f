/*
 * Turns a TBitmap into the bytes of a BMP file and back. Saving encodes the whole picture in
 * memory and passes it to SaveFileAtomic; loading reads the whole file and passes it to DecodeBmp.
 * The decoder checks the headers, picks the bitmap layout that can hold the pixels, and fills a
 * local bitmap that replaces the caller's only on success. Rows are turned over on the way, since
 * the files written here hold the bottom row first and TBitmap the top row.
 */
#include "platform/BmpFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Stream.h"

namespace plat {

namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
// Field offsets in this code count from the start of the file, so the information header begins at
// 14 and its colour table, after 40 bytes, at 54.
constexpr size_t kFileHeader = 14;

// Stores the low byte first whatever the machine's own order. The caller must have sized the
// buffer, as nothing is checked here.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Gives the same row length as TBitmap::Allocate, which lets rows be copied between file and
// bitmap unchanged. A 1-bit row of 33 pixels takes (33 + 31) / 32 = 2 words, 8 bytes.
int64_t Stride(int64_t width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// One colour channel of a bit-field pixel, scaled to eight bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m)
    {
        // An empty mask has 32 trailing zeros, and shifting a 32-bit value that far is undefined,
        // so max stays 0 and Get answers 0.
        if (m == 0)
            return;
        // Mask 0x07E0 gives shift 5 and max 63.
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    uint8_t Get(uint32_t pixel) const
    {
        if (max == 0)
            return 0;
        // 64 bits are needed because a wide mask times 255 would overflow 32. Adding half of max
        // rounds to the nearest value: with max 31, v = 16 gives (4080 + 15) / 31 = 132.
        const uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

// Reads little-endian numbers without any bounds check, so DecodeBmp must compare the data's size
// with an offset before it reads there.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> d) : d_(d) { }
    uint32_t U16(size_t at) const { return d_[at] | (d_[at + 1] << 8); }
    uint32_t U32(size_t at) const { return U16(at) | (U16(at + 2) << 16); }
    int32_t S32(size_t at) const { return static_cast<int32_t>(U32(at)); }

private:
    std::span<const uint8_t> d_;
};

// Changes one 4-bit pixel and keeps its neighbour in the same byte: with 0x30 stored, x = 1 and v
// = 10 leave 0x3A.
void SetNibble(uint8_t* row, int64_t x, uint8_t v)
{
    uint8_t& b = row[x >> 1];
    b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F)) : static_cast<uint8_t>((b & 0x0F) | (v << 4));
}

// Run-length data, bottom row first. Runs past the picture's edges are cut;
// data that ends early leaves the rest black.
void DecodeRle(std::span<const uint8_t> d, bool rle4, TBitmap& bmp)
{
    const int64_t w = bmp.Width(), h = bmp.Height();
    int64_t x = 0, row = 0;
    // x advances even when the pixel falls outside, so an overlong run is dropped up to the next
    // line end instead of wrapping into the next row.
    auto put = [&](uint8_t v) {
        if (x < w && row < h) {
            uint8_t* line = bmp.ScanLine(static_cast<int>(h - 1 - row));
            if (rle4)
                SetNibble(line, x, v);
            else
                line[x] = v;
        }
        ++x;
    };
    size_t p = 0;
    while (p + 1 < d.size() && row < h) {
        const uint8_t n = d[p], c = d[p + 1];
        p += 2;
        if (n > 0) {
            // A 4-bit run alternates the two nibbles of c, high one first: n = 3 with c = 0x5A
            // writes 5, 10, 5.
            for (int k = 0; k < n; ++k)
                put(rle4 ? ((k & 1) ? (c & 0x0F) : (c >> 4)) : c);
            continue;
        }
        // After a zero count the second byte is a command: 0 ends the line, 1 ends the picture, 2
        // moves the position, and 3 or more announces that many literal pixels.
        if (c == 0) {
            x = 0;
            ++row;
        } else if (c == 1) {
            return;
        } else if (c == 2) {
            if (p + 1 >= d.size())
                return;
            // The move goes right and up only, as row counts from the bottom. The pixels passed
            // over keep the zero the bitmap was made with.
            x += d[p];
            row += d[p + 1];
            p += 2;
        } else {
            // Five 4-bit literals take (5 + 1) / 2 = 3 bytes, and the odd count adds one byte of
            // padding below. A run whose bytes are not all there is dropped whole.
            const size_t bytes = rle4 ? (c + 1u) / 2u : c;
            if (p + bytes > d.size())
                return;
            for (int k = 0; k < c; ++k)
                put(rle4 ? ((k & 1) ? (d[p + k / 2] & 0x0F) : (d[p + k / 2] >> 4)) : d[p + k]);
            p += bytes + (bytes & 1);  // absolute runs end on a word boundary
        }
    }
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const TBitmap& bitmap)
{
    const int bpp = BitsPerPixel(bitmap.Format());
    const int colors = bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    const int w = bitmap.Width(), h = bitmap.Height();
    const size_t stride = static_cast<size_t>(Stride(w, bpp));
    const size_t imageSize = stride * static_cast<size_t>(h);
    // The pixels start at 118 with 16 colours, at 1078 with 256 and at 54 without a table.
    const size_t offBits = kFileHeader + 40 + 4 * static_cast<size_t>(colors);

    // The buffer starts as zeros, so header fields not set below, the fourth byte of each colour
    // and the row padding need no writing.
    std::vector<uint8_t> out(offBits + imageSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, static_cast<uint32_t>(offBits));
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(w));
    Put32(out, 22, static_cast<uint32_t>(h));
    Put16(out, 26, 1);
    Put16(out, 28, static_cast<uint32_t>(bpp));
    // 15-bit pictures are written without masks too, as DecodeBmp takes 5-5-5 for 16-bit pixels
    // that have none.
    Put32(out, 30, kBiRgb);
    Put32(out, 34, static_cast<uint32_t>(imageSize));
    Put32(out, 46, static_cast<uint32_t>(colors));
    for (int i = 0; i < colors; ++i) {
        const RGBQuad& q = bitmap.ColorTable()[static_cast<size_t>(i)];
        const size_t at = kFileHeader + 40 + 4 * static_cast<size_t>(i);
        out[at] = q.blue;
        out[at + 1] = q.green;
        out[at + 2] = q.red;
    }
    // Only the bytes that hold pixels are copied: 5 pixels of 4 bits use (20 + 7) / 8 = 3 bytes of
    // a 4-byte row.
    const size_t used = (static_cast<size_t>(w) * static_cast<size_t>(bpp) + 7) / 8;
    for (int y = 0; y < h; ++y) {
        // A positive height in the header means bottom row first, so row 0 goes to the end of the
        // file.
        uint8_t* dst = out.data() + offBits + stride * static_cast<size_t>(h - 1 - y);
        std::memcpy(dst, bitmap.ScanLine(y), used);
        if (bpp == 4 && (w & 1))
            dst[used - 1] &= 0xF0;  // the unused right nibble stays zero like the padding
    }
    return out;
}

void SaveBmpFile(const TBitmap& bitmap, const std::string& fileName)
{
    // Checked before anything is written, so an existing file stays as it was. DecodeBmp would
    // refuse a picture with a zero side.
    if (bitmap.Empty())
        throw Error("Cannot save an empty picture (" + std::to_string(bitmap.Width()) + " x " +
                    std::to_string(bitmap.Height()) + " pixels) to \"" + fileName + "\".");
    const std::vector<uint8_t> bytes = EncodeBmp(bitmap);
    SaveFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The checks run in an order where each one makes the reads and sums after it valid, so a new
// field must be read after the check that covers it. On any result but Ok, out and info keep their
// old contents.
BmpResult DecodeBmp(std::span<const uint8_t> data, TBitmap& out, BmpInfo* info)
{
    const Reader r(data);
    // 18 bytes cover the two fields read next, at 10 and 14.
    if (data.size() < kFileHeader + 4 || data[0] != 'B' || data[1] != 'M')
        return BmpResult::NotBmp;
    const uint32_t offBits = r.U32(10);
    const uint32_t hsize = r.U32(14);
    if (hsize < 12)
        return BmpResult::Damaged;
    if (hsize != 12 && hsize != 40 && hsize != 52 && hsize != 56 && hsize != 108 && hsize != 124)
        return BmpResult::Unsupported;
    if (kFileHeader + hsize > data.size())
        return BmpResult::Damaged;

    // The 12-byte header has unsigned 16-bit sides, no compression field and colour entries of 3
    // bytes, so such a picture is never top-down.
    const bool core = hsize == 12;
    int64_t width, height;
    uint32_t planes, bitCount, compression = kBiRgb, clrUsed = 0;
    if (core) {
        width = r.U16(18);
        height = r.U16(20);
        planes = r.U16(22);
        bitCount = r.U16(24);
    } else {
        width = r.S32(18);
        height = r.S32(22);
        planes = r.U16(26);
        bitCount = r.U16(28);
        compression = r.U32(30);
        clrUsed = r.U32(46);
    }
    const bool topDown = height < 0;
    // Negating is done in 64 bits, since the lowest 32-bit value has no positive counterpart in
    // 32.
    height = topDown ? -height : height;
    if (planes != 1 || width <= 0 || height <= 0)
        return BmpResult::Damaged;
    if (width > kMaxBmpSide || height > kMaxBmpSide)
        return BmpResult::TooLarge;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return BmpResult::Unsupported;
    const bool rle = compression == kBiRle8 || compression == kBiRle4;
    if (compression == kBiRle8 && bitCount != 8)
        return BmpResult::Damaged;
    if (compression == kBiRle4 && bitCount != 4)
        return BmpResult::Damaged;
    if (compression == kBiBitfields && bitCount != 16 && bitCount != 32)
        return BmpResult::Damaged;
    if (compression > kBiBitfields)
        return BmpResult::Unsupported;
    // DecodeRle places its rows from the bottom only.
    if (rle && topDown)
        return BmpResult::Damaged;

    // Bit-field masks follow a 40-byte header and sit inside the longer ones.
    size_t headersEnd = kFileHeader + hsize;
    // The masks for files that carry none: 5-5-5 for 16 bits, and one byte per colour for 32 bits,
    // with the top byte ignored.
    uint32_t masks[3] = {bitCount == 16 ? 0x7C00u : 0xFF0000u, bitCount == 16 ? 0x03E0u : 0x00FF00u,
                         bitCount == 16 ? 0x001Fu : 0x0000FFu};
    if (compression == kBiBitfields) {
        // The masks are at offset 54 in both cases; only after a 40-byte header do they push the
        // colour table back by 12 bytes.
        const size_t at = kFileHeader + 40;
        if (hsize == 40)
            headersEnd += 12;
        if (at + 12 > data.size())
            return BmpResult::Damaged;
        for (int i = 0; i < 3; ++i)
            masks[i] = r.U32(at + 4 * static_cast<size_t>(i));
    }

    // Colour table: as many entries as the file says, at most what the depth
    // can index and what fits before the pixel data.
    const size_t entrySize = core ? 3 : 4;
    int colorCount = 0;
    if (bitCount <= 8) {
        const uint32_t full = 1u << bitCount;
        colorCount = static_cast<int>(clrUsed == 0 || clrUsed > full ? full : clrUsed);
        // With 8-bit pixels starting at 118 and headers ending at 54, (118 - 54) / 4 = 16 entries
        // are read even if the file claims 256. An offset inside the headers is left to the check
        // on pixelStart.
        if (offBits != 0 && offBits >= headersEnd)
            colorCount = static_cast<int>(
                std::min<size_t>(static_cast<size_t>(colorCount), (offBits - headersEnd) / entrySize));
        if (headersEnd + entrySize * static_cast<size_t>(colorCount) > data.size())
            return BmpResult::Damaged;
    }
    // A zero offset means that the pixels follow the colour table directly.
    const size_t pixelStart = offBits == 0 ? headersEnd + entrySize * static_cast<size_t>(colorCount) : offBits;
    if (pixelStart < headersEnd || pixelStart > data.size())
        return BmpResult::Damaged;
    const std::span<const uint8_t> pixels = data.subspan(pixelStart);

    const int64_t stride = Stride(width, static_cast<int>(bitCount));
    // Run-length data has no fixed size to compare with, and DecodeRle accepts data that ends
    // early.
    if (!rle && stride * height > static_cast<int64_t>(pixels.size()))
        return BmpResult::Damaged;

    // Only this mask set matches the bitmap's own 16-bit layout; others, such as 5-6-5, are
    // widened to 24 bits.
    const bool is555 = bitCount == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
    const PixelFormat format = bitCount <= 4   ? PixelFormat::pf4bit
                               : bitCount == 8 ? PixelFormat::pf8bit
                               : is555         ? PixelFormat::pf15bit
                                               : PixelFormat::pf24bit;
    // Measures the decoded picture, which can be larger than the file's pixels: a 1-bit picture
    // grows to 4 bits per pixel. This comes before the bitmap is allocated.
    if (Stride(width, BitsPerPixel(format)) * height > kMaxBmpPixelBytes)
        return BmpResult::TooLarge;
    // A run-length file of a few bytes may not claim an enormous picture.
    if (rle && width * height > static_cast<int64_t>(pixels.size()) * 256 + (int64_t{1} << 20))
        return BmpResult::TooLarge;

    TBitmap bmp(static_cast<int>(width), static_cast<int>(height), format);
    // Entries the file does not supply stay black, so a pixel may still index them.
    for (int i = 0; i < colorCount; ++i) {
        const uint8_t* e = data.data() + headersEnd + entrySize * static_cast<size_t>(i);
        bmp.ColorTable()[static_cast<size_t>(i)] = RGBQuad{e[0], e[1], e[2], 0};
    }

    if (rle) {
        DecodeRle(pixels, compression == kBiRle4, bmp);
    } else {
        const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
        for (int64_t row = 0; row < height; ++row) {
            const uint8_t* src = pixels.data() + row * stride;
            // In a bottom-up file of height 3, file row 0 becomes bitmap row 2.
            uint8_t* dst = bmp.ScanLine(static_cast<int>(topDown ? row : height - 1 - row));
            if (bitCount == 1) {
                // The leftmost pixel is the highest bit, so byte 0x80 gives 1 followed by seven
                // zeros. These values index the first two colours.
                for (int64_t x = 0; x < width; ++x)
                    SetNibble(dst, x, (src[x >> 3] >> (7 - (x & 7))) & 1);
            } else if (bitCount == 4 || bitCount == 8 || bitCount == 24 || is555) {
                // These layouts match the bitmap's, so the bytes are copied as they are. The
                // file's padding is left out: 5 pixels of 24 bits copy 15 of the 16 bytes.
                std::memcpy(dst, src, static_cast<size_t>((width * bitCount + 7) / 8));
            } else {
                const int bytes = static_cast<int>(bitCount / 8);
                for (int64_t x = 0; x < width; ++x) {
                    const uint8_t* s = src + x * bytes;
                    // A 16-bit pixel leaves the upper half zero, so mask bits up there read as 0.
                    uint32_t px = s[0] | (s[1] << 8);
                    if (bytes == 4)
                        px |= (uint32_t{s[2]} << 16) | (uint32_t{s[3]} << 24);
                    dst[3 * x] = blue.Get(px);
                    dst[3 * x + 1] = green.Get(px);
                    dst[3 * x + 2] = red.Get(px);
                }
            }
        }
    }

    // Describes the file rather than the bitmap: a 1-bit file reports 1 although it is held as
    // 4-bit, and the height is positive even when topDown is set.
    if (info)
        *info = BmpInfo{static_cast<int>(width),
                        static_cast<int>(height),
                        static_cast<int>(bitCount),
                        compression,
                        topDown,
                        colorCount};
    out = std::move(bmp);
    return BmpResult::Ok;
}

std::string BmpResultText(BmpResult result)
{
    switch (result) {
    case BmpResult::Ok: return "no error";
    case BmpResult::NotBmp: return "not a BMP file";
    case BmpResult::Unsupported: return "a kind of BMP file that cannot be read";
    case BmpResult::Damaged: return "damaged BMP file";
    case BmpResult::TooLarge: return "BMP picture too large";
    }
    // Reached only by a value outside the enumeration.
    return "damaged BMP file";
}

void LoadBmpFile(const std::string& fileName, TBitmap& out, BmpInfo* info)
{
    const auto file = TFileStream::OpenRead(fileName);
    if (!file)
        throw Error("Cannot open file \"" + fileName + "\".");
    const int64_t size = file->Size();
    // Refuses by size before the buffer is allocated. The extra 1048576 bytes leave room for
    // headers and a colour table beside the largest allowed pixels.
    if (size > kMaxBmpPixelBytes + (int64_t{1} << 20))
        throw Error("\"" + fileName + "\": " + BmpResultText(BmpResult::TooLarge) + ".");
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, size)));
    file->Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Since DecodeBmp leaves out alone on failure, the caller still has its former picture when
    // this throws.
    const BmpResult result = DecodeBmp(bytes, out, info);
    if (result != BmpResult::Ok)
        throw Error("\"" + fileName + "\": " + BmpResultText(result) + ".");
}

}  // namespace plat
