#pragma once

#include <QList>
#include <QString>

namespace mero {

struct IndexEntry;

// One upload attempt of an index, one line of its status file "Dane/<key>.eksport".
struct ExportRecord {
    QString time;     // when the attempt was made, "yyyy-mm-dd hh:nn:ss" (local time)
    QString code;     // first three characters of the answer, "BRAK" or "HTTP" + status
    QString message;  // the answer's message on one line
    qint64 size = 0;  // bytes sent
    QString fileTime; // modification time of the index when the attempt was recorded
    QString md5;      // MD5 of the bytes sent; empty in lines of older versions
    bool confirmed = false;

    bool operator==(const ExportRecord&) const = default;
};

// The export status of an index.
enum ExportStatusNumber {
    kExportNotSent = 0,    // no record
    kExportLastFailed = 1, // the last record is no success
    kExportChanged = 2,    // the last success was of other bytes than the file holds now
    kExportSent = 3,       // the last success was of the file as it is
};

// "Dane/" + key + ".mero" and "Dane/" + key + ".eksport".
QString IndexPath(const QString& key);
QString ExportLogPath(const QString& key);

// The records of an index in file order; none when the status file is missing. Lines with
// fewer than five fields, or whose size is no number, are skipped.
QList<ExportRecord> ReadExportLog(const QString& key);
QList<ExportRecord> ReadExportLogFile(const QString& path);

// Appends one line: the time now, the code, the message cleaned, the size, the index's
// modification time, the MD5 and "1" or "0"; Windows-1250, CR LF. A line cut short by an earlier
// crash is ended first, so it cannot swallow this one. False when the file cannot be written;
// `error` then gets the system's reason.
bool AppendExportLog(const QString& key, const QString& code, const QString& message, qint64 size,
                     const QString& md5, bool confirmed, QString* error = nullptr);

// CR LF, CR, LF and TAB become blanks, then blanks at both ends go.
QString CleanExportField(const QString& text);
// One status line without its CR LF; the time fields as given.
QString ExportLogLine(const ExportRecord& record);
// A status line back (without CR LF); false for a line that cannot be read.
bool ParseExportLine(const QString& line, ExportRecord& record);

// True for the codes of an accepted upload: "200" and "201".
bool IsExportSuccess(const QString& code);

// The status of an index and its last successful record (empty when none).
int ExportStatus(const QString& key, ExportRecord* lastGood = nullptr);
// The same for given records and index file.
int ExportStatusOf(const QList<ExportRecord>& records, const QString& indexPath, ExportRecord* lastGood);
// "nie wysłany", "błąd ostatniej wysyłki", "zmieniony po wysłaniu <time>", "wysłany <time>[, potwierdzony]".
QString ExportStatusText(int number, const ExportRecord& lastGood);

// The modification time of a file as "yyyy-mm-dd hh:nn:ss" (local time); empty when missing.
QString FileTimeText(const QString& path);

// How complete an index is: the report shown in the export window, and the number of scans
// that keep it from being sent (1 for an index without scans).
struct IndexAnalysis {
    QString report;
    int blocking = 0;
    int scans = 0;
    int scansWithEntries = 0;
    int entries = 0;
    int noData = 0;
};
IndexAnalysis AnalyseEntries(const QList<IndexEntry>& entries);
// The index of a key, read with Readfile (a damaged file is told to the user and counts as
// an index without scans).
IndexAnalysis AnalyseIndex(const QString& key);

} // namespace mero
