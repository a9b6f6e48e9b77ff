/*
 * Viewer arithmetic: the zoom and pan steps that turn a ViewGeometry into the buffer rectangle to
 * draw, the fit sizes for the whole scan and for thumbnails, and the Polish status texts. Every
 * rounding goes through Nearest, so results do not depend on a rounding mode left by other code.
 */
#include "viewer/ViewMath.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace mero {

double Nearest(double v) {
    // Rounding follows the current mode; make sure it is to-nearest-even whatever set it before.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return r;
}

// Example: viewport 800 x 600, buffer 2000 x 3000, zoom 1, centre 0.5, cursor at the viewport's
// centre, one step: the point under it is (1000, 1500), zoom becomes 1.1, left = Nearest(1000 −
// 363.6) = 636, top 1227, width 727, height 545.
SourceRect PaintPicStep(ViewGeometry& g, double px, double py, int steps) {
    const double dx = Nearest(px - g.wv / 2.0);
    const double dy = Nearest(py - g.hv / 2.0);
    const double ax = Nearest(g.cx * g.wi + dx / g.zoom);
    const double ay = Nearest(g.cy * g.hi + dy / g.zoom);
    g.zoom = std::clamp(g.zoom + steps / 10.0, kMinZoom, kMaxZoom);
    SourceRect r;
    r.left = Nearest(ax - px / g.zoom);
    r.top = Nearest(ay - py / g.zoom);
    // The centre comes from the rounded left and top, so it follows the whole-pixel edge rather
    // than the exact cursor point.
    g.cx = (r.left + g.wv / 2.0 / g.zoom) / g.wi;
    g.cy = (r.top + g.hv / 2.0 / g.zoom) / g.hi;
    r.width = Nearest(g.wv / g.zoom);
    r.height = Nearest(g.hv / g.zoom);
    return r;
}

// Without commit the geometry is untouched, so each call measures (dx, dy) from the last committed
// centre; a positive dx moves the source left, by 50 buffer pixels for dx 100 at zoom 2.
SourceRect MovePicStep(ViewGeometry& g, double dx, double dy, bool commit) {
    const double mx = Nearest(g.cx * g.wi - dx / g.zoom);
    const double my = Nearest(g.cy * g.hi - dy / g.zoom);
    SourceRect r;
    r.left = Nearest(mx - g.wv / 2.0 / g.zoom);
    r.top = Nearest(my - g.hv / 2.0 / g.zoom);
    r.width = Nearest(g.wv / g.zoom);
    r.height = Nearest(g.hv / g.zoom);
    if (commit) {
        g.cx = (r.left + g.wv / 2.0 / g.zoom) / g.wi;
        g.cy = (r.top + g.hv / 2.0 / g.zoom) / g.hi;
    }
    return r;
}

// The smaller of the two ratios: 2000 x 3000 in 800 x 600 gives min(0.2, 0.4) = 0.2.
double FitZoom(int wi, int hi, int wv, int hv) {
    if (wi <= 0 || hi <= 0) return 0;
    double z = double(hv) / hi;
    if (z > double(wv) / wi) z = double(wv) / wi;
    return z;
}

ThumbSize FitThumbnail(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    // 64-bit products: archive scans reach tens of thousands of pixels a side.
    const qint64 W = w, H = h;
    ThumbSize t;
    // H/W below 64/48 means wider than the cell, so the width is 48: 3000 x 2000 gives 48 x 32,
    // 1000 x 10000 gives 6 x 64.
    if (H * 48 < W * 64) {
        t.width = 48;
        t.height = int(H * 48 / W);
    } else {
        t.width = int(W * 64 / H);
        t.height = 64;
    }
    t.width = std::max(t.width, 1);
    t.height = std::max(t.height, 1);
    return t;
}

QString EntriesWord(int count) {
    if (count == 1) return QStringLiteral("wpis");
    // 21 ends in 1 but is not 1, so it gets "wpisów"; negative counts use their absolute value.
    const int last = std::abs(count) % 10;
    const int lastTwo = std::abs(count) % 100;
    if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) return QStringLiteral("wpisy");
    return QStringLiteral("wpisów");
}

QString ProgressLabelText(int done, int total) {
    if (total <= 0) return QString();
    // Taken in 64 bits and truncated: 1 of 3 shows 33%.
    return QStringLiteral("Opracowane: ") + QString::number(done) + QStringLiteral(" z ") +
           QString::number(total) + QStringLiteral(" (") + QString::number(qint64(done) * 100 / total) +
           QStringLiteral("%)");
}

QString StatusPositionText(int rowCount, int selectedRow, const QString& savedAt) {
    QString text;
    if (rowCount > 0 && selectedRow >= 0)
        text = QStringLiteral("Skan ") + QString::number(selectedRow + 1) + QStringLiteral(" z ") +
               QString::number(rowCount);
    if (!savedAt.isEmpty()) {
        const QString saved = QStringLiteral("zapisano ") + savedAt;
        text = text.isEmpty() ? saved : text + QStringLiteral("   ·   ") + saved;
    }
    return text;
}

QString ShortenToWidth(const QString& text, double maxWidth,
                       const std::function<double(const QString&)>& width) {
    if (width(text) <= maxWidth) return text;
    const QString ellipsis = QStringLiteral("…");
    QString t = text;
    // At least one character is kept, so the result may still be wider than maxWidth.
    while (t.size() > 1 && width(t + ellipsis) > maxWidth)
        t.chop(1);
    return t + ellipsis;
}

} // namespace mero
