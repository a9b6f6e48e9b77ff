#pragma once

#include <QIcon>

#include <functional>

namespace mero {

// An icon that stands for the one `build` makes until the first question about its pictures;
// from then on every question goes to the built icon, so nothing differs from an icon built
// at once. For icons whose making costs time the first paint of a window does not have.
QIcon MakeDeferredIcon(std::function<QIcon()> build);

} // namespace mero
