#include "form/modDataWin.h"

#include "form/LayoutUnits.h"

#include <algorithm>
#include <cmath>

namespace mero {

namespace {

// Controls whose tops differ by at most this much lie on one row.
constexpr int kRowTolerance = 150;
// A scroll bar or a column caption belongs to the person grid's viewport it lies beside/above.
constexpr int kCaptionReach = 400;
constexpr int kCaptionLeftReach = 300;
// Spacing of the re-flowed lines.
constexpr int kCaptionColumn = 1500;
constexpr int kCaptionWidth = 1440;
constexpr int kLabelOffset = 30;
constexpr int kGap = 60;
constexpr int kLineGap = 75;
constexpr int kOwnLineStep = 255;
constexpr int kAloneStep = 270;
constexpr int kTallHeight = 400;
constexpr int kStretchWidth = 700;
constexpr int kMinStretchWidth = 400;
constexpr int kEmptyFrameHeight = 300;

bool Before(const QRect& a, const QRect& b) {
    if (std::abs(a.top() - b.top()) <= kRowTolerance) return a.left() < b.left();
    return a.top() < b.top();
}

bool IsStretchable(const FlowCtl& c) {
    return c.kind == CtlKind::TextBox && (c.rect.width() > kStretchWidth || c.rect.height() > kTallHeight);
}

// Places one line: an optional leading label and the controls after it. Gives the next y.
int PlaceLine(const QList<FlowCtl>& ctls, int label, const QList<int>& run, int y, int width,
              QList<QRect>& placed) {
    const int m = kFlowMargin;
    const int n = int(run.size());
    bool tall = false;
    for (int i : run)
        tall = tall || ctls[i].rect.height() > kTallHeight;
    int x = m + kCaptionColumn;
    if (label >= 0) {
        const QRect& r = ctls[label].rect;
        if (!tall && n > 0) {
            placed[label] = QRect(m, y + kLabelOffset, kCaptionWidth, r.height());
        } else {
            placed[label] = QRect(m, y, width - 2 * m, r.height());
            x = m;
            y += kOwnLineStep;
        }
    }
    if (n == 0) return y + kLabelOffset;

    const int space = width - m - x - kGap * (n - 1);
    long long stretch = 0, fixed = 0;
    for (int i : run)
        (IsStretchable(ctls[i]) ? stretch : fixed) += ctls[i].rect.width();
    int tallest = 0;
    for (int i : run) {
        const QRect& r = ctls[i].rect;
        int w = r.width();
        if (IsStretchable(ctls[i])) {
            w = int(std::lround(double(space - fixed) * r.width() / double(stretch)));
            w = std::max(w, kMinStretchWidth);
        } else if (stretch == 0 && fixed > space) {
            w = int(std::lround(double(r.width()) * space / double(fixed)));
        }
        placed[i] = QRect(x, y, w, r.height());
        x += w + kGap;
        tallest = std::max(tallest, r.height());
    }
    return y + tallest + kLineGap;
}

} // namespace

bool KindHasFont(CtlKind kind) {
    return kind != CtlKind::Picture && kind != CtlKind::ScrollBar && kind != CtlKind::Frame;
}

int ValidPlacement(int n) {
    return n >= PlaceBottom && n <= PlaceWindow ? n : PlaceBottom;
}

int ValidDockedPlacement(int n) {
    return n >= PlaceBottom && n <= PlaceRight ? n : PlaceBottom;
}

bool IsVerticalLayout(int placement, bool verticalInWindow) {
    return placement == PlaceLeft || placement == PlaceRight ||
           (placement == PlaceWindow && verticalInWindow);
}

double ValidFactor(double factor) {
    return factor > 0 ? factor : 1.0;
}

double SizeFactorOfItem(int item) {
    return 1.0 + 0.25 * item;
}

int SizeItemOfFactor(double factor) {
    for (int i = 0; i < 5; ++i)
        if (std::abs(factor - SizeFactorOfItem(i)) < 0.01) return i;
    return -1;
}

int SizePercent(double factor) {
    return int(std::lround(factor * 100.0));
}

QString ScaledFontName(const QString& recorded, double factor) {
    if (factor != 1.0 && recorded.toLower() == QLatin1String("ms sans serif"))
        return QStringLiteral("Microsoft Sans Serif");
    return recorded;
}

int ScaledPixels(double units, double factor) {
    return UnitsToPixels(units * factor);
}

QRect PlaceCtlRect(int left, int top, int width, int height, double factor) {
    width = std::max(width, kMinCtlWidth);
    // Edges are scaled, not sizes: controls that touch keep touching without overlapping.
    const int x = ScaledPixels(left, factor), y = ScaledPixels(top, factor);
    return QRect(x, y, ScaledPixels(double(left) + width, factor) - x,
                 ScaledPixels(double(top) + height, factor) - y);
}

QSize DataFormPixelSize(bool vertical, int verticalHeightUnits, double factor) {
    if (vertical)
        return QSize(ScaledPixels(kVerticalFormWidth, factor) + 6,
                     ScaledPixels(verticalHeightUnits, factor) + 8);
    return QSize(ScaledPixels(kHorizontalFormWidth, factor),
                 int(std::lround(kHorizontalFormHeightPx * factor)));
}

QList<int> ReadingOrder(const QList<QRect>& rects) {
    // An insertion sort: the row rule is not a strict ordering, and this gives the same
    // answer for it whatever the input order of equal rows.
    QList<int> order;
    for (int i = 0; i < rects.size(); ++i) {
        int at = int(order.size());
        while (at > 0 && Before(rects[i], rects[order[at - 1]]))
            --at;
        order.insert(at, i);
    }
    return order;
}

FlowResult ReflowSetFrame(const QList<FlowCtl>& ctls, int width) {
    FlowResult out;
    const int n = int(ctls.size());
    out.placed.resize(n);
    if (n == 0) {
        out.height = kEmptyFrameHeight;
        return out;
    }
    QList<QRect> rects;
    for (const FlowCtl& c : ctls)
        rects.append(c.rect);
    const QList<int> order = ReadingOrder(rects);

    // What is attached to each viewport of a person grid: its scroll bar and its captions.
    QList<int> owner(n, -1);
    QList<int> scrollOf(n, -1);
    for (int p = 0; p < n; ++p) {
        if (ctls[p].kind != CtlKind::Picture) continue;
        const QRect& pr = ctls[p].rect;
        for (int i = 0; i < n; ++i) {
            if (owner[i] >= 0 || i == p) continue;
            const QRect& r = ctls[i].rect;
            if (ctls[i].kind == CtlKind::ScrollBar && scrollOf[p] < 0 &&
                std::abs(r.top() - pr.top()) <= kRowTolerance && r.left() >= pr.left()) {
                owner[i] = p;
                scrollOf[p] = i;
            } else if (ctls[i].kind == CtlKind::Label && pr.top() - r.top() > 0 &&
                       pr.top() - r.top() <= kCaptionReach && r.left() >= pr.left() - kCaptionLeftReach &&
                       r.left() < pr.left() + pr.width()) {
                owner[i] = p;
            }
        }
    }

    const int m = kFlowMargin;
    int y = m;
    int start = 0;
    while (start < n) {
        // One row: the run of controls whose top is within 150 of the row's first.
        int end = start + 1;
        const int rowTop = ctls[order[start]].rect.top();
        while (end < n && std::abs(ctls[order[end]].rect.top() - rowTop) <= kRowTolerance)
            ++end;
        QList<int> row;
        for (int k = start; k < end; ++k)
            if (owner[order[k]] < 0) row.append(order[k]);
        start = end;

        int k = 0;
        while (k < row.size()) {
            const int i = row[k];
            const FlowCtl& c = ctls[i];
            if (c.kind == CtlKind::Picture) {
                bool captions = false;
                for (int j : order) {
                    if (owner[j] != i || ctls[j].kind != CtlKind::Label) continue;
                    const QRect& r = ctls[j].rect;
                    out.placed[j] = QRect(m + r.left() - c.rect.left(), y, r.width(), r.height());
                    captions = true;
                }
                if (captions) y += kOwnLineStep;
                out.placed[i] = QRect(m, y, c.rect.width(), c.rect.height());
                if (scrollOf[i] >= 0) {
                    const QRect& s = ctls[scrollOf[i]].rect;
                    out.placed[scrollOf[i]] = QRect(m + s.left() - c.rect.left(), y, s.width(), s.height());
                }
                y += c.rect.height() + kLineGap;
                ++k;
                continue;
            }
            const bool isLabel = c.kind == CtlKind::Label;
            if (isLabel) {
                const bool last = k + 1 >= row.size();
                const CtlKind next = last ? CtlKind::Label : ctls[row[k + 1]].kind;
                if (last || next == CtlKind::Label || next == CtlKind::Picture) {
                    out.placed[i] = QRect(m, y, width - 2 * m, c.rect.height());
                    y += kAloneStep;
                    ++k;
                    continue;
                }
            }
            // A line: the optional label and the run up to the next label or viewport.
            int label = -1;
            if (isLabel) {
                label = i;
                ++k;
            }
            QList<int> run;
            while (k < row.size() && ctls[row[k]].kind != CtlKind::Label &&
                   ctls[row[k]].kind != CtlKind::Picture) {
                run.append(row[k]);
                ++k;
            }
            y = PlaceLine(ctls, label, run, y, width, out.placed);
        }
    }
    out.height = y + m;
    return out;
}

VerticalHeader ComputeVerticalHeader(int typeListHeight) {
    VerticalHeader h;
    // Heights are the recorded ones: -1 here.
    h.typeLabel = QRect(90, 90, 4620, -1);
    h.typeList = QRect(90, 345, 4620, -1);
    int y = 345 + typeListHeight + 90;
    h.yearLabel = QRect(90, y + 30, 360, -1);
    h.yearBox = QRect(480, y, 735, -1);
    h.noData = QRect(1290, y, 1275, -1);
    h.langLabel = QRect(2625, y + 30, 480, -1);
    h.langList = QRect(3120, y, 1590, -1);
    y += 375;
    h.noteCaption = QRect(90, y + 30, 1400, -1);
    h.noteBack = QRect(1540, y, 495, -1);
    h.note = QRect(2035, y + 30, 615, -1);
    h.noteNext = QRect(2650, y, 495, -1);
    y += 375;
    h.setsTop = y;
    return h;
}

int VerticalFormHeight(int setsTop, int largestSetHeight) {
    return setsTop + largestSetHeight + 90;
}

QPoint KeepInsideWorkArea(const QRect& outer, const QRect& area) {
    int x = outer.x(), y = outer.y();
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    if (x + outer.width() > right) x = right - outer.width();
    if (y + outer.height() > bottom) y = bottom - outer.height();
    x = std::max(x, area.x());
    y = std::max(y, area.y());
    return QPoint(x, y);
}

QPoint SeparateWindowPosition(int savedX, int savedY, const QRect& mainWindow, int formHeight) {
    if (savedX >= 0 && savedY >= 0) return QPoint(savedX, savedY);
    return QPoint(mainWindow.x() + 40, mainWindow.y() + mainWindow.height() - formHeight - 80);
}

} // namespace mero
