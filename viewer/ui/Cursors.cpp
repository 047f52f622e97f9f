/*
 * Draws the program's four cursors as painter paths and keeps them in a table indexed by their
 * TScreenCursor number. RegisterCursors fills the table and needs a running GUI application, since
 * it paints pixmaps; until then ScreenCursor answers with the arrow.
 */
#include "viewer/ui/Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <optional>

namespace tilmo {

namespace {
// Slot 0 stays empty because the numbers begin at 1. The optionals let the table exist before the
// application does, as no QCursor is constructed until registration.
std::array<std::optional<QCursor>, 5> g_cursors;

// A 32 x 32 cursor of the path drawn black with a white rim, so that it
// shows on any picture.
QCursor Drawn(const QPainterPath& path, QPoint hotSpot)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the cursor.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The white stroke must come first: the black one, 2 wide over 4, leaves a rim of one
        // pixel on either side.
        p.strokePath(path, QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.strokePath(path, QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    return QCursor(pm, hotSpot.x(), hotSpot.y());
}

QCursor MakeHand()
{
    QPainterPath path;
    // An open hand: palm and four fingers.
    path.addRoundedRect(9, 14, 15, 12, 4, 4);
    // The fingers stand at x 11, 15, 19 and 23; the outer two end at y 8, the middle two reach up
    // to 5.
    for (int i = 0; i < 4; ++i) {
        path.moveTo(11 + 4 * i, 15);
        path.lineTo(11 + 4 * i, i == 0 || i == 3 ? 8 : 5);
    }
    path.moveTo(9, 20);
    path.lineTo(5, 15);
    return Drawn(path, {16, 16});
}

QCursor MakeMove()
{
    QPainterPath path;
    path.moveTo(16, 3);
    path.lineTo(16, 29);
    path.moveTo(3, 16);
    path.lineTo(29, 16);
    // Each entry is an arrow tip and the direction back towards the centre. The tip at 29, 16 with
    // dx -1 gets its barbs from 25, 12 and 25, 20.
    for (auto [x, y, dx, dy] : {std::array{16, 3, 1, 1}, {16, 29, 1, -1}, {3, 16, 1, 1}, {29, 16, -1, 1}}) {
        if (x == 16) {
            path.moveTo(x - 4, y + 4 * dy);
            path.lineTo(x, y);
            path.lineTo(x + 4, y + 4 * dy);
        } else {
            path.moveTo(x + 4 * dx, y - 4);
            path.lineTo(x, y);
            path.lineTo(x + 4 * dx, y + 4);
        }
    }
    return Drawn(path, {16, 16});
}

QCursor MakePick()
{
    QPainterPath path;
    // A pipette pointing at its hot spot in the lower left corner.
    path.moveTo(2, 29);
    path.lineTo(6, 25);
    path.addRoundedRect(QRectF(6, 15, 6, 14).translated(0, 0), 2, 2);
    path.moveTo(8, 23);
    path.lineTo(22, 9);
    path.moveTo(19, 6);
    path.lineTo(26, 13);
    path.addEllipse(QPointF(25, 7), 4, 4);
    return Drawn(path, {2, 29});
}

QCursor MakeZoom()
{
    QPainterPath path;
    path.addEllipse(QPointF(13, 13), 9, 9);
    path.moveTo(20, 20);
    path.lineTo(29, 29);
    path.moveTo(9, 13);
    path.lineTo(17, 13);
    path.moveTo(13, 9);
    path.lineTo(13, 17);
    // The hot spot is the centre of the lens, not of the pixmap.
    return Drawn(path, {13, 13});
}
}  // namespace

void RegisterCursors()
{
    g_cursors[crHand] = MakeHand();
    g_cursors[crMove] = MakeMove();
    g_cursors[crPick] = MakePick();
    g_cursors[crZoom] = MakeZoom();
}

QCursor ScreenCursor(int number)
{
    if (number >= 1 && number <= 4 && g_cursors[static_cast<size_t>(number)])
        return *g_cursors[static_cast<size_t>(number)];
    return QCursor(Qt::ArrowCursor);
}

}  // namespace tilmo
