#pragma once

#include <QIcon>

namespace mero {

// The program's icon, drawn in code: a register page with a magnifying glass.
QIcon MakeAppIcon();

} // namespace mero
