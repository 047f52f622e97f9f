/*
 * Answers every query of TInputReaders neutrally: loads are declined, detection gives 0, and IDs
 * and slots are empty. Only Preview changes its argument.
 */
#include "viewer/InputReaders.h"

namespace tilmo {

struct TInputReaders::Impl {};

TInputReaders::TInputReaders() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
TInputReaders::~TInputReaders() = default;

bool TInputReaders::TryLoad(const std::string&, TLoadedState&) { return false; }
void TInputReaders::Adopt(TLoadedState&) {}
std::string TInputReaders::GameID(uint8_t, const std::string&) const { return {}; }
std::string TInputReaders::Slot(uint8_t, const std::string&) const { return {}; }
uint8_t TInputReaders::Detect(const std::string&) { return 0; }
void TInputReaders::Preview(const std::string&, plat::TBitmap& bitmap)
{
    bitmap.SetPixelFormat(plat::PixelFormat::pf24bit);
    bitmap.SetSize(128, 96);
}

}  // namespace tilmo
