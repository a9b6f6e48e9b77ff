#pragma once

#include <functional>

class QLabel;
class QPushButton;

namespace mero {

class Viewer;

// The waiting indicator of a single read: the status bar says "Odczytywanie skanu przez AI
// (model)...", the pointer is the hourglass, and the 35 x 35 picture box `picAiAnim` (made
// inside the viewer the first time) turns in the viewer's centre while the main window waits.
// Below it the button `cmdAiCancel` ("Anuluj"), the one control left enabled, calls `cancel`
// (shown only with one): a read that waits for an answer or between attempts can always be
// given up.
void ShowAiBusy(Viewer& viewer, std::function<void()> cancel = {});
// Ends it when the answer or the last failure has come; the button no longer calls anything.
void HideAiBusy();

// The viewer's picture box and cancel button, made on first use.
QLabel* AiAnimBox(Viewer& viewer);
QPushButton* AiCancelButton(Viewer& viewer);

} // namespace mero
