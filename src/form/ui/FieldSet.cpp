#include "form/ui/FieldSet.h"

#include "form/FormBinding.h"
#include "form/ui/CommentBox.h"
#include "form/ui/DataLineEdit.h"
#include "form/ui/DesignedGeometry.h"
#include "form/ui/PersonGrid.h"

#include <QComboBox>
#include <QLabel>

namespace mero {

namespace {

// Designed rows, in layout units on the set frame (1/1440 inch; 15 units make a pixel).
constexpr int kCaptionH = 180; // caption above a box
constexpr int kBoxH = 285;
constexpr int kRowLabelX = 60;
constexpr int kRowLabelW = 780;
constexpr int kRowLabelH = 210;
constexpr int kBoxX = 870; // first box right of the row labels
// The person grid below the named fields, its column labels above it.
constexpr int kGridLeft = 1050;
constexpr int kGridTop = 1140;
const QRect kOthersLabel(kRowLabelX, 1170, kGridLeft - kRowLabelX - 15, kRowLabelH);

} // namespace

QString FieldSet::Suffix(FieldGroup group) {
    static const char* const names[kFieldGroups] = {"A", "B", "C", "D", "REG"};
    return QLatin1String(names[group]);
}

FieldSet::FieldSet(FieldGroup group, QWidget* parent) : QFrame(parent), group_(group) {
    setObjectName(QStringLiteral("frmData_%1").arg(int(group)));
    setFrameShape(QFrame::NoFrame);
    for (int i = 0; i < FieldSetSlots(group); ++i)
        boxes_.append(nullptr);
    switch (group) {
    case GroupA:
        BuildA();
        break;
    case GroupB:
        BuildB();
        break;
    case GroupC:
        BuildC();
        break;
    case GroupD:
        BuildD();
        break;
    case GroupREG:
        BuildREG();
        break;
    }
}

QWidget* FieldSet::AddBox(int slot, const QRect& units) {
    auto* box = new DataLineEdit(this);
    box->setObjectName(QStringLiteral("txtData%1_%2").arg(Suffix()).arg(slot));
    PlaceDesigned(box, units);
    boxes_[slot] = box;
    leading_.append(box);
    connect(box, &QLineEdit::textChanged, this, [this, slot] { Q_EMIT dataTextChanged(slot); });
    return box;
}

QComboBox* FieldSet::AddUnitList(int index, const QRect& units) {
    auto* list = new QComboBox(this);
    list->setObjectName(QStringLiteral("cmbData%1_%2").arg(Suffix()).arg(index));
    list->addItems(AgeUnits());
    list->setCurrentIndex(0);
    PlaceDesigned(list, units);
    unitLists_.append(list);
    leading_.append(list);
    connect(list, &QComboBox::activated, this, [this, index] { Q_EMIT unitChosen(index); });
    return list;
}

QLabel* FieldSet::AddLabel(const QString& text, const QRect& units) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("lblData%1_%2").arg(Suffix()).arg(labelCount_++));
    PlaceDesigned(label, units);
    return label;
}

void FieldSet::AddComment(int slot, const QRect& labelUnits, const QRect& boxUnits) {
    AddLabel(QStringLiteral("Komentarz:"), labelUnits);
    auto* box = new CommentBox(this);
    box->setObjectName(QStringLiteral("txtData%1_%2").arg(Suffix()).arg(slot));
    PlaceDesigned(box, boxUnits);
    boxes_[slot] = box;
    commentSlot_ = slot;
    connect(box, &QPlainTextEdit::textChanged, this, [this, slot] { Q_EMIT dataTextChanged(slot); });
}

// Set A: parents in one row, the child's given names under it, persons, comment on the right.
void FieldSet::BuildA() {
    const int rowY = kCaptionH;
    const int xs[4] = {kBoxX, 2550, 4380, 6060};
    const int ws[4] = {1650, 1800, 1650, 1800};
    const QString captions[4] = {QStringLiteral("imię ojca"), QStringLiteral("nazw. ojca"),
                                 QStringLiteral("imię matki"), QStringLiteral("nazw. matki")};
    AddLabel(QStringLiteral("Rodzice:"), QRect(kRowLabelX, rowY + 45, kRowLabelW, kRowLabelH));
    for (int i = 0; i < 4; ++i) {
        AddLabel(captions[i], QRect(xs[i], 0, ws[i], kCaptionH));
        AddBox(i, QRect(xs[i], rowY, ws[i], kBoxH));
    }
    AddLabel(QStringLiteral("Imiona dziecka:"), QRect(kRowLabelX, 645, 1320, kRowLabelH));
    AddBox(4, QRect(1410, 600, 7860 - 1410, kBoxH));
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kGridTop));
    AddLabel(QStringLiteral("Inne osoby:"), kOthersLabel);
    AddComment(5, QRect(8040, 0, 1500, kCaptionH), QRect(8040, kCaptionH, 4035, 1500));
    // Slot 6 has no field of its own; the hidden box carries what a file put there.
    QWidget* hidden = AddBox(6, QRect(8040, 1500, 600, kBoxH));
    leading_.removeAll(hidden);
    hidden->setVisible(false);
    hidden->setProperty("meroHidden", true);
}

// Set B: one row per spouse with the age and its unit and the spouse's parents, each group
// after its caption (so that the narrow vertical form keeps them on lines of their own),
// persons below, comment under the rows.
void FieldSet::BuildB() {
    struct Col {
        int x, w;
    };
    const Col name{kBoxX, 1200}, surname{2100, 1380}, age{3510, 555}, unit{4095, 930},
        fatherCaption{5085, 1500}, fatherName{6615, 1200}, fatherSurname{7845, 1320},
        motherCaption{9225, 540}, motherName{9795, 1140}, motherSurname{10965, 1140};
    AddLabel(QStringLiteral("imię"), QRect(name.x, 0, name.w, kCaptionH));
    AddLabel(QStringLiteral("nazw."), QRect(surname.x, 0, surname.w, kCaptionH));
    // slots per spouse: given, surname, age, father given, father surname, mother given, mother surname
    const int spouse[2][7] = {{0, 1, 2, 3, 13, 4, 5}, {6, 7, 8, 9, 14, 10, 11}};
    const QString rowLabels[2] = {QStringLiteral("Małż. 1:"), QStringLiteral("Małż. 2:")};
    for (int s = 0; s < 2; ++s) {
        const int y = s == 0 ? kCaptionH : 510;
        AddLabel(rowLabels[s], QRect(kRowLabelX, y + 45, kRowLabelW, kRowLabelH));
        AddBox(spouse[s][0], QRect(name.x, y, name.w, kBoxH));
        AddBox(spouse[s][1], QRect(surname.x, y, surname.w, kBoxH));
        AddBox(spouse[s][2], QRect(age.x, y, age.w, kBoxH));
        AddUnitList(s, QRect(unit.x, y, unit.w, kBoxH + 15));
        // The longest caption of the form, a point smaller, so that it fits the caption column of
        // the narrow form.
        QLabel* father = AddLabel(QStringLiteral("ojciec (im., nazw.)"),
                                  QRect(fatherCaption.x, y + 45, fatherCaption.w, kRowLabelH));
        QFont smaller = father->font();
        smaller.setPointSizeF(smaller.pointSizeF() - 1);
        father->setFont(smaller);
        AddBox(spouse[s][3], QRect(fatherName.x, y, fatherName.w, kBoxH));
        AddBox(spouse[s][4], QRect(fatherSurname.x, y, fatherSurname.w, kBoxH));
        AddLabel(QStringLiteral("matka"), QRect(motherCaption.x, y + 45, motherCaption.w, kRowLabelH));
        AddBox(spouse[s][5], QRect(motherName.x, y, motherName.w, kBoxH));
        AddBox(spouse[s][6], QRect(motherSurname.x, y, motherSurname.w, kBoxH));
    }
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kGridTop));
    AddLabel(QStringLiteral("Inne osoby:"), kOthersLabel);
    AddComment(12, QRect(8040, 900, 1500, kCaptionH), QRect(8040, 1080, 4035, 600));
}

// Set C: the deceased with age and spouse, the parents in a second row, persons, comment.
void FieldSet::BuildC() {
    AddLabel(QStringLiteral("Zmarły:"), QRect(kRowLabelX, kCaptionH + 45, kRowLabelW, kRowLabelH));
    const int y1 = kCaptionH, y2 = 660;
    AddLabel(QStringLiteral("imię"), QRect(kBoxX, 0, 1425, kCaptionH));
    AddBox(0, QRect(kBoxX, y1, 1425, kBoxH));
    AddLabel(QStringLiteral("nazwisko"), QRect(2325, 0, 1575, kCaptionH));
    AddBox(1, QRect(2325, y1, 1575, kBoxH));
    AddLabel(QStringLiteral("wiek"), QRect(3930, 0, 1515, kCaptionH));
    AddBox(2, QRect(3930, y1, 555, kBoxH));
    AddUnitList(0, QRect(4515, y1, 930, kBoxH + 15));
    AddLabel(QStringLiteral("i. małż."), QRect(5475, 0, 1425, kCaptionH));
    AddBox(3, QRect(5475, y1, 1425, kBoxH));
    AddLabel(QStringLiteral("n. małż."), QRect(6930, 0, 1500, kCaptionH));
    AddBox(4, QRect(6930, y1, 1500, kBoxH));
    AddLabel(QStringLiteral("imię ojca"), QRect(kBoxX, 480, 1425, kCaptionH));
    AddBox(5, QRect(kBoxX, y2, 1425, kBoxH));
    AddLabel(QStringLiteral("nazw. ojca"), QRect(2325, 480, 1575, kCaptionH));
    AddBox(6, QRect(2325, y2, 1575, kBoxH));
    AddLabel(QStringLiteral("imię matki"), QRect(3930, 480, 1410, kCaptionH));
    AddBox(7, QRect(3930, y2, 1410, kBoxH));
    AddLabel(QStringLiteral("nazwisko matki"), QRect(5370, 480, 1500, kCaptionH));
    AddBox(8, QRect(5370, y2, 1500, kBoxH));
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kGridTop));
    AddLabel(QStringLiteral("Inne osoby:"), kOthersLabel);
    AddComment(9, QRect(8490, 0, 1500, kCaptionH), QRect(8490, kCaptionH, 3585, 1500));
}

// Set D: only the persons and the comment.
void FieldSet::BuildD() {
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kCaptionH));
    AddLabel(QStringLiteral("Inne osoby:"),
             QRect(kRowLabelX, kCaptionH + 30, kGridLeft - kRowLabelX - 15, kRowLabelH));
    AddComment(0, QRect(8040, 0, 1500, kCaptionH), QRect(8040, kCaptionH, 4035, 1500));
}

// Set REG: the person with age, the parents in a second row, persons, comment.
void FieldSet::BuildREG() {
    const int y1 = kCaptionH, y2 = 660;
    AddLabel(QStringLiteral("Osoba:"), QRect(kRowLabelX, y1 + 45, kRowLabelW, kRowLabelH));
    AddLabel(QStringLiteral("imię"), QRect(kBoxX, 0, 1425, kCaptionH));
    AddBox(0, QRect(kBoxX, y1, 1425, kBoxH));
    AddLabel(QStringLiteral("nazwisko"), QRect(2325, 0, 1575, kCaptionH));
    AddBox(1, QRect(2325, y1, 1575, kBoxH));
    AddLabel(QStringLiteral("wiek"), QRect(3930, 0, 1515, kCaptionH));
    AddBox(2, QRect(3930, y1, 555, kBoxH));
    AddUnitList(0, QRect(4515, y1, 930, kBoxH + 15));
    AddLabel(QStringLiteral("Rodzice:"), QRect(kRowLabelX, y2 + 45, kRowLabelW, kRowLabelH));
    AddLabel(QStringLiteral("imię ojca"), QRect(kBoxX, 480, 1425, kCaptionH));
    AddBox(3, QRect(kBoxX, y2, 1425, kBoxH));
    AddLabel(QStringLiteral("nazw. ojca"), QRect(2325, 480, 1575, kCaptionH));
    AddBox(4, QRect(2325, y2, 1575, kBoxH));
    AddLabel(QStringLiteral("imię matki"), QRect(3930, 480, 1410, kCaptionH));
    AddBox(5, QRect(3930, y2, 1410, kBoxH));
    AddLabel(QStringLiteral("nazw. matki"), QRect(5370, 480, 1500, kCaptionH));
    AddBox(6, QRect(5370, y2, 1500, kBoxH));
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kGridTop));
    AddLabel(QStringLiteral("Inne osoby:"), kOthersLabel);
    AddComment(7, QRect(8490, 0, 1500, kCaptionH), QRect(8490, kCaptionH, 3585, 1500));
}

QString FieldSet::BoxText(int slot) const {
    QWidget* box = Box(slot);
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* comment = qobject_cast<QPlainTextEdit*>(box)) return CommentForEntry(comment->toPlainText());
    return QString();
}

void FieldSet::SetBoxText(int slot, const QString& text) {
    QWidget* box = Box(slot);
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
    } else if (auto* comment = qobject_cast<QPlainTextEdit*>(box)) {
        const QString shown = CommentForBox(text);
        if (comment->toPlainText() != shown) comment->setPlainText(shown);
    }
}

QWidget* FieldSet::FirstBox() const {
    if (group_ == GroupD) return persons_->Box(0, PersonGrid::Given);
    return Box(0);
}

QList<QWidget*> FieldSet::TabChain() const {
    QList<QWidget*> chain = leading_;
    for (int r = 0; r < persons_->RowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            chain.append(persons_->Box(r, PersonGrid::Column(c)));
    chain.append(Box(commentSlot_));
    return chain;
}

} // namespace mero
