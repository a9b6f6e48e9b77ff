// The data form's side of a change of document type: the values typed so far move into the
// boxes of the new set instead of staying behind in the hidden one.
#include "form/FormBinding.h"
#include "form/TypeChange.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "model/Notifier.h"
#include "model/TextTrim.h"

#include <QComboBox>
#include <QLineEdit>

namespace mero {

bool DataForm::CarryToSet(FieldGroup from, FieldGroup to) {
    FieldSet* src = sets_[from];
    FieldSet* dst = sets_[to];
    const int entry = state_.currentEntry;
    struct Move {
        int from;
        int to;
    };
    QList<Move> moves;
    QList<LostValue> lost;
    for (int slot = 0; slot < src->SlotCount(); ++slot) {
        const QString text = src->BoxText(slot);
        const int target = CarriedSlot(from, slot, to);
        const AgeSlot* age = FindAgeSlot(from, slot);
        if (TrimSpaces(text).isEmpty()) {
            // An age the box could not show stays in the entry only while its set does.
            if (age && target < 0 && ages_.IsKeptStored(entry, slot))
                lost.append({FieldName(from, slot), QStringLiteral("zapisana wartość")});
            continue;
        }
        if (target >= 0) {
            moves.append({slot, target});
            continue;
        }
        QString shown = text;
        if (age) {
            const int unit = src->UnitList(age->unitList)->currentIndex();
            if (unit >= 0 && unit < AgeUnits().size()) shown += QLatin1Char(' ') + AgeUnits().at(unit);
        }
        lost.append({FieldName(from, slot), shown});
    }
    if (!lost.isEmpty() &&
        CurrentNotifier().Show(TypeChangeQuestion(lost), QString::fromUtf8(kTypeChangeTitle),
                               Notifier::Icon::Question, Notifier::Buttons::YesNo) != Notifier::Answer::Yes)
        return false;

    const bool lastInSource = lastDataBox_ && src->isAncestorOf(lastDataBox_);
    const bool loading = formLoading_;
    formLoading_ = true;
    const QString persons = src->Persons()->CollectOtherNames();
    ClearFieldSet(to);
    for (const Move& m : moves) {
        dst->SetBoxText(m.to, src->BoxText(m.from));
        const AgeSlot* a = FindAgeSlot(from, m.from);
        const AgeSlot* b = FindAgeSlot(to, m.to);
        if (a && b) dst->UnitList(b->unitList)->setCurrentIndex(src->UnitList(a->unitList)->currentIndex());
    }
    dst->Persons()->LoadPersonRows(persons);
    ClearFieldSet(from);
    // A year of birth waiting for the record's year goes with its box, or with the answer Tak.
    for (const AgeSlot& a : AgeSlotsOf(from))
        if (CarriedSlot(from, a.slot, to) < 0) ages_.DropPending(entry, a.slot);
    formLoading_ = loading;
    if (lastInSource) lastDataBox_ = dst->FirstBox();
    return true;
}

std::optional<FieldGroup> DataForm::SetLeftWithValues() const {
    const FieldSet* shown = VisibleSet();
    for (FieldSet* set : sets_) {
        if (set == shown) continue;
        for (int slot = 0; slot < set->SlotCount(); ++slot)
            if (!TrimSpaces(set->BoxText(slot)).isEmpty()) return set->Group();
        const PersonGrid* persons = set->Persons();
        for (int row = 0; row < persons->RowCount(); ++row)
            for (auto column : {PersonGrid::Given, PersonGrid::Surname, PersonGrid::Description})
                if (!persons->Box(row, column)->text().isEmpty()) return set->Group();
    }
    return std::nullopt;
}

} // namespace mero
