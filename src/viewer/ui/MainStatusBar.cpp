/*
 * A painted status bar for the main window. Each setter stores its value and calls
 * RefreshStatusBar. DrawMainStatus lays the bar out from right to left. First come the progress
 * bar and its percentage, when shown. Then come the position text and a separator, when there is
 * any. Last comes the message, shortened into the width left over. Each layout records
 * drawnMessage_ and drawnPosition_, so these follow the latest layout, whether on screen or on the
 * scratch image.
 */
#include "viewer/ui/MainStatusBar.h"

#include "model/modLog.h"
#include "viewer/ViewMath.h"

#include <QPainter>

namespace mero {

MainStatusBar::MainStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picMainStatus"));
    setFixedHeight(kHeight);
    // Allowed because DrawMainStatus fills the whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f(QStringLiteral("Segoe UI"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(9);
    setFont(f);
}

void MainStatusBar::SetStatusText(const QString& text) {
    statusText_ = text;
    RefreshStatusBar();
}

void MainStatusBar::SetProgress(double fraction, bool shown) {
    progress_ = fraction;
    progressShown_ = shown;
    RefreshStatusBar();
}

void MainStatusBar::NoteSaved(const QDateTime& when) {
    lastSave_ = when;
    // While closing, the time is only stored.
    if (!closing_) RefreshStatusBar();
}

void MainStatusBar::SetLastSave(const QDateTime& when) {
    lastSave_ = when;
    RefreshStatusBar();
}

void MainStatusBar::RefreshStatusBar() {
    Guarded(QStringLiteral("frmMain.RefreshStatusBar"), [&] {
        // Laid out at once on a scratch surface, so the texts are current even before the next
        // paint reaches the screen (a hidden bar gets no paint at all).
        QImage scratch(std::max(1, width()), kHeight, QImage::Format_RGB32);
        QPainter p(&scratch);
        p.setFont(font());
        DrawMainStatus(p);
        p.end();
        update();
    });
}

void MainStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    Guarded(QStringLiteral("frmMain.DrawMainStatus"), [&] { DrawMainStatus(p); });
}

void MainStatusBar::DrawMainStatus(QPainter& p) {
    const int w = width(), h = height();
    const QPalette pal = palette();
    const QColor buttonText = pal.color(QPalette::ButtonText);
    p.fillRect(QRect(0, 0, w, h), pal.color(QPalette::Button));
    p.setPen(QColor(200, 200, 200));
    p.drawLine(0, 0, w, 0);
    const QFontMetrics fm(p.font());
    // The right edge of the space still free, moved left by each part drawn.
    double right = w - 8;

    if (progressShown_) {
        const double frac = std::clamp(progress_, 0.0, 1.0);
        // Example: width 800 gives right 792, a bar from 652 to 791, and at 0.5 a fill up to 652 +
        // 69 = 721.
        const int x1 = int(right) - 140;
        const QRect bar(QPoint(x1, 5), QPoint(x1 + 139, h - 4));
        p.fillRect(bar, Qt::white);
        if (frac > 0)
            p.fillRect(QRect(QPoint(x1, 5), QPoint(x1 + int(139 * frac), h - 4)), QColor(0, 120, 215));
        p.setPen(QColor(170, 170, 170));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(x1, 5), QPoint(x1 + 138, h - 5)));
        // Rounds half up: 0.125 gives floor(13.0) = 13, shown as "13%".
        const QString pct = QString::number(int(std::floor(frac * 100 + 0.5))) + QLatin1Char('%');
        const int tw = fm.horizontalAdvance(pct);
        const int tx = x1 - 4 - tw;
        p.setPen(buttonText);
        p.drawText(QRect(tx, 0, tw, h), Qt::AlignVCenter | Qt::AlignLeft, pct);
        // The percentage sits 4 pixels left of the bar, and the next part starts 16 pixels further
        // left.
        right = tx - 16;
    }

    // Without the callbacks, 0 rows and no selection (-1) are passed on.
    const int rows = rowCount ? rowCount() : 0;
    const int sel = selectedRow ? selectedRow() : -1;
    const QString savedAt = lastSave_.isValid() ? lastSave_.toString(QStringLiteral("HH:mm")) : QString();
    const QString position = StatusPositionText(rows, sel, savedAt);
    drawnPosition_ = position;
    // An empty position text draws neither text nor separator and leaves right unchanged.
    if (!position.isEmpty()) {
        const int tw = fm.horizontalAdvance(position);
        const int tx = int(right) - tw;
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRect(tx, 0, tw, h), Qt::AlignVCenter | Qt::AlignLeft, position);
        const int sepX = tx - 8;
        p.setPen(QColor(200, 200, 200));
        p.drawLine(sepX, 4, sepX, h - 3);
        right = sepX - 8;
    }

    const QString message = statusText_.isEmpty() ? QStringLiteral("Gotowe") : statusText_;
    // The message gets the space from the 8-pixel left margin to 8 pixels before right, measured
    // with the painter's font metrics.
    const QString shown = ShortenToWidth(message, right - 8,
                                         [&fm](const QString& s) { return double(fm.horizontalAdvance(s)); });
    drawnMessage_ = shown;
    p.setPen(buttonText);
    // std::max keeps the text box's width at zero or more when the parts on the right take all the
    // space.
    p.drawText(QRect(8, 0, std::max(0, int(right) - 8), h), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

} // namespace mero
