/*
 * Reads an index file, computes its MD5, uploads it as a multipart request with the user's fields,
 * and turns the server's reply into a result that describes both the upload and its entry in the
 * status file. SendIndex fills one ExportSendResult in order: it reads the file, uploads it, reads
 * the answer and records the attempt. ExportAccepted, ExportRecordedAsAccepted and
 * ExportResultMessage only read that result afterwards to pick and word the box shown to the user.
 * Every message splits its lines with CR LF.
 */
#include "net/ExportUpload.h"

#include "model/AppVersion.h"
#include "model/Md5.h"
#include "model/modLog.h"
#include "net/ExportList.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "net/modExport.h"

#include <QDir>
#include <QFile>

namespace mero {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// An empty answer is never answered or confirmed, and its code names the last HTTP status when
// there is one: status 404 gives "HTTP404", status 0 gives "BRAK". Otherwise the code is the first
// three characters and the message starts at the sixth, so "200: Zapisano" gives code "200" and
// message "Zapisano".
UploadAnswer ReadUploadAnswer(const QString& answer, const QString& md5, int lastHttpStatus) {
    UploadAnswer a;
    if (answer.isEmpty()) {
        a.code = lastHttpStatus != 0 ? QStringLiteral("HTTP") + QString::number(lastHttpStatus)
                                     : QStringLiteral("BRAK");
        a.message = QStringLiteral("brak odpowiedzi serwera");
        return a;
    }
    a.answered = true;
    a.code = answer.left(3);
    a.message = Utf8OrAnsi(answer.mid(5));
    // Without a sum there is nothing to confirm; an empty text is found in every answer.
    a.confirmed = !md5.isEmpty() && answer.contains(md5, Qt::CaseInsensitive);
    return a;
}

// The list alternates field name and value, so the five fields take ten entries.
QStringList UploadFields(const QString& user, const QString& pass, qint64 size, const QString& md5) {
    return {QStringLiteral("user"),   user.trimmed(),
            QStringLiteral("pass"),   pass.trimmed(),
            QStringLiteral("appver"), AppVer(),
            QStringLiteral("size"),   QString::number(size),
            QStringLiteral("md5"),    md5};
}

// The file is read into memory once. Its size, its MD5, the request body and the confirmation
// check all come from those same bytes.
ExportSendResult SendIndex(const QString& key, const LoginValues& login,
                           const std::function<void()>& sending) {
    ExportSendResult r;
    r.key = key;
    QFile f(IndexPath(key));
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty, and the check below catches that.
    if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    r.size = bytes.size();
    r.md5 = Md5Hex(bytes);
    // An index that cannot be read is not sent as an empty file, and is not recorded as sent.
    if (bytes.isEmpty() || r.md5.isEmpty()) {
        r.readFailed = true;
        LogWrite(QStringLiteral("Eksport ") + key + QStringLiteral(": nie można odczytać pliku ") +
                 IndexPath(key));
        return r;
    }
    LogWrite(QStringLiteral("Eksport ") + key + QStringLiteral(": ") + QString::number(r.size) +
             QStringLiteral(" B, MD5 ") + r.md5);
    // The callback runs only after a successful read, so a read failure never signals that sending
    // has started.
    if (sending) sending();
    const QString answer = UploadMultipart(QStringLiteral("mero/upload_v2.php"), key, RequestBody(bytes),
                                           UploadFields(login.user, login.pass, r.size, r.md5));
    // The HTTP status is read right after the upload, so it belongs to this request; it is used
    // only when the answer text is empty.
    r.answer = ReadUploadAnswer(answer, r.md5, LastHttpStatus());
    // The attempt is recorded whatever the answer, even with no answer at all. The reason for a
    // failed write comes back through the pointer into recordError.
    r.recorded = AppendExportLog(key, r.answer.code, r.answer.message, r.size, r.md5, r.answer.confirmed,
                                 &r.recordError);
    if (!r.recorded)
        LogWrite(QStringLiteral("Eksport ") + key + QStringLiteral(": nie można zapisać pliku ") +
                 ExportLogPath(key) + QStringLiteral(" (") + r.recordError + QStringLiteral(")"));
    LogWrite(QStringLiteral("Eksport ") + key + QStringLiteral(": odpowiedz ") + r.answer.code +
             (r.answer.confirmed ? QStringLiteral(", suma MD5 potwierdzona")
                                 : QStringLiteral(", suma MD5 niepotwierdzona")));
    return r;
}

// A read failure never counts as accepted, whatever is left in the answer code.
bool ExportAccepted(const ExportSendResult& r) {
    return !r.readFailed && IsExportSuccess(r.answer.code);
}

namespace {

// There are three cases: an accepted upload (worded by whether the MD5 came back), an answer that
// refused the index, and no answer at all, which points the user to the log file.
QString ExportAnswerMessage(const ExportSendResult& r, const QLocale& locale) {
    if (ExportAccepted(r)) {
        // Only the confirmed branch groups the byte count by the locale; the unconfirmed one
        // prints the plain number.
        const QString head =
            r.answer.confirmed
                ? QStringLiteral("Indeks ") + r.key + QStringLiteral(" został wysłany w całości.") + kCrLf +
                      QStringLiteral("Serwer potwierdził odebranie ") + GroupedNumber(r.size, locale) +
                      QStringLiteral(" B (suma MD5 zgodna).")
                : QStringLiteral("Indeks ") + r.key + QStringLiteral(" został przyjęty przez serwer.") +
                      kCrLf + QStringLiteral("Wysłano ") + QString::number(r.size) +
                      QStringLiteral(" B; serwer nie odesłał sumy kontrolnej, więc kompletności nie da się "
                                     "potwierdzić.");
        return head + kCrLf + kCrLf + r.answer.message;
    }
    if (r.answer.answered)
        return QStringLiteral("Serwer nie przyjął indeksu:") + kCrLf + kCrLf + r.answer.code +
               QLatin1Char(' ') + r.answer.message;
    return QStringLiteral("Brak odpowiedzi z serwera (szczegóły w ") + QString::fromLatin1(kLogFileName) +
           QStringLiteral(")");
}

// Said after the server's answer when the attempt could not be put into the status file, which
// the list and every later status are read from.
QString RecordFailedNote(const ExportSendResult& r) {
    // The note depends on recordError, not on the recorded flag, so a failed write that gave no
    // reason adds nothing.
    if (r.recordError.isEmpty()) return QString();
    const QString file = QDir::toNativeSeparators(ExportLogPath(r.key));
    // For an accepted upload the note tells the user that sending again is not needed, even though
    // the list will not show the upload.
    if (ExportAccepted(r))
        return kCrLf + kCrLf + QStringLiteral("Wysyłka się udała, ale nie udało się jej zapisać w pliku ") +
               file + QStringLiteral(": ") + r.recordError +
               QStringLiteral(". Dlatego lista nie pokaże tej wysyłki; ponowne wysłanie indeksu nie jest "
                              "potrzebne.");
    return kCrLf + kCrLf + QStringLiteral("Tej próby nie udało się też zapisać w pliku ") + file +
           QStringLiteral(": ") + r.recordError + QStringLiteral(".");
}

} // namespace

// A false result for an upload that ExportAccepted approved means the status file write failed,
// and that case gets the warning.
bool ExportRecordedAsAccepted(const ExportSendResult& r) {
    return ExportAccepted(r) && r.recordError.isEmpty();
}

QString ExportResultMessage(const ExportSendResult& r, const QLocale& locale) {
    // When the read failed nothing was sent or recorded, so neither the answer text nor the record
    // note applies.
    if (r.readFailed) return ExportReadFailedMessage(r.key);
    return ExportAnswerMessage(r, locale) + RecordFailedNote(r);
}

QString ExportReadFailedMessage(const QString& key) {
    return QStringLiteral("Nie można odczytać pliku indeksu ") + IndexPath(key) +
           QStringLiteral(" (pusty albo zablokowany). Nic nie wysłano.");
}

} // namespace mero
