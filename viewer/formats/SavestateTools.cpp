#include "viewer/formats/SavestateTools.h"

#include <cstring>
#include <new>

#include "platform/Error.h"
#include "platform/Paths.h"
#include "viewer/formats/UStreamTools.h"

namespace tilmo {

namespace {
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string TextBefore(const std::string& s, const std::string& sep)
{
    const auto p = s.find(sep);
    return p == std::string::npos ? s : s.substr(0, p);
}

bool IsLetters(const std::string& s)
{
    for (const char c : s) {
        const char u = UpperChar(c);
        if (u < 'A' || u > 'Z')
            return false;
    }
    return true;
}

bool IsDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        c = UpperChar(c);
    return s;
}

bool EqualsNoCase(const std::string& a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

int64_t DecimalValue(const std::string& s, int64_t max)
{
    if (!IsDigits(s))
        return -1;
    int64_t v = 0;
    for (const char c : s) {
        v = v * 10 + (c - '0');
        if (v > max)
            return -1;
    }
    return v;
}

bool IsPreviewBitmap(const plat::TBitmap& bmp)
{
    return bmp.Width() == kPreviewWidth && bmp.Height() == kPreviewHeight
           && bmp.Format() == plat::PixelFormat::pf24bit && bmp.BytesPerLine() >= kPreviewRowBytes;
}

namespace pcsx {

namespace {
bool HasMagic(const uint8_t* bytes, std::string_view magic)
{
    return std::memcmp(bytes, magic.data(), magic.size()) == 0;
}
}  // namespace

bool NameFits(const std::string& fileName)
{
    const std::string ext = plat::ExtractFileExt(fileName);
    return ext.size() == 4 && IsDigits(ext.substr(1));
}

bool Detect(const std::string& fileName, std::string_view magic)
{
    return NameFits(fileName) && DetectHead(TFileHead(fileName), magic);
}

bool DetectHead(const TFileHead& head, std::string_view magic)
{
    // A gzip failure here only means "not this kind".
    try {
        uint8_t header[32];
        return head.ReadUnpacked(header, sizeof header) && HasMagic(header, magic);
    } catch (const plat::Error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string Slot(const std::string& fileName)
{
    const std::string ext = plat::ExtractFileExt(fileName);
    if (ext.empty())
        return {};
    const int64_t v = DecimalValue(ext.substr(1), 999);
    return v < 0 ? std::string() : std::to_string(v);
}

bool Preview(const std::string& fileName, std::string_view magic, plat::TBitmap& bmp)
{
    if (!IsPreviewBitmap(bmp))
        return false;
    try {
        TZippedFile file;
        if (!file.Open(fileName))
            return false;
        uint8_t header[32];
        if (!file.ReadExact(header, sizeof header) || !HasMagic(header, magic))
            return false;
        for (int y = 0; y < kPreviewHeight; ++y)
            if (!file.ReadExact(bmp.ScanLine(y), kPreviewRowBytes))
                return false;
        return true;
    } catch (const plat::Error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool Load(const std::string& fileName, std::string_view magic, std::array<uint8_t, 32>& header,
          uint32_t& vramOffset, std::unique_ptr<plat::TStream>& stream)
{
    std::unique_ptr<plat::TMemoryStream> mem;
    if (!LoadPackedState(fileName, magic, mem))
        return false;
    // The header alone decides; a state shorter than its VRAM still loads
    // and the VRAM window reads its missing tail as zeros.
    if (!mem->ReadExact(header.data(), static_cast<int64_t>(header.size())) || !HasMagic(header.data(), magic))
        return false;
    vramOffset = kPcsxVramOffset;
    stream = std::move(mem);
    return true;
}

}  // namespace pcsx

}  // namespace tilmo
