#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace mero {

// Indexes the user asked to send while the server could not be reached. They wait in one small
// file of the program's own beside the index files, "Dane/eksport.kolejka", written whole with
// the safe save:
//   # MERO kolejka wysylki
//   <key> TAB <MD5 of the version asked to send> TAB <when queued, yyyy-mm-dd hh:nn:ss>
// UTF-8, CR LF lines, in the order the indexes were queued.
struct QueuedIndex {
    QString key;
    QString md5;
    QDateTime queuedAt; // local time, whole seconds

    bool operator==(const QueuedIndex&) const = default;
};

inline constexpr const char* kExportQueuePath = "Dane/eksport.kolejka";

// The file's bytes for these entries (never empty: the header line is always there).
QByteArray ExportQueueBytes(const QList<QueuedIndex>& entries);

// Reads the bytes of a queue file; false when they are not a queue file as written above (the
// entries are then left empty).
bool ParseExportQueue(const QByteArray& bytes, QList<QueuedIndex>& entries);

// The queue as the file holds it; none when the file is missing. A damaged file reads as an
// empty queue: it is moved to "Kopia/uszkodzone" (so nothing of it is lost) and the log says so.
QList<QueuedIndex> ReadExportQueue(const QString& path = QString::fromLatin1(kExportQueuePath));

// Writes the queue through the safe save; false (logged by the save) when it failed.
bool WriteExportQueue(const QList<QueuedIndex>& entries,
                      const QString& path = QString::fromLatin1(kExportQueuePath));

// Whether a text can be the key of an index in the queue file: not empty, no folder
// separators, no TAB or line breaks, not starting with a dot.
bool IsQueueableKey(const QString& key);

// The pause before the next try after `failures` failed tries in a row: 30 s, 1, 2 and 5
// minutes, then every 10 minutes.
qint64 ExportRetryPauseMs(int failures);

// "czeka na wysłanie (od 12:41)"; the date is added when the index was queued on another day
// than `today`.
QString QueuedStatusText(const QDateTime& queuedAt, const QDate& today = QDate::currentDate());

} // namespace mero
