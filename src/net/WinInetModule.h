#pragma once

#include "net/ServerConfig.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QNetworkAccessManager;

namespace mero {

// A request body: a text is sent as its ANSI (Windows-1250) bytes, a byte array unchanged;
// an empty one sends nothing.
class RequestBody {
public:
    RequestBody() = default;
    RequestBody(const QString& text) : isText_(true), text_(text) {}        // NOLINT
    RequestBody(const QByteArray& bytes) : isText_(false), bytes_(bytes) {} // NOLINT

    bool isText() const { return isText_; }
    const QString& text() const { return text_; }
    const QByteArray& bytes() const { return bytes_; }
    bool isEmpty() const { return isText_ ? text_.isEmpty() : bytes_.isEmpty(); }
    // Characters for a text, bytes for a byte array.
    qint64 size() const { return isText_ ? text_.size() : bytes_.size(); }
    QByteArray wireBytes() const;

private:
    bool isText_ = true;
    QString text_;
    QByteArray bytes_;
};

// ---- Byte texts: one character per byte, the character whose ANSI code is that byte ----

// The character of one ANSI byte. Bytes that Windows-1250 leaves undefined map to the
// control character of the same number, so every byte survives the round trip.
QChar AnsiChar(uchar byte);
// The ANSI code of a character; '?' for a character the code page lacks.
uchar AnsiCode(QChar c);
// The bytes of a byte text.
QByteArray ByteTextBytes(const QString& text);
// The first min(length, max) bytes as a byte text; empty when either is 0 or less.
QString BytesToText(const QByteArray& body, qint64 length, qint64 max);
QString BytesToText(const QByteArray& body);

// UTF-8 of the text as a byte text.
QString Utf8ByteText(const QString& text);
// Letters and digits stay; every other character becomes "%" + two upper-case hex digits of
// its ANSI code. A form value is UrlEncodeBytes(Utf8ByteText(value)).
QString UrlEncodeBytes(const QString& text);
// A byte text holding UTF-8, decoded (invalid sequences replaced).
QString Utf8FromByteText(const QString& text);
// The text's ANSI bytes decoded as UTF-8 when they are valid UTF-8, else the text unchanged.
QString Utf8OrAnsi(const QString& text);

// ---- Log helpers ----
QString BodySizeNote(const RequestBody& body);
QString MaskPassword(const QString& url);
QString GetHeaderValue(const QString& headers, const QString& name);
QString FlattenForLog(const QString& text, int max);
QString HexDump(const QByteArray& body, qint64 length, int max);

// Empty when the answer is accepted, else the reason.
QString CheckResponse(int status, const QByteArray& body, qint64 length, bool imageExpected);
// code + " (" + text + ")"
QString WinInetErrorText(int code);

// ---- Core and transports ----

// Makes the request with up to `attempts` tries, growing waits between them, and the request
// log. The body and length keep what the final attempt received. Never throws.
bool HttpRequest(const QString& label, const QString& host, int port, bool secure, const QString& method,
                 const QString& path, const QString& version, const QString& headers, const RequestBody& body,
                 int timeoutMs, bool imageExpected, int attempts, QByteArray& outBody, qint64& outLength);

// One exchange that waits in a local event loop (the window stays alive); the time-out
// ends a phase (connecting, sending, waiting for or reading the answer) that makes no
// progress for that long. Raw headers longer than 8192 characters are dropped.
bool WinInetSend(const QString& host, int port, bool secure, const QString& method, const QString& path,
                 const QString& version, const QString& headers, const RequestBody& body, int timeoutMs,
                 int& status, QString& outHeaders, QByteArray& outBody, qint64& outLength, QString& error);
// One exchange polled every 15 ms while the busy animation turns; the whole exchange may
// take at most four times the time-out.
bool WinHttpSend(const QString& host, int port, bool secure, const QString& method, const QString& path,
                 const QString& headers, const RequestBody& body, int timeoutMs, int& status,
                 QString& outHeaders, QByteArray& outBody, qint64& outLength, QString& error);

// ---- Module-wide values ----

// Asked for by the version check, the update download and the Gemini requests. Certificates
// are verified for every request whatever its value: nothing ever ignores a wrong name or date.
bool StrictCertificates();
// The success flag of the last wrapper call.
bool LastRequestResult();
// The status of the final attempt of the last HttpRequest; 0 after an internal error.
int LastHttpStatus();
// The background AI reading's answers count as the last request too.
void SetLastHttpStatus(int status);

// The wait before attempt i is (i - 1) units; 2000 ms in the program, shorter in tests.
inline constexpr int kDefaultRetryWaitUnitMs = 2000;
void SetRetryWaitUnitMs(int ms);
int RetryWaitUnitMs();

// The program's one network manager (created on first use, on the main thread).
QNetworkAccessManager& NetworkManager();
// Ends the network manager and its connection threads at program end, while the application
// object still exists.
void CloseNetwork();
// Drops open connections, so that the next exchange makes a new one (and a new TLS
// handshake); also done when the trusted CA file changes.
void ResetConnections();

// ---- Stopping requests ----

// Requests started while a RequestGroup is the innermost one alive belong to it (groups nest as
// the calls that make them do). Stop() aborts the group's exchange in flight; the group's
// further requests then fail at once, without more attempts or waits. Other groups' requests
// go on.
class RequestGroup {
public:
    RequestGroup();
    ~RequestGroup();
    RequestGroup(const RequestGroup&) = delete;
    RequestGroup& operator=(const RequestGroup&) = delete;

    void Stop();
    bool stopped() const { return stopped_; }

private:
    RequestGroup* outer_ = nullptr;
    bool stopped_ = false;
};

// While `ending` gives true (the main window is closing), no request is made or tried again
// and the waits between attempts end at once. An empty function never ends anything.
void SetProgramEnding(std::function<bool()> ending);
// Aborts every exchange in flight, of every group.
void AbortRequests();
// Whether a request made now would be refused: the innermost group was stopped, or the program
// is ending. Long work that makes request after request asks this between them.
bool RequestsStopped();

// ---- Wrappers ----

// "Accept-Language: en", "Connection: Keep-Alive", "Content-Type: application/x-www-form-urlencoded".
QString FormHeaders();

QString ServerLogin(const QString& body);
QString ServerGet(const QString& path);
QString ServerGetStrict(const QString& path);
QString ServerPost(const QString& path, const QString& body);
bool DownloadUpdateFile(const QString& path, QByteArray& outBody, qint64& outLength);
// fields: name, value, name, value... (an odd last element is ignored).
QString UploadMultipart(const QString& path, const QString& fileName, const RequestBody& content,
                        const QStringList& fields);
bool HttpsRequestStrict(const QString& label, const ServerAddress& server, const QString& method,
                        const QString& path, const QString& headers, const RequestBody& body, int timeoutMs,
                        QByteArray& outBody, qint64& outLength);
QByteArray DownloadImage(const ServerAddress& server, const QString& path);
QByteArray DownloadPortalImage(const QString& path);
QByteArray DownloadOldPortalImage(const QString& path);
QString FetchPage(const ServerAddress& server, const QString& method, const QString& path);
QString GetPortalPage(const QString& path);
QString PostOldPortalPage(const QString& path);

// The multipart pieces, exposed so the exact bytes can be checked.
// "----MERO" + yyyymmddhhnnss + six random digits.
QString MakeMultipartBoundary();
QByteArray BuildMultipartBody(const QString& boundary, const QString& fileName, const RequestBody& content,
                              const QStringList& fields);

} // namespace mero
