#include "net/ui/BusyPicture.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <memory>

namespace mero {

BusyPicture::BusyPicture(QLabel* box) : box_(box) {}

void BusyPicture::BusyBegin() {
    if (!box_) return;
    form_ = box_->window();
    focus_ = form_ ? form_->focusWidget() : nullptr;
    box_->clear();
    box_->setFixedSize(kBusyFrameSize, kBusyFrameSize);
    box_->show();
    box_->raise();
    // Disabling the window itself would grey the animation too; its other controls are
    // disabled instead, down the chain of parents of the box.
    disabled_.clear();
    for (QWidget* w = box_; w && w != form_; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (!parent) break;
        const auto siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* s : siblings) {
            if (s == w || s->isWindow() || !s->isEnabled()) continue;
            s->setEnabled(false);
            disabled_.append(s);
        }
    }
}

void BusyPicture::BusyDraw(const QImage& frame) {
    if (!box_) return;
    box_->setPixmap(QPixmap::fromImage(frame));
    box_->repaint();
}

void BusyPicture::BusyEnd() {
    if (box_) {
        box_->hide();
        box_->clear();
    }
    for (const QPointer<QWidget>& w : disabled_)
        if (w) w->setEnabled(true);
    disabled_.clear();
    if (focus_ && focus_->isEnabled() && focus_->isVisible()) focus_->setFocus();
    focus_ = nullptr;
    form_ = nullptr;
}

void BusyStart(QLabel* pictureBox) {
    static std::unique_ptr<BusyPicture> surface;
    BusyStop(); // ends the animation on the old surface before it goes
    surface = std::make_unique<BusyPicture>(pictureBox);
    BusyStart(static_cast<BusySurface*>(surface.get()));
}

} // namespace mero
