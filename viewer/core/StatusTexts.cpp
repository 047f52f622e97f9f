/*
 * Formats numbers passed in by the caller as the display strings of the status bar, keeping no
 * state between calls.
 */
#include "viewer/core/StatusTexts.h"

#include <cstdlib>

namespace tilmo {

QString ZoomText(int exponent)
{
    if (exponent == 0)
        return QStringLiteral("1:1");
    // Panes only take -3..3; the cap keeps any other value from overflowing.
    const int bits = std::min(std::abs(static_cast<int64_t>(exponent)), int64_t{62});
    // An exponent of 3 shifts to 8 and gives "8:1"; -2 shifts to 4 and gives "1:4".
    const QString factor = QString::number(int64_t{1} << bits);
    return exponent > 0 ? factor + QStringLiteral(":1") : QStringLiteral("1:") + factor;
}

std::array<QString, 5> StatusTexts(int inputZoom, int outputZoom, int64_t curOffset, TPoint outPos1, TPoint outPos2,
                                   TPoint palPos, int palCount)
{
    // Both corners belong to the rectangle, hence the + 1: x from 10 to 17 is 8 wide.
    const int64_t w = int64_t{outPos2.x} - outPos1.x + 1;
    const int64_t h = int64_t{outPos2.y} - outPos1.y + 1;
    return {
        ZoomText(inputZoom),
        ZoomText(outputZoom),
        QStringLiteral(" file offset: %1").arg(curOffset),
        QStringLiteral(" output: %1, %2, %3x%4").arg(outPos1.x).arg(outPos1.y).arg(w).arg(h),
        QStringLiteral(" output palette: %1, %2, %3x1").arg(palPos.x).arg(palPos.y).arg(palCount),
    };
}

}  // namespace tilmo
