#pragma once

#include <QList>
#include <QStyledItemDelegate>

class QFont;
class QPainter;
class QRect;

namespace mero {

// Dialog units of the list's tab stops in pixels for a font: a quarter of the font's average
// letter width per unit, as dialog layouts count them.
int DialogUnitsToPixels(const QFont& font, int units);

// Draws a text whose TAB characters move on to the next stop (pixels from rect's left), each
// piece clipped before the next stop.
void DrawTabbedText(QPainter& painter, const QRect& rect, const QString& text, const QList<int>& stops);

// Shows the lines of a list as columns: each TAB of an item's text jumps to the next stop.
class TabStopDelegate : public QStyledItemDelegate {
public:
    explicit TabStopDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    void setStops(const QList<int>& stops) { stops_ = stops; }
    const QList<int>& stops() const { return stops_; }
    // Where the text of an item begins inside the view's frame.
    static int TextMargin(const QWidget* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QList<int> stops_;
};

} // namespace mero
