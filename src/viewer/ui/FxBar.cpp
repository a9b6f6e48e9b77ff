/*
 * Draws a row of icon slots over the scan viewport and turns pointer moves and presses on them
 * into a highlighted slot and an iconClicked signal. The last slot, AI, is left out whenever
 * aiShown does not return true. The slot positions in kIcons drive hit testing, painting and the
 * bar's width together. The bar reads the owner's FxSettings by reference, so painting and tool
 * tips always show the current values, but the owner must repaint it or call RecomputeHighlight
 * after a change. hot_ and lastPointer_ are shared by the mouse handlers and RecomputeHighlight.
 */
#include "viewer/ui/FxBar.h"

#include "model/modLog.h"
#include "viewer/modImageFx.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace mero {

namespace {

// One icon's horizontal slot in bar coordinates, covering left up to but not including left +
// width.
struct IconPlace {
    int left;
    int width;
};
// Indexed by the Icon enum values. The gaps 70–75 and 166–169 belong to no icon, so HitTest
// returns -1 there. The first five slots end at 165, inside kWidth 168, and the AI slot ends at
// 201, inside kWidthWithAi 204.
constexpr IconPlace kIcons[] = {{2, 30}, {32, 38}, {76, 30}, {106, 30}, {136, 30}, {170, 32}};
// Must match the number of kIcons entries; the AI slot is last, so leaving it out means counting
// one fewer.
constexpr int kIconCount = 6;
constexpr int kMargin = 8;
constexpr int kMinViewportHeight = 50;
constexpr double kPi = 3.14159265358979323846;

const QColor kBackground(45, 45, 48);
const QColor kActive(0, 120, 215);
const QColor kHot(75, 75, 80);
const QColor kGlyph(240, 240, 240);
const QColor kGlyphOff(150, 150, 150);

// The family list gives fallbacks where Segoe UI is not installed.
QFont BarFont(int points) {
    QFont f(QStringLiteral("Segoe UI"));
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPointSize(points);
    f.setBold(true);
    return f;
}

// A filled disc of radius 4 with eight rays at 45° steps, drawn from radius 7 to radius 10. With
// the centre at y 15, the rays reach y 5 to y 25, inside the slot's box (y 2 to 27).
void DrawSun(QPainter& p, QPointF c) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    p.drawEllipse(c, 4, 4);
    p.setPen(QPen(kGlyph, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        p.drawLine(QPointF(c.x() + 7 * std::cos(a), c.y() + 7 * std::sin(a)),
                   QPointF(c.x() + 10 * std::cos(a), c.y() + 10 * std::sin(a)));
    }
}

// A triangle at left+5..left+21 with the level digit in a 14-pixel box from left+22. In the
// 38-pixel Sharpen slot, the digit ends at 68, before the gap. The caller passes a grey colour
// when the enhancement is off.
void DrawSharpen(QPainter& p, int left, int level, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF tri[] = {QPointF(left + 5, 21), QPointF(left + 21, 21), QPointF(left + 13, 8)};
    p.drawPolygon(tri, 3);
    p.setPen(colour);
    p.drawText(QRect(left + 22, 2, 14, 26), Qt::AlignCenter, QString::number(level));
}

// An arc of radius 7 from 90° (straight down, y grows downward) round through the left and the
// top to 300°, in 11.25° steps, with the head (two strokes of 5 pixels at ±0.6 radians from
// the way back) at the 300° end: a right turn. The left turn is its mirror image.
void DrawTurn(QPainter& p, QPointF c, bool leftTurn) {
    const double r = 7;
    // The left turn negates only the x offsets, which mirrors the arc and its head about the
    // vertical through c.
    const double sx = leftTurn ? -1 : 1;
    auto at = [&](double deg) {
        const double a = deg * kPi / 180;
        return QPointF(c.x() + sx * r * std::cos(a), c.y() + r * std::sin(a));
    };
    QPainterPath path(at(90));
    // The steps reach 292.5° (step 18). Step 19 would be 303.75°, so the loop stops there and the
    // next line closes the arc exactly at 300°.
    for (int step = 1; 90 + step * 11.25 < 300; ++step)
        path.lineTo(at(90 + step * 11.25));
    path.lineTo(at(300));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGlyph, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    const double end = 300 * kPi / 180;
    const QPointF tip = at(300);
    // Back along the arc from its end: the tangent of increasing angle, reversed and mirrored.
    const double back = std::atan2(-std::cos(end), sx * std::sin(end));
    for (double d : {-0.6, 0.6})
        p.drawLine(tip, QPointF(tip.x() + 5 * std::cos(back + d), tip.y() + 5 * std::sin(back + d)));
}

// Four corner brackets of a 16-pixel square (half-size h = 8), each with two 4-pixel arms pointing
// inward, plus a centre dot of radius 2.5.
void DrawCenter(QPainter& p, QPointF c) {
    p.setPen(QPen(kGlyph, 2, Qt::SolidLine, Qt::SquareCap));
    const double h = 8, l = 4;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const QPointF corner(c.x() + sx * h, c.y() + sy * h);
            p.drawLine(corner, QPointF(corner.x() - sx * l, corner.y()));
            p.drawLine(corner, QPointF(corner.x(), corner.y() - sy * l));
        }
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    p.drawEllipse(c, 2.5, 2.5);
}

} // namespace

// Opaque painting is allowed because paintEvent fills the whole rect first. Mouse tracking gives
// hover highlights without a pressed button. NoFocus keeps keyboard focus where it was when an
// icon is clicked. The settings must outlive the bar, which keeps only a reference.
FxBar::FxBar(const FxSettings& settings, QWidget* viewport) : QWidget(viewport), settings_(settings) {
    setObjectName(QStringLiteral("picFxBar"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setFont(BarFont(8));
    resize(kWidth, kHeight);
}

// For example, x = 70 gives -1 (a gap), and x = 180 gives 5 with the AI slot and -1 without it.
int FxBar::HitTest(int x, bool withAi) {
    const int n = withAi ? kIconCount : kIconCount - 1;
    for (int i = 0; i < n; ++i)
        if (kIcons[i].left <= x && x < kIcons[i].left + kIcons[i].width) return i;
    return -1;
}

// Icons -1 and unknown values give an empty string, which clears the tool tip when nothing is
// highlighted. The Sharpen text includes the current level, so it goes stale after a click unless
// it is rebuilt.
QString FxBar::ToolTipFor(int icon, const FxSettings& s) {
    switch (icon) {
    case Sun:
        return s.enabled ? QStringLiteral("Poprawa zdjęcia włączona - kliknij, aby wyłączyć")
                         : QStringLiteral("Poprawa zdjęcia wyłączona - kliknij, aby włączyć");
    case Sharpen:
        return QStringLiteral("Wyostrzanie: ") + QString::number(s.sharpen) +
               QStringLiteral(" (klik - mocniej, prawy przycisk - słabiej)");
    case RotateLeft:
        return QStringLiteral("Obróć skan w lewo (Ctrl+L)");
    case RotateRight:
        return QStringLiteral("Obróć skan w prawo (Ctrl+R)");
    case Center:
        return QStringLiteral("Wyśrodkuj skan");
    case Ai:
        return QStringLiteral("Odczytaj dane z widocznego fragmentu skanu przez AI (Gemini) i wypełnij "
                              "formularz (Ctrl+G)");
    default:
        return QString();
    }
}

void FxBar::Place() {
    QWidget* vp = parentWidget();
    if (!vp) return;
    const int innerH = vp->contentsRect().height();
    // A viewport shorter than 50 pixels leaves the bar where and as it was, without calling
    // show().
    if (innerH < kMinViewportHeight) return;
    // Example: an inner height of 600 gives y = 600 − 30 − 8 = 562. The width follows whether the
    // AI icon is shown at this moment.
    setGeometry(kMargin, innerH - kHeight - kMargin, WithAi() ? kWidthWithAi : kWidth, kHeight);
    // If the AI slot was highlighted and has just been hidden, the highlight and its tool tip are
    // dropped.
    if (hot_ == Ai && !WithAi()) SetHighlight(-1, false);
    show();
    raise();
}

void FxBar::SetHighlight(int icon, bool force) {
    // force rebuilds the tool tip even for the same icon, because a click can change the text it
    // shows (the on/off state or the sharpening level).
    if (icon == hot_ && !force) return;
    hot_ = icon;
    setToolTip(ToolTipFor(icon, settings_));
    update();
}

void FxBar::ClearHighlight() {
    SetHighlight(-1, false);
}

void FxBar::RecomputeHighlight() {
    // The pointer as the bar last saw it (the click itself); the cursor's own position is not
    // known on every platform.
    const QPoint at = lastPointer_;
    // lastPointer_ starts at (-1, -1), outside rect(), so before any pointer event this gives -1.
    SetHighlight(isVisible() && rect().contains(at) ? HitTest(at.x(), WithAi()) : -1, true);
}

void FxBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.setRenderHint(QPainter::Antialiasing);
    const bool withAi = WithAi();
    for (int i = 0; i < (withAi ? kIconCount : kIconCount - 1); ++i) {
        const IconPlace ic = kIcons[i];
        const QRect box(ic.left, 2, ic.width, 26); // (left, 2) to (left + width - 1, 27)
        // The blue "active" fill takes priority over the hover shade, so an active icon never
        // shows as hot.
        const bool active = (i == Sun && settings_.enabled) || (i == Sharpen && settings_.sharpen > 0);
        if (active)
            p.fillRect(box, kActive);
        else if (i == hot_)
            p.fillRect(box, kHot);
        const QPointF c(ic.left + ic.width / 2.0, 15);
        switch (i) {
        case Sun:
            DrawSun(p, c);
            break;
        case Sharpen:
            DrawSharpen(p, ic.left, settings_.sharpen, settings_.enabled ? kGlyph : kGlyphOff);
            break;
        case RotateLeft:
            DrawTurn(p, c, true);
            break;
        case RotateRight:
            DrawTurn(p, c, false);
            break;
        case Center:
            DrawCenter(p, c);
            break;
        case Ai:
            // The AI label uses a larger font; the widget's font is restored for later text drawn
            // with p.
            p.setFont(BarFont(10));
            p.setPen(kGlyph);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("AI"));
            p.setFont(font());
            break;
        default:
            break;
        }
    }
}

void FxBar::mouseMoveEvent(QMouseEvent* event) {
    Guarded(QStringLiteral("frmMain.picFxBar_MouseMove"), [&] {
        lastPointer_ = event->position().toPoint();
        SetHighlight(HitTest(lastPointer_.x(), WithAi()), false);
    });
}

void FxBar::mousePressEvent(QMouseEvent* event) {
    Guarded(QStringLiteral("frmMain.picFxBar_MouseDown"), [&] {
        // Other buttons do nothing, and the remembered pointer is left unchanged.
        if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
        lastPointer_ = event->position().toPoint();
        const int icon = HitTest(lastPointer_.x(), WithAi());
        // A press in a gap between slots emits nothing.
        if (icon >= 0) Q_EMIT iconClicked(icon, event->button());
    });
}

} // namespace mero
