// Zoom of the two panes.
#include "viewer/TImage.h"
#include "viewer/UForm_Main.h"
#include "viewer/UShared.h"

namespace tilmo {

void TForm_Main::ApplyZoom(TImage* image, int exponent)
{
    // An exponent outside -3..3 becomes 0, not the nearest limit: 5 gives 0. Tag receives the
    // corrected value, so the status bar agrees with the size.
    if (exponent < -3 || exponent > 3)
        exponent = 0;
    image->Tag = exponent;
    const plat::TBitmap& pic = image->Picture();
    image->resize(static_cast<int>(ShiftBits(static_cast<uint32_t>(pic.Width()), exponent)),
                  static_cast<int>(ShiftBits(static_cast<uint32_t>(pic.Height()), exponent)));
}

}  // namespace tilmo
