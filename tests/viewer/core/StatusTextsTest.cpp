/*
 * Checks the texts of the status panels against fixed strings. One test runs the zoom ratio alone
 * over the steps -3 to 3. The other passes whole rows of zooms, file offset, output corners and
 * palette position through StatusTexts and compares the five texts in panel order.
 */
#include <gtest/gtest.h>

#include "viewer/core/StatusTexts.h"

namespace tilmo {
namespace {

TEST(StatusTexts, ZoomRatios)
{
    const char* const want[] = {"1:8", "1:4", "1:2", "1:1", "2:1", "4:1", "8:1"};
    // Step t is a factor of two to the power t: -3 picks want[0], "1:8", and 3 picks want[6],
    // "8:1".
    for (int t = -3; t <= 3; ++t)
        EXPECT_EQ(ZoomText(t).toStdString(), want[t + 3]) << t;
}

struct StatusCase {
    int inputZoom, outputZoom;
    int64_t offset;
    // p1 and p2 both belong to the rectangle: corners 0 and 255 give a width of 256, equal corners
    // give 1x1.
    TPoint p1, p2, pal;
    int count;
    std::array<const char*, 5> texts;
};

TEST(StatusTexts, PanelTable)
{
    const StatusCase cases[] = {
        // The starting rectangle and palette at offset 0.
        {0,
         0,
         0,
         {0, 0},
         {255, 255},
         {0, 0},
         16,
         {"1:1", "1:1", " file offset: 0", " output: 0, 0, 256x256", " output palette: 0, 0, 16x1"}},
        {-3,
         3,
         2569183,
         {1023, 511},
         {1023, 511},
         {768, 511},
         256,
         {"1:8", "8:1", " file offset: 2569183", " output: 1023, 511, 1x1", " output palette: 768, 511, 256x1"}},
        // Offsets past 2 GiB are shown whole.
        {2,
         -1,
         5000000000LL,
         {0, 0},
         {1023, 511},
         {1008, 3},
         16,
         {"4:1", "1:2", " file offset: 5000000000", " output: 0, 0, 1024x512", " output palette: 1008, 3, 16x1"}},
    };
    for (const StatusCase& c : cases) {
        const auto texts = StatusTexts(c.inputZoom, c.outputZoom, c.offset, c.p1, c.p2, c.pal, c.count);
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].toStdString(), c.texts[i]) << "panel " << i;
    }
}

}  // namespace
}  // namespace tilmo
