#pragma once
// Builders of save-state files for the tests, the fuzz seeds and the
// benchmarks, written from the formats' byte layouts. States are built
// decompressed and then wrapped in gzip members as a test needs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

// --- gzip
struct GzipOptions {
    int method = 8;
    int flags = 0;           // FTEXT etc.; FEXTRA/FNAME/FCOMMENT/FHCRC are set from the fields below
    std::string extra;       // FEXTRA payload when not empty
    std::string name;        // FNAME when not empty
    std::string comment;     // FCOMMENT when not empty
    bool headerCrc = false;  // FHCRC
    int level = 6;
    uint32_t crcXor = 0;     // spoils the trailer's CRC-32
    uint32_t lengthXor = 0;  // spoils the trailer's length
};
// Options set in one expression: With([](GzipOptions& o) { o.level = 0; }).
inline GzipOptions With(void (*set)(GzipOptions&))
{
    GzipOptions o;
    set(o);
    return o;
}
std::string RawDeflate(std::string_view data, int level = 6);
std::string GzipMember(std::string_view data, const GzipOptions& options = {});
uint32_t Crc32(std::string_view data);

// --- contents
// The VRAM word at column x, row y of the test pattern (bit 15 included).
uint16_t VramWord(int x, int y);
// 512 rows of 1024 little-endian pattern words.
std::string VramBytes();
// A 128 x 96 preview picture, 384 bytes a row, top row first.
std::string PreviewBytes(int seed);
// Filler that compresses about as well as console RAM does.
std::string RamLike(size_t size, uint32_t seed);

// --- PCSX: 32-byte header, preview at 32, video memory at 2725568.
constexpr uint32_t kPcsxVramOffset = 2725568;
// withVram false stops the state right after its preview picture.
std::string PcsxState(std::string_view magic, bool withVram = true, size_t tail = 512 * 1024);
constexpr std::string_view kPcsx15Magic = "STv3 PCSX v1.5";
constexpr std::string_view kPcsx19Magic = "STv3 PCSX v1.9";

// --- ePSXe: 64-byte header, then blocks of 3-byte name, 32-bit stored size, data.
struct EpsxeBlock {
    std::string name;     // up to 3 bytes, NUL padded
    uint32_t storedSize;  // as written ("SIO" stores 400 more than its data)
    std::string data;
};
std::string EpsxeHeader(uint16_t version, std::string_view id);
std::string EpsxeBlocks(const std::vector<EpsxeBlock>& blocks);
// The ten blocks in order; "GPU" holds 1032 bytes, the pattern VRAM and
// more; big gives the sizes of a real state (about 4 MiB), else small fillers.
std::vector<EpsxeBlock> EpsxeStandardBlocks(bool big);
std::string EpsxeState(bool big, uint16_t version = 2, std::string_view id = "SLUS_012.34");
// Offset of the "GPU" block's data in a state made of the header and blocks.
uint32_t EpsxeDataOffset(const std::vector<EpsxeBlock>& blocks, size_t index);

// --- pSX: "ARS2", then blocks of 4-byte tag, 64-bit size, data.
struct PsxBlock {
    std::string tag;  // 4 bytes
    uint64_t size;    // as written
    std::string data;
};
constexpr std::string_view kPsxVramTag{"\0UPG", 4};
std::string PsxQuicksave(const std::vector<PsxBlock>& blocks);
// A few blocks with the VRAM block ("\0UPG") holding the pattern VRAM.
std::vector<PsxBlock> PsxStandardBlocks();

}  // namespace fixtures
