#pragma once

#include "model/IndexEntry.h"

#include <QList>
#include <QString>
#include <optional>

namespace mero {

// The field set the form fills for a stored code. Unlike the index writer, which treats every
// unknown code as set D, the form fills no set for a code it does not know.
std::optional<FieldGroup> ShownFieldGroup(const QString& code);

// One age box of a set: its data slot, whether its unit is the entry's second age type, and
// which of the set's unit lists sits beside it.
struct AgeSlot {
    int slot;
    bool secondary;
    int unitList;
};
const QList<AgeSlot>& AgeSlotsOf(FieldGroup group);
// The age slot of a data slot, or nullptr.
const AgeSlot* FindAgeSlot(FieldGroup group, int slot);

// The index file separates its columns by tabs and has no escape for them, so a tab typed or
// pasted into a data text is kept as a space.
QString WithoutTabs(QString text);

// The multi-line comment box works with "\n"; entries keep the CR LF of the program's files.
QString CommentForBox(QString stored);
QString CommentForEntry(QString shown);

// Exactly four characters forming a whole number: a year as the status hint asks for it.
bool IsFourDigitYear(const QString& text);

} // namespace mero
