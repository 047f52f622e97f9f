/*
 * Keeps the pixel buffer and row stride in step with a picture's size and layout, and hands the
 * result to Qt for display. Both setters store their values and rebuild the buffer through
 * Allocate, so size and format may be set in either order. ToQImage reads that same buffer
 * together with the colour table.
 */
#include "platform/Bitmap.h"

#include <QImage>
#include <algorithm>

namespace plat {

int BitsPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::pf4bit: return 4;
    case PixelFormat::pf8bit: return 8;
    // A 5-5-5 pixel fills two whole bytes, so sizes are reckoned with 16 bits.
    case PixelFormat::pf15bit: return 16;
    case PixelFormat::pf24bit: return 24;
    }
    return 24;
}

void TBitmap::SetPixelFormat(PixelFormat format)
{
    // Setting the same format again keeps the picture, unless there is no pixel memory yet.
    if (format == format_ && !pixels_.empty())
        return;
    format_ = format;
    Allocate();
}

void TBitmap::SetSize(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    Allocate();
}

void TBitmap::Allocate()
{
    const int64_t bits = static_cast<int64_t>(width_) * BitsPerPixel(format_);
    // Rounds up to whole 32-bit words: 5 pixels of 4 bits make 20 bits, (20 + 31) / 32 = 1 word,
    // so 4 bytes.
    stride_ = static_cast<int>(((bits + 31) / 32) * 4);
    pixels_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 0);
}

QImage TBitmap::ToQImage() const
{
    if (Empty())
        return QImage();
    auto table = [this](int n) {
        QList<QRgb> t(n);
        for (int i = 0; i < n; ++i)
            t[i] = qRgb(colors_[static_cast<size_t>(i)].red, colors_[static_cast<size_t>(i)].green,
                        colors_[static_cast<size_t>(i)].blue);
        return t;
    };
    switch (format_) {
    case PixelFormat::pf15bit: return QImage(pixels_.data(), width_, height_, stride_, QImage::Format_RGB555);
    case PixelFormat::pf24bit: return QImage(pixels_.data(), width_, height_, stride_, QImage::Format_BGR888);
    case PixelFormat::pf8bit: {
        QImage img(pixels_.data(), width_, height_, stride_, QImage::Format_Indexed8);
        img.setColorTable(table(256));
        return img;
    }
    case PixelFormat::pf4bit: {
        QImage img(width_, height_, QImage::Format_Indexed8);
        for (int y = 0; y < height_; ++y) {
            const uint8_t* src = ScanLine(y);
            uchar* dst = img.scanLine(y);
            // Even x takes the high nibble: byte 0x3A gives pixels 3 and 10.
            for (int x = 0; x < width_; ++x)
                dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        }
        img.setColorTable(table(16));
        return img;
    }
    }
    return QImage();
}

}  // namespace plat
