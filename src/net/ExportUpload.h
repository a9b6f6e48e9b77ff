#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

namespace mero {

struct LoginValues;

// The server's answer to an upload, read.
struct UploadAnswer {
    bool answered = false;  // a non-empty answer came
    QString code;           // its first three characters; "BRAK" or "HTTP" + status without one
    QString message;        // from its sixth character on (UTF-8 when it is), "brak odpowiedzi serwera"
    bool confirmed = false; // the answer holds the MD5 of the bytes sent, letter case ignored
};
UploadAnswer ReadUploadAnswer(const QString& answer, const QString& md5, int lastHttpStatus);

// The multipart fields in their order: user, pass (both trimmed), appver, size, md5.
QStringList UploadFields(const QString& user, const QString& pass, qint64 size, const QString& md5);

// One upload of an index as it went.
struct ExportSendResult {
    QString key;
    bool readFailed = false; // the index could not be read (or is empty): nothing was sent
    qint64 size = 0;
    QString md5;
    UploadAnswer answer;
    bool recorded = false; // the attempt is in the status file
    QString recordError;   // why it is not, when the status file could not be written
};

// Reads "Dane/<key>.mero", logs it, sends it to "mero/upload_v2.php", reads the answer,
// records the attempt in the status file and logs the outcome. `sending` runs once the bytes
// are read, just before the request.
ExportSendResult SendIndex(const QString& key, const LoginValues& login,
                           const std::function<void()>& sending = {});

// The box after an upload: the information for an accepted index, the warning otherwise.
bool ExportAccepted(const ExportSendResult& r);
// Accepted and put into the status file; an accepted upload that could not be recorded is told
// with a warning, since the list will not show it as sent.
bool ExportRecordedAsAccepted(const ExportSendResult& r);
QString ExportResultMessage(const ExportSendResult& r, const QLocale& locale = QLocale::system());
// "Nie można odczytać pliku indeksu ..."
QString ExportReadFailedMessage(const QString& key);

} // namespace mero
