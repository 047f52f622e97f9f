// PNG writing: each pixel format decodes back to the bitmap's colours.
#include <gtest/gtest.h>

#include <png.h>

#include <QImage>
#include <cstring>

#include "platform/Error.h"
#include "platform/PngFile.h"
#include "tests/support/TempDir.h"

using plat::PixelFormat;
using plat::TBitmap;
using Bytes = std::vector<uint8_t>;

namespace {

// The defaulted comparison lets whole pictures be checked as vectors with one EXPECT_EQ.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Decoded by libpng itself, independent of the writer's path.
std::vector<Rgb> DecodeRgb(const Bytes& png, int& w, int& h)
{
    png_image image;
    // libpng expects the structure cleared, with only the version set, before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    // Must be set between the two read calls and before the buffer is sized: it makes libpng
    // expand palettes to three bytes a pixel, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) << image.message;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    std::vector<Rgb> out;
    for (size_t i = 0; i + 2 < buf.size(); i += 3)
        out.push_back(Rgb{buf[i], buf[i + 1], buf[i + 2]});
    return out;
}

// PNG stores its numbers high byte first. The caller must make sure that four bytes are there.
uint32_t BigEndian32(const Bytes& b, size_t at)
{
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Length of the first chunk of the given type, or -1.
int64_t ChunkLength(const Bytes& png, const char* type)
{
    // Starts behind the 8-byte signature and goes on while a length and a type still fit.
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t len = BigEndian32(png, at);
        if (std::memcmp(png.data() + at + 4, type, 4) == 0)
            return len;
        // Length, type and checksum take 12 bytes besides the data. The header chunk at 8 has 13
        // data bytes, so the next chunk is at 33.
        at += 12 + len;
    }
    return -1;
}

// The three channels run differently, so swapped red and blue are noticed: entry 5 is blue 250,
// green 15, red 5.
void FillTable(TBitmap& bmp)
{
    for (int i = 0; i < 256; ++i)
        bmp.ColorTable()[static_cast<size_t>(i)] = plat::RGBQuad{
            static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i), 0};
}

Rgb TableColor(const TBitmap& bmp, int i)
{
    const plat::RGBQuad& q = bmp.ColorTable()[static_cast<size_t>(i)];
    return Rgb{q.red, q.green, q.blue};
}

}  // namespace

TEST(PngWrite, EachFormatDecodesToTheBitmapsColours)
{
    const int w = 33, h = 3;  // odd width: the 4-bit rows end in half a byte
    struct Case {
        PixelFormat format;
        int bitDepth, colorType;
        int64_t paletteBytes;
    };
    // Colour type 3 is indexed and 2 is plain RGB. The 15-bit format has no counterpart in PNG and
    // is widened to 8 bits a channel. A palette size of -1 means the chunk must be absent.
    const Case cases[] = {{PixelFormat::pf4bit, 4, 3, 16 * 3},
                          {PixelFormat::pf8bit, 8, 3, 256 * 3},
                          {PixelFormat::pf15bit, 8, 2, -1},
                          {PixelFormat::pf24bit, 8, 2, -1}};
    for (const Case& c : cases) {
        TBitmap bmp(w, h, c.format);
        FillTable(bmp);
        std::vector<Rgb> expected;
        for (int y = 0; y < h; ++y) {
            uint8_t* row = bmp.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                const int n = (x * 13 + y * 71) & 0xFFFF;
                switch (c.format) {
                case PixelFormat::pf4bit: {
                    const uint8_t v = static_cast<uint8_t>(n & 15);
                    // Two pixels share a byte, the even one in the high nibble, so the other half
                    // has to be kept.
                    row[x / 2] = (x & 1) ? static_cast<uint8_t>((row[x / 2] & 0xF0) | v)
                                         : static_cast<uint8_t>((row[x / 2] & 0x0F) | (v << 4));
                    expected.push_back(TableColor(bmp, v));
                    break;
                }
                case PixelFormat::pf8bit:
                    row[x] = static_cast<uint8_t>(n);
                    expected.push_back(TableColor(bmp, n & 255));
                    break;
                case PixelFormat::pf15bit: {
                    const uint16_t word = static_cast<uint16_t>(n * 331 + 0x8000);  // bit 15 is not colour
                    std::memcpy(row + 2 * x, &word, 2);
                    // Here 5-bit values are multiplied by 8, so full strength is 248 and not 255.
                    // The first word is 0x8000, which must decode to black.
                    expected.push_back(Rgb{static_cast<uint8_t>(((word >> 10) & 31) * 8),
                                           static_cast<uint8_t>(((word >> 5) & 31) * 8),
                                           static_cast<uint8_t>((word & 31) * 8)});
                    break;
                }
                case PixelFormat::pf24bit:
                    row[3 * x] = static_cast<uint8_t>(n);           // blue
                    row[3 * x + 1] = static_cast<uint8_t>(n >> 3);  // green
                    row[3 * x + 2] = static_cast<uint8_t>(n * 5);   // red
                    expected.push_back(Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                    break;
                }
            }
        }
        if (c.format == PixelFormat::pf4bit)
            bmp.ScanLine(0)[w / 2] |= 0x0F;  // beyond the right edge: not a pixel

        const Bytes png = plat::EncodePng(bmp);
        // The signature and the header chunk take 8 + 25 = 33 bytes, so this also guards the two
        // fixed offsets read next.
        ASSERT_GT(png.size(), 33u);
        // Byte 24 follows the signature, the chunk's length and type, and the 4-byte width and
        // height: 8 + 8 + 8. The colour type is the byte after it.
        EXPECT_EQ(png[24], c.bitDepth) << plat::BitsPerPixel(c.format);
        EXPECT_EQ(png[25], c.colorType) << plat::BitsPerPixel(c.format);
        EXPECT_EQ(ChunkLength(png, "PLTE"), c.paletteBytes);
        // No transparency chunk may appear, even though the table entries carry a fourth byte of
        // 0.
        EXPECT_EQ(ChunkLength(png, "tRNS"), -1);
        int dw = 0, dh = 0;
        EXPECT_EQ(DecodeRgb(png, dw, dh), expected) << plat::BitsPerPixel(c.format);
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);

        // Qt's reader sees an indexed picture with the whole table.
        const QImage img = QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
        ASSERT_FALSE(img.isNull());
        if (c.colorType == 3) {
            // Three bytes make one palette entry, so 48 gives 16 colours and 768 gives 256,
            // including entries that no pixel uses.
            EXPECT_EQ(img.colorCount(), c.paletteBytes / 3);
            EXPECT_EQ(img.color(5), qRgb(TableColor(bmp, 5).r, TableColor(bmp, 5).g, TableColor(bmp, 5).b));
        }
    }
}

TEST(PngWrite, FilesAndFailures)
{
    const testsupport::TempDir dir("plat-png");
    const std::string path = dir.File("out.png");
    TBitmap bmp(4, 4, PixelFormat::pf24bit);
    plat::SavePngFile(bmp, path);
    const QImage back(QString::fromStdString(path), "PNG");
    EXPECT_EQ(back.size(), QSize(4, 4));

    // A picture without width must raise an error and not yield an empty file.
    EXPECT_THROW(plat::EncodePng(TBitmap(0, 4, PixelFormat::pf24bit)), plat::Error);
    EXPECT_THROW(plat::SavePngFile(bmp, dir.File("no/such/out.png")), plat::Error);
}
