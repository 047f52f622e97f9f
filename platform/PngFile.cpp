/*
 * Encodes a bitmap as PNG in memory through libpng's simplified API, then hands the bytes to the
 * atomic file writer. EncodePng first unpacks the rows into a tightly packed sample buffer, one
 * index or three colour bytes a pixel, and libpng compresses that in one call. SavePngFile encodes
 * before it touches the target, so an encoding error leaves the file alone.
 */
#include "platform/PngFile.h"

#include <png.h>

#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Error.h"

namespace plat {

std::vector<uint8_t> EncodePng(const TBitmap& bitmap)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    if (bitmap.Empty())
        throw Error("Cannot save an empty picture (" + std::to_string(w) + " x " + std::to_string(h) + " pixels).");

    png_image image;
    // The simplified API expects a zeroed structure with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);

    // Widened before multiplying, so that large sides do not overflow int.
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint8_t> samples;
    std::vector<uint8_t> colormap;
    switch (bitmap.Format()) {
    case PixelFormat::pf4bit:
    case PixelFormat::pf8bit: {
        // Unpacked to one index a byte; libpng packs 16-entry images to 4 bits.
        const bool nibbles = bitmap.Format() == PixelFormat::pf4bit;
        const int entries = nibbles ? 16 : 256;
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = static_cast<png_uint_32>(entries);
        colormap.resize(3 * static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            const RGBQuad& q = bitmap.ColorTable()[static_cast<size_t>(i)];
            colormap[3 * static_cast<size_t>(i)] = q.red;
            colormap[3 * static_cast<size_t>(i) + 1] = q.green;
            colormap[3 * static_cast<size_t>(i) + 2] = q.blue;
        }
        samples.resize(pixels);
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = bitmap.ScanLine(y);
            uint8_t* dst = samples.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            // The high half of a byte is the left pixel: 0x3A gives index 3 for even x, then 10
            // for odd x.
            for (int x = 0; x < w; ++x)
                dst[x] = nibbles ? ((x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)) : src[x];
        }
        break;
    }
    case PixelFormat::pf15bit:
    case PixelFormat::pf24bit: {
        const bool words = bitmap.Format() == PixelFormat::pf15bit;
        image.format = PNG_FORMAT_RGB;
        samples.resize(3 * pixels);
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = bitmap.ScanLine(y);
            uint8_t* dst = samples.data() + 3 * static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = 0; x < w; ++x, dst += 3) {
                if (words) {
                    // Low byte first, then five bits each of red, green and blue from the top:
                    // bytes 1F 7C make 0x7C1F, written as 248, 0, 248.
                    const unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
                    dst[0] = static_cast<uint8_t>(((v >> 10) & 31) * 8);
                    dst[1] = static_cast<uint8_t>(((v >> 5) & 31) * 8);
                    dst[2] = static_cast<uint8_t>((v & 31) * 8);
                } else {
                    // The bitmap stores blue, green, red; PNG_FORMAT_RGB wants red first.
                    dst[0] = src[3 * x + 2];
                    dst[1] = src[3 * x + 1];
                    dst[2] = src[3 * x];
                }
            }
        }
        break;
    }
    }

    // An upper bound for the encoded size, so one call is enough; the call sets size to the bytes
    // really used and out is cut to that.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<uint8_t> out(size);
    // The row stride of 0 means rows without padding, which is how samples was filled.
    const int ok = png_image_write_to_memory(&image, out.data(), &size, 0, samples.data(), 0,
                                             colormap.empty() ? nullptr : colormap.data());
    if (!ok) {
        const std::string message = image.message;
        png_image_free(&image);
        throw Error("Cannot encode the picture as PNG: " + message);
    }
    out.resize(size);
    return out;
}

void SavePngFile(const TBitmap& bitmap, const std::string& fileName)
{
    const std::vector<uint8_t> bytes = EncodePng(bitmap);
    SaveFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace plat
