#include "form/modDataWin.h"

#include "form/LayoutUnits.h"

#include <QMap>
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

// The narrowest a control of a line may become.
int NeededWidth(const FlowCtl& c) {
    return std::max(c.minWidth, IsStretchable(c) ? kMinStretchWidth : 0);
}

// Places one line: an optional leading label and the controls after it, each with its caption
// above it when it has one (`captionOf`, -1 for none). Controls that do not fit beside each
// other at their needed widths go on further lines under the first. Gives the next y.
int PlaceLine(const QList<FlowCtl>& ctls, int label, const QList<int>& run, const QList<int>& captionOf,
              int y, int width, QList<QRect>& placed) {
    const int m = kFlowMargin;
    const int n = int(run.size());
    bool tall = false;
    for (int i : run)
        tall = tall || ctls[i].rect.height() > kTallHeight;
    int x0 = m + kCaptionColumn;
    // A control that needs more than the space beside the caption column gets the full width.
    for (int i : run)
        tall = tall || NeededWidth(ctls[i]) > width - m - x0;
    if (label >= 0 && (tall || n == 0)) {
        placed[label] = QRect(m, y, width - 2 * m, ctls[label].rect.height());
        x0 = m;
        y += kOwnLineStep;
    }
    if (n == 0) return y + kLabelOffset;
    const int avail = width - m - x0;

    // Lines of controls that fit beside each other at their needed widths.
    QList<QList<int>> lines(1);
    int used = 0;
    for (int i : run) {
        const int need = NeededWidth(ctls[i]);
        if (!lines.last().isEmpty() && used + kGap + need > avail) {
            // A list goes on with the box before it (a number and its unit stay together).
            QList<int> carried;
            if (ctls[i].kind == CtlKind::ComboBox && lines.last().size() > 1 &&
                ctls[lines.last().last()].kind == CtlKind::TextBox)
                carried.append(lines.last().takeLast());
            lines.append(carried);
            used = carried.isEmpty() ? 0 : NeededWidth(ctls[carried.first()]);
        }
        used += (lines.last().isEmpty() ? 0 : kGap) + need;
        lines.last().append(i);
    }

    bool first = true;
    for (const QList<int>& line : lines) {
        const int space = avail - kGap * int(line.size() - 1);
        long long stretch = 0, fixed = 0;
        for (int i : line) {
            if (IsStretchable(ctls[i])) {
                stretch += ctls[i].rect.width();
            } else {
                fixed += std::max(ctls[i].rect.width(), NeededWidth(ctls[i]));
            }
        }
        bool captions = false;
        for (int i : line)
            captions = captions || captionOf[i] >= 0;
        const int boxTop = captions ? y + kOwnLineStep : y;
        if (first && label >= 0 && !tall)
            placed[label] = QRect(m, boxTop + kLabelOffset, kCaptionWidth, ctls[label].rect.height());
        first = false;
        // The stretchable controls share what the fixed ones leave, in proportion to their
        // designed widths; one whose share is below its need takes its need and the others share
        // the rest.
        long long share = space - fixed, shareOf = stretch;
        QList<int> atNeed;
        for (int i : line) {
            const QRect& r = ctls[i].rect;
            if (IsStretchable(ctls[i]) &&
                double(space - fixed) * r.width() / double(stretch) < NeededWidth(ctls[i])) {
                atNeed.append(i);
                share -= NeededWidth(ctls[i]);
                shareOf -= r.width();
            }
        }
        int x = x0;
        int tallest = 0;
        for (int i : line) {
            const QRect& r = ctls[i].rect;
            int w = r.width();
            if (IsStretchable(ctls[i])) {
                w = atNeed.contains(i) || shareOf <= 0
                        ? 0
                        : int(std::lround(double(share) * r.width() / double(shareOf)));
            } else if (stretch == 0 && fixed > space) {
                w = int(std::lround(double(r.width()) * space / double(fixed)));
            }
            w = std::max(w, NeededWidth(ctls[i]));
            placed[i] = QRect(x, boxTop, w, r.height());
            if (captionOf[i] >= 0) placed[captionOf[i]] = QRect(x, y, w, ctls[captionOf[i]].rect.height());
            x += w + kGap;
            tallest = std::max(tallest, r.height());
        }
        y = boxTop + tallest + kLineGap;
    }
    return y;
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

QSize DataFormPixelSize(bool vertical, int verticalHeightUnits, double factor, int horizontalWidthUnits) {
    if (vertical)
        return QSize(ScaledPixels(kVerticalFormWidth, factor) + 6,
                     ScaledPixels(verticalHeightUnits, factor) + 8);
    return QSize(ScaledPixels(horizontalWidthUnits, factor),
                 int(std::lround(kHorizontalFormHeightPx * factor)));
}

WidenResult WidenToMinimum(const QList<FlowCtl>& ctls, int width) {
    // What each right edge must give: the most any control ending there lacks.
    QMap<int, int> extraAt;
    for (const FlowCtl& c : ctls) {
        const int lack = c.minWidth - c.rect.width();
        if (lack <= 0) continue;
        int& extra = extraAt[c.rect.left() + c.rect.width()];
        extra = std::max(extra, lack);
    }
    auto moved = [&extraAt](int x) {
        int to = x;
        for (auto it = extraAt.cbegin(); it != extraAt.cend() && it.key() <= x; ++it)
            to += it.value();
        return to;
    };
    WidenResult out;
    for (const FlowCtl& c : ctls) {
        const int left = moved(c.rect.left()), right = moved(c.rect.left() + c.rect.width());
        out.placed.append(QRect(left, c.rect.top(), right - left, c.rect.height()));
    }
    // A person grid's scroll bar stays beside its viewport, whatever moved between them.
    for (int i = 0; i < ctls.size(); ++i) {
        if (ctls[i].kind != CtlKind::ScrollBar) continue;
        const QRect& bar = ctls[i].rect;
        int grid = -1;
        for (int p = 0; p < ctls.size(); ++p) {
            const QRect& r = ctls[p].rect;
            if (ctls[p].kind == CtlKind::Picture && std::abs(r.top() - bar.top()) <= 150 &&
                r.left() + r.width() <= bar.left() && (grid < 0 || r.left() > ctls[grid].rect.left()))
                grid = p;
        }
        if (grid < 0) continue;
        const QRect& g = ctls[grid].rect;
        out.placed[i].moveLeft(out.placed[grid].left() + out.placed[grid].width() + bar.left() - g.left() -
                               g.width());
    }
    out.width = moved(width);
    return out;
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

    // Column captions: a label on a row of labels only, standing above a box or a list that
    // starts where it starts, belongs to that control.
    QList<int> captionOf(n, -1);
    QList<bool> isCaption(n, false);
    auto onlyLabelsBeside = [&](int i) {
        for (int j = 0; j < n; ++j)
            if (std::abs(ctls[j].rect.top() - ctls[i].rect.top()) <= kRowTolerance &&
                ctls[j].kind != CtlKind::Label)
                return false;
        return true;
    };
    for (int i = 0; i < n; ++i) {
        if (ctls[i].kind != CtlKind::Label || owner[i] >= 0 || !onlyLabelsBeside(i)) continue;
        int best = -1;
        for (int j = 0; j < n; ++j) {
            const CtlKind k = ctls[j].kind;
            if ((k != CtlKind::TextBox && k != CtlKind::ComboBox) || owner[j] >= 0 || captionOf[j] >= 0)
                continue;
            const int below = ctls[j].rect.top() - ctls[i].rect.top();
            if (below <= 0 || below > kCaptionReach ||
                std::abs(ctls[j].rect.left() - ctls[i].rect.left()) > kRowTolerance)
                continue;
            if (best < 0 || ctls[j].rect.top() < ctls[best].rect.top()) best = j;
        }
        if (best >= 0) {
            captionOf[best] = i;
            isCaption[i] = true;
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
            if (owner[order[k]] < 0 && !isCaption[order[k]]) row.append(order[k]);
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
            y = PlaceLine(ctls, label, run, captionOf, y, width, out.placed);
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
