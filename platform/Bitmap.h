#pragma once
// A device-independent bitmap in four layouts: 4-bit (left pixel in the
// high nibble), 8-bit indexed, 15-bit (5-5-5, blue in bits 0-4) and 24-bit
// (bytes blue, green, red). Rows are stored top row first, each padded to
// 4 bytes, and are reached directly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class QImage;

namespace plat {

enum class PixelFormat { pf4bit, pf8bit, pf15bit, pf24bit };

int BitsPerPixel(PixelFormat format);

struct RGBQuad {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;
    bool operator==(const RGBQuad&) const = default;
};

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, PixelFormat format)
    {
        SetPixelFormat(format);
        SetSize(width, height);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelFormat Format() const { return format_; }
    int BytesPerLine() const { return stride_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    // Changing the format or the size clears the pixels to zero (black):
    // callers always redraw afterwards.
    void SetPixelFormat(PixelFormat format);
    void SetSize(int width, int height);

    uint8_t* ScanLine(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride_); }
    const uint8_t* ScanLine(int y) const
    {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride_);
    }
    uint8_t* Bits() { return pixels_.data(); }
    const uint8_t* Bits() const { return pixels_.data(); }
    size_t ByteSize() const { return pixels_.size(); }

    std::array<RGBQuad, 256>& ColorTable() { return colors_; }
    const std::array<RGBQuad, 256>& ColorTable() const { return colors_; }

    // A display image. For 8-, 15- and 24-bit pictures it shares the
    // pixel memory (valid until the bitmap changes); 4-bit pictures are
    // expanded to 8 bits, since Qt has no 4-bit format.
    QImage ToQImage() const;

private:
    void Allocate();
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::pf24bit;
    int stride_ = 0;
    std::vector<uint8_t> pixels_;
    std::array<RGBQuad, 256> colors_{};
};

}  // namespace plat
