/*
 * Builds the texts of the export window from the index files in a folder. ListIndexKeys turns file
 * names into keys, and ExportItems reads each key's status and last success through ExportStatus.
 * FilterAndOrder then narrows and sorts that list for display. IndexDetailsText joins a file's
 * header lines, its size and time, the analysis report, the status and the upload history into one
 * CR LF text, writing byte counts with GroupedNumber.
 */
#include "net/ExportList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace mero {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kIndexSuffix = QStringLiteral(".mero");

} // namespace

QStringList ListIndexKeys(const QString& folder) {
    QStringList keys;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.mero")}, QDir::Files, QDir::Name);
    // chopped(5) drops the five characters of ".mero". The size test leaves out a file named only
    // ".mero", which would give an empty key.
    for (const QString& name : names)
        // The filter ignores letter case; the index path is built with the suffix as written.
        if (name.endsWith(kIndexSuffix) && name.size() > kIndexSuffix.size()) keys.append(name.chopped(5));
    return keys;
}

QList<ExportListItem> ExportItems(const QStringList& keys) {
    QList<ExportListItem> items;
    items.reserve(keys.size());
    for (const QString& key : keys) {
        ExportRecord good;
        ExportListItem item;
        item.key = key;
        item.status = ExportStatus(key, &good);
        item.lastGoodTime = good.time;
        item.statusText = ExportStatusText(item.status, good);
        items.append(item);
    }
    return items;
}

QList<ExportListItem> FilterAndOrder(const QList<ExportListItem>& items, const QString& search) {
    const QString needle = search.trimmed().toLower();
    QList<ExportListItem> out;
    for (const ExportListItem& item : items)
        if (needle.isEmpty() || item.key.contains(needle, Qt::CaseInsensitive)) out.append(item);
    std::stable_sort(out.begin(), out.end(), [](const ExportListItem& a, const ExportListItem& b) {
        if (a.status != b.status) return a.status < b.status;
        // Times compare as text, so an empty time (no success yet) is the smallest and goes last
        // within its status; later times come first only as far as their text order follows time.
        if (a.lastGoodTime != b.lastGoodTime) return a.lastGoodTime > b.lastGoodTime;
        return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QString ExportItemCaption(const ExportListItem& item) {
    return item.key + QStringLiteral("  \u2013  ") + item.statusText;
}

QString GroupedNumber(qint64 n, const QLocale& locale) {
    // Groups of three whatever the locale's own minimum for grouping: "#,##0" groups 1234 too.
    const QString digits = QString::number(n < 0 ? -n : n);
    QString out;
    // Example: 1234567 gives digits "1234567" (size 7). A separator goes before index 1 (six
    // digits left) and index 4 (three left), giving "1,234,567" with a comma; a minus sign is put
    // back in front afterwards.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += locale.groupSeparator();
        out += digits.at(i);
    }
    return n < 0 ? locale.negativeSign() + out : out;
}

QString IndexHeaderText(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty header, and the details text then begins with the size
    // line.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString out;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        if (line.endsWith('\n')) line.chop(1);
        if (line.endsWith('\r')) line.chop(1);
        // The first empty line ends the header, whether lines end in LF or CR LF; lines without a
        // colon are skipped.
        if (line.isEmpty()) break;
        if (line.contains(':')) out += QString::fromUtf8(line.mid(2)) + kCrLf;
    }
    return out;
}

QString IndexDetailsText(const QString& key, const IndexAnalysis& analysis, const QString& statusText,
                         const QList<ExportRecord>& records, const QLocale& locale) {
    const QString path = IndexPath(key);
    const QFileInfo fi(path);
    QString t = IndexHeaderText(path);
    t += QStringLiteral("Plik: ") + GroupedNumber(fi.size(), locale) + QStringLiteral(" B, zapisany ") +
         fi.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + kCrLf + kCrLf;
    t += analysis.report + kCrLf;
    t += QStringLiteral("Stan: ") + statusText + kCrLf;
    if (records.isEmpty()) return t;
    t += kCrLf + QStringLiteral("Historia wysyłek:") + kCrLf;
    // Walks from the last record to the first, so the record last in the list is shown on top.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        const ExportRecord& r = records.at(i);
        t += QStringLiteral("  ") + r.time.left(16) + QStringLiteral("   ") + r.code + QStringLiteral("   ") +
             r.message + kCrLf;
        if (!r.md5.isEmpty())
            t += QStringLiteral("      ") + GroupedNumber(r.size, locale) + QStringLiteral(" B, MD5 ") +
                 r.md5 +
                 (r.confirmed ? QStringLiteral(" - potwierdzona przez serwer")
                              : QStringLiteral(" - serwer nie potwierdził sumy")) +
                 kCrLf;
    }
    return t;
}

QString ScansWord(int n) {
    if (n == 1) return QStringLiteral("skan");
    const int last = n % 10;
    const int lastTwo = n % 100;
    // Example: 22 has last digit 2 and last two digits 22, so "skany"; 12 has last two digits 12,
    // so "skanów". 0, 5 and negative numbers also give "skanów".
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return QStringLiteral("skany");
    return QStringLiteral("skanów");
}

QString SendButtonCaption(int blocking) {
    if (blocking <= 0) return QStringLiteral("Wyślij");
    return QStringLiteral("Nie można wysłać: ") + QString::number(blocking) + QLatin1Char(' ') +
           ScansWord(blocking) + QStringLiteral(" bez wpisów i bez oznaczenia \"brak danych\"");
}

} // namespace mero
