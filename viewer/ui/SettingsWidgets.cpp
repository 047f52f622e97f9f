/*
 * Carries fonts, window placements and radio buttons between Qt widgets and a TINI, using
 * TFontInfo and TPlacement as the plain values in between. The readers start from what the widget
 * has now, so a value that the TINI leaves alone stays as it is. When reading a font or placement
 * raises, the values obtained so far are applied and the exception goes on to the caller.
 */
#include "viewer/ui/SettingsWidgets.h"

#include <QAbstractButton>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tilmo {

namespace {

std::vector<TPlacement> ScreenAreas()
{
    std::vector<TPlacement> areas;
    auto add = [&areas](const QScreen* screen) {
        const QRect r = screen->availableGeometry();
        areas.push_back(TPlacement{r.x(), r.y(), r.width(), r.height()});
    };
    // The primary screen first: FitPlacement falls back to the first one.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        add(primary);
    // The list of screens contains the primary one too, so it is passed over here to keep it from
    // being added twice.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            add(screen);
    return areas;
}

TPlacement PlacementOf(const QRect& r) { return TPlacement{r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

TFontInfo FontInfoOf(const QFont& font)
{
    TFontInfo info;
    info.Name = font.family().toStdString();
    // Qt gives -1 for the unit a font was not set in. The sign of Size records the unit: 12 points
    // is stored as 12, 16 pixels as -16, and ApplyFontInfo reverses this.
    if (font.pointSize() > 0)
        info.Size = font.pointSize();
    else if (font.pixelSize() > 0)
        info.Size = -font.pixelSize();
    info.Bold = font.bold();
    info.Italic = font.italic();
    info.Strikeout = font.strikeOut();
    info.Underline = font.underline();
    return info;
}

void ApplyFontInfo(const TFontInfo& info, QFont& font)
{
    // An empty name or a size of 0 means not known and leaves that property of the font alone; the
    // four style flags are set regardless.
    if (!info.Name.empty())
        font.setFamily(QString::fromStdString(info.Name));
    if (info.Size > 0)
        font.setPointSize(info.Size);
    else if (info.Size < 0)
        font.setPixelSize(-info.Size);
    font.setBold(info.Bold);
    font.setItalic(info.Italic);
    font.setStrikeOut(info.Strikeout);
    font.setUnderline(info.Underline);
}

void ReadFont(QFont& font, TINI& ini)
{
    TFontInfo info = FontInfoOf(font);
    try {
        ini.ReadFont(info);
    } catch (...) {
        ApplyFontInfo(info, font);
        throw;
    }
    ApplyFontInfo(info, font);
}

void WriteFont(const QFont& font, TINI& ini) { ini.WriteFont(FontInfoOf(font)); }

void ReadPlacement(QWidget& window, TINI& ini)
{
    const TPlacement designed = PlacementOf(window.geometry());
    const TFontInfo designedFont = FontInfoOf(window.font());
    TPlacement placement = designed;
    TFontInfo font = designedFont;
    // Values take effect as they are read, also when a later one fails.
    auto apply = [&] {
        // A placement equal to the designed one is not applied, so the window is neither moved nor
        // fitted to a screen. Likewise an unchanged font is not set, which would stop the window
        // from following its inherited font.
        if (placement != designed) {
            const TPlacement p = FitPlacement(placement, ScreenAreas());
            window.setGeometry(p.Left, p.Top, p.Width, p.Height);
        }
        if (font != designedFont) {
            QFont f = window.font();
            ApplyFontInfo(font, f);
            window.setFont(f);
        }
    };
    try {
        ini.ReadPlacement(placement, font);
    } catch (...) {
        apply();
        throw;
    }
    apply();
}

void WritePlacement(const QWidget& window, TINI& ini)
{
    // For a maximised or full-screen window the normal geometry is the one it returns to, and that
    // is what gets stored. A widget inside another has no such state, so its plain geometry is
    // used, as it is when the normal one is invalid.
    QRect r = window.isWindow() ? window.normalGeometry() : window.geometry();
    if (!r.isValid())
        r = window.geometry();
    ini.WritePlacement(PlacementOf(r), FontInfoOf(window.font()));
}

void ReadRadio(QAbstractButton& button, TINI& ini)
{
    bool checked = button.isChecked();
    ini.ReadRadio(button.objectName().toStdString(), checked);
    // Only ever switches a button on. In an exclusive group that releases the others, so a stored
    // false needs no action.
    if (checked && !button.isChecked())
        button.setChecked(true);
}

void WriteRadio(const QAbstractButton& button, TINI& ini)
{
    // The object name identifies the value, so it must match the one ReadRadio passes; renaming
    // the widget changes both.
    ini.WriteRadio(button.objectName().toStdString(), button.isChecked());
}

}  // namespace tilmo
