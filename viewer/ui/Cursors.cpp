#include "viewer/ui/Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <optional>

namespace tilmo {

namespace {
std::array<std::optional<QCursor>, 5> g_cursors;

// Black shapes with a white rim, so they show on any picture.
QPixmap Canvas() { QPixmap p(32, 32); p.fill(Qt::transparent); return p; }

void Stroke(QPainter& p, const QPainterPath& path)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.strokePath(path, QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(path, QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QCursor MakeHand()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    QPainterPath path;
    // An open hand: palm and four fingers.
    path.addRoundedRect(9, 14, 15, 12, 4, 4);
    for (int i = 0; i < 4; ++i) {
        path.moveTo(11 + 4 * i, 15);
        path.lineTo(11 + 4 * i, i == 0 || i == 3 ? 8 : 5);
    }
    path.moveTo(9, 20);
    path.lineTo(5, 15);
    Stroke(p, path);
    return QCursor(pm, 16, 16);
}

QCursor MakeMove()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    QPainterPath path;
    path.moveTo(16, 3); path.lineTo(16, 29);
    path.moveTo(3, 16); path.lineTo(29, 16);
    for (auto [x, y, dx, dy] : {std::array{16, 3, 1, 1}, {16, 29, 1, -1}, {3, 16, 1, 1}, {29, 16, -1, 1}}) {
        if (x == 16) { path.moveTo(x - 4, y + 4 * dy); path.lineTo(x, y); path.lineTo(x + 4, y + 4 * dy); }
        else { path.moveTo(x + 4 * dx, y - 4); path.lineTo(x, y); path.lineTo(x + 4 * dx, y + 4); }
    }
    Stroke(p, path);
    return QCursor(pm, 16, 16);
}

QCursor MakePick()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    QPainterPath path;
    // A pipette pointing at its hot spot in the lower left corner.
    path.moveTo(2, 29); path.lineTo(6, 25);
    path.addRoundedRect(QRectF(6, 15, 6, 14).translated(0, 0), 2, 2);
    path.moveTo(8, 23); path.lineTo(22, 9);
    path.moveTo(19, 6); path.lineTo(26, 13);
    path.addEllipse(QPointF(25, 7), 4, 4);
    Stroke(p, path);
    return QCursor(pm, 2, 29);
}

QCursor MakeZoom()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    QPainterPath path;
    path.addEllipse(QPointF(13, 13), 9, 9);
    path.moveTo(20, 20); path.lineTo(29, 29);
    path.moveTo(9, 13); path.lineTo(17, 13);
    path.moveTo(13, 9); path.lineTo(13, 17);
    Stroke(p, path);
    return QCursor(pm, 13, 13);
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
