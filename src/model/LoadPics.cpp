/*
 * Takes a filled entry table into use by calling the LoadPicsSteps callbacks in a fixed order, and
 * turns any failure into one message. LoadPics sets a step counter before each action, so a
 * failure that carries no location of its own is reported with the step it happened in.
 * LoadPicsErrorText names the scan from the progress record that the download loop fills in as it
 * works.
 */
#include "model/LoadPics.h"

#include "model/Notifier.h"

namespace mero {

QString LoadPicsErrorText(const MeroError& err, const LoadPicsProgress& progress) {
    const QString crlf = QStringLiteral("\r\n");
    QString where;
    // The scan file is named only while a scan is being handled; after that, only the unit of the
    // last scan is named; before any scan, a bare placeholder is shown.
    if (progress.inScan)
        where =
            QStringLiteral("Skany\\") + progress.scan.unit_key + QLatin1Char('\\') + progress.scan.scan_file;
    else if (progress.anyHandled)
        where = QStringLiteral("Skany\\") + progress.scan.unit_key + QStringLiteral("---");
    else
        where = QStringLiteral("Skany\\---");
    return QStringLiteral("LoadPics: ") + QString::number(err.number) + crlf + err.description + crlf +
           QStringLiteral("Linia: ") + QString::number(err.location) + crlf + where;
}

void LoadPics(IndexState& state, bool localOnly, bool& downloading, const LoadPicsSteps& steps) {
    LoadPicsProgress progress;
    int step = 1;
    try {
        // A table holding one entry with no scan identifier is the reader's blank entry, so there
        // is nothing to open.
        if (state.table.size() == 1 && state.table.at(0).picid.isEmpty()) return;
        step = 2;
        downloading = !localOnly;
        step = 3;
        state.currentEntry = 0;
        step = 4;
        if (steps.resetAgeUnits) steps.resetAgeUnits();
        step = 5;
        const QString unitKey = state.table.at(0).unit_key;
        if (!unitKey.isEmpty() && steps.loadDictLanguage) steps.loadDictLanguage(unitKey);
        step = 6;
        if (steps.listPicsSelectCurrent) steps.listPicsSelectCurrent();
        step = 7;
        if (steps.enableUnitControls) steps.enableUnitControls();
        step = 8;
        if (downloading && steps.runDownloadLoop) {
            // The loop walks a copy taken here, so changes made to state.table while it runs do
            // not reach the rows it visits.
            const EntryTable copy = state.table;
            steps.runDownloadLoop(copy, progress);
        }
    } catch (...) {
        MeroError err = CurrentError();
        // A step that numbers its own failure keeps its number; otherwise the opening's step.
        if (err.location == 0) err.location = step;
        Notify(LoadPicsErrorText(err, progress), QString(), Notifier::Icon::None);
    }
}

} // namespace mero
