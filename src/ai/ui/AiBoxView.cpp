/*
 * Draws a frame over the scan where the value of the focused form field was read. A timer calls
 * FollowFocus, which maps the focused control to a field key with FieldKeyOf. AiShowBox then looks
 * up that field's box for the current entry, moves the view when the box is far out of sight, and
 * repaints. DrawAiBox paints the frame during that repaint. The box (current_), the entry it
 * belongs to and the last focus seen are shared between these steps, and ResetAiBox clears all of
 * them.
 */
#include "ai/ui/AiBoxView.h"

#include "ai/AiAnswer.h"
#include "ai/AiBoxGeometry.h"
#include "ai/AiBoxStore.h"
#include "ai/AiSettings.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "model/modLog.h"
#include "viewer/ScanView.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

namespace mero {

namespace {

constexpr int kFocusTickMs = 150;

// True for the control itself or any widget inside it, such as the editor inside a combo box.
bool IsOrHolds(const QWidget* box, const QWidget* control) {
    return box && (box == control || box->isAncestorOf(control));
}

} // namespace

AiBoxView::AiBoxView(IndexState& state, Viewer& viewer, DataForm& form, QObject* parent)
    : QObject(parent), state_(state), viewer_(viewer), form_(form) {
    setObjectName(QStringLiteral("aiRegionBoxes"));
    timer_.setObjectName(QStringLiteral("tmrAiBox"));
    timer_.setInterval(kFocusTickMs);
    // An exception in a tick is logged here and does not escape the timer's slot.
    connect(&timer_, &QTimer::timeout, this, [this] {
        try {
            FollowFocus();
        } catch (...) {
            LogWrite(QStringLiteral("BLAD: AiShowBox: ") + CurrentError().description);
        }
    });
}

void AiBoxView::StartStopBoxTimer() {
    if (AiRegionBoxes()) {
        // QTimer::start would restart an active timer, so a running timer is left alone.
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

// With no document type chosen the key is empty, so the box shown stays. The year box is checked
// first, then the set's slots, then the person grid, and finally any other form control, which
// gives "-". Grid cells (3 columns) are matched only by identity, not by the widgets they hold.
QString AiBoxView::FieldKeyOf(const QWidget* control) const {
    if (!control) return QString();
    const int row = form_.TypeList()->currentIndex();
    if (row < 0 || row >= DocTypes().size()) return QString();
    if (IsOrHolds(form_.YearBox(), control)) return QStringLiteral("rok");
    FieldSet* set = form_.Set(DocTypes()[row].field_group);
    for (int slot = 0; slot < set->SlotCount(); ++slot)
        if (IsOrHolds(set->Box(slot), control)) return QStringLiteral("t") + QString::number(slot);
    PersonGrid* grid = set->Persons();
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (grid->Box(r, PersonGrid::Column(c)) == control)
                return QStringLiteral("o") + QString::number(r);
    if (IsOrHolds(&form_, control)) return QStringLiteral("-");
    return QString();
}

void AiBoxView::FollowFocus() {
    // The `closing` callback is optional.
    if (closing && closing()) return;
    QWidget* focus = QApplication::focusWidget();
    // focusSeen_ makes the first tick act even when no widget has focus. lastFocus_ is a QPointer,
    // so a deleted widget reads as null.
    if (focusSeen_ && focus == lastFocus_) return;
    focusSeen_ = true;
    lastFocus_ = focus;
    const QString key = FieldKeyOf(focus);
    // A control outside the form keeps the box shown, while "-" hides it.
    if (key.isEmpty()) return;
    AiShowBox(key == QStringLiteral("-") ? QString() : key);
}

void AiBoxView::ResetAiBox() {
    const bool shown = !current_.isEmpty();
    current_.clear();
    currentEntryKey_.clear();
    lastFocus_ = nullptr;
    // With the focus forgotten, the next tick handles even an unchanged focus as new.
    focusSeen_ = false;
    // A redraw happens only when a box was on screen and a scan is loaded.
    if (shown && viewer_.View().ScanLoaded()) viewer_.View().RedrawViewQuick();
}

QString AiBoxView::ShownEntryKey() const {
    return state_.table.isValidIndex(state_.currentEntry) ? AiEntryKey(state_.table.at(state_.currentEntry))
                                                          : QString();
}

void AiBoxView::AiShowBox(const QString& fieldKey) {
    try {
        ScanView& view = viewer_.View();
        QString box;
        // The box stays empty, which hides it, unless there is a key, a valid current entry,
        // region boxes are on and a scan is loaded.
        if (!fieldKey.isEmpty() && state_.currentEntry != -1 &&
            state_.table.isValidIndex(state_.currentEntry) && AiRegionBoxes() && view.ScanLoaded())
            box = EntryBox(state_.table.at(state_.currentEntry), fieldKey);
        // The same box as before means no view change and no repaint.
        if (box == current_) return;
        current_ = box;
        currentEntryKey_ = ShownEntryKey();
        if (!box.isEmpty() && !view.Buffer().isNull() && view.Zoom() > 0) {
            const QString turned = TurnBoxText(box, viewer_.CurrentRotation());
            const QSize vp = view.ViewportSize();
            // Visible part as a fraction of the image. Example: a viewport 800 px wide, zoom 0.5
            // and a buffer 3200 px wide give 800 / 0.5 / 3200 = 0.5, so half the width is visible.
            const double visibleW = vp.width() / view.Zoom() / view.Buffer().width();
            const double visibleH = vp.height() / view.Zoom() / view.Buffer().height();
            double bx = 0, by = 0;
            bool far = false;
            // The view moves only when the box is out of view and reported far, and it keeps the
            // zoom.
            if (AiBoxOutOfView(turned, view.CenterX(), view.CenterY(), visibleW, visibleH, bx, by, far) &&
                far)
                view.SetView(view.Zoom(), bx, by);
        }
        const QSize vp = view.ViewportSize();
        view.PaintPic(vp.width() / 2.0, vp.height() / 2.0, 0, false);
    } catch (...) {
        LogWrite(QStringLiteral("BLAD: AiShowBox: ") + CurrentError().description);
    }
}

void AiBoxView::DrawAiBox(QPainter& painter, int targetWidth, int targetHeight, const SourceRect& src) const {
    // A box chosen for another entry is not drawn, because the scan may change before the form
    // does.
    if (current_.isEmpty() || currentEntryKey_ != ShownEntryKey()) return;
    try {
        const QImage& buffer = viewer_.View().Buffer();
        QRect r;
        if (!AiBoxTargetRect(TurnBoxText(current_, viewer_.CurrentRotation()), buffer.width(),
                             buffer.height(), targetWidth, targetHeight, src, r))
            return;
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A white 5 px frame under a red 3 px one, so the box shows on both dark and light scans.
        painter.setPen(QPen(QColor(255, 255, 255), 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(r);
        painter.setPen(QPen(QColor(230, 30, 30), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(r);
        painter.restore();
    } catch (...) {
        // A box that cannot be drawn is simply not seen.
    }
}

} // namespace mero
