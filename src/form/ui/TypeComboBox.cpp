/*
 * Keeps the tooltip equal to the current text, and widens the popup view to its widest label plus
 * four average characters before it opens. Paints the closed box itself so the current label is
 * shortened in its middle to fit the edit field.
 */
#include "form/ui/TypeComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace mero {

TypeComboBox::TypeComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
}

void TypeComboBox::showPopup() {
    const QFontMetrics fm(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
    view()->setMinimumWidth(widest + fm.averageCharWidth() * 4);
    QComboBox::showPopup();
}

void TypeComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The frame and arrow are drawn first with the full text; only the label is then drawn with
    // the shortened one, 4 pixels inside the field.
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideMiddle, field.width() - 4);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

} // namespace mero
