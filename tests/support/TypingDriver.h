#pragma once

#include "DialogDriver.h"

#include <QString>

class QComboBox;
class QWidget;

namespace mero::test {

// Clicks into a box and types, as the user does.
void TypeInto(QWidget* box, const QString& text);
// Chooses a list position with the keyboard from the list itself.
void ChooseInList(QComboBox* list, int position);

} // namespace mero::test
