/*
 * Recognises a save state by its name and first bytes, unpacks it and walks its block list, and
 * finds the separate picture file for a preview. Detect tests the name first, so files with other
 * names are not opened. Load unpacks into a stream of its own, has Parse fill Blocks, ID, Version
 * and VramOffset from it, and hands the stream over only when the walk succeeds. Preview works
 * from the picture file alone and needs no earlier Load.
 */
#include "viewer/formats/ePSXe.h"

#include <cstring>
#include <new>
#include <sys/stat.h>

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "viewer/formats/FolderNames.h"
#include "viewer/formats/SavestateTools.h"
#include "viewer/formats/UStreamTools.h"

namespace tilmo {

const std::array<const char*, 10> ePSXe_BlockNames = {"PSX", "MEM", "REG", "IRQ", "GTE",
                                                      "CDR", "SIO", "MDE", "GPU", "SPU"};

namespace {
constexpr std::string_view kMagic = "ePSXe";
constexpr int64_t kHeaderSize = 64;
// The size field of an "SIO" block counts 400 bytes more than the data that follows it; ReadBlock
// takes them off.
constexpr uint32_t kSioExtra = 400;
constexpr uint32_t kGpuVramStart = 1032;

// Bytes of a text field up to its first NUL.
std::string FieldBytes(const uint8_t* p, size_t n)
{
    const void* nul = std::memchr(p, 0, n);
    return std::string(reinterpret_cast<const char*>(p),
                       nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : n);
}

std::string AnsiText(const std::string& bytes) { return plat::EncodeAnsi(plat::DecodeText(bytes)); }

// Blanks and control characters off both ends.
std::string TrimBytes(const std::string& s)
{
    size_t a = 0, b = s.size();
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be trimmed
    // like blanks.
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ')
        ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ')
        --b;
    return s.substr(a, b - a);
}

}  // namespace

bool ePSXe_Savestate::NameFits(const std::string& fileName)
{
    // Most names of a folder fail at once, without a copy: letters up to
    // the first "_", and digits at the end.
    const size_t slash = fileName.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t underscore = fileName.find('_', start);
    if (underscore == std::string::npos || fileName.empty() || fileName.back() < '0' || fileName.back() > '9')
        return false;
    for (size_t i = start; i < underscore; ++i)
        if (!((fileName[i] >= 'A' && fileName[i] <= 'Z') || (fileName[i] >= 'a' && fileName[i] <= 'z')))
            return false;
    // The full test. For "SLUS_012.34.000", us is 4, rest is "012.34.000", d1 is 3 and d2 is 6. A
    // further dot would fall into the last run and fail IsDigits. An empty letter part passes,
    // since IsLetters takes "".
    const std::string name = plat::ExtractFileName(fileName);
    const auto us = name.find('_');
    if (us == std::string::npos || !IsLetters(name.substr(0, us)))
        return false;
    const std::string rest = name.substr(us + 1);
    const auto d1 = rest.find('.');
    if (d1 == std::string::npos || !IsDigits(rest.substr(0, d1)))
        return false;
    const auto d2 = rest.find('.', d1 + 1);
    return d2 != std::string::npos && IsDigits(rest.substr(d1 + 1, d2 - d1 - 1)) && IsDigits(rest.substr(d2 + 1));
}

ePSXe_Savestate::~ePSXe_Savestate() { Blocks.clear(); }

bool ePSXe_Savestate::Detect(const std::string& fileName) const
{
    return NameFits(fileName) && DetectHead(TFileHead(fileName));
}

bool ePSXe_Savestate::DetectHead(const TFileHead& head)
{
    // Five bytes are compared, but all 64 must be there, as Parse needs the whole header. A
    // damaged gzip stream raises inside ReadUnpacked and becomes False here.
    return FalseOnFailure([&] {
        uint8_t header[kHeaderSize];
        return head.ReadUnpacked(header, sizeof header) && std::memcmp(header, kMagic.data(), kMagic.size()) == 0;
    });
}

std::string ePSXe_Savestate::GameID(const std::string& fileName) const { return UpperAscii(BareStem(fileName)); }

// NameFits takes any digits as the extension, so a detected state can still lack a slot: "003"
// gives "3", "007" gives "".
std::string ePSXe_Savestate::Slot(const std::string& fileName) const { return ExtensionSlot(fileName, 4); }

std::string ePSXe_PictureName(const std::string& stateName, const std::vector<std::string>& sameKey)
{
    const std::string exact = stateName + ".pic";
    const std::string* first = nullptr;
    for (const std::string& name : sameKey) {
        if (name == exact)
            return name;
        // Keeps the least name so far, whatever order the folder was read in; the loop must go on
        // because the exact name may still follow.
        if (!first || NameLess(name, *first))
            first = &name;
    }
    return first ? *first : std::string();
}

std::string ePSXe_PictureFile(const std::string& fileName)
{
    const std::string folder = plat::ExtractFilePath(fileName);
    const std::string exact = plat::ExtractFileName(fileName) + ".pic";
    struct stat st { };
    // A hit here spares the walk through the folder.
    if (::stat((folder + exact).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return folder + exact;
    const QString key = NameKey(exact);
    std::vector<std::string> sameKey;
    ForEachEntry(folder, [&](const char* name, const std::function<bool()>& isFolder) {
        // The key is compared first, so that isFolder is asked only about names that match.
        if (NameKey(name) == key && !isFolder())
            sameKey.emplace_back(name);
    });
    const std::string name = ePSXe_PictureName(plat::ExtractFileName(fileName), sameKey);
    return name.empty() ? name : folder + name;
}

bool ePSXe_Savestate::Preview(const std::string& fileName, plat::TBitmap& bmp) const
{
    if (!IsPreviewBitmap(bmp))
        return false;
    try {
        const std::string pic = ePSXe_PictureFile(fileName);
        std::unique_ptr<plat::TFileStream> file;
        if (pic.empty() || !OpenFileRead(pic, file))
            return false;
        // The picture is bare pixels without a header, so its exact size is the only check of its
        // kind: 128 * 3 * 96 = 36864.
        return file->Size() == kPreviewBytes && ReadPreviewRows(*file, bmp);
    } catch (const std::exception&) {
        return false;
    }
}

bool ePSXe_Savestate::Load(const std::string& fileName, std::unique_ptr<plat::TStream>& stream)
{
    // A local stream, so that the caller's stays as it was whenever the load fails or raises.
    std::unique_ptr<plat::TMemoryStream> mem;
    if (!LoadPackedState(fileName, kMagic, mem))
        return false;
    try {
        if (!Parse(*mem))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    stream = std::move(mem);
    return true;
}

bool ePSXe_Savestate::Parse(plat::TStream& stream)
{
    // Reset before any test, so a failed walk leaves these three empty. Blocks counts only after
    // True: a failure can leave it with an older or a partial list.
    ID.clear();
    Version = 0;
    VramOffset = 0;
    uint8_t header[kHeaderSize];
    if (!stream.ReadExact(header, kHeaderSize))
        return false;
    if (std::memcmp(header, kMagic.data(), kMagic.size()) != 0)
        return false;
    Blocks.clear();
    const int64_t size = stream.Size();
    // Each block takes at least its 7 head bytes and may not pass the end, so the position lands
    // exactly on size or ReadBlock fails. One to six stray bytes at the end therefore refuse the
    // state.
    while (stream.Position() != size) {
        Blocks.emplace_back();
        if (!ReadBlock(stream, Blocks.back()))
            return false;
    }
    if (Blocks.size() < ePSXe_BlockNames.size())
        return false;
    // Only the first ten names are checked; blocks after them are kept under whatever name they
    // bear.
    for (size_t i = 0; i < ePSXe_BlockNames.size(); ++i)
        if (Blocks[i].Name != ePSXe_BlockNames[i])
            return false;
    // The version follows the five magic bytes, low byte first: 06 00 is 6. The ID has the
    // remaining 57 bytes.
    Version = static_cast<uint16_t>(header[5] | (header[6] << 8));
    ID = AnsiText(TrimBytes(FieldBytes(header + 7, kHeaderSize - 7)));
    // Block 9 is "GPU"; its data holds 1032 bytes before the video memory.
    VramOffset = Blocks[8].Offset + kGpuVramStart;
    return true;
}

// Reads one block's head, three name bytes and a 32-bit size with the low byte first, and steps
// over its data. For example, 53 49 4F 90 01 00 00 is "SIO" with 400, which leaves a Size of 0.
bool ePSXe_Savestate::ReadBlock(plat::TStream& stream, ePSXe_Block& block)
{
    uint8_t head[7];
    if (!stream.ReadExact(head, sizeof head))
        return false;
    const std::string name = FieldBytes(head, 3);
    uint32_t size = static_cast<uint32_t>(head[3]) | (static_cast<uint32_t>(head[4]) << 8) |
                    (static_cast<uint32_t>(head[5]) << 16) | (static_cast<uint32_t>(head[6]) << 24);
    if (name == "SIO") {
        if (size < kSioExtra)
            return false;
        size -= kSioExtra;
    }
    const int64_t pos = stream.Position();
    const int64_t left = stream.Size() - pos;
    // Offset has 32 bits, so a later position could not be stored.
    if (pos < 0 || pos > UINT32_MAX || left < 0)
        return false;
    // Only "SPU" may claim more than is left, and is cut to it: 1000 claimed with 600 left gives
    // 600. The stream then stands at its end, which finishes the walk in Parse.
    if (size > left) {
        if (name != "SPU")
            return false;
        size = static_cast<uint32_t>(left);
    }
    if (stream.Seek(size, plat::SeekOrigin::Current) != pos + size)
        return false;
    block.Offset = static_cast<uint32_t>(pos);
    block.Size = size;
    block.Name = AnsiText(name);
    return true;
}

}  // namespace tilmo
