/*
 * Text and file helpers shared by the save-state readers. Names are split into stem and extension
 * and compared or converted by ASCII rules alone, so the locale has no influence. The other
 * helpers check a packed file's header and a preview bitmap's shape before picture rows are read.
 */
#include "viewer/formats/SavestateTools.h"

#include <cstring>

#include "platform/Paths.h"

namespace tilmo {

namespace {
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

// Without the separator the whole text comes back.
std::string TextBefore(const std::string& s, const std::string& sep)
{
    const auto p = s.find(sep);
    return p == std::string::npos ? s : s.substr(0, p);
}

bool IsLetters(const std::string& s)
{
    // An empty text passes as letters, whereas IsDigits refuses it.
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
    // With equal sizes settled here, the loop can index both texts by one counter.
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
        // Testing after each digit stops a long number before it can overflow, provided max * 10 +
        // 9 fits in 64 bits. With max 999, "1000" gives -1 and "007" gives 7.
        if (v > max)
            return -1;
    }
    return v;
}

std::string BareStem(const std::string& fileName)
{
    const std::string bare = plat::ExtractFileName(fileName);
    return bare.substr(0, bare.size() - plat::ExtractFileExt(bare).size());
}

std::string ExtensionSlot(const std::string& fileName, int64_t max)
{
    const std::string ext = plat::ExtractFileExt(fileName);
    if (ext.empty())
        return {};
    // substr(1) drops the dot. A lone dot leaves an empty text, which DecimalValue refuses, so the
    // slot is empty too; ".007" gives "7".
    const int64_t v = DecimalValue(ext.substr(1), max);
    return v < 0 ? std::string() : std::to_string(v);
}

bool OpenZippedHead(TZippedFile& file, const std::string& fileName, size_t headerSize, std::string_view magic)
{
    uint8_t header[64];
    // The sizes are checked before the file is opened, so neither the read nor the comparison can
    // run past the buffer.
    if (headerSize > sizeof header || magic.size() > headerSize || !file.Open(fileName))
        return false;
    return file.ReadExact(header, static_cast<int32_t>(headerSize)) &&
           std::memcmp(header, magic.data(), magic.size()) == 0;
}

bool IsPreviewBitmap(const plat::TBitmap& bmp)
{
    // The row length is compared with >= because rows may be padded beyond their pixels.
    return bmp.Width() == kPreviewWidth && bmp.Height() == kPreviewHeight &&
           bmp.Format() == plat::PixelFormat::pf24bit && bmp.BytesPerLine() >= kPreviewRowBytes;
}

}  // namespace tilmo
