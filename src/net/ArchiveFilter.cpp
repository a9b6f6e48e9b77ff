/*
 * Filters the built-in archive table: the filter is folded and split into words, and a row is kept
 * when its folded display text contains every word.
 */
#include "net/ArchiveFilter.h"

#include "model/ArchiveTable.h"
#include "model/SearchFold.h"

namespace mero {

QString ArchiveDisplayText(int row) {
    const ArchiveRow& a = BuiltInArchives().at(row);
    return a.code + QStringLiteral(" - ") + a.name;
}

QStringList ArchiveFilterWords(const QString& filter) {
    QStringList words = FoldForSearch(filter).trimmed().split(QLatin1Char(' '));
    words.removeAll(QString());
    return words;
}

QList<int> FilterArchives(const QString& filter) {
    const QStringList words = ArchiveFilterWords(filter);
    QList<int> rows;
    for (int r = 0; r < BuiltInArchives().size(); ++r) {
        const QString text = FoldForSearch(ArchiveDisplayText(r));
        bool all = true;
        for (const QString& w : words)
            all = all && text.contains(w);
        if (all) rows.append(r);
    }
    return rows;
}

} // namespace mero
