#pragma once

#include "model/EntryTable.h"
#include "model/LoadPics.h"
#include "net/CatalogueAnswer.h"

#include <QString>
#include <functional>

namespace mero {

struct LoginValues;

// What "Pobierz" downloads: the chosen series and its selected units in list order.
struct DownloadRequest {
    QString arch;
    QString zespol;
    QString seria;
    QList<UnitRow> units;
    bool removeOld = false; // "Usuń wcześniej pobraną jednostkę (jeśli takie istnieją)"
};

// A code from the server becomes part of folder and file names; one holding "..", a colon or
// a control character is refused (so no answer can reach outside the program's folders). Gives
// the message for the user, empty when the codes are fine.
QString UnsafeUnitCodeMessage(const QString& arch, const QString& zespol, const QString& seria,
                              const QString& jedn);

// How the building of the entry table ended.
enum class DownloadResult {
    Built,   // the table holds the chosen units
    Nothing, // no chosen unit gave an entry; the user was told
    Failed,  // "Błąd pobierania skanów" was shown (a current-portal unit without pages or scans)
    Stopped, // the requests were stopped (the window closed); nothing was said
};

// Builds the entry table of the chosen units into `table` (emptied first): each from its index
// file when that holds records, else from the portal's pages (scan rows numbered as they are
// found), and saves the new index files. `strip` shows progress (fraction, text, with
// percentage). A unit whose file name is too long, or is taken by a unit with other codes (codes
// that differ only in characters a file name cannot hold), is refused with a message before any
// of its files is touched. Unless the result is Built, `table` is to be dropped: whatever was
// open stays open.
DownloadResult DownloadUnits(EntryTable& table, const LoginValues& login, const DownloadRequest& request,
                             const std::function<void(double, const QString&, bool)>& strip);

// The download loop: for every entry of the table copy, while `downloading` stays set, a scan
// file that is missing in "Skany/" + unit_key is fetched from its portal and written. `status`
// shows the status bar's progress (fraction, text, busy); `scanSaved` runs after each written
// file (the scan list refreshes). Failures are counted and logged. The last `status` is not
// busy: the summary, or the pause with the number of scans still missing.
struct DownloadLoopUi {
    std::function<void(double fraction, const QString& text, bool busy)> status;
    std::function<void()> scanSaved;
};
void RunDownloadLoop(const EntryTable& copy, const bool& downloading, LoadPicsProgress& progress,
                     const DownloadLoopUi& ui);

// "Gotowe" or "Pobrano skany: " + n, and " - nie pobrano: " + failed + " (szczegóły w mero_http.log)".
QString DownloadSummary(int downloaded, int failed);
// The end of a download that was paused with scans still missing: what came, how many are
// missing, and where to go on.
QString PausedDownloadSummary(int downloaded, int missing, int failed);
// The scan files of the portal entries of the table that are not on the disk, each counted once.
int MissingScans(const EntryTable& table);

} // namespace mero
