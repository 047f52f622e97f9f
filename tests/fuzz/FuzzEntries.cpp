/*
 * Runs arbitrary bytes through the gzip stream and the savestate readers and checks what they
 * answer. The savestate targets write the input under a file name that fits the format, then
 * compare detection, names, preview and loading with one another, and end with DrawPreview on the
 * same file. A loaded stream must also yield its VRAM window. One preview bitmap and one window
 * buffer are shared by all runs, so the targets are not fit for parallel calls in one process.
 */
#include "tests/fuzz/FuzzEntries.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "platform/Stream.h"
#include "tests/fuzz/FuzzSupport.h"
#include "viewer/formats/DetectType.h"
#include "viewer/formats/PCSX15.h"
#include "viewer/formats/PCSX19.h"
#include "viewer/formats/UStreamTools.h"
#include "viewer/formats/ePSXe.h"
#include "viewer/formats/kvstreams.h"
#include "viewer/formats/pSX.h"

namespace fuzz {

namespace {
// What the loader does with a stream: the VRAM window from the clamped offset.
void ReadVramWindow(plat::TStream& stream, int64_t offset)
{
    const int64_t size = stream.Size();
    Check(size >= 0, "stream size");
    // Keeps the whole 1048576-byte window inside the stream where it fits: with 2000000 bytes, an
    // offset of 1500000 becomes 951424. A stream shorter than the window is read from 0 and gives
    // fewer bytes.
    offset = std::clamp<int64_t>(offset, 0, std::max<int64_t>(0, size - 1048576));
    // Static, so that the megabyte is not allocated again on each run.
    static std::vector<uint8_t> window(1048576);
    Check(stream.Seek(offset, plat::SeekOrigin::Begin) == offset, "seek to the VRAM window");
    const int64_t got = stream.Read(window.data(), 1048576);
    Check(got >= 0 && got <= 1048576 && got == std::min<int64_t>(1048576, size - offset), "VRAM window read");
}

// The picture from an earlier preview stays in this bitmap, which gives the black check in
// CheckDrawPreview its worth: a failed preview has to clear the pixels, not just leave them alone.
plat::TBitmap& PreviewBitmap()
{
    static plat::TBitmap bmp(128, 96, plat::PixelFormat::pf24bit);
    return bmp;
}

void CheckDrawPreview(const std::string& path)
{
    plat::TBitmap& bmp = PreviewBitmap();
    const bool drawn = tilmo::DrawPreview(path, bmp);
    // A preview must draw into the caller's bitmap without resizing it, whatever size the file
    // claims.
    Check(bmp.Width() == 128 && bmp.Height() == 96, "preview size");
    if (!drawn)
        Check(std::all_of(bmp.Bits(), bmp.Bits() + bmp.ByteSize(), [](uint8_t b) { return b == 0; }), "black preview");
}
}  // namespace

// Decodes the stream in reads of one fixed size, then holds rewinding, seeking and the file
// helpers against the bytes gathered. A first byte of 0 reads 1 byte at a time, 255 reads 1 + 255
// * 61 = 15556, and empty input uses 4096.
void RunGzip(const uint8_t* data, size_t size)
{
    // The first byte picks the read pattern; the rest is the source.
    const size_t step = size > 0 ? 1 + data[0] * 61u : 4096;
    // The (size > 0) term steps over the pattern byte, and for empty input leaves an empty range
    // instead of passing the end.
    plat::TMemoryStream source(std::vector<uint8_t>(data + (size > 0), data + size));
    std::vector<uint8_t> first, buf(step);
    bool raised = false;
    bool complete = false;  // first holds the whole decoded data
    {
        tilmo::TGUnzipStream gz(&source);
        try {
            // The cap of 8 MiB keeps a small input that unpacks to a huge one from filling memory.
            // Leaving the loop by this condition keeps complete false, so the exact content checks
            // further down are skipped.
            while (first.size() < (size_t{8} << 20)) {
                const int64_t n = gz.Read(buf.data(), static_cast<int64_t>(step));
                Check(n >= 0 && n <= static_cast<int64_t>(step), "read count");
                first.insert(first.end(), buf.begin(), buf.begin() + n);
                Check(gz.Position() == static_cast<int64_t>(first.size()) || gz.Failed(), "position");
                // A short read means the end or a failure, and Failed tells the two apart. Only a
                // clean end makes first the full content.
                if (n < static_cast<int64_t>(step)) {
                    complete = !gz.Failed();
                    break;
                }
            }
        } catch (const plat::Error& e) {
            // What earlier reads delivered stays in first and is still used for LoadPackedState
            // below.
            raised = true;
            Check(std::string(e.what()).rfind("Stream: ", 0) == 0 && std::string(e.what()).size() <= 79, "message");
        }
        Check(gz.Seek(0, plat::SeekOrigin::End) == -1, "seek from the end");
        Check(gz.Write(data, static_cast<int64_t>(size)) == 0, "write");
        // After a raise or a failure the stream owes no repeatable answer, and with no bytes there
        // is no middle to seek to.
        if (!raised && !gz.Failed() && !first.empty()) {
            // A rewind decodes the same bytes again.
            Check(gz.Seek(0, plat::SeekOrigin::Begin) == 0, "rewind");
            std::vector<uint8_t> again(first.size());
            Check(gz.Read(again.data(), static_cast<int64_t>(again.size())) == static_cast<int64_t>(again.size()),
                  "read after rewind");
            Check(again == first, "same bytes after rewind");
            const int64_t mid = static_cast<int64_t>(first.size() / 2);
            // The position is at the end by now, so this is a backward seek into the middle of the
            // data, not to its start.
            Check(gz.Seek(mid, plat::SeekOrigin::Begin) == mid, "seek back to the middle");
            uint8_t b = 0;
            Check(gz.Read(&b, 1) == 1 && b == first[static_cast<size_t>(mid)], "byte after seek");
        }
    }
    // The file helpers over the same bytes.
    const std::string path = Put("data.gz", data + (size > 0), size - (size > 0));
    std::unique_ptr<plat::TMemoryStream> mem;
    if (tilmo::LoadPackedFile(path, mem)) {
        Check(mem != nullptr && mem->Position() == 0, "packed file stream");
        // Compared only when the loop saw the whole data; after the cap, first is merely a
        // beginning of it.
        if (complete)
            Check(mem->Data() == first, "packed file content");
    } else
        Check(mem == nullptr, "no stream on failure");
    std::unique_ptr<plat::TMemoryStream> state;
    try {
        // The second argument is the start of the decoded data itself, five bytes or fewer, so it
        // agrees with the file's content as far as it goes. It points into first, which must not
        // change during the call.
        const bool ok = tilmo::LoadPackedState(
            path, std::string_view(reinterpret_cast<const char*>(first.data()), std::min<size_t>(first.size(), 5)),
            state);
        if (ok && complete)
            Check(state->Data() == first, "packed state content");
    } catch (const plat::Error&) {
    }
}

void RunPsx(const uint8_t* data, size_t size)
{
    // The name carries the facts checked next: the game "SLUS_012.34" and the slot "5" come from
    // it, whatever the bytes are.
    const std::string path = Put("quicksave_SLUS_012.34_5.psv", data, size);
    tilmo::pSX_Savestate r;
    const bool detected = r.Detect(path);
    Check(r.GameID(path) == "SLUS_012.34" && r.Slot(path) == "5", "pSX names");
    // Only the pSX reader may claim this name, so the answer is 4 or nothing.
    Check(tilmo::DetectType(path) == (detected ? 4 : 0), "DetectType of a pSX name");
    std::unique_ptr<plat::TStream> stream;
    try {
        if (r.Load(path, stream)) {
            Check(stream != nullptr && stream->Size() == static_cast<int64_t>(size), "pSX stream");
            // Blocks start at byte 16 or later and must end within the file, so code that follows
            // the table can't read outside it.
            for (const tilmo::pSX_Block& b : r.Blocks)
                Check(b.Offset >= 16 && b.Size <= static_cast<uint64_t>(static_cast<int64_t>(size) - b.Offset),
                      "pSX block inside the file");
            Check(r.VramOffset % 2 == 0 && r.VramOffset <= size, "pSX VRAM offset");
            ReadVramWindow(*stream, r.VramOffset);
        } else
            Check(stream == nullptr, "no pSX stream on failure");
    } catch (const plat::Error&) {
        // Both ways of failing, false and a raise, must leave the caller's pointer empty.
        Check(stream == nullptr, "no pSX stream on a raise");
    }
    CheckDrawPreview(path);
}

void RunEpsxe(const uint8_t* data, size_t size)
{
    // The name is fixed so that the game and slot are known; the slot "0" comes from the extension
    // "000".
    const std::string path = Put("SLUS_012.34.000", data, size);
    // The same bytes serve as the picture file, so its size rule is met now and then.
    Put("slus_012.34.000.PIC", data, size);
    tilmo::ePSXe_Savestate r;
    const bool detected = r.Detect(path);
    const uint8_t kind = tilmo::DetectType(path);
    // The name also fits the PCSX readers' rule.
    Check(detected ? kind == 1 : (kind == 0 || kind == 2 || kind == 3), "DetectType of an ePSXe name");
    Check(r.GameID(path) == "SLUS_012.34" && r.Slot(path) == "0", "ePSXe names");
    plat::TBitmap& bmp = PreviewBitmap();
    // 36864 is 128 * 96 * 3, the bytes of the 24-bit preview. The picture file has the size of the
    // input, so its size alone decides the result.
    Check(r.Preview(path, bmp) == (size == 36864), "ePSXe preview by size");
    std::unique_ptr<plat::TStream> stream;
    try {
        if (r.Load(path, stream)) {
            Check(stream != nullptr, "ePSXe stream");
            const int64_t total = stream->Size();
            // Also what makes Blocks[8] below a valid index.
            Check(r.Blocks.size() >= 10, "ePSXe blocks");
            // Walks the block chain from byte 64. Seven bytes stand before each block's data, so
            // the first offset is 71; if that block holds 100 bytes, the next offset must be 71 +
            // 100 + 7 = 178.
            int64_t pos = 64;
            for (const tilmo::ePSXe_Block& b : r.Blocks) {
                Check(b.Offset == pos + 7 && b.Offset + int64_t{b.Size} <= total, "ePSXe block in place");
                pos = b.Offset + int64_t{b.Size};
            }
            // The blocks have to use up the stream exactly; bytes left over mean that the walk
            // went wrong.
            Check(pos == total, "ePSXe walk ends at the end");
            Check(r.VramOffset == r.Blocks[8].Offset + 1032, "ePSXe VRAM offset");
            ReadVramWindow(*stream, r.VramOffset);
        } else
            Check(stream == nullptr, "no ePSXe stream on failure");
    } catch (const plat::Error& e) {
        Check(stream == nullptr && std::string(e.what()).rfind("Stream: ", 0) == 0, "ePSXe raise");
    }
    CheckDrawPreview(path);
}

void RunPcsx(const uint8_t* data, size_t size)
{
    // This name has no underscore or full stop inside the serial. The 1.9 reader must still give
    // "SLUS_012.34", while the 1.5 reader gives no game at all.
    const std::string path = Put("SLUS01234.000", data, size);
    tilmo::PCSX15_Savestate r15;
    tilmo::PCSX19_Savestate r19;
    const bool d15 = r15.Detect(path);
    const bool d19 = r19.Detect(path);
    Check(!(d15 && d19), "one PCSX version at a time");
    // Neither the pSX nor the ePSXe answer is allowed for this name, in contrast to the ePSXe
    // target, where the PCSX readers may step in.
    Check(tilmo::DetectType(path) == (d15 ? 2 : d19 ? 3 : 0), "DetectType of a PCSX name");
    Check(r19.GameID(path) == "SLUS_012.34" && r15.GameID(path).empty() && r19.Slot(path) == "0", "PCSX names");
    plat::TBitmap& bmp = PreviewBitmap();
    const bool p15 = r15.Preview(path, bmp);
    const bool p19 = r19.Preview(path, bmp);
    // Each half is an implication: a detected state may lack a preview, but a preview without
    // detection is an error.
    Check(!(p15 && !d15) && !(p19 && !d19), "a preview only of a detected state");
    // Round 0 loads with the 1.5 reader and round 1 with the 1.9 reader. Each starts with an empty
    // pointer, so a stream from the first can't hide a failure of the second.
    for (int v = 0; v < 2; ++v) {
        std::unique_ptr<plat::TStream> stream;
        try {
            const bool ok = v == 0 ? r15.Load(path, stream) : r19.Load(path, stream);
            if (ok) {
                Check(stream != nullptr && stream->Size() >= 32 && stream->Size() <= tilmo::kMaxUnpackedSize,
                      "PCSX stream");
                Check((v == 0 ? r15.VramOffset : r19.VramOffset) == 2725568, "PCSX VRAM offset");
                // A stream may be as short as 32 bytes here. Below 2725568 + 1048576 = 3774144
                // bytes, ReadVramWindow moves the offset back.
                ReadVramWindow(*stream, 2725568);
            } else
                Check(stream == nullptr, "no PCSX stream on failure");
        } catch (const plat::Error& e) {
            Check(stream == nullptr && std::string(e.what()).rfind("Stream: ", 0) == 0, "PCSX raise");
        }
    }
    CheckDrawPreview(path);
}

}  // namespace fuzz
