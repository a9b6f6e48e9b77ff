#pragma once

#include <QPoint>
#include <QWidget>

namespace mero {

class ScanView;

// The visible drawing surface of the scan viewer: puts the viewer's surface on screen and turns
// left-button drags into panning. The right button asks for the viewer's context menu.
class ScanViewport : public QWidget {
    Q_OBJECT
public:
    explicit ScanViewport(ScanView& view, QWidget* parent = nullptr);

    bool Dragging() const { return pressX_ != -1; }
    bool LeftButtonHeld() const { return leftDown_; }

Q_SIGNALS:
    void contextMenuRequested(QPoint globalPos);
    void resized();
    // A drag ended with the pointer moved: the focus may go back to the form.
    void dragFinished();
    void pointerMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnSurfaceChanged(bool now);

    ScanView& view_;
    int pressX_ = -1;
    int pressY_ = 0;
    int dx_ = 0;
    int dy_ = 0;
    bool leftDown_ = false;
};

} // namespace mero
