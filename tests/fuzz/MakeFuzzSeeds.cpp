// Writes the seed corpora of the fuzz targets: small valid and damaged
// files of each kind, from the fixture builders and the writers.
//   make_fuzz_seeds <repo>/tests/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/BmpFile.h"
#include "platform/TextCodec.h"
#include "tests/support/SavestateBuilders.h"
#include "tests/support/TempDir.h"
#include "viewer/core/UINI.h"

using namespace fixtures;
using namespace std::string_literals;

namespace {
// The corpus folder from the command line. main sets it before the first Seed call, which adds its
// own slash.
std::string root;

// Writes one seed to root/target/name, making the target's folder if needed. Seeds of one target
// need different names, or they share a path.
void Seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(root + "/" + target);
    testsupport::WriteText(root + "/" + target + "/" + name, bytes);
}

// A keep past the end gives the whole string.
std::string Cut(const std::string& s, size_t keep) { return s.substr(0, std::min(keep, s.size())); }

// Takes the length from the array, so NULs inside the literal are kept; N - 1 leaves out the one
// that closes it.
template <size_t N> std::string Bytes(const char (&s)[N]) { return std::string(s, N - 1); }

// Appends the low bytes of v, lowest first: Le(b, 0x1234, 2) adds 34 12. bytes may be 4 at most,
// the width of v.
void Le(std::string& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<char>(v >> (8 * i)));
}

// A BMP file with a 40-byte header (or the 12-byte one) and what follows it.
std::string Bmp(int32_t w, int32_t h, uint16_t bpp, uint32_t compression, uint32_t colors, const std::string& rest,
                bool core = false)
{
    std::string b = "BM";
    const uint32_t header = core ? 12 : 40;
    // The size covers the 14-byte file header, the info header and rest: with the 40-byte header
    // and 24 bytes of rest it is 78.
    Le(b, static_cast<uint32_t>(14 + header + rest.size()), 4);
    Le(b, 0, 4);
    Le(b, 0, 4);  // offBits 0: the pixels follow the table
    Le(b, header, 4);
    // The 12-byte header has 16-bit sizes and ends with the depth, so compression and colors go
    // unused here.
    if (core) {
        Le(b, static_cast<uint32_t>(w), 2);
        Le(b, static_cast<uint32_t>(h), 2);
        Le(b, 1, 2);
        Le(b, bpp, 2);
        return b + rest;
    }
    Le(b, static_cast<uint32_t>(w), 4);
    Le(b, static_cast<uint32_t>(h), 4);
    Le(b, 1, 2);
    Le(b, bpp, 2);
    Le(b, compression, 4);
    // Image size and both resolutions stay 0. A colors of 0 in the field after them means the full
    // table for the depth.
    Le(b, 0, 4);
    Le(b, 0, 4);
    Le(b, 0, 4);
    Le(b, colors, 4);
    Le(b, 0, 4);
    return b + rest;
}

// Entries are in BMP's blue, green, red order, so entry 2 is 02 FD 0E. The 40-byte header needs a
// fourth, zero byte in each; the 12-byte one takes entry = 3.
std::string Table(int n, int entry = 4)
{
    std::string t;
    for (int i = 0; i < n; ++i) {
        t += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 7)};
        if (entry == 4)
            t += '\0';
    }
    return t;
}

// Lets EncodeBmp build the file from a known pattern. The pixel bytes run 11, 48, 85 and wrap at
// 256; as 37 is odd, no value comes twice within 256 bytes.
std::string Written(plat::PixelFormat format, int w, int h)
{
    plat::TBitmap bmp(w, h, format);
    for (size_t i = 0; i < bmp.ByteSize(); ++i)
        bmp.Bits()[i] = static_cast<uint8_t>(i * 37 + 11);
    for (int i = 0; i < 256; ++i)
        bmp.ColorTable()[static_cast<size_t>(i)] = plat::RGBQuad{static_cast<uint8_t>(i), 3, static_cast<uint8_t>(~i),
                                                                 0};
    const std::vector<uint8_t> bytes = plat::EncodeBmp(bmp);
    return std::string(bytes.begin(), bytes.end());
}

// Arguments for the targets that take them off the front of the input:
// each piece after a byte holding its length.
std::string Pieces(std::initializer_list<std::string> pieces)
{
    // The length goes into one byte, so a piece must stay under 256 bytes. Input::Piece takes that
    // byte modulo max + 1, so a piece longer than the reader's max is misread and the pieces after
    // it shift. An empty piece is a lone zero byte.
    std::string out;
    for (const std::string& p : pieces)
        out += static_cast<char>(p.size()) + p;
    return out;
}

// Each char becomes a unit with a zero high byte after the mark: "a" gives FF FE 61 00. When a
// result is appended to another, its mark has to be dropped with substr(2).
std::string Utf16le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii)
        out += {c, '\0'};
    return out;
}

// A game-list line: name, disk, serial, region, size, CD and notes in their columns.
std::string GameLine(const std::string& name, const std::string& disk, const std::string& serial,
                     const std::string& region, const std::string& size, const std::string& cd,
                     const std::string& notes)
{
    // Pads by the full width and then cuts, so a long field can't shift the ones after it. Counted
    // from 0, the serial starts at column 83 and the notes at 129.
    auto col = [](const std::string& s, size_t width) { return (s + std::string(width, ' ')).substr(0, width); };
    return col(name, 76) + col(disk, 7) + col(serial, 15) + col(region, 12) + col(size, 9) + col(cd, 10) + notes;
}

// The settings file as Tilmo writes it at a close, shortened.
std::string TilmoIni()
{
    tilmo::TINI ini;
    ini.SetSection("Form_Main");
    ini.Values = {"-8", "-8"};
    ini.WriteList("Pos");
    ini.WriteString("Font.Name", "DejaVu Sans");
    ini.WriteString("Font.Style", "Bold,Underline");
    ini.WriteInteger("BPP", 3);
    // The blank, the = and the ; are there because an INI reader could take them for syntax.
    ini.WriteString("DialogSave_Input.InitialDir", "/home/me/a=b c;d/");
    ini.WriteInteger("OutPos1.x", 16);
    ini.WriteInteger("OutPos2.y", 95);
    ini.WriteInteger("PalPos.y", 480);
    ini.SetSection("Form_Input");
    ini.WriteString("LastLoaded", "/home/me/\xC3\xA9t\xC3\xA9/SLUS_004.34.000");
    // Past the 32-bit range, so a reader that narrows the offset gets another number.
    ini.WriteInt64("LastOffset", 5000000000LL);
    ini.WriteBool("RBtn_Line.Checked", true);
    ini.SetSection("Form_Palette");
    ini.WriteBool("Visible", false);
    return ini.SaveToText();
}

// Ten small blocks; "GPU" holds its 1032 bytes and a few VRAM rows.
std::vector<EpsxeBlock> SmallEpsxeBlocks()
{
    // storedSize is a field apart from data, so it has to be set again once the data of block 8 is
    // replaced.
    std::vector<EpsxeBlock> b = EpsxeStandardBlocks(false);
    b[8].data = RamLike(1032, 21) + VramBytes().substr(0, 4096);
    b[8].storedSize = static_cast<uint32_t>(b[8].data.size());
    return b;
}
}  // namespace

// Writes the seeds target by target. Where a target takes arguments off the front of its input,
// the seed must hold them in the same order and sizes, so a change to that layout has to be made
// here too.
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
        // The pattern byte stands outside the gzip data. Without it the target would use up 1F,
        // the first byte of the gzip magic, as its read size.
        Seed("gzip", name, std::string(1, pattern) + bytes);
    };
    gz("member", GzipMember(text));
    gz("member_small_reads", GzipMember(text), '\0');
    // Level 0 stores the text uncompressed, which takes the inflater through stored blocks.
    gz("stored_level0", GzipMember(text, With([](GzipOptions& o) { o.level = 0; })));
    // Sets the optional header fields together, so a reader has to step over them in order. 300
    // bytes of extra need both bytes of its 16-bit length.
    gz("headers", GzipMember(text, With([](GzipOptions& o) {
                                 o.extra = std::string(300, 'x');
                                 o.name = "state.bin";
                                 o.comment = "c";
                                 o.headerCrc = true;
                             })));
    // gzip allows members in a row, and their texts join: the two halves make up text again.
    gz("two_members", GzipMember(text.substr(0, 1000)) + GzipMember(text.substr(1000)));
    gz("trailing_bytes", GzipMember(text) + "not gzip data");
    gz("empty_member_then_data", GzipMember("") + GzipMember(text));
    // gzip keeps the CRC and the length in the trailer, so a reader meets this damage after it has
    // unpacked the data.
    gz("bad_crc", GzipMember(text.substr(0, 1000), With([](GzipOptions& o) { o.crcXor = 1; })));
    gz("bad_length", GzipMember(text, With([](GzipOptions& o) { o.lengthXor = 0x100; })));
    // gzip defines method 8, deflate; 7 is reserved.
    gz("bad_method", GzipMember(text, With([](GzipOptions& o) { o.method = 7; })));
    // 0x20 is the lowest of the three reserved flag bits.
    gz("reserved_flag", GzipMember(text, With([](GzipOptions& o) { o.flags = 0x20; })));
    gz("cut_off", Cut(GzipMember(text), 400));
    // The fixed header takes 10 bytes, so a cut at 12 falls inside the name.
    gz("cut_in_header", Cut(GzipMember(text, With([](GzipOptions& o) { o.name = "abc"; })), 12));
    gz("raw", text);
    gz("lone_1f", "\x1F");
    gz("empty", "");
    // 4 MiB of zeros pack into a few KiB, so a small input asks for a large output.
    gz("bomb", GzipMember(std::string(4 << 20, '\0'), With([](GzipOptions& o) { o.level = 9; })), '\xFF');

    // pSX quicksaves
    const std::vector<PsxBlock> blocks = {
        {"CPU0", 16, RamLike(16, 1)}, {std::string(kPsxVramTag), 64, VramBytes().substr(0, 64)}, {"SPU0", 0, ""}};
    Seed("psx", "valid", PsxQuicksave(blocks));
    Seed("psx", "odd_vram", PsxQuicksave({{"CPU0", 3, "abc"}, {std::string(kPsxVramTag), 8, "01234567"}}));
    Seed("psx", "two_vram", PsxQuicksave({{std::string(kPsxVramTag), 2, "ab"}, {std::string(kPsxVramTag), 2, "cd"}}));
    Seed("psx", "magic_only", "ARS2");
    // The claimed size is given apart from the data, so it can lie: 100 against 5 bytes here. The
    // next seed sets only the top bit of 64, which is negative when read as signed.
    Seed("psx", "size_past_end", PsxQuicksave({{"CPU0", 100, "short"}}));
    Seed("psx", "size_top_bit", PsxQuicksave({{"CPU0", 0x8000000000000000ull, ""}}));
    Seed("psx", "cut_header", PsxQuicksave(blocks) + "UPG\x01\x02");
    // The first four bytes alone differ from the valid seed, so the magic is the one thing to
    // refuse.
    Seed("psx", "wrong_magic", "ARS1" + PsxQuicksave(blocks).substr(4));

    // ePSXe states
    const std::vector<EpsxeBlock> eb = SmallEpsxeBlocks();
    const std::string state = EpsxeHeader(2, "SLUS_012.34 \t") + EpsxeBlocks(eb);
    Seed("epsxe", "valid_gz", GzipMember(state));
    Seed("epsxe", "valid_stored", state);
    {
        // Each group changes its own copy, so eb keeps its ten blocks for the seeds that follow.
        std::vector<EpsxeBlock> more = eb;
        more.push_back({"XYZ", 4, "abcd"});
        // Claims 100 bytes and has 3, so it has to stay last; a block after it would be read as
        // its missing bytes.
        more.push_back({"SPU", 100, "cut"});
        Seed("epsxe", "extra_blocks_spu_cut", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(more)));
    }
    {
        std::vector<EpsxeBlock> sio = eb;
        sio[6] = {"SIO", 400, ""};
        Seed("epsxe", "sio_400", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(sio)));
        // Same state with the claimed size one lower, to put a seed on either side of 400.
        sio[6].storedSize = 399;
        Seed("epsxe", "sio_399", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(sio)));
    }
    {
        // Keeps indexes 0 to 8, so the GPU block stays and the tenth is gone.
        std::vector<EpsxeBlock> nine(eb.begin(), eb.begin() + 9);
        Seed("epsxe", "nine_blocks", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(nine)));
        std::vector<EpsxeBlock> swapped = eb;
        // Both blocks stay whole; their order is the only change.
        std::swap(swapped[0], swapped[1]);
        Seed("epsxe", "out_of_order", GzipMember(EpsxeHeader(1, "ID") + EpsxeBlocks(swapped)));
    }
    Seed("epsxe", "bad_crc", GzipMember(state, With([](GzipOptions& o) { o.crcXor = 0xFF; })));
    Seed("epsxe", "cut_off", Cut(GzipMember(state), 200));
    Seed("epsxe", "header_only", GzipMember(EpsxeHeader(1, "ID")));
    {
        std::string pic = EpsxeHeader(1, "ID");
        // Lays the header over the start of the preview, so the file is exactly as long as
        // PreviewBytes(1). The header must not be longer than that, or substr throws.
        pic += PreviewBytes(1).substr(pic.size());
        Seed("epsxe", "picture_size", pic);
    }

    // PCSX states: header and preview picture, no VRAM (the readers read no further).
    for (const auto& [tag, magic] : {std::pair{"15", kPcsx15Magic}, std::pair{"19", kPcsx19Magic}}) {
        const std::string head = PcsxState(magic, false);
        // tag is a char pointer, and "v" + tag would not compile, so the names are built from a
        // std::string.
        const std::string t = tag;
        Seed("pcsx", "v" + t + "_gz", GzipMember(head));
        Seed("pcsx", "v" + t + "_header_only", head.substr(0, 32));
        Seed("pcsx", "v" + t + "_cut_in_picture", GzipMember(head.substr(0, 2000)));
        // The member boundary falls at byte 100, so a reader has to go on into the second member
        // for the rest.
        Seed("pcsx", "v" + t + "_two_members", GzipMember(head.substr(0, 100)) + GzipMember(head.substr(100)));
        Seed("pcsx", "v" + t + "_bad_crc", GzipMember(head, With([](GzipOptions& o) { o.crcXor = 1; })));
    }
    Seed("pcsx", "v19_stored", PcsxState(kPcsx19Magic, false));
    Seed("pcsx", "v19_bad_method",
         GzipMember(PcsxState(kPcsx19Magic, false), With([](GzipOptions& o) { o.method = 9; })));

    // BMP files: what the writer makes, and the other depths and layouts.
    Seed("bmp", "written_4bit_odd", Written(plat::PixelFormat::pf4bit, 5, 3));
    Seed("bmp", "written_8bit", Written(plat::PixelFormat::pf8bit, 3, 2));
    Seed("bmp", "written_15bit", Written(plat::PixelFormat::pf15bit, 3, 2));
    Seed("bmp", "written_24bit", Written(plat::PixelFormat::pf24bit, 2, 3));
    // Ten pixels need 10 bits, two bytes, and two more fill the row to a multiple of 4. The s
    // suffix keeps the NULs.
    Seed("bmp", "one_bit", Bmp(10, 1, 1, 0, 2, Table(2) + "\xA5\x80\0\0"s));
    // Compression 3 puts three 4-byte masks before the pixels: F800, 07E0 and 001F, lowest byte
    // first. The pixels F800 and 07E0 are then pure red and pure green.
    Seed("bmp", "bitfields_565", Bmp(2, 1, 16, 3, 0, "\0\xF8\0\0\xE0\x07\0\0\x1F\0\0\0\0\xF8\xE0\x07"s));
    // Masks 7C00, 03E0 and 001F, then one pixel, 0x1234, with two bytes of row padding. It splits
    // into red 4, green 17 and blue 20.
    Seed("bmp", "bitfields_555", Bmp(1, 1, 16, 3, 0, "\0\x7C\0\0\xE0\x03\0\0\x1F\0\0\0\x34\x12\0\0"s));
    // A negative height stores the top row first, so 1 2 3 FF is the upper pixel.
    Seed("bmp", "top_down_32", Bmp(1, -2, 32, 0, 0, "\1\2\3\xFF\4\5\6\xFF"s));
    Seed("bmp", "core_header", Bmp(2, 1, 8, 0, 0, Table(2, 3) + "\1\0\0\0"s, true));
    // A run of three 7s and a line end; three literal pixels with a pad byte to an even count, and
    // a line end; a move one to the right, a single 9 and the end code.
    Seed("bmp", "rle8", Bmp(4, 3, 8, 1, 0, Table(256) + Bytes("\3\7\0\0\0\3\1\2\3\0\0\0\0\2\1\0\1\x09\0\1")));
    // A run of three alternates its two halves: 1, 2, 1. Then come the literals A, B, C, and a run
    // of nine 5s where the row has one pixel left.
    Seed("bmp", "rle4", Bmp(4, 2, 4, 2, 0, Table(16) + Bytes("\3\x12\0\0\0\3\xAB\xC0\x09\x55\0\1")));
    // Claims 16777216 pixels, while the data is just the end code.
    Seed("bmp", "rle8_big_claim", Bmp(4096, 4096, 8, 1, 0, Table(256) + Bytes("\0\1")));
    Seed("bmp", "cut_pixels", Cut(Written(plat::PixelFormat::pf24bit, 4, 4), 60));

    // Settings files: Tilmo's own, hand-edited lines, other encodings.
    const std::string ini = TilmoIni();
    Seed("ini", "tilmo_written", ini);
    // Mixes CRLF, LF and lone CR, repeats Form_Main in another case and without its blanks, and
    // gives Pos twice, the second time empty.
    Seed("ini", "edited",
         "; Tilmo settings\r\n[ Form_Main ] ; the viewer\r\nBPP=2 ; depth\r\nSize = 800,600\r\n"
         "\x08; note=kept?\r\n[x]=[y]\r\na=1\r\n[]\r\nb=2\r\n[FORM_MAIN]\nPos=10,20\rPos=\r\n"
         "Font.Style=italic, BOLD\r\nPath=/a;b/\r\n");
    // The first EF BB BF is the file's mark; the second lies inside the brackets and so belongs to
    // the section's name.
    Seed("ini", "feff_section", "\xEF\xBB\xBF[\xEF\xBB\xBF]\r\nk=v\r\n[S]\r\nk=\"a b\",c\r\n");
    // E9 before ] can't be UTF-8. n is the lowest 32-bit and m the highest 64-bit number.
    Seed("ini", "cp1252", "[Caf\xE9]\r\nname=\xE9\x80\r\nn=-2147483648\r\nm=9223372036854775807\r\n");
    // 03 D8 is the unit D803, a high surrogate with nothing after it.
    Seed("ini", "utf16", Utf16le("[S]\r\na=1\r\nb=True\r\n") + "\x03\xD8");
    // Needs Bytes: a plain literal would end at the NUL.
    Seed("ini", "nul", Bytes("[S]\r\na=1\r\nb=2\0\r\nc=3\r\n"));

    // Profile writes: section, key, value, another section and key, then the file.
    const std::string tinctor = Pieces({"Form_Main", "PalPos.x", "42", "Form_Main", "OutPos1.x"});
    Seed("profile", "tilmo_written", tinctor + ini);
    Seed("profile", "new_file", tinctor);
    // substr(2) drops the second mark, so the text goes on after the lone surrogate. The 7A at the
    // end is half a unit.
    Seed("profile", "utf16_lone_surrogate_odd_byte",
         tinctor + Utf16le("[Form_Main]\r\nName=") + "\x03\xD8" + Utf16le("\r\nPalPos.x=1\r\n").substr(2) + "\x7A");
    // The literals are split because \x takes in all hex digits that follow, so the e after 9F and
    // the 5 after AC would join the escape. The arguments are UTF-8 while the file is
    // Windows-1252, which has all their characters.
    Seed("profile", "cp1252_names",
         Pieces({"Caf\xC3\xA9",
                 "Gr\xC3\xB6\xC3\x9F"
                 "e",
                 "\xE2\x82\xAC"
                 "5",
                 "A", "Name"}) +
             "[A]\r\nName=Caf\xE9\r\n[caf\xE9]\r\nx=1");
    // CE A9 is the Greek capital omega, which Windows-1252 has no byte for.
    Seed("profile", "cp1252_cannot_hold", Pieces({"A", "k", "\xCE\xA9", "A", "Name"}) + "[A]\r\nName=Caf\xE9\r\n");
    Seed("profile", "edited",
         Pieces({"form_main", "BPP", "\"3\"", "Form_Input", "Path"}) +
             "\xEF\xBB\xBF[Form_Input]\r\nPath=/x;y/\r\n[ form_main ]\rBPP=1\nPalPos.x = '3'\r\n"
             "[]\r\n=5\r\n;c\r\n[Form_Main]\r\nOutPos1.x=0");

    // Texts in every encoding.
    Seed("textcodec", "ascii", "plain\r\ntext\n");
    Seed("textcodec", "utf8", "caf\xC3\xA9 \xF0\x9F\x98\x80\r");
    // The second mark is text, and the E9 at the end makes the body invalid, so RunTextCodec skips
    // its round trip.
    Seed("textcodec", "utf8_marked", "\xEF\xBB\xBF\xEF\xBB\xBFx\xE9");
    // The body is 11 bytes, so RunTextCodec expects 5 units and 10 bytes back, the lone surrogate
    // among them.
    Seed("textcodec", "utf16le", Utf16le("a\r\nb") + "\x03\xD8\x7A");
    Seed("textcodec", "utf16be", Bytes("\xFE\xFF\0a\xD8\x3D\xDE\0\0\n"));
    // Windows-1252 assigns no character to 81, yet the round trip has to return it.
    Seed("textcodec", "cp1252", "\x80 \x81 \x9F caf\xE9");
    // An overlong slash, an encoded surrogate and U+110000, one past the last code point.
    Seed("textcodec", "not_utf8", "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80");

    // Game lists for Kestrum.
    const std::string first = GameLine("Game", "1", "SLUS-00594", "NTSC-U", "650 MB", "1/2", "notes here");
    Seed("serials", "two_lines_and_a_duplicate",
         first + "\r\n" + GameLine("", "2", "SLUS-00595", "NTSC-U", "", "2/2", "") + "\r\n" +
             GameLine("", "2", "SLUS-00595", "", "", "", "") + "\n");
    // "Short" ends long before the serial's column, and the name holds a tab, the character that
    // separates fields in the list.
    Seed("serials", "short_and_empty_lines",
         "Short\r\n\r\n\r\n" + GameLine("Name\twith tab", "", "AB-1", "", "", "", ""));
    Seed("serials", "cp1252", GameLine("Caf\xE9", "", "ABCDEFGHIJ", "PAL", "", "", "\x80") + "\r\n");
    Seed("serials", "utf16", Utf16le(GameLine("Game", "", "SCES-00001", "PAL", "", "", "")));
    // The two serials differ in case alone.
    Seed("serials", "case_duplicates",
         GameLine("G", "", "abcd-12345", "", "", "", "") + "\n" + GameLine("G", "", "ABCD-12345", "", "", "", "") +
             "\n");

    // Offset field texts.
    const std::pair<const char*, const char*> offsets[] = {{"zero", "0"},
                                                           {"blanks", "  16"},
                                                           {"plus", "+16"},
                                                           {"minus", "-16"},
                                                           {"hex_0x", "0x10"},
                                                           {"hex_all_ones", "$FFFFFFFF"},
                                                           {"hex_negated", "-$80000000"},
                                                           {"hex_x", "x1f"},
                                                           {"hex_33_bits", "$100000000"},
                                                           {"int64_max", "9223372036854775807"},
                                                           {"int64_min", "-9223372036854775808"},
                                                           {"past_int64", "9223372036854775808"},
                                                           {"trailing_blank", "16 "},
                                                           {"tab", "\t16"}};
    // By PlainOffset, hex_all_ones gives -1, hex_negated 2147483648 and hex_33_bits 4294967296;
    // past_int64, trailing_blank and tab give no value.
    for (const auto& [name, text] : offsets)
        Seed("offset", name, text);

    // Tinctor's fields (pal_x, pal_y, img_x, img_y, img_w, img_h, view_off),
    // then flags (1 grayscale, 2 Tilmo's own file, 4.. which of the six keys
    // it holds), the previous skipped rows, then the file or Tilmo's values.
    auto fields = [](std::initializer_list<std::string> texts, uint8_t flags, uint32_t skip) {
        std::string out = Pieces(texts);
        // Then the skip, highest byte first as Input::Int32 reads it: 7 becomes 00 00 00 07.
        out += static_cast<char>(flags);
        for (int i = 3; i >= 0; --i)
            out += static_cast<char>(skip >> (8 * i));
        return out;
    };
    Seed("coords", "worked_example", fields({"0", "490", "16", "42", "32", "64", "10"}, 0, 0) + ini);
    // 0xFC sets bits 2 to 7, one for each of the six keys. With flag 2 set, three pieces stand in
    // place of the file.
    Seed("coords", "odd_width_from_tilmo",
         fields({"512", "0", "0", "0", "33", "512", "0"}, 2 | 0xFC, 0) + Pieces({"/a/", "/b;c/", "x.pal"}));
    Seed("coords", "bad_field", fields({"$10", "x1f", "abc", "0", "5", "7", "3"}, 1, 7) + "[Form_Main]\r\nPalPos.x=1");
    // 0x54 sets bits 2, 4 and 6, so every other key is held. The skip 0x80000000 is the lowest
    // number when read through Input::Int32.
    Seed("coords", "extremes",
         fields({"2147483647", "-2147483648", "2147483647", "0", "2", "2147483647", "-1"}, 2 | 0x54, 0x80000000u) +
             Pieces({"", "", ""}));
    Seed("coords", "utf16_file",
         fields({"1", "2", "3", "4", "5", "6", "7"}, 0, 0) + Utf16le("[Form_Main]\r\nPalPos.x=1\r\n"));
    return 0;
}
