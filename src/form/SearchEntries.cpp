/*
 * Searches the open entry table for typed text and gives each hit a place-independent identity.
 * ResolveEntry uses that identity to find the entry again after places in the table have moved.
 */
#include "form/SearchEntries.h"

namespace mero {

namespace {

bool Matches(const IndexEntry& e, const QString& lowered) {
    if (e.other_names.toLower().contains(lowered)) return true;
    for (const QString& slot : e.data)
        if (slot.toLower().contains(lowered)) return true;
    return false;
}

} // namespace

std::optional<QList<SearchHit>> SearchEntries(const EntryTable& table, const QString& text) {
    // The query is lowered once here and each value is lowered in Matches, so the comparison
    // ignores case.
    const QString q = text.toLower();
    if (q.isEmpty() || table.size() <= 1) return std::nullopt;
    QList<SearchHit> hits;
    for (int i = 0; i < table.size(); ++i) {
        const IndexEntry& e = table.at(i);
        // The line and identity are built when the hit is found, so they still describe it after
        // the table changes.
        if (Matches(e, q)) hits.append({i, SearchLine(e), EntryIdentity(e)});
    }
    return hits;
}

QString SearchLine(const IndexEntry& e) {
    return e.arch + QLatin1Char('/') + e.zespol + QLatin1Char('/') + e.seria + QLatin1Char('/') + e.jedn +
           QStringLiteral(" skan ") + QString::number(e.picnum) + QStringLiteral(" (wpis ") +
           QString::number(e.wpisnum) + QLatin1Char(')');
}

QString EntryIdentity(const IndexEntry& e) {
    // Tabs never occur in stored values: the index files separate their columns by them.
    return QStringList{e.arch, e.zespol, e.seria, e.jedn, e.picid, QString::number(e.wpisnum)}.join(
        QLatin1Char('\t'));
}

int ResolveEntry(const EntryTable& table, int index, const QString& identity) {
    // The remembered place is tried first, so the usual case costs one comparison. Otherwise every
    // place is scanned and the first equal identity wins.
    if (table.isValidIndex(index) && EntryIdentity(table.at(index)) == identity) return index;
    for (int i = 0; i < table.size(); ++i)
        if (EntryIdentity(table.at(i)) == identity) return i;
    return -1;
}

} // namespace mero
