#pragma once

#include <QImage>

namespace mero {

// The program's icon at one size, drawn in code: a register page with a magnifying glass. The
// windows carry it, and the installed icon theme files are made from it.
QImage DrawAppIcon(int size);

// The sizes the icon is made at, smallest first.
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

} // namespace mero
