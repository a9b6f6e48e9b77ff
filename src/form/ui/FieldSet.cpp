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
// Each box follows its caption on the same row (the caption 45 lower, centred on the box), so
// that the narrow vertical form keeps every caption beside its box. Rows are 330 apart.
constexpr int kInline = 45;
constexpr int kRowStep = 330;
// The comment box with its caption before it, right of the person grid.
constexpr int kGridRight = 5610;
constexpr int kCommentLabelW = 960;
constexpr int kSetWidth = 12135;
constexpr int kSetHeight = 1680;

QRect Caption(int x, int boxTop, int w) {
    return QRect(x, boxTop + kInline, w, kRowLabelH);
}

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

// Set A: the parents in two rows, the child's given names under them, persons; the comment
// on the right of the lower rows.
void FieldSet::BuildA() {
    AddLabel(QStringLiteral("Rodzice:"), Caption(kRowLabelX, 0, kRowLabelW));
    AddLabel(QStringLiteral("imię ojca"), Caption(kBoxX, 0, 780));
    AddBox(0, QRect(1800, 0, 1320, kBoxH));
    AddLabel(QStringLiteral("nazw. ojca"), Caption(3180, 0, 900));
    AddBox(1, QRect(4230, 0, 1380, kBoxH));
    AddLabel(QStringLiteral("imię matki"), Caption(kBoxX, kRowStep, 900));
    AddBox(2, QRect(1800, kRowStep, 1320, kBoxH));
    AddLabel(QStringLiteral("nazw. matki"), Caption(3180, kRowStep, 1020));
    AddBox(3, QRect(4230, kRowStep, 1380, kBoxH));
    const int child = 2 * kRowStep;
    AddLabel(QStringLiteral("Imiona dziecka:"), Caption(kRowLabelX, child, 1320));
    AddBox(4, QRect(1410, child, kGridRight - 1410, kBoxH));
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kGridTop));
    AddLabel(QStringLiteral("Inne osoby:"), kOthersLabel);
    AddComment(5, Caption(5700, child, kCommentLabelW),
               QRect(6690, child, kSetWidth - 6690, kSetHeight - child));
    // Slot 6 has no field of its own; the hidden box carries what a file put there.
    QWidget* hidden = AddBox(6, QRect(6690, 0, 600, kBoxH));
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
    AddComment(12, Caption(5700, 1080, kCommentLabelW), QRect(6690, 1080, kSetWidth - 6690, 600));
}

// Set C: the deceased with age, the spouse, the parents in a third row, persons; the comment
// on the right of the first rows.
void FieldSet::BuildC() {
    AddLabel(QStringLiteral("Zmarły:"), Caption(kRowLabelX, 0, kRowLabelW));
    AddPersonWithAge();
    AddComment(9, Caption(7095, 0, kCommentLabelW), QRect(8085, 0, kSetWidth - 8085, 615));
    AddLabel(QStringLiteral("i. małż."), Caption(kBoxX, kRowStep, 600));
    AddBox(3, QRect(1500, kRowStep, 1500, kBoxH));
    AddLabel(QStringLiteral("n. małż."), Caption(3060, kRowStep, 690));
    AddBox(4, QRect(3780, kRowStep, 1500, kBoxH));
    const int parents = 2 * kRowStep;
    AddLabel(QStringLiteral("imię ojca"), Caption(kBoxX, parents, 780));
    AddBox(5, QRect(1680, parents, 1200, kBoxH));
    AddLabel(QStringLiteral("nazw. ojca"), Caption(2940, parents, 900));
    AddBox(6, QRect(3870, parents, 1260, kBoxH));
    AddLabel(QStringLiteral("imię matki"), Caption(5190, parents, 900));
    AddBox(7, QRect(6120, parents, 1200, kBoxH));
    AddLabel(QStringLiteral("nazwisko matki"), Caption(7380, parents, 1290));
    AddBox(8, QRect(8700, parents, 1500, kBoxH));
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kGridTop));
    AddLabel(QStringLiteral("Inne osoby:"), kOthersLabel);
}

// The first row of sets C and REG after its row label: given names, surname, age and unit.
void FieldSet::AddPersonWithAge() {
    AddLabel(QStringLiteral("imię"), Caption(kBoxX, 0, 420));
    AddBox(0, QRect(1320, 0, 1380, kBoxH));
    AddLabel(QStringLiteral("nazwisko"), Caption(2760, 0, 780));
    AddBox(1, QRect(3570, 0, 1440, kBoxH));
    AddLabel(QStringLiteral("wiek"), Caption(5070, 0, 420));
    AddBox(2, QRect(5520, 0, 555, kBoxH));
    AddUnitList(0, QRect(6105, 0, 930, kBoxH + 15));
}

// Set D: only the persons and the comment.
void FieldSet::BuildD() {
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kCaptionH));
    AddLabel(QStringLiteral("Inne osoby:"),
             QRect(kRowLabelX, kCaptionH + 30, kGridLeft - kRowLabelX - 15, kRowLabelH));
    AddComment(0, Caption(5700, kCaptionH, kCommentLabelW),
               QRect(6690, kCaptionH, kSetWidth - 6690, kSetHeight - kCaptionH));
}

// Set REG: the person with age, the parents in two rows, persons; the comment on the right.
void FieldSet::BuildREG() {
    AddLabel(QStringLiteral("Osoba:"), Caption(kRowLabelX, 0, kRowLabelW));
    AddPersonWithAge();
    AddComment(7, Caption(7095, 0, kCommentLabelW), QRect(8085, 0, kSetWidth - 8085, 945));
    AddLabel(QStringLiteral("Rodzice:"), Caption(kRowLabelX, kRowStep, kRowLabelW));
    AddLabel(QStringLiteral("imię ojca"), Caption(kBoxX, kRowStep, 780));
    AddBox(3, QRect(1800, kRowStep, 1200, kBoxH));
    AddLabel(QStringLiteral("nazw. ojca"), Caption(3060, kRowStep, 900));
    AddBox(4, QRect(4110, kRowStep, 1350, kBoxH));
    const int mother = 2 * kRowStep;
    AddLabel(QStringLiteral("imię matki"), Caption(kBoxX, mother, 900));
    AddBox(5, QRect(1800, mother, 1200, kBoxH));
    AddLabel(QStringLiteral("nazw. matki"), Caption(3060, mother, 1020));
    AddBox(6, QRect(4110, mother, 1350, kBoxH));
    persons_ = new PersonGrid(this, Suffix(), QPoint(kGridLeft, kGridTop));
    AddLabel(QStringLiteral("Inne osoby:"), kOthersLabel);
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
