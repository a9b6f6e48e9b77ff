/*
 * Draws a scrollable list of fixed-height rows, one per scan, each with a status stripe, a
 * thumbnail box, the caption, a file line and an entries line. Items live in items_, and scroll_
 * is the first row shown. UpdateScroll keeps scroll_ in range and brings the scroll bar in line
 * with it, while settingBar_ stops the bar's own signals from feeding back. SetListIndex moves the
 * selection and emits Click; MarkListIndex moves it without a Click. Thumbnails load lazily:
 * Redraw starts a timer, each tick loads one missing thumbnail near the view, and the timer stops
 * once nothing is left to load.
 */
#include "viewer/ui/ScanList.h"

#include "model/modLog.h"
#include "viewer/ScanImage.h"
#include "viewer/ViewMath.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace mero {

namespace {

const QColor kSelFill(204, 232, 255);
const QColor kSelFrame(153, 209, 255);
const QColor kRowLine(230, 230, 230);
const QColor kThumbFrame(224, 224, 224);
const QColor kMissingFill(245, 245, 245);
const QColor kMissingMark(158, 158, 158);
const QColor kText(33, 33, 33);

// The order of the checks sets which state wins: a missing file beats noData, and noData beats an
// empty entry count. So a scan that is not downloaded gets the first colour whatever its entries
// are.
QColor StatusColour(bool downloaded, bool noData, int entries) {
    if (!downloaded) return QColor(229, 57, 53);
    if (noData) return QColor(251, 140, 0);
    if (entries <= 0) return QColor(189, 189, 189);
    return QColor(67, 160, 71);
}

} // namespace

// The scroll bar starts hidden and is shown only when UpdateScroll finds more rows than fit. The
// thumbnail timer is only configured here; Redraw starts it.
ScanList::ScanList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lstPics"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt may skip clearing the background because paintEvent fills the whole rectangle with white
    // before drawing rows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f(QStringLiteral("Segoe UI"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(9);
    QWidget::setFont(f);
    items_.reserve(16);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setObjectName(QStringLiteral("vsbScroll"));
    bar_->hide();
    connect(bar_, &QScrollBar::valueChanged, this, &ScanList::OnScrollBar);
    thumbTimer_.setInterval(kThumbIntervalMs);
    connect(&thumbTimer_, &QTimer::timeout, this, &ScanList::OnThumbTimer);
}

ScanList::~ScanList() {
    thumbTimer_.stop();
}

// Counts whole rows only, with a floor of 1 so paging and scroll limits still work in a tiny
// widget. A height of 200 gives 200 / 72 = 2.
int ScanList::VisibleRows() const {
    return std::max(1, height() / kRowHeight);
}

// The bar's width is subtracted only while it is shown, so rows and the click test stop short of
// the bar.
int ScanList::UsableWidth() const {
    return width() - (bar_->isHidden() ? 0 : bar_->width());
}

// The valid range is 0 .. ListCount - 1; where names the caller inside the error text.
void ScanList::CheckIndex(int index, const char* where) const {
    if (index < 0 || index >= ListCount())
        throw MeroError(9,
                        QStringLiteral("Indeks poza zakresem (") + QLatin1String(where) + QLatin1Char(')'));
}

// Selection and NewIndex go back to -1 and the scroll to 0. The timer is stopped, and Redraw will
// not restart it while items_ is empty.
void ScanList::Clear() {
    Guarded(QStringLiteral("ScanList.Clear"), [&] {
        items_.clear();
        items_.reserve(16);
        listIndex_ = -1;
        newIndex_ = -1;
        scroll_ = 0;
        thumbTimer_.stop();
        UpdateScroll();
        Redraw();
    });
}

// The new row has no path and counts as not downloaded until SetItemInfo is called for it.
// NewIndex then returns its row. No repaint happens here, so a caller adding many rows pays for
// one Redraw at the end.
void ScanList::AddItem(const QString& caption) {
    Guarded(QStringLiteral("ScanList.AddItem"), [&] {
        Item it;
        it.caption = caption;
        items_.append(it);
        newIndex_ = int(items_.size()) - 1;
        UpdateScroll();
    });
}

// -1 clears the selection. Setting the index that is already selected does nothing and emits no
// Click. Otherwise the row is selected and scrolled into view before Click fires.
void ScanList::SetListIndex(int index) {
    if (index >= ListCount() || index < -1) throw MeroError(380, QStringLiteral("Invalid property value"));
    if (index == listIndex_) return;
    MarkListIndex(index);
    Q_EMIT Click();
}

// -1 clears the selection without scrolling; any other index is also brought into view.
void ScanList::MarkListIndex(int index) {
    if (index >= ListCount() || index < -1) throw MeroError(380, QStringLiteral("Invalid property value"));
    listIndex_ = index;
    if (index >= 0) EnsureVisible(index);
    Redraw();
}

int ScanList::ItemData(int index) const {
    CheckIndex(index, "ItemData");
    return items_.at(index).itemData;
}

void ScanList::SetItemData(int index, int value) {
    CheckIndex(index, "ItemData");
    items_[index].itemData = value;
}

void ScanList::SetFont(const QFont& f) {
    Guarded(QStringLiteral("ScanList.SetFont"), [&] {
        QWidget::setFont(f);
        Redraw();
    });
}

// The cached thumbnail and its failure flag are dropped only when the path changes or the file has
// just become downloaded, so the timer tries the row again. Otherwise the image is kept. Nothing
// is repainted here.
void ScanList::SetItemInfo(int index, const QString& path, bool downloaded, int entries, bool noData,
                           const QString& thumbFolder, bool localFile) {
    CheckIndex(index, "SetItemInfo");
    Item& it = items_[index];
    if (path != it.path || (downloaded && !it.downloaded)) {
        it.thumbnail = QImage();
        it.thumbFailed = false;
    }
    it.path = path;
    it.downloaded = downloaded;
    it.entries = entries;
    it.noData = noData;
    it.thumbFolder = thumbFolder;
    it.localFile = localFile;
}

void ScanList::SetItemAiUnchecked(int index, int count) {
    CheckIndex(index, "SetItemAiUnchecked");
    items_[index].aiUnchecked = count;
}

// Each notch moves three rows, and positive notches move toward row 0. With scroll_ 10 and notches
// 2, scroll_ becomes 4; UpdateScroll then clamps the result to 0 .. max.
void ScanList::WheelScroll(int notches) {
    Guarded(QStringLiteral("ScanList.WheelScroll"), [&] {
        scroll_ -= 3 * notches;
        UpdateScroll();
        Redraw();
    });
}

// Besides scheduling a paint, this restarts the thumbnail timer if it had stopped, so rows that
// come into view get their thumbnails.
void ScanList::Redraw() {
    Guarded(QStringLiteral("ScanList.Redraw"), [&] {
        update();
        if (!thumbTimer_.isActive() && !items_.isEmpty()) thumbTimer_.start();
    });
}

bool ScanList::HasThumbnail(int index) const {
    CheckIndex(index, "HasThumbnail");
    return !items_.at(index).thumbnail.isNull();
}

bool ScanList::ThumbnailFailed(int index) const {
    CheckIndex(index, "ThumbnailFailed");
    return items_.at(index).thumbFailed;
}

QString ScanList::ItemCaption(int index) const {
    CheckIndex(index, "ItemCaption");
    return items_.at(index).caption;
}

// Scrolls as little as possible: a row above the view becomes the top row, and a row below it
// becomes the bottom row. With v 5, scroll_ 0 and row 7, scroll_ becomes 3, showing rows 3..7.
void ScanList::EnsureVisible(int row) {
    Guarded(QStringLiteral("ScanList.EnsureVisible"), [&] {
        const int v = VisibleRows();
        if (row < scroll_)
            scroll_ = row;
        else if (row >= scroll_ + v)
            scroll_ = row - v + 1;
        UpdateScroll();
    });
}

// max is the first row of the last full page: 12 rows with v 5 give max 7. settingBar_ is raised
// while the bar is changed, so any valueChanged it sends meanwhile is ignored by OnScrollBar.
void ScanList::UpdateScroll() {
    Guarded(QStringLiteral("ScanList.UpdateScroll"), [&] {
        const int v = VisibleRows();
        const int max = std::max(0, ListCount() - v);
        scroll_ = std::clamp(scroll_, 0, max);
        settingBar_ = true;
        if (max == 0) {
            bar_->hide();
        } else {
            bar_->setRange(0, max);
            bar_->setPageStep(v);
            bar_->setSingleStep(1);
            bar_->setValue(scroll_);
            bar_->show();
        }
        settingBar_ = false;
    });
}

// Only bar moves that this code did not start get past the check. No clamping is done because the
// bar's range already bounds value.
void ScanList::OnScrollBar(int value) {
    if (settingBar_) return;
    Guarded(QStringLiteral("ScanList.vsbScroll_Change"), [&] {
        scroll_ = value;
        Redraw();
    });
}

// The bar is placed along the right edge at its hinted width. UpdateScroll runs because
// VisibleRows depends on the height.
void ScanList::resizeEvent(QResizeEvent*) {
    Guarded(QStringLiteral("ScanList.UserControl_Resize"), [&] {
        const int w = bar_->sizeHint().width();
        bar_->setGeometry(width() - w, 0, w, height());
        UpdateScroll();
        Redraw();
    });
}

// A key held with Shift, Ctrl or Alt, or pressed on an empty list, is passed on to QWidget. The
// target is clamped to the list: PageUp from row 2 with v 5 gives -3, which becomes 0. With no
// selection (-1), both Up and Down end at row 0.
void ScanList::keyPressEvent(QKeyEvent* event) {
    bool consumed = false;
    Guarded(QStringLiteral("ScanList.UserControl_KeyDown"), [&] {
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
        if (items_.isEmpty()) return;
        const int v = VisibleRows();
        int target;
        switch (event->key()) {
        case Qt::Key_PageUp:
            target = listIndex_ - v;
            break;
        case Qt::Key_PageDown:
            target = listIndex_ + v;
            break;
        case Qt::Key_End:
            target = ListCount() - 1;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_Up:
            target = listIndex_ - 1;
            break;
        case Qt::Key_Down:
            target = listIndex_ + 1;
            break;
        default:
            return;
        }
        consumed = true;
        SetListIndex(std::clamp(target, 0, ListCount() - 1));
    });
    if (consumed)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// The row is scroll_ plus the whole rows above the pointer: with scroll_ 3 and y 150 it is 3 + 2 =
// 5. Clicks below the last row or over the scroll bar are ignored.
void ScanList::mousePressEvent(QMouseEvent* event) {
    Guarded(QStringLiteral("ScanList.UserControl_MouseDown"), [&] {
        if (event->button() != Qt::LeftButton) return;
        const QPoint pos = event->position().toPoint();
        const int row = scroll_ + pos.y() / kRowHeight;
        if (pos.y() >= 0 && row < ListCount() && pos.x() < UsableWidth()) SetListIndex(row);
    });
}

void ScanList::wheelEvent(QWheelEvent* event) {
    // The main window turns wheel notches into scrolling of this list (and zooming elsewhere).
    event->ignore();
}

// last = height / 72 also covers a partly shown row at the bottom. Thumbnails go in a second pass,
// drawn over what DrawRow painted.
void ScanList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int last = height() / kRowHeight;
    for (int i = 0; i <= last && scroll_ + i < ListCount(); ++i)
        DrawRow(p, scroll_ + i, kRowHeight * i);
    for (int i = 0; i <= last && scroll_ + i < ListCount(); ++i)
        DrawThumb(p, scroll_ + i, kRowHeight * i);
}

// For a downloaded scan, localFile picks the file text, and an unchecked AI count above zero
// replaces it. For the entries line, noData is checked first, then a count of zero or less; only a
// positive count is shown with EntriesWord.
ScanList::RowLook ScanList::RowLines(int index) const {
    CheckIndex(index, "RowLines");
    const Item& it = items_.at(index);
    RowLook look;
    look.status = StatusColour(it.downloaded, it.noData, it.entries);
    if (it.downloaded) {
        look.fileLine = it.localFile ? QStringLiteral("plik na dysku") : QStringLiteral("pobrany");
        look.fileColour = QColor(46, 125, 50);
        // With the file there, what is left to check about the scan matters more.
        if (it.aiUnchecked > 0) {
            look.fileLine = QStringLiteral("AI: %1 do sprawdzenia").arg(it.aiUnchecked);
            look.fileColour = QColor(160, 100, 0);
        }
    } else {
        look.fileLine = it.localFile ? QStringLiteral("brak pliku") : QStringLiteral("nie pobrany");
        look.fileColour = QColor(198, 40, 40);
    }
    if (it.noData) {
        look.entriesLine = QStringLiteral("brak danych");
        look.entriesColour = QColor(230, 81, 0);
    } else if (it.entries <= 0) {
        look.entriesLine = QStringLiteral("bez wpisów");
        look.entriesColour = QColor(117, 117, 117);
    } else {
        look.entriesLine = QString::number(it.entries) + QLatin1Char(' ') + EntriesWord(it.entries);
        look.entriesColour = kText;
    }
    return look;
}

// Row geometry inside 72 pixels: the selection fill covers t..t+71 with its frame one pixel
// inside, the separator sits at t+71, the status stripe spans x 0..4, the thumbnail frame spans x
// 9..57 and y t+3..t+67, and text starts at x 66.
void ScanList::DrawRow(QPainter& p, int row, int t) {
    Guarded(QStringLiteral("ScanList.DrawRow"), [&] {
        const Item& it = items_.at(row);
        const int uw = UsableWidth();
        const RowLook look = RowLines(row);
        p.setRenderHint(QPainter::Antialiasing, false);
        if (row == listIndex_) {
            // Box corners are inclusive, as the platform's rectangles with a one-pixel frame.
            p.fillRect(QRect(QPoint(0, t), QPoint(uw - 1, t + 71)), kSelFill);
            p.setPen(kSelFrame);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(0, t), QPoint(uw - 2, t + 70)));
        }
        p.setPen(kRowLine);
        p.drawLine(0, t + 71, uw, t + 71);
        p.fillRect(QRect(QPoint(0, t), QPoint(4, t + 70)), look.status);
        p.setPen(kThumbFrame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(9, t + 3), QPoint(57, t + 67)));
        QFont regular = font();
        regular.setBold(false);
        if (!it.downloaded) {
            // A file that is not downloaded gets a grey fill with "?" inside the thumbnail frame
            // in place of an image.
            p.fillRect(QRect(QPoint(10, t + 4), QPoint(57, t + 67)), kMissingFill);
            p.setFont(regular);
            p.setPen(kMissingMark);
            p.drawText(QRect(10, t + 4, 48, 64), Qt::AlignCenter, QStringLiteral("?"));
        }
        QFont bold = regular;
        bold.setBold(true);
        // Clamped at 0 so a widget narrower than the text offset gives an empty text box, not a
        // negative one.
        const int textWidth = std::max(0, uw - 66);
        p.setFont(bold);
        p.setPen(kText);
        // A long unit number or file name ends in "…" inside the row instead of running out.
        auto line = [&](int top, int height, const QString& text) {
            p.drawText(QRect(66, top, textWidth, height), Qt::AlignLeft | Qt::AlignTop,
                       p.fontMetrics().elidedText(text, Qt::ElideRight, textWidth));
        };
        line(t + 6, 20, it.caption);
        p.setFont(regular);
        p.setPen(look.fileColour);
        line(t + 26, 18, look.fileLine);
        p.setPen(look.entriesColour);
        line(t + 44, 18, look.entriesLine);
    });
}

// The image is centred in the 48x64 box that starts at (10, t+4): a 40x64 thumbnail lands at x (48
// - 40) / 2 + 10 = 14. A cached thumbnail is not drawn while the row counts as not downloaded.
void ScanList::DrawThumb(QPainter& p, int row, int t) {
    Guarded(QStringLiteral("ScanList.DrawThumb"), [&] {
        const Item& it = items_.at(row);
        if (it.thumbnail.isNull() || !it.downloaded) return;
        const int w = it.thumbnail.width(), h = it.thumbnail.height();
        p.drawImage(QPoint((48 - w) / 2 + 10, t + (64 - h) / 2 + 4), it.thumbnail);
    });
}

// Loads one thumbnail per tick: the first row from scroll_ through kThumbAhead rows past the page
// that has no image, is downloaded and has not failed. With scroll_ 10 and v 5 that means rows
// 10..35, capped at the last row.
void ScanList::OnThumbTimer() {
    Guarded(QStringLiteral("ScanList.tmrThumbs_Timer"), [&] {
        const int v = VisibleRows();
        // On an empty list, last is -1, the loop does not run and the timer stops.
        const int last = std::min(ListCount() - 1, scroll_ + v + kThumbAhead);
        int row = -1;
        for (int r = scroll_; r <= last; ++r) {
            const Item& it = items_.at(r);
            if (it.thumbnail.isNull() && it.downloaded && !it.thumbFailed) {
                row = r;
                break;
            }
        }
        if (row < 0) {
            thumbTimer_.stop();
            return;
        }
        Item& it = items_[row];
        it.thumbnail = LoadOrMakeThumbnail(it.path, it.thumbFolder);
        // A null result marks the row as failed, so the row is skipped until SetItemInfo resets
        // it.
        if (it.thumbnail.isNull()) it.thumbFailed = true;
        // Repaints only when the row is on screen; scroll_ + v includes the partly shown bottom
        // row.
        if (row >= scroll_ && row <= scroll_ + v) update();
    });
}

} // namespace mero
