#pragma once
// Fixtures for the Tinctor core tests: the shared temporary folder and file
// helpers, planes made from VRAM words, pictures written as BMP files, and
// the 8- and 4-bit cuts and puts chosen by their pixels a word.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grabber/core/Conversions.h"
#include "grabber/core/Handlers.h"
#include "grabber/core/Planes.h"
#include "platform/BmpFile.h"
#include "tests/support/TempDir.h"

namespace tinctor::test {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

inline uint16_t Word(TWordBytes b) { return static_cast<uint16_t>(b.Lo | (b.Hi << 8)); }

// Planes of w x h words; a set bit 15 is written as the given mask colour,
// so tests can use mask colours other than white.
inline TPlanes MakePlanes(int w, int h, const std::function<uint16_t(int, int)>& word, uint32_t setMask = kWhite)
{
    TPlanes p;
    MakeWorkPicture(p.ColorPlane, w, h);
    MakeWorkPicture(p.MaskPlane, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t v = word(x, y);
            const TColorMask cm = UnpackWord(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8));
            SetPixel(p.ColorPlane, x, y, cm.Color);
            SetPixel(p.MaskPlane, x, y, cm.Mask ? setMask : kBlack);
        }
    return p;
}

inline uint16_t WordAt(const TPlanes& p, int x, int y)
{
    return Word(PackWord(GetPixel(p.ColorPlane, x, y), GetPixel(p.MaskPlane, x, y)));
}

inline plat::TBitmap Picture24(int w, int h, const std::function<uint32_t(int, int)>& color)
{
    plat::TBitmap b(w, h, plat::PixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(b, x, y, color(x, y));
    return b;
}

// An 8-bit picture whose table entry i is (i, 255 - i, i / 2).
inline plat::TBitmap Picture8(int w, int h, const std::function<uint8_t(int, int)>& index)
{
    plat::TBitmap b(w, h, plat::PixelFormat::pf8bit);
    for (int i = 0; i < 256; ++i)
        b.ColorTable()[static_cast<size_t>(i)] = plat::RGBQuad{
            static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.ScanLine(y)[x] = index(x, y);
    return b;
}

inline plat::TBitmap Load(const std::string& file, plat::BmpInfo* info = nullptr)
{
    plat::TBitmap b;
    plat::LoadBmpFile(file, b, info);
    return b;
}

inline TChooseFile Choose(const std::string& file)
{
    return [file] { return std::optional<std::string>(file); };
}

inline TChooseFile Cancel()
{
    return [] { return std::optional<std::string>(); };
}

// An 8- or 4-bit cut or put: k is the pixels a word (2 or 4).
struct IndexedCase {
    int k;
    TImageMode mode;
};

inline bool CutIndexed(TPlanes& p, int k, TImageMode mode, const TCoords& c, const TChooseFile& choose)
{
    return k == 2 ? ImgGet8(p, mode, c, choose) : ImgGet4(p, mode, c, choose);
}

inline bool PutIndexed(TPlanes& p, int k, TImageMode mode, const TCoords& c, const TChooseFile& choose)
{
    return k == 2 ? ImgPut8(p, mode, c, choose) : ImgPut4(p, mode, c, choose);
}

// A golden file: records, each a 4-byte little-endian length and its bytes.
inline std::vector<std::vector<uint8_t>> ReadRecords(const std::string& file)
{
    const std::vector<uint8_t> bytes = ReadBytes(file);
    std::vector<std::vector<uint8_t>> records;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const size_t n = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (size_t{bytes[at + 3]} << 24);
        at += 4;
        if (n > bytes.size() - at)
            break;
        records.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                             bytes.begin() + static_cast<ptrdiff_t>(at + n));
        at += n;
    }
    return records;
}

inline bool SamePixels(const plat::TBitmap& a, const plat::TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (GetPixel(a, x, y) != GetPixel(b, x, y))
                return false;
    return true;
}

}  // namespace tinctor::test
