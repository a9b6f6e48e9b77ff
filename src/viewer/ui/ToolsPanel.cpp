/*
 * Builds the panel's buttons and labels and places them at fixed positions computed from
 * twentieth-of-a-point units, then fixes the panel's height to fit them. The constructor creates
 * the controls, sizes the panel to kWidth and calls LayoutTools once; LayoutTools must run again
 * whenever the width changes. SetSignature fits a long signature into the two-line label and puts
 * the full text in its tooltip.
 */
#include "viewer/ui/ToolsPanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace mero {

namespace {

// Layout units are twentieths of a point; the screen has 96 pixels per inch of 1440 units.
int Px(int units) {
    // 1440 / 96 = 15 units per pixel; adding 7 rounds to nearest, with halves rounding down. 495
    // gives 502 / 15 = 33, 375 gives 25 and 45 gives 3.
    return (units + 7) / 15;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QString& tip = QString()) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // With TabFocus, a mouse click does not move keyboard focus to the button.
    b->setFocusPolicy(Qt::TabFocus);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

} // namespace

ToolsPanel::ToolsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("picTools"));
    setFrameShape(QFrame::StyledPanel);
    QFont f(QStringLiteral("Segoe UI"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(9);
    setFont(f);
    cmdFirst = MakeButton(this, "Command2", QStringLiteral("|<"));
    cmdPrev = MakeButton(this, "cmd1", QStringLiteral("<"));
    cmdNext = MakeButton(this, "Command1", QStringLiteral(">"));
    cmdLast = MakeButton(this, "Command3", QStringLiteral(">|"));
    lblinfo = new QLabel(this);
    lblinfo->setObjectName(QStringLiteral("lblinfo"));
    lblinfo->setAlignment(Qt::AlignCenter);
    QFont big = f;
    big.setPointSize(14);
    big.setBold(true);
    lblinfo->setFont(big);
    lblMInfo = new QLabel(this);
    lblMInfo->setObjectName(QStringLiteral("lblMInfo"));
    lblMInfo->setWordWrap(true);
    QFont small = f;
    small.setPointSize(8);
    lblMInfo->setFont(small);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setFont(small);
    cmdZoomOut = MakeButton(this, "cmdlupa1", QStringLiteral("–"), QStringLiteral("Pomniejsz"));
    cmdFit = MakeButton(this, "cmdFit", QStringLiteral("Dopasuj"), QStringLiteral("Cały skan w oknie"));
    cmdZoomIn = MakeButton(this, "Command4", QStringLiteral("+"), QStringLiteral("Powiększ"));
    resize(kWidth, 65);
    LayoutTools();
}

// The top row has first and prev at the left, next and last at the right, and lblinfo between
// them. Below come lblMInfo (28 pixels), lblProgress (16) and the zoom row. y goes 28, 56, 75, so
// the height becomes 75 + 25 + 3 + 2 * fw. Widths are kept at least 1.
void ToolsPanel::LayoutTools() {
    const int fw = frameWidth();
    const int W = width() - 2 * fw;
    const int bw = Px(495), bh = Px(375);
    cmdFirst->setGeometry(fw, fw, bw, bh);
    cmdPrev->setGeometry(fw + bw, fw, bw, bh);
    cmdLast->setGeometry(fw + W - bw, fw, bw, bh);
    cmdNext->setGeometry(fw + W - 2 * bw, fw, bw, bh);
    lblinfo->setGeometry(fw + 2 * bw, fw, std::max(1, W - 4 * bw), bh);
    int y = bh + Px(45);
    lblMInfo->setGeometry(fw + Px(45), fw + y, std::max(1, W - Px(90)), Px(420));
    y += Px(420);
    lblProgress->setGeometry(fw + Px(45), fw + y, std::max(1, W - Px(90)), Px(240));
    y += Px(240) + Px(45);
    cmdZoomOut->setGeometry(fw, fw + y, bw, bh);
    cmdZoomIn->setGeometry(fw + W - bw, fw + y, bw, bh);
    cmdFit->setGeometry(fw + bw, fw + y, std::max(1, W - 2 * bw), bh);
    setFixedHeight(y + bh + Px(45) + 2 * fw);
}

// Text is shortened only when some single word is wider than the label, since shorter words can
// wrap at spaces. The budget is two lines' width minus about four average characters: at width 150
// that is 300 minus four characters. The middle is cut, keeping the start and the end.
void ToolsPanel::SetSignature(const QString& text) {
    const QFontMetrics fm(lblMInfo->font());
    const int width = std::max(1, lblMInfo->width());
    QString shown = text;
    bool fits = true;
    for (const QString& word : text.split(QLatin1Char(' ')))
        fits = fits && fm.horizontalAdvance(word) <= width;
    if (!fits) shown = fm.elidedText(text, Qt::ElideMiddle, width * 2 - fm.averageCharWidth() * 4);
    lblMInfo->setText(shown);
    // The tooltip holds the full text only when the shown text was shortened.
    lblMInfo->setToolTip(shown == text ? QString() : text);
}

} // namespace mero
