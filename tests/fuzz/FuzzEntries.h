#pragma once
// The fuzz targets' bodies, shared by the libFuzzer programs and by the
// corpus replay test that runs in every build. Each takes arbitrary bytes,
// puts them where the real functions read them and calls those. A broken
// invariant aborts; plat::Error from a load is an allowed answer. Targets
// that need arguments take them off the front of the input (FuzzSupport.h).
#include <cstddef>
#include <cstdint>

namespace fuzz {

void RunGzip(const uint8_t* data, size_t size);
void RunPsx(const uint8_t* data, size_t size);
void RunEpsxe(const uint8_t* data, size_t size);
void RunPcsx(const uint8_t* data, size_t size);
// Decode, write, decode again: the same picture.
void RunBmp(const uint8_t* data, size_t size);
// Tilmo's settings store: load, save, load is a fixed point; typed reads.
void RunIni(const uint8_t* data, size_t size);
// The profile functions: a write reads back and leaves other lines alone.
void RunProfile(const uint8_t* data, size_t size);
// The text decoder and encoder against each other and against Qt.
void RunTextCodec(const uint8_t* data, size_t size);
// A game list through Kestrum, the serial list it writes through Tilmo's reader.
void RunSerials(const uint8_t* data, size_t size);
// The offset field's text against a plain reading of its rule.
void RunOffsetText(const uint8_t* data, size_t size);
// Tinctor's number fields and the coordinate exchange through Tilmo.ini.
void RunCoordinates(const uint8_t* data, size_t size);

}  // namespace fuzz
