/*
 * Runs the four save-state readers behind one interface that picks them by kind number. TryLoad
 * asks them in turn and packs the winner, its stream and its offsets into a TLoadedState. Adopt
 * then moves that winner into the long-lived set, which GameID and Slot ask.
 */
#include "viewer/formats/InputReaders.h"

#include "platform/TextCodec.h"
#include "viewer/formats/DetectType.h"
#include "viewer/formats/PCSX15.h"
#include "viewer/formats/PCSX19.h"
#include "viewer/formats/Types.h"
#include "viewer/formats/ePSXe.h"
#include "viewer/formats/pSX.h"

namespace tilmo {

// Shared pointers let a winner outlive the Impl it was made in and travel through TLoadedState as
// a shared_ptr<void>.
struct TInputReaders::Impl {
    std::shared_ptr<pSX_Savestate> psx = std::make_shared<pSX_Savestate>();
    std::shared_ptr<ePSXe_Savestate> epsxe = std::make_shared<ePSXe_Savestate>();
    std::shared_ptr<PCSX15_Savestate> pcsx15 = std::make_shared<PCSX15_Savestate>();
    std::shared_ptr<PCSX19_Savestate> pcsx19 = std::make_shared<PCSX19_Savestate>();
};

TInputReaders::TInputReaders() : impl_(std::make_unique<Impl>()) { }
TInputReaders::~TInputReaders() = default;

namespace {
// A pSX block caption: the four tag bytes in hexadecimal, two blanks, then
// the tag bytes as characters with a zero byte shown as "_".
QString PsxCaption(const std::array<uint8_t, 4>& tag)
{
    QString hex, text;
    for (uint8_t b : tag) {
        hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        text += b == 0 ? QChar(u'_') : QChar(plat::Cp1252ToUnicode(b));
    }
    // Each hexadecimal pair brings its own trailing blank, so one more makes the two: the bytes 41
    // 00 42 43 give "41 00 42 43  A_BC".
    return hex + QLatin1Char(' ') + text;
}
}  // namespace

// Pass a fresh state: block rows are appended, and fields the winner has no value for, such as
// Version, keep what they held. When the result is false the state is untouched.
bool TInputReaders::TryLoad(const std::string& fileName, TLoadedState& state)
{
    // The readers are local, so a load that fails or raises half way leaves the set in use as it
    // was.
    Impl fresh;
    std::unique_ptr<plat::TStream> stream;
    if (fresh.psx->Load(fileName, stream)) {
        state.Kind = itPSX;
        state.DefaultOffset = fresh.psx->VramOffset;
        for (const pSX_Block& b : fresh.psx->Blocks)
            state.BlockRows.push_back({PsxCaption(b.Tag), QString::number(b.Offset), QString::number(b.Size)});
        state.Reader = fresh.psx;
    } else if (fresh.epsxe->Load(fileName, stream)) {
        state.Kind = itEPSXe;
        state.DefaultOffset = fresh.epsxe->VramOffset;
        for (const ePSXe_Block& b : fresh.epsxe->Blocks)
            state.BlockRows.push_back(
                {QString::fromStdString(b.Name), QString::number(b.Offset), QString::number(b.Size)});
        state.Version = fresh.epsxe->Version;
        state.ID = fresh.epsxe->ID;
        state.Reader = fresh.epsxe;
    } else if (fresh.pcsx15->Load(fileName, stream)) {
        state.Kind = itPCSX15;
        state.DefaultOffset = fresh.pcsx15->VramOffset;
        state.Reader = fresh.pcsx15;
    } else if (fresh.pcsx19->Load(fileName, stream)) {
        state.Kind = itPCSX19;
        state.DefaultOffset = fresh.pcsx19->VramOffset;
        state.Reader = fresh.pcsx19;
    } else {
        return false;
    }
    state.Stream = std::move(stream);
    return true;
}

void TInputReaders::Adopt(TLoadedState& state)
{
    // Kind names the real type behind the untyped Reader and the static casts check nothing, so
    // both must come from the same load.
    switch (state.Kind) {
    case itPSX: impl_->psx = std::static_pointer_cast<pSX_Savestate>(state.Reader); break;
    case itEPSXe: impl_->epsxe = std::static_pointer_cast<ePSXe_Savestate>(state.Reader); break;
    case itPCSX15: impl_->pcsx15 = std::static_pointer_cast<PCSX15_Savestate>(state.Reader); break;
    case itPCSX19: impl_->pcsx19 = std::static_pointer_cast<PCSX19_Savestate>(state.Reader); break;
    default: break;
    }
    // Reader is empty from here on, so a state can be adopted only once: a second call would put a
    // null pointer into the set.
    state.Reader.reset();
}

std::string TInputReaders::GameID(uint8_t kind, const std::string& fileName) const
{
    switch (kind) {
    case itPSX: return impl_->psx->GameID(fileName);
    case itEPSXe: return impl_->epsxe->GameID(fileName);
    case itPCSX19: return impl_->pcsx19->GameID(fileName);
    default: return {};  // PCSX 1.5 names carry no serial
    }
}

std::string TInputReaders::Slot(uint8_t kind, const std::string& fileName) const
{
    switch (kind) {
    case itPSX: return impl_->psx->Slot(fileName);
    case itEPSXe: return impl_->epsxe->Slot(fileName);
    case itPCSX15: return impl_->pcsx15->Slot(fileName);
    case itPCSX19: return impl_->pcsx19->Slot(fileName);
    default: return {};
    }
}

uint8_t TInputReaders::Detect(const std::string& fileName) { return DetectType(fileName); }

void TInputReaders::Preview(const std::string& fileName, plat::TBitmap& bitmap) { DrawPreview(fileName, bitmap); }

}  // namespace tilmo
