#pragma once
// The settings store's window, font and radio-button operations applied to
// Qt objects; the keys and their rules are TINI's.
#include "viewer/core/UINI.h"

class QAbstractButton;
class QFont;
class QWidget;

namespace tilmo {

TFontInfo FontInfoOf(const QFont& font);
// Name (when not empty), size (points; negative: pixels) and the four styles.
void ApplyFontInfo(const TFontInfo& info, QFont& font);

void ReadFont(QFont& font, TINI& ini = INI);
void WriteFont(const QFont& font, TINI& ini = INI);

// "Pos", "Size" and the font keys of the current section onto window. A
// window that would come up off every screen is brought onto one, and a
// size larger than its screen is cut down (FitPlacement). What was read
// before a conversion failure is applied, then the plat::Error goes on.
void ReadPlacement(QWidget& window, TINI& ini = INI);
// Writes the window's restored (normal) bounds, also while it is maximised
// or minimised, and its font.
void WritePlacement(const QWidget& window, TINI& ini = INI);

// objectName() + ".Checked".
void ReadRadio(QAbstractButton& button, TINI& ini = INI);
void WriteRadio(const QAbstractButton& button, TINI& ini = INI);

}  // namespace tilmo
