#pragma once
#include <QImage>

namespace tilmo {

constexpr int kGlyph = 32;  // glyph side in pixels

// Glyph 0..11 of the main window's image list, in tool-bar order: open,
// favourite, save, palette, the four depths, the two selection modes,
// drag-scroll, zoom.
QImage ToolBarGlyph(int index);

}  // namespace tilmo
