#pragma once

#include <functional>

class QWidget;

namespace mero {

// MERO_EXIT_AFTER_SHOW=1: the program ends right after the first paint of its main window,
// without its closing steps, so that its start-up can be timed (bench/startup.sh). `release`
// runs just before the end (the lock of the data folder is given back).
bool ExitAfterShowRequested();
void EndAfterFirstPaint(QWidget& window, std::function<void()> release);

} // namespace mero
