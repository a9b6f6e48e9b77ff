#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mero {

// The archive filter of the catalogue window over the built-in archive table.

// number + " - " + name of the table's row.
QString ArchiveDisplayText(int row);
// The filter's words: folded (letter case and the nine Polish letters ignored), trimmed, split
// at single blanks, empty words dropped.
QStringList ArchiveFilterWords(const QString& filter);
// The rows, in table order, whose folded display text holds every word of the filter.
QList<int> FilterArchives(const QString& filter);

} // namespace mero
