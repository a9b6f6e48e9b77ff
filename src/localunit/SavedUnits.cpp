/*
 * Builds the list of units saved in "Dane" for the open dialog, then filters it. ListSavedUnits
 * reads each index file's "# Key: value" header or each local unit file's `unit` object, and folds
 * codes, names and location into one search key per item. ArchiveFilterItems and FilterSavedUnits
 * work on that list: the first gives the archive filter's entries with their identifiers, the
 * second the positions of the items that pass the chosen archive and search text.
 */
#include "localunit/SavedUnits.h"

#include "localunit/LocalUnitFile.h"
#include "localunit/modLocalUnit.h"

#include <QDir>
#include <QFile>

namespace mero {

QString SavedUnitItem::filePath() const {
    return QStringLiteral("Dane/") + id + (isLocal ? QStringLiteral(".json") : QStringLiteral(".mero"));
}

namespace {

// Header lines of an index file: the plain text before its first empty line.
QList<QByteArray> IndexHeaderLines(const QString& path) {
    QList<QByteArray> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return lines;
    // The header is a few short lines; the coded body after it is never needed here.
    const QByteArray head = f.read(64 * 1024);
    for (QByteArray line : head.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // The first empty line ends the header; in a CR LF file that line is "\r", chopped to
        // empty just above.
        if (line.isEmpty()) break;
        lines.append(line);
    }
    return lines;
}

QStringList SortedFiles(const QString& pattern) {
    // Sorted by name as the user sees them in a folder window; the listing order of a Linux
    // file system is no order at all.
    return QDir(QStringLiteral("Dane"))
        .entryList({pattern}, QDir::Files | QDir::CaseSensitive, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QList<QPair<QString, QString>> ReadIndexFileHeader(const QString& path) {
    QList<QPair<QString, QString>> values;
    for (const QByteArray& line : IndexHeaderLines(path)) {
        const qsizetype at = line.indexOf(": ");
        if (at < 0) continue;
        // Example: "# Archive: 12" gives key "Archive" (mid(2, …) drops the leading "# ") and
        // value "12"; a header line without ": " is skipped.
        values.append({QString::fromUtf8(line.mid(2, at - 2)), QString::fromUtf8(line.mid(at + 2))});
    }
    return values;
}

QString IndexFileInfoText(const QString& path) {
    QStringList lines;
    for (const QByteArray& line : IndexHeaderLines(path))
        lines.append(QString::fromUtf8(line.mid(2)));
    return lines.join(QStringLiteral("\r\n"));
}

QString ArchiveItemText(const QString& id, const QString& name) {
    if (name.isEmpty()) return id;
    return name + QStringLiteral("  (") + id + QStringLiteral(")");
}

QList<SavedUnitItem> ListSavedUnits(ArchiveNames& archiveNames) {
    QList<SavedUnitItem> items;
    QStringList files = SortedFiles(QStringLiteral("*.mero"));
    files += SortedFiles(QStringLiteral("*.json"));
    for (const QString& name : files) {
        SavedUnitItem item;
        // Both ".mero" and ".json" are five characters, so this cuts either extension: "abc.json"
        // gives "abc".
        item.id = name.left(name.size() - 5);
        item.isLocal = name.toLower().endsWith(QStringLiteral(".json"));
        QString collection, series, unit, location, documentType;
        if (item.isLocal) {
            const JsonValue u = ReadLocalUnitHeader(item.id);
            auto get = [&u](const char* key) { return JsonValueText(JsonGet(u, QString::fromLatin1(key))); };
            item.archive = get("archive");
            collection = get("collection");
            series = get("series");
            unit = get("unit");
            location = get("location");
            documentType = get("documentType");
            item.display = item.id + QStringLiteral("  (dysk)");
            if (!location.isEmpty()) item.display += QStringLiteral(" - ") + location;
        } else {
            for (const auto& [key, value] : ReadIndexFileHeader(QStringLiteral("Dane/") + name)) {
                if (key == QLatin1String("Archive"))
                    item.archive = value;
                else if (key == QLatin1String("Collection"))
                    collection = value;
                else if (key == QLatin1String("Series"))
                    series = value;
                else if (key == QLatin1String("Unit"))
                    unit = value;
            }
            item.display = item.id;
        }
        // The archive's name joins the search key so units can be found by it, not only by the
        // identifier; index files leave location and document type empty.
        const QString archiveName = item.archive.isEmpty() ? QString() : archiveNames.nameOf(item.archive);
        item.searchKey = FoldForSearch(QStringList{item.id, item.archive, archiveName, collection, series,
                                                   unit, location, DocTypeLabel(documentType)}
                                           .join(QLatin1Char(' ')));
        items.append(item);
    }
    return items;
}

QStringList ArchiveFilterItems(const QList<SavedUnitItem>& units, ArchiveNames& archiveNames,
                               QStringList& ids) {
    QStringList texts;
    ids.clear();
    for (const SavedUnitItem& u : units) {
        // A repeated identifier keeps only its first place, so `ids` and the returned texts stay
        // in step, index for index.
        if (u.archive.isEmpty() || ids.contains(u.archive)) continue;
        ids.append(u.archive);
        texts.append(ArchiveItemText(u.archive, archiveNames.nameOf(u.archive)));
    }
    return texts;
}

QList<int> FilterSavedUnits(const QList<SavedUnitItem>& units, const QString& archive,
                            const QString& search) {
    const QString folded = FoldForSearch(search.trimmed());
    QList<int> shown;
    for (int i = 0; i < units.size(); ++i) {
        if (!archive.isEmpty() && units[i].archive != archive) continue;
        // The folded search must appear somewhere inside the folded key; a blank search, like an
        // empty archive, lets every item through. The result holds positions in `units`.
        if (!folded.isEmpty() && !units[i].searchKey.contains(folded)) continue;
        shown.append(i);
    }
    return shown;
}

} // namespace mero
