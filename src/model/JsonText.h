#pragma once

#include "model/modJson.h"

#include <QString>

namespace mero {

// A value read where text is expected: a string as it is, a number as its shortest decimal text
// with ".", true/false as "True"/"False", anything else as empty text.
QString JsonValueText(const JsonValue& v);

} // namespace mero
