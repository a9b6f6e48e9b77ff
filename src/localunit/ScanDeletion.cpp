/*
 * Carries out the two scan deletions of the menus: each asks the user first, then removes
 * downloaded portal scans through a ScanFolderGuard built on the entry table, and reports a thrown
 * failure with one warning. Entries with a `local_dir` are never handed to the guard. The boolean
 * result tells the caller whether the current scan should be shown again.
 */
#include "localunit/ScanDeletion.h"

#include "localunit/ScanFolderGuard.h"
#include "model/Notifier.h"

namespace mero {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString ConfirmTitle() {
    return QStringLiteral("Potwierdzenie usuwania pliku");
}

void ReportDeleteFailure() {
    Notify(QStringLiteral("Wystąpił błąd podczas usuwania pliku!"), QStringLiteral("Błąd"),
           Notifier::Icon::Warning);
}

} // namespace

bool DeleteOpenScans(const EntryTable& table) {
    const QString question =
        QStringLiteral("Czy chcesz usunąć z dysku wszystkie skany dla otwartych jednostek?") + kCrLf + kCrLf +
        QStringLiteral(
            "Zachowane zostaną sporządzone indeksy, natomiast skany można będzie w każdym momencie "
            "pobrać ponownie z serwera.") +
        kCrLf + kCrLf + QStringLiteral("Skany z Twoich katalogów na dysku nie są usuwane.");
    if (CurrentNotifier().Show(question, ConfirmTitle(), Notifier::Icon::Warning, Notifier::Buttons::YesNo) !=
        Notifier::Answer::Yes)
        return false;
    // Nothing is open while the table holds only its blank entry; a unit of a single scan is
    // open all the same, and its scan goes like any other.
    if (table.isEmpty()) return false;
    try {
        const ScanFolderGuard guard(&table);
        // Only portal entries (empty `local_dir`) whose scan file is still on disk go to the
        // guard; an exception from it ends the loop, so later files stay.
        for (const IndexEntry& e : table)
            if (e.local_dir.isEmpty() && FileExists(ScanRelPath(e))) guard.RemovePortalScan(e);
    } catch (...) {
        ReportDeleteFailure();
    }
    // True even after a failure, since files before the failing one may already be gone.
    return true;
}

bool DeleteOneScan(const IndexState& state) {
    // No current entry means nothing to delete, and the user is not asked.
    if (!state.table.isValidIndex(state.currentEntry)) return false;
    const IndexEntry& e = state.table.at(state.currentEntry);
    if (!e.local_dir.isEmpty()) {
        Notify(QStringLiteral("Ten skan pochodzi z Twojego katalogu na dysku:") + kCrLf + e.local_dir +
                   kCrLf + kCrLf + QStringLiteral("Program nie usuwa takich plików."),
               QStringLiteral("Usuwanie skanu"), Notifier::Icon::Information);
        return false;
    }
    if (CurrentNotifier().Show(QStringLiteral("Czy chcesz usunąć skan ") + e.scan_file + QStringLiteral("?"),
                               ConfirmTitle(), Notifier::Icon::Warning,
                               Notifier::Buttons::YesNo) != Notifier::Answer::Yes)
        return false;
    // A scan already gone gives false: nothing changed, so nothing needs showing again.
    if (!FileExists(ScanRelPath(e))) return false;
    try {
        ScanFolderGuard(&state.table).RemovePortalScan(e);
    } catch (...) {
        ReportDeleteFailure();
    }
    return true;
}

} // namespace mero
