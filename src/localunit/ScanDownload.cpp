#include "localunit/ScanDownload.h"

#include "localunit/ScanFolderGuard.h"
#include "model/IndexFile.h"
#include "model/Notifier.h"
#include "model/SafeFileName.h"
#include "model/UnitKeyClaims.h"
#include "model/modLog.h"
#include "net/Login.h"
#include "net/PortalPages.h"
#include "net/WinInetModule.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace mero {

namespace {

struct ScanRow {
    int unit = 0; // index into the request's units
    QString picid;
    int picnum = 0;
};

const QString kTitle = QStringLiteral("Pobieranie skanów");

bool SafeCode(const QString& code) {
    if (code.contains(QStringLiteral("..")) || code.contains(QLatin1Char(':'))) return false;
    for (QChar c : code)
        if (c.unicode() < 32 || c.unicode() == 127) return false;
    return true;
}

// A file or folder name read from an index file, used to build a path under "Skany".
bool SafeName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && SafeCode(name);
}

void RemoveOldUnit(const QString& key) {
    const QString index = QStringLiteral("Dane/") + key + QStringLiteral(".mero");
    if (!FileExists(index)) return;
    // The scans go under the guard of every other deletion, judged while the index still
    // names them: never through a link, never the user's own scans kept in that folder.
    try {
        ScanFolderGuard().RemoveUnitScans(key);
    } catch (...) {
        Notify(QStringLiteral("Nie usunięto skanów jednostki ") + key + QStringLiteral(":\r\n") +
                   CurrentError().description,
               kTitle, Notifier::Icon::Warning);
    }
    QFile::remove(index);
}

QString Page(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

} // namespace

QString UnsafeUnitCodeMessage(const QString& arch, const QString& zespol, const QString& seria,
                              const QString& jedn) {
    for (const QString* code : {&arch, &zespol, &seria, &jedn})
        if (!SafeCode(*code))
            return QStringLiteral("Serwer podał sygnaturę, która nie może być nazwą pliku: ") + arch + " / " +
                   zespol + " / " + seria + " / " + jedn +
                   QStringLiteral(". Ta jednostka nie zostanie pobrana.");
    return {};
}

DownloadResult DownloadUnits(EntryTable& table, const LoginValues& login, const DownloadRequest& req,
                             const std::function<void(double, const QString&, bool)>& strip) {
    table.reset();
    QList<ScanRow> rows;
    int runningCurrent = 0;
    bool told = false; // a message was shown for this step
    auto refuse = [&](const QString& why) {
        LogWrite(why);
        Notify(why, kTitle, Notifier::Icon::Warning);
        told = true;
    };
    UnitKeyClaims claims;
    for (int u = 0; u < req.units.size(); ++u) {
        if (RequestsStopped()) return DownloadResult::Stopped;
        const UnitRow& unit = req.units.at(u);
        if (const QString why = UnsafeUnitCodeMessage(req.arch, req.zespol, req.seria, unit.code);
            !why.isEmpty()) {
            refuse(why);
            continue;
        }
        const QString codes = UnitCodesText(req.arch, req.zespol, req.seria, unit.code);
        const QString key = MakeUnitKey(req.arch, req.zespol, req.seria, unit.code);
        // Checked before anything is fetched: the unit could never be saved.
        if (!UnitKeyFitsFileName(key)) {
            refuse(QStringLiteral("Sygnatura jednostki ") + codes +
                   QStringLiteral(" jest za długa na nazwę pliku. Ta jednostka nie zostanie pobrana."));
            continue;
        }
        // Codes that differ only in characters a file name cannot hold ("a/b", "a-b") give one key:
        // the second unit would share the first one's index file and scan folder.
        const QString path = QStringLiteral("Dane/") + key + QStringLiteral(".mero");
        IndexReadResult read = ReadIndexFile(path);
        const bool hasRecords = !(read.entries.size() == 1 && read.entries.first().picid.isEmpty());
        QString holder = OtherUnitCodes(read.entries, codes);
        if (holder.isEmpty()) holder = claims.Claim(key, codes);
        if (!holder.isEmpty()) {
            refuse(UnitKeyTakenMessage(codes, key, holder));
            continue;
        }
        table.setUnitOwn(key, {unit.year, unit.datatype});
        if (req.removeOld) {
            RemoveOldUnit(key);
        } else {
            for (const QString& w : std::as_const(read.warnings))
                Notify(w, QString(), Notifier::Icon::Warning);
            if (!read.error.isEmpty()) Notify(read.error, QString(), Notifier::Icon::Critical);
            if (hasRecords) {
                // Opened from its index file: no portal request for this unit.
                table.appendAll(std::move(read.entries));
                continue;
            }
        }
        QDir().mkpath(QStringLiteral("Skany/") + key);
        strip(0, QStringLiteral("Łączenie z serwerem.. (jednostka ") + unit.code + QLatin1Char(')'), false);
        const QString reading =
            QStringLiteral("Pobieranie indeksu dla jednostki ") + unit.code + QStringLiteral(".. ");
        const QString noScans =
            QStringLiteral("W jednostce ") + unit.code + QStringLiteral(" - brak skanów!");
        if (!unit.portalId.isEmpty()) {
            const QString first = Page(GetPortalPage(CurrentPortalUnitPath(unit.portalId, 1)));
            if (RequestsStopped()) return DownloadResult::Stopped;
            const int pages = PortalPageCount(first, login.regexPagesNum);
            if (pages <= 0) {
                Notify(QStringLiteral("Błąd pobierania skanów"), kTitle, Notifier::Icon::Critical);
                return DownloadResult::Failed;
            }
            for (int p = 1; p <= pages; ++p) {
                const QString page =
                    p == 1 ? first : Page(GetPortalPage(CurrentPortalUnitPath(unit.portalId, p)));
                if (RequestsStopped()) return DownloadResult::Stopped;
                const QStringList found = GetNewImgList(page, login.regexPictures);
                if (found.isEmpty()) {
                    strip(0, noScans, false);
                    Notify(QStringLiteral("Błąd pobierania skanów"), kTitle, Notifier::Icon::Critical);
                    return DownloadResult::Failed;
                }
                for (const QString& picid : found)
                    rows.append({u, picid, ++runningCurrent});
                strip(double(p) / pages, reading, true);
            }
        } else {
            IndexEntry unitCodes;
            unitCodes.arch = req.arch;
            unitCodes.zespol = req.zespol;
            unitCodes.seria = req.seria;
            unitCodes.jedn = unit.code;
            int running = 0;
            // The page number comes from the page itself; it must grow, or a pager that names
            // the page it is on would be read for ever.
            for (int page = 1;;) {
                const QString html = PostOldPortalPage(OldPortalListPath(unitCodes, page));
                if (RequestsStopped()) return DownloadResult::Stopped;
                const QStringList ids = GetImgList(html, login.regexIDs);
                if (ids.isEmpty()) {
                    strip(0, noScans, false);
                    break;
                }
                for (const QString& id : ids)
                    rows.append({u, id, ++running});
                strip(std::min(1.0, double(page) / GetImgsTotal(html)), reading, true);
                const int next = PortalNumber(OldPortalNextPage(html));
                if (next <= page) break;
                page = next;
            }
        }
    }
    strip(1, QStringLiteral("Pobrano informacje o jednostkach"), false);
    if (rows.isEmpty()) {
        if (!table.isEmpty()) return DownloadResult::Built;
        // Nothing to open: what is open stays, and the user learns why nothing changed.
        if (!told)
            Notify(QStringLiteral(
                       "Nie pobrano żadnej z wybranych jednostek: w Szukajwarchiwach nie ma ich skanów "
                       "albo nie udało się odczytać ich stron (szczegóły w ") +
                       QString::fromLatin1(kLogFileName) + QStringLiteral(")."),
                   kTitle, Notifier::Icon::Warning);
        return DownloadResult::Nothing;
    }
    const bool wasEmpty = table.isEmpty();
    const int firstNew = wasEmpty ? 0 : table.size(); // the blank entry of an empty table is overwritten
    const QString now = LastModNow();
    for (int i = 0; i < rows.size(); ++i) {
        const ScanRow& r = rows.at(i);
        const UnitRow& unit = req.units.at(r.unit);
        IndexEntry e;
        e.arch = req.arch;
        e.zespol = req.zespol;
        e.seria = req.seria;
        e.jedn = unit.code;
        e.unit_szwa_id = unit.portalId;
        e.picid = r.picid;
        e.picnum = qint16(r.picnum);
        e.user_id = login.user;
        e.changed = true;
        e.lastmod = now;
        e.scan_file = PortalScanFileName(r.picnum);
        e.unit_key = MakeUnitKey(e.arch, e.zespol, e.seria, e.jedn);
        e.merge = 0;
        e.wpisnum = 1;
        e.age_prim_type = -1;
        e.age_sec_type = -1;
        if (i == 0 && wasEmpty) {
            e.year = unit.year;
            e.datatype = unit.datatype;
        }
        table.append(e);
    }
    // Once on disk the new entries are like entries read from it: nobody has typed into them, so
    // leaving one untouched does not store it again and the AI may read its scan.
    if (SaveIndexData(table, QStringLiteral("Dane")))
        for (int i = firstNew; i < table.size(); ++i)
            table[i].changed = false;
    return DownloadResult::Built;
}

QString DownloadSummary(int downloaded, int failed) {
    QString text = downloaded == 0 ? QStringLiteral("Gotowe")
                                   : QStringLiteral("Pobrano skany: ") + QString::number(downloaded);
    if (failed > 0)
        text += QStringLiteral(" - nie pobrano: ") + QString::number(failed) +
                QStringLiteral(" (szczegóły w ") + QString::fromLatin1(kLogFileName) + QLatin1Char(')');
    return text;
}

QString PausedDownloadSummary(int downloaded, int missing, int failed) {
    QString text = QStringLiteral("Pobieranie wstrzymane - pobrano skany: ") + QString::number(downloaded) +
                   QStringLiteral(", brakuje skanów: ") + QString::number(missing) +
                   QStringLiteral(" (Skany - Wznów pobierane)");
    if (failed > 0)
        text += QStringLiteral(" - nie pobrano: ") + QString::number(failed) +
                QStringLiteral(" (szczegóły w ") + QString::fromLatin1(kLogFileName) + QLatin1Char(')');
    return text;
}

int MissingScans(const EntryTable& copy) {
    QSet<QString> missing;
    for (const IndexEntry& e : copy) {
        if (!e.local_dir.isEmpty() || !SafeName(e.unit_key) || !SafeName(e.scan_file)) continue;
        const QString rel = QStringLiteral("Skany/") + e.unit_key + QLatin1Char('/') + e.scan_file;
        if (!missing.contains(rel) && !FileExists(rel)) missing.insert(rel);
    }
    return int(missing.size());
}

void RunDownloadLoop(const EntryTable& copy, const bool& downloading, LoadPicsProgress& progress,
                     const DownloadLoopUi& ui) {
    int downloaded = 0, failed = 0;
    const int last = copy.size() - 1;
    for (int i = 0; i < copy.size() && downloading; ++i) {
        const IndexEntry& e = copy.at(i);
        if (!e.local_dir.isEmpty()) continue;
        progress.scan = e;
        progress.anyHandled = true;
        progress.inScan = true;
        const QString rel = QStringLiteral("Skany/") + e.unit_key + QLatin1Char('/') + e.scan_file;
        if (!SafeName(e.unit_key) || !SafeName(e.scan_file)) {
            // A name from a damaged or foreign index file must not lead outside "Skany".
            ++failed;
            LogWrite(QStringLiteral("Nie zapisano skanu ") + rel);
            continue;
        }
        if (FileExists(rel)) continue;
        if (ui.status)
            ui.status(last > 0 ? double(i) / last : 0, QStringLiteral("Pobieranie obrazów.. "), true);
        const QByteArray bytes = e.unit_szwa_id.isEmpty() ? DownloadOldPortalImage(PortalImagePath(e))
                                                          : DownloadPortalImage(PortalImagePath(e));
        bool saved = false;
        if (LastRequestResult()) {
            // Written beside and renamed, so that an interrupted write never leaves a scan that
            // the next resume would take for complete.
            QDir().mkpath(QStringLiteral("Skany/") + e.unit_key);
            QFile f(rel + QStringLiteral(".part"));
            if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush()) {
                f.close();
                QFile::remove(rel);
                saved = QFile::rename(f.fileName(), rel);
            }
            if (!saved) QFile::remove(f.fileName());
        }
        if (saved) {
            ++downloaded;
            if (ui.scanSaved) ui.scanSaved();
        } else {
            ++failed;
            LogWrite(QStringLiteral("Nie zapisano skanu ") + rel);
        }
        progress.inScan = false;
    }
    progress.inScan = false;
    if (!ui.status) return;
    // A paused download must not read as a finished one: it says so, and how many scans are
    // still missing.
    const int missing = downloading ? 0 : MissingScans(copy);
    ui.status(1,
              missing > 0 ? PausedDownloadSummary(downloaded, missing, failed)
                          : DownloadSummary(downloaded, failed),
              false);
}

} // namespace mero
