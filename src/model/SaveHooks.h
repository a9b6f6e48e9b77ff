#pragma once

#include <QDateTime>
#include <functional>

namespace mero {

class EntryTable;

// What an index save tells the rest of the program. The main window sets these at start-up;
// each is optional, and an unset hook is skipped.
struct SaveHooks {
    // Units from disk: writes those of them that have a changed entry. Runs first in every
    // SaveIndexData.
    std::function<void(const EntryTable&)> saveChangedLocalUnits;
    // Shows the saving lamp and "Zapisywanie..." (hidden again by the main window's timer).
    std::function<void()> savingStarted;
    // A file was saved at this time: keep it as the last save time and, unless the main window
    // is closing, redraw the status bar.
    std::function<void(const QDateTime&)> noteSaved;
    // Asked when a save failed, for the end of its warning: whoever keeps typed data elsewhere
    // (the journal of typing) secures it and says where it is, or that it is only in memory.
    std::function<QString()> unsavedNote;
};

const SaveHooks& CurrentSaveHooks();
void SetSaveHooks(const SaveHooks& hooks);

} // namespace mero
