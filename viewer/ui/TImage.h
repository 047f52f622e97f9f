#pragma once
// The picture control: shows a bitmap stretched over the control's size,
// which the zoom exponent in Tag sets. Only the exposed area is painted,
// scaled on the fly; nothing keeps a scaled copy.
#include <QWidget>
#include <functional>

#include "platform/Bitmap.h"

namespace tilmo {

class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);

    plat::TBitmap& Picture() { return picture_; }
    const plat::TBitmap& Picture() const { return picture_; }

    // Zoom exponent -3..3.
    int Tag = 0;

    // Mouse and click events handed to the owning window.
    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;
    std::function<void()> OnClick;

    // Repaints at once, not by a later paint message.
    void RepaintNow() { repaint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    plat::TBitmap picture_;
};

}  // namespace tilmo
