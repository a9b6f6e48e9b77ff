/*
 * Helpers the viewer uses with the entry table. They pick the entry to open when the user switches
 * scans and the enabled and checked state of the merge item. They also build the signature and
 * forum-link texts, the rotation key and the thumbnail folder from an entry's fields.
 */
#include "viewer/ScanNavigation.h"

namespace mero {

namespace {

// Two entries share a scan when all six fields match. wpisnum is not compared, so every entry
// written on one scan matches.
bool SameScan(const IndexEntry& a, const IndexEntry& b) {
    return a.arch == b.arch && a.zespol == b.zespol && a.seria == b.seria && a.jedn == b.jedn &&
           a.picid == b.picid && a.picnum == b.picnum;
}

// True when nodata is 1, or when other_names or any data string has non-blank text. Blank
// other_names and an empty or all-blank data list give false.
bool HoldsSomething(const IndexEntry& e) {
    if (e.nodata == 1) return true;
    if (!e.other_names.trimmed().isEmpty()) return true;
    for (const QString& d : e.data)
        if (!d.trimmed().isEmpty()) return true;
    return false;
}

} // namespace

int ScanSwitchTarget(const EntryTable& table, int currentEntry, int target) {
    if (!table.isValidIndex(target) || !table.isValidIndex(currentEntry)) return target;
    const IndexEntry& t = table.at(target);
    // A target whose picnum is not below the current one is opened as it is: current picnum 5,
    // target 7 gives target.
    if (t.picnum >= table.at(currentEntry).picnum) return target;
    // Scanning from the end returns the last qualifying entry in table order. Entries with wpisnum
    // 1 are skipped, and when none holds something the target itself is returned.
    for (int i = table.size() - 1; i >= 0; --i) {
        const IndexEntry& e = table.at(i);
        if (e.wpisnum != 1 && SameScan(e, t) && HoldsSomething(e)) return i;
    }
    return target;
}

MergeItemState MergeItemFor(const EntryTable& table, int entry) {
    if (!table.isValidIndex(entry)) return {};
    const IndexEntry& e = table.at(entry);
    // Counts the entries with wpisnum 1 of the entry's unit, matched on arch, zespol, seria and
    // jedn.
    int scans = 0;
    for (const IndexEntry& o : table)
        if (o.wpisnum == 1 && o.arch == e.arch && o.zespol == e.zespol && o.seria == e.seria &&
            o.jedn == e.jedn)
            ++scans;
    // In a unit of 4 scans with merge 0, picnum 4 gives disabled and unchecked, while picnum 3
    // gives enabled and unchecked. An invalid index gives the default, both false.
    if (e.merge != 0 || e.picnum != scans) return {true, e.merge == 1};
    return {false, false};
}

QString SignatureText(const IndexEntry& e) {
    const QString sep = QStringLiteral(" / ");
    return QStringLiteral("Sygnatura: ") + e.arch + sep + e.zespol + sep + e.seria + sep + e.jedn;
}

QString ScanRotationKey(const IndexEntry& e) {
    // Lower case makes paths that differ only in letter case share one key.
    return ScanAbsPath(e).toLower();
}

QString ForumLinkText(const IndexEntry& e, const QString& u, const QString& portalHost) {
    return QStringLiteral("[url=") + u + QStringLiteral("]Skan ") + QString::number(e.picnum) +
           QStringLiteral(" (sygn. ") + e.arch + QLatin1Char('/') + e.zespol + QLatin1Char('/') + e.seria +
           QLatin1Char('/') + e.jedn + QStringLiteral(")[/url]") + QStringLiteral(" - [url=") +
           QStringLiteral("https://") + portalHost + QStringLiteral("/jednostka/-/jednostka/") +
           e.unit_szwa_id + QStringLiteral("]jednostka w Szukajwarchiwach[/url]");
}

QString ThumbnailFolderOf(const IndexEntry& e, const QString& programFolder) {
    // An empty programFolder leaves a relative path, resolved against the current directory.
    const QString base = programFolder.isEmpty() ? QString() : programFolder + QLatin1Char('/');
    return base + QStringLiteral("Skany/") + e.unit_key + QStringLiteral("/miniatury");
}

} // namespace mero
