/*
 * Paints a bitmap stretched to the widget's current size and passes mouse events to handlers that
 * the owner may set. Painting works backwards from the exposed rectangle to the picture pixels
 * under it. Handlers left empty are skipped.
 */
#include "viewer/ui/TImage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "platform/gui/Guard.h"

namespace tilmo {

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the area before painting, so paintEvent has to cover it itself, with
    // black when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void TImage::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect exposed = event->rect();
    if (picture_.Empty() || width() <= 0 || height() <= 0) {
        p.fillRect(exposed, Qt::black);
        return;
    }
    const QImage img = picture_.ToQImage();
    // Map the exposed area back to picture pixels, widened to whole pixels.
    const double sx = double(picture_.Width()) / width();
    const double sy = double(picture_.Height()) / height();
    const int x0 = std::max(0, int(std::floor(exposed.left() * sx)));
    const int y0 = std::max(0, int(std::floor(exposed.top() * sy)));
    // With a picture 100 wide on a control 200 wide, sx is 0.5. Exposed columns 11 to 20 give x0 =
    // 5 and x1 = 11, drawn at 10 to 22.
    const int x1 = std::min(picture_.Width(), int(std::ceil((exposed.right() + 1) * sx)));
    const int y1 = std::min(picture_.Height(), int(std::ceil((exposed.bottom() + 1) * sy)));
    if (x1 <= x0 || y1 <= y0)
        return;
    const QRectF source(x0, y0, x1 - x0, y1 - y0);
    const QRectF target(x0 / sx, y0 / sy, (x1 - x0) / sx, (y1 - y0) / sy);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, img, source);
}

void TImage::mousePressEvent(QMouseEvent* e)
{
    if (OnMouseDown)
        plat::Guarded([&] { OnMouseDown(e); });
}

void TImage::mouseMoveEvent(QMouseEvent* e)
{
    if (OnMouseMove)
        plat::Guarded([&] { OnMouseMove(e); });
}

void TImage::mouseReleaseEvent(QMouseEvent* e)
{
    // Tested before any handler runs, since OnMouseUp may move or resize the control.
    const bool inside = rect().contains(e->position().toPoint());
    if (OnMouseUp)
        plat::Guarded([&] { OnMouseUp(e); });
    if (OnClick && e->button() == Qt::LeftButton && inside)
        plat::Guarded([&] { OnClick(); });
}

}  // namespace tilmo
