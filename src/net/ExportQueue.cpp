/*
 * Turns the queue of indexes waiting for upload into file bytes and back, and reads and writes
 * that file. ParseExportQueue accepts only the exact layout ExportQueueBytes writes.
 * ReadExportQueue moves a file it rejects into the damaged folder, and WriteExportQueue writes
 * through SafeSaveBytes. The retry pauses and the status text are helpers for the runner.
 */
#include "net/ExportQueue.h"

#include "model/modLog.h"
#include "model/modSafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace mero {

namespace {

const QByteArray kHeader = "# MERO kolejka wysylki";
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Accepts only 32 lowercase hexadecimal digits; an MD5 in capitals makes the whole file read as
// damaged.
bool IsMd5(const QString& s) {
    if (s.size() != 32) return false;
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

} // namespace

bool IsQueueableKey(const QString& key) {
    if (key.isEmpty() || key.startsWith(QLatin1Char('.'))) return false;
    // The test below 0x20 covers TAB, CR and LF, so a key can never break the field or line layout
    // of the file.
    for (const QChar c : key)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return false;
    return true;
}

QByteArray ExportQueueBytes(const QList<QueuedIndex>& entries) {
    QByteArray out = kHeader + "\r\n";
    for (const QueuedIndex& e : entries)
        out += e.key.toUtf8() + '\t' + e.md5.toLatin1() + '\t' + e.queuedAt.toString(kTimeFormat).toLatin1() +
               "\r\n";
    return out;
}

bool ParseExportQueue(const QByteArray& bytes, QList<QueuedIndex>& entries) {
    entries.clear();
    // Every file the program writes ends its last line; one cut short was not written by it.
    if (!bytes.startsWith(kHeader + "\r\n") || !bytes.endsWith("\r\n")) return false;
    // Example: a queue with no entries is the header and CR LF alone. The slice is then empty, the
    // split gives one empty piece, and the loop ends at once with true.
    const QList<QByteArray> lines = bytes.sliced(kHeader.size() + 2).split('\n');
    QList<QueuedIndex> read;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i == lines.size() - 1) {
            if (!line.isEmpty()) return false;
            break;
        }
        // Every piece but the last must end in CR, so a bare LF anywhere rejects the file.
        if (!line.endsWith('\r')) return false;
        line.chop(1);
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3) return false;
        QueuedIndex e;
        // A fresh decoder for each key, so hasError reports invalid UTF-8 in this key only.
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        e.key = decoder(fields.at(0));
        if (decoder.hasError() || !IsQueueableKey(e.key)) return false;
        e.md5 = QString::fromLatin1(fields.at(1));
        if (!IsMd5(e.md5)) return false;
        e.queuedAt = QDateTime::fromString(QString::fromLatin1(fields.at(2)), kTimeFormat);
        if (!e.queuedAt.isValid()) return false;
        // A key written twice keeps its later line, in the place of the earlier one.
        bool replaced = false;
        for (QueuedIndex& old : read)
            if (old.key == e.key) {
                old = e;
                replaced = true;
            }
        if (!replaced) read.append(e);
    }
    // Entries are handed out only when every line has passed; any bad line leaves them empty.
    entries = read;
    return true;
}

QList<QueuedIndex> ReadExportQueue(const QString& path) {
    QFile f(path);
    if (!f.exists()) return {};
    QByteArray bytes;
    bool readOk = f.open(QIODevice::ReadOnly);
    if (readOk) {
        bytes = f.readAll();
        readOk = f.error() == QFileDevice::NoError;
        f.close();
    }
    if (!readOk) {
        // A file that cannot be read now may be readable later: it stays where it is.
        LogWrite(QStringLiteral("Kolejka wysylki: nie mozna odczytac pliku ") + path +
                 QStringLiteral(" - kolejka pusta"));
        return {};
    }
    QList<QueuedIndex> entries;
    if (ParseExportQueue(bytes, entries)) return entries;

    const DataFileName n = SplitDataFileName(path);
    EnsureFolder(QString::fromLatin1(kBackupFolder));
    EnsureFolder(QString::fromLatin1(kDamagedFolder));
    const QString damaged =
        QString::fromLatin1(kDamagedFolder) + QLatin1Char('/') + n.base + QLatin1Char('_') +
        CurrentSaveIo().Now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('.') + n.ext;
    // QFile::rename does not overwrite, so a file of the same name from the same second is removed
    // first. The name is the base, an underscore, the current time and the extension.
    QFile::remove(damaged);
    // When the move fails, the file stays at its path and is judged damaged again at the next
    // read.
    const bool kept = QFile::rename(path, damaged);
    LogWrite(QStringLiteral("Kolejka wysylki: plik ") + path + QStringLiteral(" uszkodzony (") +
             QString::number(bytes.size()) + QStringLiteral(" B) - ") +
             (kept ? QStringLiteral("odlozony do ") + damaged
                   : QStringLiteral("nie mozna go przeniesc do ") + damaged) +
             QStringLiteral(", kolejka pusta"));
    return {};
}

bool WriteExportQueue(const QList<QueuedIndex>& entries, const QString& path) {
    EnsureFolder(QFileInfo(path).path());
    return SafeSaveBytes(path, ExportQueueBytes(entries));
}

qint64 ExportRetryPauseMs(int failures) {
    // Example: 3 failures give 120 s, so 120000 ms. Zero or fewer failures give no pause; 5 or
    // more give 600000 ms.
    static constexpr qint64 kPausesS[] = {30, 60, 120, 300};
    if (failures < 1) return 0;
    if (failures <= 4) return kPausesS[failures - 1] * 1000;
    return 600 * 1000;
}

QString QueuedStatusText(const QDateTime& queuedAt, const QDate& today) {
    const QString when = queuedAt.date() == today ? queuedAt.toString(QStringLiteral("HH:mm"))
                                                  : queuedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return QStringLiteral("czeka na wysłanie (od ") + when + QLatin1Char(')');
}

} // namespace mero
