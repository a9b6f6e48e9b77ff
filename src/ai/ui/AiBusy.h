#pragma once

class QLabel;

namespace mero {

class Viewer;

// The waiting indicator of a single read: the status bar says "Odczytywanie skanu przez AI
// (model)...", the pointer is the hourglass, and the 35 x 35 picture box `picAiAnim` (made
// inside the viewer the first time) turns in the viewer's centre while the main window waits.
void ShowAiBusy(Viewer& viewer);
// Ends it when the answer or the last failure has come.
void HideAiBusy();

// The viewer's picture box, made on first use.
QLabel* AiAnimBox(Viewer& viewer);

} // namespace mero
