/*
 * Builds savestates and gzip members in memory, as strings whose every byte is fixed by the
 * arguments. Small helpers append numbers low byte first, and the larger builders string together
 * headers, filler and video memory from them. The contents come from formulas such as VramWord, so
 * a test can work out what a reader should find at a given place. For ePSXe and pSX the block list
 * is made apart from the packing, so that it can be altered in between. The states come out
 * uncompressed; GzipMember can wrap one.
 */
#include "tests/support/SavestateBuilders.h"

#include <stdexcept>
#include <type_traits>
#include <zlib.h>

namespace fixtures {

namespace {
void Put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
void Put64(std::string& s, uint64_t v)
{
    Put32(s, static_cast<uint32_t>(v));
    Put32(s, static_cast<uint32_t>(v >> 32));
}
// A block as ePSXe and pSX write one: its name NUL-padded to width, its
// size as stored (32 or 64 bits, by the type), its data.
template <class Size> void PutBlock(std::string& s, std::string name, size_t width, Size size, const std::string& data)
{
    // Without this an int would be accepted and silently stored as 32 bits.
    static_assert(std::is_same_v<Size, uint32_t> || std::is_same_v<Size, uint64_t>);
    // Also cuts a name longer than width; one that fills it, like GPU in 3, gets no NUL. The size
    // is written as given and need not match the data.
    name.resize(width, '\0');
    s += name;
    if constexpr (sizeof(Size) == 8)
        Put64(s, size);
    else
        Put32(s, size);
    s += data;
}
}  // namespace

uint32_t Crc32(std::string_view data)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t done = 0;
    while (done < data.size()) {
        // zlib takes the length as a 32-bit number, so larger data goes through in pieces of 1
        // GiB, each continuing from the checksum so far. Empty data gives 0.
        const size_t n = std::min<size_t>(data.size() - done, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + done), static_cast<uInt>(n));
        done += n;
    }
    return static_cast<uint32_t>(crc);
}

std::string RawDeflate(std::string_view data, int level)
{
    z_stream z{};
    // Negative window bits give a bare deflate stream without zlib's header and checksum, as a
    // gzip member needs.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // With room for the worst case, a single call with Z_FINISH can complete the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int ret = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // The stream is released before the result is checked, so the throw below doesn't leak it.
    deflateEnd(&z);
    if (ret != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

std::string GzipMember(std::string_view data, const GzipOptions& o)
{
    std::string s;
    s += '\x1F';
    s += '\x8B';
    s += static_cast<char>(o.method);
    // Starts from the caller's flags and adds a bit for each optional field that is present. The
    // fields must then follow in the order extra, name, comment, header checksum.
    int flags = o.flags;
    if (!o.extra.empty())
        flags |= 0x04;
    if (!o.name.empty())
        flags |= 0x08;
    if (!o.comment.empty())
        flags |= 0x10;
    if (o.headerCrc)
        flags |= 0x02;
    s += static_cast<char>(flags);
    Put32(s, 0x12345678);  // time
    s += '\0';             // extra flags
    s += '\x03';           // Unix
    if (!o.extra.empty()) {
        Put16(s, static_cast<uint32_t>(o.extra.size()));
        s += o.extra;
    }
    if (!o.name.empty()) {
        s += o.name;
        s += '\0';
    }
    if (!o.comment.empty()) {
        s += o.comment;
        s += '\0';
    }
    // Covers all the header bytes so far, so it has to come after the optional fields and before
    // the data. Only the low 16 bits are kept.
    if (o.headerCrc)
        Put16(s, Crc32(s) & 0xFFFF);
    s += RawDeflate(data, o.level);
    // The trailer holds the checksum and length of the unpacked data. An xor value of 0 leaves
    // them right; any other value makes a member with a wrong trailer.
    Put32(s, Crc32(data) ^ o.crcXor);
    Put32(s, static_cast<uint32_t>(data.size()) ^ o.lengthXor);
    return s;
}

// A word that depends on its place, so a shifted or swapped read shows. At x 16, y 3 it is 528 +
// 3063 + 3 = 3594.
uint16_t VramWord(int x, int y) { return static_cast<uint16_t>((x * 33 + y * 1021 + ((x * y) >> 4)) & 0xFFFF); }

std::string VramBytes()
{
    std::string s;
    // 1024 by 512 words of two bytes each, stored row by row.
    s.reserve(1048576);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x)
            Put16(s, VramWord(x, y));
    return s;
}

std::string PreviewBytes(int seed)
{
    std::string s;
    // 128 by 96 pixels of three bytes. With seed 3, the pixel at x 1, y 2 is blue 2, green 7, red
    // 54; larger sums wrap to a byte.
    s.reserve(36864);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            s += static_cast<char>(x * 2);                // blue
            s += static_cast<char>(y * 2 + seed);         // green
            s += static_cast<char>((x + y + seed * 17));  // red
        }
    return s;
}

// Fills runs of 256 bytes, the last one shorter if need be, with zeros, a repeated four-byte word
// or small values below 64. The mix packs unevenly, and the same size and seed give the same
// bytes.
std::string RamLike(size_t size, uint32_t seed)
{
    std::string s;
    s.reserve(size);
    uint32_t r = seed * 2654435761u + 1;
    auto next = [&r] {
        r = r * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, so they are dropped.
        return r >> 8;
    };
    while (s.size() < size) {
        const size_t n = std::min<size_t>(256, size - s.size());
        const uint32_t kind = next() % 10;
        if (kind < 4) {
            s.append(n, '\0');
        } else if (kind < 7) {
            const uint32_t word = next();
            for (size_t i = 0; i < n; ++i)
                s += static_cast<char>((word >> (8 * (i % 4))) & 0xFF);
        } else {
            for (size_t i = 0; i < n; ++i)
                s += static_cast<char>(next() & 0x3F);
        }
    }
    return s;
}

std::string PcsxState(std::string_view magic, bool withVram, size_t tail)
{
    std::string s(magic);
    s.resize(32, '\x01');  // rest of the header, not interpreted
    s += PreviewBytes(3);
    if (!withVram)
        return s;
    // Fills the gap up to the video memory. Header and preview take 32 + 36864 = 36896 bytes, so
    // the offset must not be smaller, or the unsigned difference would wrap.
    s += RamLike(kPcsxVramOffset - s.size(), 11);
    s += VramBytes();
    s += RamLike(tail, 12);
    return s;
}

std::string EpsxeHeader(uint16_t version, std::string_view id)
{
    std::string s = "ePSXe";
    Put16(s, version);
    s += id;
    // The id starts at byte 7, so at most 57 characters of it fit before the header is cut at 64.
    s.resize(64, '\0');
    return s;
}

std::string EpsxeBlocks(const std::vector<EpsxeBlock>& blocks)
{
    std::string s;
    for (const EpsxeBlock& b : blocks)
        PutBlock(s, b.name, 3, b.storedSize, b.data);
    return s;
}

std::vector<EpsxeBlock> EpsxeStandardBlocks(bool big)
{
    auto block = [](const char* name, std::string data) {
        const uint32_t n = static_cast<uint32_t>(data.size());
        // SIO states 400 bytes more than it holds: with 8 bytes of data, 408 is stored.
        return EpsxeBlock{name, std::string_view(name) == "SIO" ? n + 400 : n, std::move(data)};
    };
    // The video memory starts 1032 bytes into the GPU data, whether big is set or not.
    std::string gpu = RamLike(1032, 21) + VramBytes() + RamLike(big ? 4096 : 64, 22);
    return {
        block("PSX", RamLike(big ? 1024 : 16, 1)),
        block("MEM", RamLike(big ? 2 * 1024 * 1024 : 256, 2)),
        block("REG", RamLike(big ? 1024 : 16, 3)),
        block("IRQ", RamLike(big ? 64 : 8, 4)),
        block("GTE", RamLike(big ? 256 : 8, 5)),
        block("CDR", RamLike(big ? 2048 : 8, 6)),
        block("SIO", RamLike(big ? 300 : 8, 7)),
        block("MDE", RamLike(big ? 1024 : 8, 8)),
        block("GPU", std::move(gpu)),
        block("SPU", RamLike(big ? 512 * 1024 + 4096 : 64, 10)),
    };
}

uint32_t EpsxeDataOffset(const std::vector<EpsxeBlock>& blocks, size_t index)
{
    uint32_t pos = 64;
    // Each block has 7 bytes before its data, 3 of name and 4 of size. The step uses the real data
    // length, not the stored size, because of SIO. In the small set, block 1 has its data at 64 +
    // 7 + 16 + 7 = 94.
    for (size_t i = 0; i < index; ++i)
        pos += 7 + static_cast<uint32_t>(blocks[i].data.size());
    return pos + 7;
}

std::string EpsxeState(bool big, uint16_t version, std::string_view id)
{
    return EpsxeHeader(version, id) + EpsxeBlocks(EpsxeStandardBlocks(big));
}

std::string PsxQuicksave(const std::vector<PsxBlock>& blocks)
{
    std::string s = "ARS2";
    for (const PsxBlock& b : blocks)
        PutBlock(s, b.tag, 4, b.size, b.data);
    return s;
}

std::vector<PsxBlock> PsxStandardBlocks()
{
    // The RAM and video blocks take their sizes from the data itself, so the two agree; SPU0 is a
    // block without data.
    std::string ram = RamLike(4096, 31);
    std::string vram = VramBytes();
    return {
        {"CPU0", 64, RamLike(64, 30)},
        {"RAM0", ram.size(), ram},
        {std::string(kPsxVramTag), vram.size(), vram},
        {"SPU0", 0, ""},
    };
}

}  // namespace fixtures
