#pragma once

#include "model/IndexEntry.h"

#include <QString>

namespace mero {

// The JSON response schema of a field set, one line without spaces: the set's AI fields (with
// their "_jednostka" and, with region boxes, "_obszar" keys), "rok", "inne_osoby" and
// "niepewne"; for a whole page wrapped in a list "akty".
QString BuildSchema(FieldGroup group, bool wholePage, bool regionBoxes);

} // namespace mero
