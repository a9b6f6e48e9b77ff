#pragma once

#include <QList>
#include <QString>

namespace mero {

// One archive of the portal: its number (as text) and its name.
struct ArchiveRow {
    QString code;
    QString name;
};

// The 80 archives built into the program, in the catalogue's order. Used where neither the
// indexing server nor a saved copy gives the list, and by the catalogue window.
const QList<ArchiveRow>& BuiltInArchives();

// The row of the archive with this number; -1 when the table has none.
int BuiltInArchiveIndex(const QString& code);

} // namespace mero
