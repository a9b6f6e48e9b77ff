/*
 * Puts ScanView's surface on screen and turns left-button drags into MovePic calls. A press
 * records the start point, each move sends the offset from that point with false, and a release
 * that moved sends the final offset with true, then emits dragFinished. pressX_ -1 means no drag
 * is under way. The right button only emits contextMenuRequested, and wheel events are left to the
 * parent.
 */
#include "viewer/ui/ScanViewport.h"

#include "model/modLog.h"
#include "viewer/ScanView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace mero {

ScanViewport::ScanViewport(ScanView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("Picture2"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
    view_.SetEarlyPreview(true);
    // The view counts the left button as down if this widget saw the press or the application
    // reports the button held.
    view_.leftButtonDown = [this] {
        return leftDown_ || bool(QGuiApplication::mouseButtons() & Qt::LeftButton);
    };
    connect(&view_, &ScanView::surfaceChanged, this, &ScanViewport::OnSurfaceChanged);
}

// A repaint happens at once only when asked for and the widget is visible; otherwise the paint is
// queued.
void ScanViewport::OnSurfaceChanged(bool now) {
    if (now && isVisible())
        repaint();
    else
        update();
}

void ScanViewport::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& s = view_.Surface();
    // With no surface yet the widget is filled with black.
    if (s.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(0, 0, s);
}

void ScanViewport::resizeEvent(QResizeEvent*) {
    // The view learns the new size before anyone handling resized reads it.
    view_.SetViewportSize(size());
    Q_EMIT resized();
}

void ScanViewport::mousePressEvent(QMouseEvent* event) {
    Guarded(QStringLiteral("frmMain.Picture2_MouseDown"), [&] {
        const QPoint pos = event->position().toPoint();
        if (event->button() == Qt::LeftButton) {
            leftDown_ = true;
            pressX_ = pos.x();
            pressY_ = pos.y();
            dx_ = 0;
            dy_ = 0;
            setCursor(Qt::ClosedHandCursor);
        } else if (event->button() == Qt::RightButton) {
            Q_EMIT contextMenuRequested(event->globalPosition().toPoint());
        }
    });
}

void ScanViewport::mouseMoveEvent(QMouseEvent* event) {
    Guarded(QStringLiteral("frmMain.Picture2_MouseMove"), [&] {
        // Every move emits pointerMoved first; panning happens only with the left button held, a
        // recorded press and a loaded scan.
        Q_EMIT pointerMoved();
        if (!(event->buttons() & Qt::LeftButton) || pressX_ == -1 || !view_.ScanLoaded()) return;
        const QPoint pos = event->position().toPoint();
        // Offsets are measured from the press point, not from the previous move.
        dx_ = pos.x() - pressX_;
        dy_ = pos.y() - pressY_;
        view_.MovePic(dx_, dy_, false);
    });
}

// leftDown_ and the cursor are reset outside the try. pressX_ ends at -1 on every path that gets
// past the try, and dragFinished is emitted only when the pointer moved. Errors are reported
// through ShowHandlerError.
void ScanViewport::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    leftDown_ = false;
    setCursor(Qt::OpenHandCursor);
    try {
        const bool moved = dx_ != 0 || dy_ != 0;
        if (pressX_ != -1 && moved && view_.ScanLoaded()) {
            view_.MovePic(dx_, dy_, true);
            pressX_ = -1;
            dx_ = 0;
            dy_ = 0;
            Q_EMIT dragFinished();
        }
        pressX_ = -1;
    } catch (...) {
        ShowHandlerError(QStringLiteral("Picture2_MouseUp"), CurrentError());
    }
}

void ScanViewport::wheelEvent(QWheelEvent* event) {
    // Handled by the main window, which counts notches for the whole window.
    event->ignore();
}

} // namespace mero
