#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>

class QLineEdit;
class QScrollBar;
class QWidget;
class QLabel;

namespace mero {

// The other-persons grid of one field set: a viewport two rows high, an inner panel holding
// the rows that scrolls inside it, a scroll bar beside it, and the column labels "Imiona",
// "Nazwisko", "Opis (opcjonalnie)" above it. Rows 0 and 1 always exist; further rows are
// added when more persons are loaded. The widgets lie directly on the set's frame.
class PersonGrid : public QObject {
    Q_OBJECT
public:
    enum Column { Given = 0, Surname = 1, Description = 2 };

    // `topLeft` is the viewport's designed position in layout units on the set frame.
    PersonGrid(QWidget* setFrame, const QString& suffix, QPoint topLeft);

    int RowCount() const { return int(rows_.size()); }
    QLineEdit* Box(int row, Column column) const;
    QWidget* Viewport() const { return viewport_; }
    QWidget* Inner() const { return inner_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    // Row height in pixels: that of row 0.
    int RowHeight() const;

    // Back to two empty rows, scrolled to the top.
    void ResetPersonRows();
    // Fills the rows from an `other_names` value; n >= 2 persons end with n + 1 rows, the last
    // one empty, scrolled so that the last person is the lower visible row.
    void LoadPersonRows(const QString& otherNames);
    // The `other_names` value of the rows; "<col>" typed into a box is shown and stored as
    // "< col >", entirely empty rows are skipped wherever they are.
    QString CollectOtherNames();
    // Appends one empty row after the last, in the tab order before the comment box.
    void AddPersonRow();
    // After rows 0 and 1 were moved or resized (the form laid out again): every later row
    // follows row 0 of its column, the inner panel holds them all, the top row stays in view.
    void FollowRowZero();

Q_SIGNALS:
    // The text of a person box changed (by the user or the program).
    void personTextChanged(QLineEdit* box, int row, int column);

private:
    QLineEdit* MakeBox(int row, Column column);
    void PlaceRow(int row);
    void SetScrollRange(int maximum, int value);

    QString suffix_;
    QWidget* viewport_ = nullptr;
    QWidget* inner_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QList<QLabel*> columnLabels_;
    QList<std::array<QLineEdit*, 3>> rows_;
};

} // namespace mero
