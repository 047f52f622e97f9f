// Writes the seed corpora of the fuzz targets: small valid and damaged
// files of each kind, from the fixture builders.
//   make_fuzz_seeds <repo>/tests/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/SavestateBuilders.h"

using namespace fixtures;

namespace {
std::string root;

void Seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(root + "/" + target);
    WriteFile(root + "/" + target + "/" + name, bytes);
}

std::string Cut(const std::string& s, size_t keep) { return s.substr(0, std::min(keep, s.size())); }

// Ten small blocks; "GPU" holds its 1032 bytes and a few VRAM rows.
std::vector<EpsxeBlock> SmallEpsxeBlocks()
{
    std::vector<EpsxeBlock> b = EpsxeStandardBlocks(false);
    b[8].data = RamLike(1032, 21) + VramBytes().substr(0, 4096);
    b[8].storedSize = static_cast<uint32_t>(b[8].data.size());
    return b;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    root = argv[1];
    const std::string text = RamLike(3000, 5) + "plain text that compresses";

    // gzip: the first byte picks the read size of the target.
    auto gz = [](const std::string& name, const std::string& bytes, char pattern = '\x10') {
        Seed("gzip", name, std::string(1, pattern) + bytes);
    };
    gz("member", GzipMember(text));
    gz("member_small_reads", GzipMember(text), '\0');
    gz("stored_level0", GzipMember(text, With([](GzipOptions& o) { o.level = 0; })));
    gz("headers", GzipMember(text, With([](GzipOptions& o) {
           o.extra = std::string(300, 'x');
           o.name = "state.bin";
           o.comment = "c";
           o.headerCrc = true;
       })));
    gz("two_members", GzipMember(text.substr(0, 1000)) + GzipMember(text.substr(1000)));
    gz("trailing_bytes", GzipMember(text) + "not gzip data");
    gz("empty_member_then_data", GzipMember("") + GzipMember(text));
    gz("bad_crc", GzipMember(text.substr(0, 1000), With([](GzipOptions& o) { o.crcXor = 1; })));
    gz("bad_length", GzipMember(text, With([](GzipOptions& o) { o.lengthXor = 0x100; })));
    gz("bad_method", GzipMember(text, With([](GzipOptions& o) { o.method = 7; })));
    gz("reserved_flag", GzipMember(text, With([](GzipOptions& o) { o.flags = 0x20; })));
    gz("cut_off", Cut(GzipMember(text), 400));
    gz("cut_in_header", Cut(GzipMember(text, With([](GzipOptions& o) { o.name = "abc"; })), 12));
    gz("raw", text);
    gz("lone_1f", "\x1F");
    gz("empty", "");
    gz("bomb", GzipMember(std::string(4 << 20, '\0'), With([](GzipOptions& o) { o.level = 9; })), '\xFF');

    // pSX quicksaves
    const std::vector<PsxBlock> blocks = {
        {"CPU0", 16, RamLike(16, 1)}, {std::string(kPsxVramTag), 64, VramBytes().substr(0, 64)}, {"SPU0", 0, ""}};
    Seed("psx", "valid", PsxQuicksave(blocks));
    Seed("psx", "odd_vram", PsxQuicksave({{"CPU0", 3, "abc"}, {std::string(kPsxVramTag), 8, "01234567"}}));
    Seed("psx", "two_vram", PsxQuicksave({{std::string(kPsxVramTag), 2, "ab"}, {std::string(kPsxVramTag), 2, "cd"}}));
    Seed("psx", "magic_only", "ARS2");
    Seed("psx", "size_past_end", PsxQuicksave({{"CPU0", 100, "short"}}));
    Seed("psx", "size_top_bit", PsxQuicksave({{"CPU0", 0x8000000000000000ull, ""}}));
    Seed("psx", "cut_header", PsxQuicksave(blocks) + "UPG\x01\x02");
    Seed("psx", "wrong_magic", "ARS1" + PsxQuicksave(blocks).substr(4));

    // ePSXe states
    const std::vector<EpsxeBlock> eb = SmallEpsxeBlocks();
    const std::string state = EpsxeHeader(2, "SLUS_012.34 \t") + EpsxeBlocks(eb);
    Seed("epsxe", "valid_gz", GzipMember(state));
    Seed("epsxe", "valid_stored", state);
    {
        std::vector<EpsxeBlock> more = eb;
        more.push_back({"XYZ", 4, "abcd"});
        more.push_back({"SPU", 100, "cut"});
        Seed("epsxe", "extra_blocks_spu_cut", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(more)));
    }
    {
        std::vector<EpsxeBlock> sio = eb;
        sio[6] = {"SIO", 400, ""};
        Seed("epsxe", "sio_400", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(sio)));
        sio[6].storedSize = 399;
        Seed("epsxe", "sio_399", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(sio)));
    }
    {
        std::vector<EpsxeBlock> nine(eb.begin(), eb.begin() + 9);
        Seed("epsxe", "nine_blocks", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(nine)));
        std::vector<EpsxeBlock> swapped = eb;
        std::swap(swapped[0], swapped[1]);
        Seed("epsxe", "out_of_order", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(swapped)));
    }
    Seed("epsxe", "bad_crc", GzipMember(state, With([](GzipOptions& o) { o.crcXor = 0xFF; })));
    Seed("epsxe", "cut_off", Cut(GzipMember(state), 200));
    Seed("epsxe", "header_only", GzipMember(EpsxeHeader(1, "ID")));
    {
        std::string pic = EpsxeHeader(1, "ID");
        pic += PreviewBytes(1).substr(pic.size());
        Seed("epsxe", "picture_size", pic);
    }

    // PCSX states: header and preview picture, no VRAM (the readers read no further).
    for (const auto& [tag, magic] : {std::pair{"15", kPcsx15Magic}, std::pair{"19", kPcsx19Magic}}) {
        const std::string head = PcsxState(magic, false);
        const std::string t = tag;
        Seed("pcsx", "v" + t + "_gz", GzipMember(head));
        Seed("pcsx", "v" + t + "_header_only", head.substr(0, 32));
        Seed("pcsx", "v" + t + "_cut_in_picture", GzipMember(head.substr(0, 2000)));
        Seed("pcsx", "v" + t + "_two_members", GzipMember(head.substr(0, 100)) + GzipMember(head.substr(100)));
        Seed("pcsx", "v" + t + "_bad_crc", GzipMember(head, With([](GzipOptions& o) { o.crcXor = 1; })));
    }
    Seed("pcsx", "v19_stored", PcsxState(kPcsx19Magic, false));
    Seed("pcsx", "v19_bad_method",
         GzipMember(PcsxState(kPcsx19Magic, false), With([](GzipOptions& o) { o.method = 9; })));
    return 0;
}
