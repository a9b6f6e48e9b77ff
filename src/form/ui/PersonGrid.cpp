/*
 * Builds the other-persons grid of one field set. Column labels and a viewport two rows high sit
 * beside a scroll bar; inside the viewport, an inner panel holds all the rows and moves up by the
 * scroll value. Rows 0 and 1 are placed in layout units through PlaceDesigned. Later rows copy row
 * 0's current geometry and font, so RowHeight, PlaceRow and FollowRowZero all follow row 0 after
 * the form is laid out again. LoadPersonRows decodes an other_names value into the rows, and
 * CollectOtherNames encodes the non-empty rows back. SetScrollRange ties the scroll bar to the
 * inner panel's height after every change in the rows.
 */
#include "form/ui/PersonGrid.h"

#include "form/LayoutUnits.h"
#include "form/ui/DataLineEdit.h"
#include "form/ui/DesignedGeometry.h"
#include "model/IndexEntry.h"

#include <QLabel>
#include <QScrollBar>

namespace mero {

namespace {

// Designed sizes in layout units.
constexpr int kRowHeight = 270;
// Narrow enough for the vertical form: viewport and scroll bar fit in a set frame of 4680.
constexpr int kColumnLeft[3] = {0, 1350, 2700};
// The three columns end at 2700 + 1620 = 4320, exactly the viewport width.
constexpr int kColumnWidth[3] = {1320, 1320, 1620};
constexpr int kViewportWidth = 4320;
// 4320 for the viewport, 15 for the gap and 225 for the scroll bar make 4560, inside the set frame
// of 4680.
constexpr int kScrollWidth = 225;
constexpr int kLabelHeight = 180;

// Each prefix begins a box's object name, e.g. "txtFData" + suffix + "_0" for the given names of
// row 0.
const char* const kColumnPrefix[3] = {"txtF", "txtL", "txtN"};

} // namespace

PersonGrid::PersonGrid(QWidget* setFrame, const QString& suffix, QPoint topLeft)
    : QObject(setFrame), suffix_(suffix) {
    static const QString captions[3] = {QStringLiteral("Imiona"), QStringLiteral("Nazwisko"),
                                        QStringLiteral("Opis (opcjonalnie)")};
    for (int c = 0; c < 3; ++c) {
        auto* label = new QLabel(captions[c], setFrame);
        label->setObjectName(QStringLiteral("lblOData%1_%2").arg(suffix).arg(c));
        // Each label stands kLabelHeight above the viewport's top, over its own column.
        PlaceDesigned(label, QRect(topLeft.x() + kColumnLeft[c], topLeft.y() - kLabelHeight, kColumnWidth[c],
                                   kLabelHeight));
        columnLabels_.append(label);
    }
    viewport_ = new QWidget(setFrame);
    viewport_->setObjectName(QStringLiteral("picCOData") + suffix);
    PlaceDesigned(viewport_, QRect(topLeft.x(), topLeft.y(), kViewportWidth, 2 * kRowHeight));
    inner_ = new QWidget(viewport_);
    inner_->setObjectName(QStringLiteral("picOData") + suffix);
    PlaceDesigned(inner_, QRect(0, 0, kViewportWidth, 2 * kRowHeight));
    scroll_ = new QScrollBar(Qt::Vertical, setFrame);
    scroll_->setObjectName(QStringLiteral("vsbOData") + suffix);
    PlaceDesigned(scroll_,
                  QRect(topLeft.x() + kViewportWidth + 15, topLeft.y(), kScrollWidth, 2 * kRowHeight));
    // The inner panel's top is always minus the scroll value.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) { inner_->move(0, -value); });

    // The two designed rows are made here; ResetPersonRows never removes them.
    for (int r = 0; r < 2; ++r) {
        rows_.append({MakeBox(r, Given), MakeBox(r, Surname), MakeBox(r, Description)});
        PlaceRow(r);
    }
    // Also sets the inner panel's height and the scroll range, which nothing above sets.
    ResetPersonRows();
}

QLineEdit* PersonGrid::Box(int row, Column column) const {
    // Rows out of range give null; the column is not checked.
    if (row < 0 || row >= rows_.size()) return nullptr;
    return rows_[row][column];
}

int PersonGrid::RowHeight() const {
    // Row 0 sets the height of every row, also when the form is enlarged.
    return rows_.isEmpty() ? UnitsToPixels(kRowHeight) : rows_[0][Given]->height();
}

QLineEdit* PersonGrid::MakeBox(int row, Column column) {
    auto* box = new DataLineEdit(inner_);
    // The row and column are fixed when the box is made and sent with each change of its text.
    box->setObjectName(
        QStringLiteral("%1Data%2_%3").arg(QLatin1String(kColumnPrefix[column]), suffix_).arg(row));
    connect(box, &QLineEdit::textChanged, this,
            [this, box, row, column] { Q_EMIT personTextChanged(box, row, int(column)); });
    return box;
}

void PersonGrid::PlaceRow(int row) {
    for (int c = 0; c < 3; ++c) {
        if (row < 2) {
            PlaceDesigned(rows_[row][c],
                          QRect(kColumnLeft[c], row * kRowHeight, kColumnWidth[c], kRowHeight));
            continue;
        }
        // Rows made at run time are placed like row 0 of their column, not recorded, and
        // take its font (the form may be enlarged).
        const QLineEdit* zero = rows_[0][c];
        QLineEdit* box = rows_[row][c];
        // Example: row 0 at y 0 with height 20 puts row 3 at y 60.
        box->setGeometry(zero->x(), zero->y() + row * zero->height(), zero->width(), zero->height());
        box->setFont(zero->font());
    }
}

void PersonGrid::FollowRowZero() {
    // The row shown at the top stays at the top.
    const int oldStep = scroll_->singleStep();
    // Rounds the scroll value to the nearest row: value 30 with step 20 gives (30 + 10) / 20 = 2.
    const int topRow = oldStep > 0 ? (scroll_->value() + oldStep / 2) / oldStep : 0;
    for (int r = 2; r < RowCount(); ++r)
        PlaceRow(r);
    const int h = RowHeight();
    // With only two rows the inner panel keeps the height ResetPersonRows gave it.
    if (RowCount() > 2) inner_->resize(inner_->width(), rows_.last()[Given]->y() + h);
    // The scroll maximum leaves two rows in view: 4 rows of 20 make a panel of 80 and a maximum of
    // 40.
    const int maximum = std::max(0, inner_->height() - 2 * h);
    SetScrollRange(maximum, std::min(topRow * h, maximum));
}

void PersonGrid::SetScrollRange(int maximum, int value) {
    const int h = RowHeight();
    scroll_->setEnabled(true);
    scroll_->setSingleStep(h);
    // One page scrolls the whole inner panel height, which is more than the two visible rows once
    // extra rows exist.
    scroll_->setPageStep(inner_->height());
    scroll_->setMinimum(0);
    scroll_->setMaximum(maximum);
    scroll_->setValue(value);
    // setValue emits nothing when the value is unchanged, so the panel is moved here to keep it
    // matching the bar.
    inner_->move(0, -scroll_->value());
}

void PersonGrid::ResetPersonRows() {
    for (int r = 0; r < 2; ++r)
        for (QLineEdit* box : rows_[r])
            box->clear();
    // Rows past the second are deleted with their boxes; rows 0 and 1 are only cleared above.
    while (rows_.size() > 2) {
        for (QLineEdit* box : rows_.takeLast())
            delete box;
    }
    inner_->resize(inner_->width(), 2 * RowHeight());
    SetScrollRange(0, 0);
}

void PersonGrid::AddPersonRow() {
    const int n = RowCount();
    const int h = RowHeight();
    rows_.append({MakeBox(n, Given), MakeBox(n, Surname), MakeBox(n, Description)});
    PlaceRow(n);
    // The new row follows the previous row and precedes whatever followed it (the comment).
    QWidget* previous = rows_[n - 1][Description];
    for (QLineEdit* box : rows_[n]) {
        QWidget::setTabOrder(previous, box);
        previous = box;
    }
    for (QLineEdit* box : rows_[n])
        box->show();
    const int top = rows_[n][Given]->y();
    inner_->resize(inner_->width(), top + h);
    const int maximum = std::max(0, inner_->height() - 2 * h);
    // The view ends one row above the bottom. With 4 rows of 20 the maximum is 40 and the value
    // 20, so rows 1 and 2 show and the new empty row lies just below.
    SetScrollRange(maximum, std::max(0, maximum - h));
}

void PersonGrid::LoadPersonRows(const QString& otherNames) {
    const QList<OtherPerson> persons = DecodeOtherNames(otherNames);
    for (int k = 0; k < persons.size(); ++k) {
        rows_[k][Given]->setText(persons[k].given);
        rows_[k][Surname]->setText(persons[k].surname);
        rows_[k][Description]->setText(persons[k].description);
        // Filling the last row appends another one, so rows_[k] exists for the next person. Two
        // persons give 3 rows; one person adds none.
        if (k == RowCount() - 1) AddPersonRow();
    }
}

QString PersonGrid::CollectOtherNames() {
    QList<OtherPerson> persons;
    for (const auto& row : rows_) {
        QString texts[3];
        bool any = false;
        for (int c = 0; c < 3; ++c) {
            texts[c] = row[c]->text();
            if (!texts[c].isEmpty()) any = true;
        }
        // Rows with all three boxes empty are skipped wherever they stand, so gaps between persons
        // vanish.
        if (!any) continue;
        for (int c = 0; c < 3; ++c) {
            QString shown = texts[c];
            shown.replace(QLatin1String("<col>"), QLatin1String("< col >"));
            // The box is rewritten only when the text changed, and that write emits
            // personTextChanged.
            if (shown != texts[c]) row[c]->setText(shown);
            texts[c] = shown;
        }
        persons.append({texts[0], texts[1], texts[2]});
    }
    return EncodeOtherNames(persons);
}

} // namespace mero
