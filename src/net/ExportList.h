#pragma once

#include "net/modExport.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace mero {

// One index as the export window lists it.
struct ExportListItem {
    QString key;
    int status = kExportNotSent;
    QString lastGoodTime; // time of the last successful record, empty when none
    QString statusText;
};

// The keys of the index files in a folder ("<key>.mero"), in name order.
QStringList ListIndexKeys(const QString& folder = QStringLiteral("Dane"));
// The statuses of these indexes, read anew.
QList<ExportListItem> ExportItems(const QStringList& keys);
// The items whose key holds the search text (trimmed, letter case ignored; all for an empty
// text): a lower status first, then the later success first, then the key in ascending order
// with letter case ignored.
QList<ExportListItem> FilterAndOrder(const QList<ExportListItem>& items, const QString& search);
// key + "  –  " + status text
QString ExportItemCaption(const ExportListItem& item);

// A number with its thousands grouped as the locale writes them ("#,##0").
QString GroupedNumber(qint64 n, const QLocale& locale = QLocale::system());

// The header lines of an index file that carry a value ("Version: 2000019", ...) each ended
// by CR LF: lines up to the first empty one, from their third character on, UTF-8.
QString IndexHeaderText(const QString& path);

// The details box of one index: its header, size and time, the analysis, the status and the
// history of its uploads from the newest, CR LF lines.
QString IndexDetailsText(const QString& key, const IndexAnalysis& analysis, const QString& statusText,
                         const QList<ExportRecord>& records, const QLocale& locale = QLocale::system());

// "skan" for 1; "skany" for 2, 3, 4, 22, 23, 24, 32...; "skanów" otherwise.
QString ScansWord(int n);
// "Wyślij", or why the index cannot be sent.
QString SendButtonCaption(int blocking);

} // namespace mero
