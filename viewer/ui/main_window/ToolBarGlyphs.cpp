// The twelve tool-bar glyphs of the main window, drawn in code so that they
// scale and need no image files.
#include "viewer/ui/main_window/ToolBarGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <functional>

namespace tilmo {

namespace {

QImage Canvas()
{
    QImage img(kGlyph, kGlyph, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A glyph that draw paints, antialiased, on a clear canvas.
QImage Painted(const std::function<void(QPainter&)>& draw)
{
    QImage img = Canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return img;
}

// A closed outline through the corners, in order.
QPainterPath Closed(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}

QPen Outline(const QColor& c, qreal w = 1.0) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

QImage OpenFolder()
{
    return Painted([](QPainter& p) {
        const QColor rim(120, 80, 0);
        // Back of the folder with its tab.
        p.setPen(Outline(rim));
        p.setBrush(QColor(214, 160, 40));
        p.drawPath(Closed({{2, 7}, {11, 7}, {13, 10}, {26, 10}, {26, 27}, {2, 27}}));
        // A sheet inside, then the open front flap leaning forward.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 12, 17, 10));
        p.setBrush(QColor(250, 208, 90));
        p.drawPath(Closed({{7, 15}, {31, 15}, {26, 27}, {2, 27}}));
    });
}

QImage Star()
{
    return Painted([](QPainter& p) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 14.5 : 6.0;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(16 + r * std::cos(a), 17 + r * std::sin(a));
        }
        p.setPen(Outline(QColor(170, 110, 0)));
        p.setBrush(QColor(255, 215, 0));
        p.drawPolygon(star);
    });
}

QImage Floppy()
{
    return Painted([](QPainter& p) {
        p.setPen(Outline(QColor(10, 20, 60)));
        p.setBrush(QColor(40, 70, 160));
        p.drawPath(Closed({{3, 3}, {26, 3}, {29, 6}, {29, 29}, {3, 29}}));
        // Metal shutter with its window, and the paper label.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(9, 3.5, 14, 9));
        p.setBrush(QColor(40, 70, 160));
        p.drawRect(QRectF(18, 5, 3, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 17, 18, 11));
        p.setPen(Outline(QColor(150, 150, 170)));
        for (int y : {20, 23, 26})
            p.drawLine(QPointF(9, y), QPointF(23, y));
    });
}

QImage PaletteAndBrush()
{
    return Painted([](QPainter& p) {
        // The board, with its thumb hole cut out.
        QPainterPath board;
        board.addEllipse(QRectF(1, 5, 27, 22));
        QPainterPath hole;
        hole.addEllipse(QRectF(14, 17, 6, 5));
        board = board.subtracted(hole);
        p.setPen(Outline(QColor(110, 70, 30)));
        p.setBrush(QColor(225, 185, 130));
        p.drawPath(board);
        p.setPen(Qt::NoPen);
        const std::array<std::pair<QPointF, QColor>, 5> blobs{{{{7, 12}, Qt::red},
                                                               {{12, 9}, QColor(255, 220, 0)},
                                                               {{18, 9}, QColor(0, 170, 0)},
                                                               {{23, 12}, QColor(0, 80, 255)},
                                                               {{7, 19}, Qt::white}}};
        for (const auto& [at, colour] : blobs) {
            p.setBrush(colour);
            p.drawEllipse(at, 2.5, 2.5);
        }
        // The brush across the board: handle, ferrule and a red-tipped head.
        p.setPen(QPen(QColor(120, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 30), QPointF(21, 21));
        p.setPen(QPen(QColor(180, 180, 190), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(21, 21), QPointF(18.5, 18.5));
        p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18.5, 18.5), QPointF(15.5, 15.5));
    });
}

// The corner colours of the depth glyphs: blue top left, cyan top right,
// red bottom left, yellow bottom right.
QRgb Gradient(double u, double v)
{
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    const double r = mix(mix(0, 0, u), mix(255, 255, u), v);
    const double g = mix(mix(0, 255, u), mix(0, 255, u), v);
    const double b = mix(mix(255, 255, u), mix(0, 0, u), v);
    return qRgb(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)));
}

// cells: squares per side (4, 8, 16), or 0 for the smooth gradient.
QImage Depth(int cells)
{
    QImage img = Canvas();
    const int n = cells > 0 ? cells : kGlyph;
    const int size = kGlyph / n;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const QRgb c = Gradient(double(i) / (n - 1), double(j) / (n - 1));
            for (int y = j * size; y < (j + 1) * size; ++y)
                for (int x = i * size; x < (i + 1) * size; ++x)
                    img.setPixel(x, y, c);
        }
    return img;
}

// A white cross-hair over a coloured rectangle (the selection modes).
QImage CrossHair(const QColor& rectangle)
{
    QImage img = Canvas();
    QPainter p(&img);
    p.setPen(QPen(rectangle, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(5, 5, 19, 19));
    const QColor shadow(60, 60, 60);
    auto cross = [&](const QColor& c, qreal w) {
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(16, 1), QPointF(16, 12));
        p.drawLine(QPointF(16, 20), QPointF(16, 31));
        p.drawLine(QPointF(1, 16), QPointF(12, 16));
        p.drawLine(QPointF(20, 16), QPointF(31, 16));
    };
    cross(shadow, 4);  // a dark rim keeps the white visible on a light bar
    cross(Qt::white, 2);
    p.fillRect(QRectF(15, 15, 2, 2), Qt::white);
    return img;
}

QImage FourWayArrow()
{
    return Painted([](QPainter& p) {
        // One outline around all four arrows: the upper arrow from its left
        // shaft edge to the centre, turned a quarter at a time.
        const QPointF quarter[] = {{-2, -9}, {-6, -9}, {0, -15}, {6, -9}, {2, -9}, {2, -2}};
        QPolygonF arrow;
        for (int k = 0; k < 4; ++k) {
            QTransform t;
            t.translate(16, 16);
            t.rotate(90.0 * k);
            for (const QPointF& q : quarter)
                arrow << t.map(q);
        }
        p.setPen(Outline(QColor(70, 70, 70)));
        p.setBrush(QColor(160, 160, 160));
        p.drawPolygon(arrow);
    });
}

QImage Magnifier()
{
    return Painted([](QPainter& p) {
        p.setPen(QPen(QColor(60, 40, 20), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 20), QPointF(29, 29));
        p.setPen(QPen(QColor(60, 60, 70), 2.5));
        p.setBrush(QColor(190, 225, 255, 200));
        p.drawEllipse(QPointF(13, 13), 10, 10);
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(7, 7, 12, 12), 100 * 16, 70 * 16);
    });
}

}  // namespace

QImage ToolBarGlyph(int index)
{
    switch (index) {
    case 0: return OpenFolder();
    case 1: return Star();
    case 2: return Floppy();
    case 3: return PaletteAndBrush();
    case 4: return Depth(4);
    case 5: return Depth(8);
    case 6: return Depth(16);
    case 7: return Depth(0);
    case 8: return CrossHair(QColor(230, 0, 0));
    case 9: return CrossHair(QColor(0, 200, 0));
    case 10: return FourWayArrow();
    default: return Magnifier();
    }
}

}  // namespace tilmo
