/*
 * Recognises pSX quicksaves by name and first bytes, takes the game ID and slot out of the name,
 * and indexes the file's blocks. Load opens the file and has Parse walk it from block header to
 * block header; the results stay in Blocks and VramOffset, while the caller receives the same open
 * stream. Block contents are not interpreted here, only their tags, sizes and offsets.
 */
#include "viewer/formats/pSX.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/Error.h"
#include "platform/Paths.h"
#include "viewer/formats/SavestateTools.h"
#include "viewer/formats/UStreamTools.h"

namespace tilmo {

namespace {
constexpr uint8_t kVramTag[4] = {0x00, 0x55, 0x50, 0x47};
constexpr int64_t kHeadSize = 12;

// Block headers are read through a window of the file, so that a file of
// many small blocks costs few system calls; data is skipped, never read.
class THeaderReader {
public:
    // The buffer starts with length 0, so the first Read fills it.
    explicit THeaderReader(plat::TStream& s, int64_t pos, int64_t size) : s_(s), pos_(pos), size_(size) { }
    int64_t Position() const { return pos_; }
    int64_t Left() const { return size_ - pos_; }
    bool Read(uint8_t* out, int64_t n)
    {
        // Skip moves only pos_, so the window is checked here. With the window at 4 and a first
        // block of 100 bytes, the next header lies at 116 and is copied without touching the file;
        // a block that leaves the window causes one seek and refill.
        if (pos_ < bufPos_ || pos_ + n > bufPos_ + bufLen_) {
            const int64_t want = std::min<int64_t>(kWindow, size_ - pos_);
            // Near the end of the file the window shrinks to what is left. Fewer than n bytes
            // left, a failed seek or a short read all give false, and the old window stays valid.
            if (want < n || s_.Seek(pos_, plat::SeekOrigin::Begin) != pos_ || s_.Read(buf_, want) != want)
                return false;
            bufPos_ = pos_;
            bufLen_ = want;
        }
        std::memcpy(out, buf_ + (pos_ - bufPos_), static_cast<size_t>(n));
        pos_ += n;
        return true;
    }
    void Skip(int64_t n) { pos_ += n; }

private:
    static constexpr int64_t kWindow = 65536;
    plat::TStream& s_;
    int64_t pos_;
    int64_t size_;
    int64_t bufPos_ = 0;
    int64_t bufLen_ = 0;
    uint8_t buf_[kWindow];
};

}  // namespace

bool pSX_Savestate::NameFits(const std::string& fileName)
{
    // Most names of a folder fail at once, without a copy.
    const size_t slash = fileName.find_last_of('/');
    // A name shorter than the prefix just compares unequal. The test is case-sensitive, unlike the
    // one in GameID.
    if (fileName.compare(slash == std::string::npos ? 0 : slash + 1, 10, "quicksave_") != 0)
        return false;
    std::string rest = plat::ExtractFileName(fileName);
    // Each step takes the text up to a separator, which must be there.
    auto take = [&rest](char sep, std::string& part) {
        const auto p = rest.find(sep);
        if (p == std::string::npos)
            return false;
        part = rest.substr(0, p);
        rest.erase(0, p + 1);
        return true;
    };
    std::string part;
    // For quicksave_SLUS_012.34_5.psv the steps take "quicksave", "SLUS", "012", "34" and "5",
    // which leaves "psv". The order of separators is therefore part of the test.
    if (!take('_', part) || part != "quicksave")
        return false;
    if (!take('_', part) || !IsLetters(part))
        return false;
    if (!take('.', part) || !IsDigits(part))
        return false;
    if (!take('_', part) || !IsDigits(part))
        return false;
    if (!take('.', part) || !IsDigits(part))
        return false;
    return rest == "psv";
}

pSX_Savestate::~pSX_Savestate() { Blocks.clear(); }

bool pSX_Savestate::Detect(const std::string& fileName) const
{
    return NameFits(fileName) && DetectHead(TFileHead(fileName));
}

bool pSX_Savestate::DetectHead(const TFileHead& head)
{
    char magic[4];
    return head.ReadRaw(magic, 4) && std::memcmp(magic, "ARS2", 4) == 0;
}

std::string pSX_Savestate::GameID(const std::string& fileName) const
{
    const std::string bare = plat::ExtractFileName(fileName);
    const std::string ext = plat::ExtractFileExt(bare);
    if (!EqualsNoCase(ext, ".psv"))
        return {};
    std::string id = bare.substr(0, bare.size() - ext.size());
    if (!StartsWithNoCase(id, "quicksave_"))
        return {};
    id.erase(0, 10);
    // Cuts at the last underscore, because the ID holds one itself: SLUS_012.34_5 becomes
    // SLUS_012.34. Without any underscore the whole text is kept.
    if (const auto us = id.rfind('_'); us != std::string::npos)
        id.resize(us);
    return UpperAscii(id);
}

std::string pSX_Savestate::Slot(const std::string& fileName) const
{
    // Without .psv the name still has a dot, so its extension is ".34_5" and the slot is what
    // follows the underscore there.
    const std::string ext = plat::ExtractFileExt(BareStem(fileName));
    const auto us = ext.find('_');
    return us == std::string::npos ? std::string() : ext.substr(us + 1);
}

bool pSX_Savestate::Load(const std::string& fileName, std::unique_ptr<plat::TStream>& stream)
{
    std::unique_ptr<plat::TFileStream> file;
    if (!OpenFileRead(fileName, file))
        return false;
    bool ok = false;
    try {
        ok = Parse(*file);
    } catch (const std::bad_alloc&) {
        ok = false;  // more blocks than memory: not loadable, like any bad walk
    }
    // A raise passes with the file closed by its owner going out of scope.
    if (!ok)
        return false;
    // The caller's pointer is set only after a successful walk; on false or a raise it keeps what
    // it had.
    stream = std::move(file);
    return true;
}

bool pSX_Savestate::Parse(plat::TStream& stream)
{
    uint8_t magic[4];
    if (!stream.ReadExact(magic, 4) || std::memcmp(magic, "ARS2", 4) != 0)
        return false;
    // Cleared only once the magic has matched. A walk that fails later leaves the blocks met so
    // far in the list, so the result must be checked before Blocks is used.
    Blocks.clear();
    const int64_t size = stream.Size();
    const int64_t start = stream.Position();
    if (size < 0 || start < 0)
        return false;
    THeaderReader in(stream, start, size);
    // The blocks must end exactly at the end of the file: a tail shorter than a header fails. A
    // file of the magic alone succeeds with no blocks.
    while (in.Position() != size) {
        pSX_Block& b = Blocks.emplace_back();
        uint8_t head[kHeadSize];
        if (in.Left() < kHeadSize || !in.Read(head, kHeadSize))
            return false;
        std::memcpy(b.Tag.data(), head, 4);
        b.Size = 0;
        // The size is stored low byte first: 10 27 followed by six zero bytes gives 0x2710, or
        // 10000. Assembling it by shifts keeps the result independent of the machine's byte order.
        for (int i = 0; i < 8; ++i)
            b.Size |= static_cast<uint64_t>(head[4 + i]) << (8 * i);
        b.Offset = in.Position();
        // Compared unsigned and before the cast below, so that a huge stored size cannot turn
        // negative and move the walk backwards.
        if (b.Size > static_cast<uint64_t>(in.Left()))
            return false;
        in.Skip(static_cast<int64_t>(b.Size));
    }
    stream.Seek(size, plat::SeekOrigin::Begin);
    // The first block with the tag wins; without one VramOffset is left as it was.
    const auto vram = std::find_if(Blocks.begin(), Blocks.end(),
                                   [](const pSX_Block& b) { return std::memcmp(b.Tag.data(), kVramTag, 4) == 0; });
    if (vram != Blocks.end()) {
        // Rounds an odd offset down to an even one, 4099 to 4098, before the range test.
        const int64_t offset = vram->Offset & ~int64_t{1};
        if (offset > std::numeric_limits<uint32_t>::max())
            throw plat::Error("Range check error");
        VramOffset = static_cast<uint32_t>(offset);
    }
    return true;
}

}  // namespace tilmo
