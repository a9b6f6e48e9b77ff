#pragma once

#include "net/modBusy.h"

#include <QList>
#include <QPointer>

class QLabel;
class QWidget;

namespace mero {

// The busy animation drawn on a window's picture box (a QLabel). While it runs, the window's
// other controls are disabled (the box itself keeps drawing) and the control that had the
// focus gets it back afterwards.
class BusyPicture : public BusySurface {
public:
    explicit BusyPicture(QLabel* box);
    void BusyBegin() override;
    void BusyDraw(const QImage& frame) override;
    void BusyEnd() override;

private:
    QPointer<QLabel> box_;
    QPointer<QWidget> form_;
    QPointer<QWidget> focus_;
    QList<QPointer<QWidget>> disabled_;
};

// The windows' call: start the animation on this picture box (stops a running one first).
// BusyTick, BusyStop and IsBusy are those of net/modBusy.h.
void BusyStart(QLabel* pictureBox);

} // namespace mero
