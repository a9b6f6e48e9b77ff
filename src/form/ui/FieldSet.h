#pragma once

#include "model/IndexEntry.h"

#include <QFrame>
#include <QList>

class QComboBox;
class QLabel;

namespace mero {

class PersonGrid;

// One field set of the data form (`frmData(i)`): the data boxes by slot with their captions,
// the age-unit lists beside the age boxes, the other-persons grid and the comment box.
class FieldSet : public QFrame {
    Q_OBJECT
public:
    FieldSet(FieldGroup group, QWidget* parent);

    FieldGroup Group() const { return group_; }
    // "A", "B", "C", "D" or "REG": the suffix of the control names.
    static QString Suffix(FieldGroup group);
    QString Suffix() const { return Suffix(group_); }

    int SlotCount() const { return int(boxes_.size()); }
    // The data box of a slot: a one-line box, or the multi-line comment box.
    QWidget* Box(int slot) const { return boxes_.value(slot); }
    QString BoxText(int slot) const;
    void SetBoxText(int slot, const QString& text);
    int CommentSlot() const { return commentSlot_; }

    int UnitListCount() const { return int(unitLists_.size()); }
    QComboBox* UnitList(int i) const { return unitLists_.value(i); }

    PersonGrid* Persons() const { return persons_; }
    // The box that takes the focus when an entry is shown: data box 0, or in set D the
    // given-names box of person row 0.
    QWidget* FirstBox() const;
    // The set's focusable controls in their tab order.
    QList<QWidget*> TabChain() const;

Q_SIGNALS:
    void dataTextChanged(int slot);
    void unitChosen(int list);

private:
    QWidget* AddBox(int slot, const QRect& units);
    QComboBox* AddUnitList(int index, const QRect& units);
    QLabel* AddLabel(const QString& text, const QRect& units);
    void BuildA();
    void BuildB();
    void BuildC();
    void BuildD();
    void BuildREG();
    void AddPersonWithAge();
    void AddComment(int slot, const QRect& labelUnits, const QRect& boxUnits);

    FieldGroup group_;
    QList<QWidget*> boxes_;
    QList<QComboBox*> unitLists_;
    PersonGrid* persons_ = nullptr;
    int commentSlot_ = -1;
    int labelCount_ = 0;
    // Tab order of the data boxes and unit lists before the person rows.
    QList<QWidget*> leading_;
};

} // namespace mero
