/*
 * Converts dialog units to pixels and draws TAB-separated text as columns at pixel stops.
 * TabStopDelegate uses the same drawing for list items: the style paints the item's background,
 * selection and focus with the text removed, and then the columns are drawn on top. Stops count
 * from the item's text margin.
 */
#include "dict/ui/TabStopDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace mero {

// The font's width is measured over 52 letters, so width / 26 is twice the average letter width.
// Adding 1 and halving rounds it. Example: 312 px gives 12, then (12 + 1) / 2 = 6 px, so 155 units
// become 155 * 6 / 4 = 232 px (the integer division drops the .5).
int DialogUnitsToPixels(const QFont& font, int units) {
    const QFontMetrics fm(font);
    const int width =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average letter width, rounded to whole pixels.
    const int base = (width / 26 + 1) / 2;
    return units * base / 4;
}

// Piece i runs from stop i-1 (0 for the first piece) to stop i, or to the rect's right edge when
// the stops run out. Example: stops {232, 322}, width 400, "Jan\tpl\tm" gives cells 0..230,
// 232..320 and 322..398.
void DrawTabbedText(QPainter& painter, const QRect& rect, const QString& text, const QList<int>& stops) {
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (int i = 0; i < pieces.size(); ++i) {
        const int from = i == 0 ? 0 : stops.value(i - 1, rect.width());
        const int to = i < stops.size() ? stops.at(i) : rect.width();
        // A piece with no stop of its own starts at rect.width(), so it and every later piece are
        // dropped rather than overlapping the last column.
        if (from >= rect.width()) break;
        // Two pixels are kept free before the next stop. The width is clamped at 0 when a column
        // is narrower than that.
        const QRect cell(rect.left() + from, rect.top(), qMax(0, qMin(to, rect.width()) - from - 2),
                         rect.height());
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(pieces.at(i), Qt::ElideRight, cell.width()));
    }
}

// The style's focus-frame margin plus one pixel. The header label uses the same value so its
// captions line up with the item text.
int TabStopDelegate::TextMargin(const QWidget* view) {
    QStyle* style = view ? view->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text cleared, the style's own drawing leaves no unsplit copy of the text under the
    // columns.
    opt.text.clear();
    const QWidget* view = opt.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    // Background, selection and focus as the style draws them; the columns on top.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    QRect rect = opt.rect;
    rect.setLeft(rect.left() + TextMargin(view));
    painter->save();
    painter->setFont(opt.font);
    // Selected items take the highlighted-text colour, so the columns stay readable on the
    // selection background.
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    DrawTabbedText(*painter, rect, text, stops_);
    painter->restore();
}

} // namespace mero
