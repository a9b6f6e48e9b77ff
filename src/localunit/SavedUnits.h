#pragma once

#include "localunit/ArchiveList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mero {

// One unit saved in "Dane": a portal unit's index file or a local unit's file.
struct SavedUnitItem {
    QString id;
    // A unit from disk (".json"), else a portal unit (".mero").
    bool isLocal = false;
    QString archive;
    QString display;
    // Folded text of everything the user may search by.
    QString searchKey;

    QString filePath() const;
};

// The index files, then the local units' files of "Dane", each group by name.
QList<SavedUnitItem> ListSavedUnits(ArchiveNames& archiveNames);

// The header values of an index file ("# Key: value" lines up to the first empty line), in order.
QList<QPair<QString, QString>> ReadIndexFileHeader(const QString& path);
// The header lines of an index file without their "# ", CR LF joined; empty when the file is missing.
QString IndexFileInfoText(const QString& path);

// The items of the archive filter after "(wszystkie archiwa)": once per archive identifier, in
// list order. `ids` gets the identifier of each item.
QStringList ArchiveFilterItems(const QList<SavedUnitItem>& units, ArchiveNames& archiveNames,
                               QStringList& ids);
// Positions of the units shown for an archive (empty: any) and a search text (folded, trimmed).
QList<int> FilterSavedUnits(const QList<SavedUnitItem>& units, const QString& archive, const QString& search);

// The text of an archive in the lists: name, two spaces and the identifier in parentheses,
// or the bare identifier when the name is unknown.
QString ArchiveItemText(const QString& id, const QString& name);

} // namespace mero
