#pragma once

#include "model/EntryTable.h"
#include "model/modLog.h"

#include <QString>
#include <functional>

namespace mero {

// What the download loop tells the opening about the scan it is working on, so that an error
// can name the file.
struct LoadPicsProgress {
    bool inScan = false; // an error now happens while this scan is handled
    bool anyHandled = false;
    IndexEntry scan; // the scan being handled, or the last one handled
};

// The parts of the main window that the opening of an entry table drives.
struct LoadPicsSteps {
    // The four age-unit lists of the form back to "lat".
    std::function<void()> resetAgeUnits;
    // Load the dictionary language of a unit and show it in the language box.
    std::function<void(const QString& unitKey)> loadDictLanguage;
    // Fill the scan list with the current row selected; selecting it shows the scan of the
    // current entry and binds the form.
    std::function<void()> listPicsSelectCurrent;
    // Enable the type list, year box, "Brak danych", ">" and the viewer's tools panel.
    std::function<void()> enableUnitControls;
    // The download of missing scans over a copy of the table.
    std::function<void(const EntryTable& copy, LoadPicsProgress& progress)> runDownloadLoop;
};

// Takes a newly filled entry table into use in the main window. `downloading` is the main
// window's downloading flag. Errors are shown, nothing is undone.
void LoadPics(IndexState& state, bool localOnly, bool& downloading, const LoadPicsSteps& steps);

// "LoadPics: " + number + CR LF + description + CR LF + "Linia: " + location + CR LF + the scan.
QString LoadPicsErrorText(const MeroError& err, const LoadPicsProgress& progress);

} // namespace mero
