#pragma once

#include "model/IndexEntry.h"

#include <QList>
#include <QString>

namespace mero {

// A change of document type on an entry that holds typed values. Every value goes to the box
// of the new set with the same tag (names, ages, the comment; the other persons always go
// along); what has no such box would be lost, and the user is asked first.

// The slot of the new set that takes a slot's value, or -1 (set A's hidden slot has no tag).
int CarriedSlot(FieldGroup from, int slot, FieldGroup to);

// The field as the question names it: "imię zmarłego", "wiek małżonka 2", "komentarz".
QString FieldName(FieldGroup group, int slot);

// A value the new set has no box for: its field's name and the value as shown.
struct LostValue {
    QString field;
    QString value;
};
// "Zmiana rodzaju usunie: imię zmarłego „Adam”, nazwisko zmarłego „Nowak”. Zmienić?"
QString TypeChangeQuestion(const QList<LostValue>& lost);
inline constexpr const char* kTypeChangeTitle = "Rodzaj dokumentu";

} // namespace mero
