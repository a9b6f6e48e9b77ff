#pragma once

#include <QIcon>
#include <QImage>

#include <future>
#include <vector>

namespace mero {

// The program's icon, drawn in code: a register page with a magnifying glass.
QIcon MakeAppIcon();

// A window hands its icon to the window system in every size the icon has, when it is first
// shown; the largest size, three quarters of those bytes, is left to the installed icon theme.
inline constexpr int kWindowIconLargest = 128;

// The icon's pictures in the sizes of kAppIconSizes up to kWindowIconLargest, smallest first.
std::vector<QImage> DrawAppIconImages();

// The same icon from pictures that another thread draws: the icon can be given to the
// application at once, and its pixmaps are made from the pictures when a window first asks
// for one (waiting for them if they are not ready yet).
QIcon MakeAppIcon(std::shared_future<std::vector<QImage>> images);

} // namespace mero
