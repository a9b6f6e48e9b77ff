#include "net/WinInetModule.h"

#include "model/Notifier.h"
#include "model/modLog.h"
#include "net/AsciiSearch.h"
#include "net/ExchangeRules.h"
#include "net/TransportError.h"
#include "net/modBusy.h"
#include "platform/CodePage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace mero {

namespace {

bool g_strict = false;
bool g_lastResult = false;
int g_lastStatus = 0;
int g_lastTransportError = 0;
int g_waitUnitMs = kDefaultRetryWaitUnitMs;

const QString kCrLf = QStringLiteral("\r\n");

// ---- Stopping ----

RequestGroup* g_innermostGroup = nullptr;
std::function<bool()> g_ending;

bool ProgramEnding() {
    return g_ending && g_ending();
}

bool Refused(const RequestGroup* group) {
    return ProgramEnding() || (group && group->stopped());
}

// The exchanges waiting for their answer, so that a stop can abort them.
struct InFlight {
    QNetworkReply* reply;
    const RequestGroup* group;
    bool* stopped;
};

QList<InFlight>& Flights() {
    static QList<InFlight> flights;
    return flights;
}

// Aborting finishes the reply at once, and its finished signal ends the wait of its exchange.
void AbortWhere(const std::function<bool(const InFlight&)>& which) {
    const QList<InFlight> now = Flights();
    for (const InFlight& f : now) {
        if (!which(f) || f.reply->isFinished()) continue;
        *f.stopped = true;
        f.reply->abort();
    }
}

// ---- The TLS configuration of the whole program ----

struct TlsState {
    bool ready = false;
    QString caPath;
    QSslConfiguration config;
};

TlsState& Tls() {
    static TlsState t;
    return t;
}

QSslConfiguration ProgramTls() {
    TlsState& t = Tls();
    const QString path = ExtraCaFile();
    if (t.ready && path == t.caPath) return t.config;
    static const QSslConfiguration base = QSslConfiguration::defaultConfiguration();
    QSslConfiguration cfg = base;
    cfg.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!path.isEmpty()) {
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(path, QSsl::Pem);
        if (certs.isEmpty())
            LogWrite(QStringLiteral("Nie udało się wczytać certyfikatów CA z pliku ") + path);
        else
            cfg.addCaCertificates(certs);
    }
    const bool changed = t.ready;
    t.config = cfg;
    t.caPath = path;
    t.ready = true;
    QSslConfiguration::setDefaultConfiguration(cfg);
    // Open connections were verified against the old set of authorities.
    if (changed) ResetConnections();
    return cfg;
}

// ---- One exchange ----

enum class WaitStyle { Blocking, Polling };

// No answer the program asks for comes near this (the largest scans are tens of MB); a longer
// one is cut off rather than left to fill the memory.
constexpr qint64 kMaxAnswerBytes = 100LL * 1024 * 1024;

struct ExchangeResult {
    bool addressOk = true;
    bool finished = false;
    bool timedOut = false;
    bool tooLarge = false;
    bool stopped = false; // aborted by a stop, or refused before it was sent
    bool gotStatus = false;
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString rawHeaders;  // status line, header lines, empty line
    QString headerLines; // header lines only
    QByteArray body;
    QUrl url;        // where the request went
    QUrl redirectTo; // the Location of a redirect answer, resolved; invalid for any other
};

QUrl BuildUrl(const QString& host, int port, bool secure, const QString& path) {
    QString text = (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + host;
    if (port != (secure ? 443 : 80)) text += QLatin1Char(':') + QString::number(port);
    if (!path.startsWith(QLatin1Char('/'))) text += QLatin1Char('/');
    text += path;
    return QUrl(text, QUrl::TolerantMode);
}

void AddHeaders(QNetworkRequest& req, const QString& headers) {
    const QStringList lines = headers.split(kCrLf);
    for (const QString& line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 1) continue;
        const QString name = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (name.isEmpty()) continue;
        req.setRawHeader(ToAnsi(name), ToAnsi(value));
    }
}

ExchangeResult Exchange(const QString& host, int port, bool secure, const QString& method,
                        const QString& path, const QString& version, const QString& headers,
                        const RequestBody& body, int timeoutMs, WaitStyle style) {
    ExchangeResult r;
    const QUrl url = BuildUrl(host, port, secure, path);
    if (host.trimmed().isEmpty() || !url.isValid() || port <= 0 || port > 65535) {
        r.addressOk = false;
        return r;
    }
    const RequestGroup* group = g_innermostGroup;
    if (Refused(group)) {
        r.stopped = true;
        return r;
    }
    QNetworkRequest req(url);
    if (secure) req.setSslConfiguration(ProgramTls());
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setRawHeader("User-Agent", kUserAgent);
    AddHeaders(req, headers);

    r.url = url;
    QNetworkReply* reply = SendOnce(NetworkManager(), req, method, body.wireBytes());

    QEventLoop loop;
    QTimer stall; // blocking: no progress for the time-out ends the exchange
    stall.setSingleShot(true);
    QTimer poll; // polling: every 15 ms, the whole exchange at most 4 x time-out
    QElapsedTimer clock;
    clock.start();

    auto abortForTime = [&] {
        if (reply->isFinished()) return;
        r.timedOut = true;
        reply->abort();
    };
    auto progress = [&] {
        if (style == WaitStyle::Blocking && timeoutMs > 0) stall.start(timeoutMs);
    };
    auto cutOff = [&] {
        r.tooLarge = true;
        r.body.clear();
        r.body.squeeze();
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (r.tooLarge) return;
        if (r.body.size() + reply->bytesAvailable() > kMaxAnswerBytes) return cutOff();
        r.body += reply->readAll();
        progress();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        // A length announced beyond the limit is refused before any of it arrives.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxAnswerBytes) return cutOff();
        progress();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, progress);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, progress);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&stall, &QTimer::timeout, &loop, abortForTime);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (timeoutMs > 0 && clock.elapsed() > 4LL * timeoutMs) {
            abortForTime();
            return;
        }
        BusyTick();
    });
    if (style == WaitStyle::Blocking) {
        progress();
    } else {
        poll.start(15);
    }
    Flights().append({reply, group, &r.stopped});
    if (!reply->isFinished()) loop.exec();
    // Once the application has been told to quit, every event loop returns at once and refuses
    // to run again: the exchange ends here, aborted, rather than left running with nobody
    // waiting for it.
    if (!reply->isFinished()) {
        r.stopped = true;
        reply->abort();
    }
    Flights().removeIf([reply](const InFlight& f) { return f.reply == reply; });
    stall.stop();
    poll.stop();

    r.finished = true;
    if (reply->isOpen() && !r.tooLarge) r.body += reply->readAll();
    if (r.tooLarge)
        LogWrite(QStringLiteral("  Odpowiedz przerwana: dluzsza niz ") +
                 QString::number(kMaxAnswerBytes >> 20) + QStringLiteral(" MB"));
    r.error = reply->error();
    const QVariant sc = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (sc.isValid()) {
        r.gotStatus = true;
        r.status = sc.toInt();
        QString lines;
        const auto pairs = reply->rawHeaderPairs();
        for (const auto& p : pairs)
            lines += FromAnsi(p.first) + QStringLiteral(": ") + FromAnsi(p.second) + kCrLf;
        r.headerLines = lines + kCrLf;
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        r.rawHeaders = version + QLatin1Char(' ') + QString::number(r.status) +
                       (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason) + kCrLf + lines + kCrLf;
        r.redirectTo = RedirectTarget(r.status, FromAnsi(reply->rawHeader("Location")), url);
    }
    reply->deleteLater();
    return r;
}

// An exchange with the redirects it may follow: a GET that stays on the same scheme, host and
// port, up to ten times. Any other redirect comes back as the answer it is, for the request to
// refuse; a request is never sent anywhere else by the network layer.
ExchangeResult ExchangeFollowing(const QString& host, int port, bool secure, const QString& method,
                                 const QString& path, const QString& version, const QString& headers,
                                 const RequestBody& body, int timeoutMs, WaitStyle style) {
    ExchangeResult r = Exchange(host, port, secure, method, path, version, headers, body, timeoutMs, style);
    for (int hop = 0;
         hop < 10 && r.redirectTo.isValid() && RedirectRefusal(method, r.url, r.redirectTo).isEmpty();
         ++hop) {
        LogWrite(QStringLiteral("  -> przekierowanie (HTTP ") + QString::number(r.status) +
                 QStringLiteral(") na ") + MaskPassword(r.redirectTo.toString()));
        const QString next =
            r.redirectTo.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
        r = Exchange(host, port, secure, method, next, version, headers, body, timeoutMs, style);
    }
    return r;
}

// The WinINet error number that matches a failed exchange.
int ErrorCode(const ExchangeResult& r) {
    if (r.stopped) return 12017;
    if (r.timedOut) return 12002;
    if (r.tooLarge) return 12152;
    return TransportErrorCode(int(r.error));
}

} // namespace

int TransportErrorCode(int networkError) {
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::TimeoutError:
        return 12002;
    case QNetworkReply::HostNotFoundError:
        return 12007;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return 12029;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ContentReSendError: // closed before the answer; never sent twice
        return 12030;
    case QNetworkReply::SslHandshakeFailedError:
        return 12175;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return 12152;
    case QNetworkReply::OperationCanceledError:
        return 12017;
    default:
        return 12004;
    }
}

bool IsUnreachableError(int code) {
    return code == 12002 || code == 12007 || code == 12029 || code == 12030 || code == 12031;
}

namespace {

QString ErrorDescription(int code) {
    switch (code) {
    case 12002:
        return QStringLiteral("przekroczony czas oczekiwania");
    case 12007:
        return QStringLiteral("nie znaleziono serwera (DNS)");
    case 12029:
        return QStringLiteral("nie można nawiązać połączenia");
    case 12030:
        return QStringLiteral("połączenie przerwane");
    case 12031:
        return QStringLiteral("połączenie zresetowane przez serwer");
    case 12152:
        return QStringLiteral("nieprawidłowa odpowiedź serwera");
    case 12157:
    case 12175:
        return QStringLiteral("błąd SSL/TLS");
    default:
        return QStringLiteral("błąd WinInet");
    }
}

// Qt reports an answer with a status of 400 or more as an error: of the content or server
// group for most statuses, a protocol error for 400 and 418, a proxy error for 407. Each is
// an answer the server gave, with its status and body, not a failed exchange; a protocol
// failure while the body was read, a closed connection or a time-out stays a failure.
bool IsAnswerError(QNetworkReply::NetworkError e, int status) {
    const int n = int(e);
    if (n == 0) return true;
    if (status < 400) return false;
    if ((n >= 201 && n <= 299) || (n >= 401 && n <= 499)) return true;
    return e == QNetworkReply::ProtocolInvalidOperationError ||
           (status == 407 && e == QNetworkReply::ProxyAuthenticationRequiredError);
}

// An answer came: also a redirect of a request with data, which Qt ends with a re-send
// error (it would have to send the data again to follow it); its status and Location are
// the answer, for the request to refuse.
bool IsAnswered(const ExchangeResult& r) {
    return IsAnswerError(r.error, r.status) ||
           (r.redirectTo.isValid() && r.error == QNetworkReply::ContentReSendError);
}

// The system's proxy settings, as the platform's own HTTP stack uses them; loopback
// addresses (the demo server) never go through a proxy.
class ProgramProxies : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        const QHostAddress address(host);
        if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
            (!address.isNull() && address.isLoopback()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

struct StrictScope {
    StrictScope() { g_strict = true; }
    ~StrictScope() { g_strict = false; }
    StrictScope(const StrictScope&) = delete;
    StrictScope& operator=(const StrictScope&) = delete;
};

bool RequestTo(const QString& label, const ServerAddress& server, const QString& method, const QString& path,
               const QString& headers, const RequestBody& body, int timeoutMs, bool imageExpected,
               int attempts, QByteArray& outBody, qint64& outLength) {
    if (!server.secure()) {
        outBody.clear();
        outLength = 0;
        g_lastStatus = 0;
        return ReportInsecureServer(label, server, path);
    }
    return HttpRequest(label, server.host, server.port, server.secure(), method, path,
                       QStringLiteral("HTTP/1.1"), headers, body, timeoutMs, imageExpected, attempts, outBody,
                       outLength);
}

// A party without an address: no request is made. The log says so every time, the user once
// per run and party (the scan download would otherwise ask once per scan).
bool ReportMissingServer(const QString& label, ServerRole role, const QString& path) {
    LogWrite(QStringLiteral("  ") + label + QStringLiteral(": brak adresu ") + ServerRoleName(role) +
             QStringLiteral(" (ustawienie Serwery/") + ServerSettingKey(role) + QStringLiteral(") - ") +
             path);
    static QSet<int> told;
    if (!told.contains(int(role))) {
        told.insert(int(role));
        Notify(MissingServerMessage(role), QStringLiteral("Serwery"), Notifier::Icon::Warning);
    }
    g_lastStatus = 0;
    g_lastTransportError = 0;
    return false;
}

// The request to one of the program's parties, when it has an address.
bool RequestToParty(const QString& label, ServerRole role, const QString& method, const QString& path,
                    const QString& headers, const RequestBody& body, int timeoutMs, bool imageExpected,
                    int attempts, QByteArray& outBody, qint64& outLength) {
    const ServerAddress server = ServerFor(role);
    if (!server.isValid()) {
        outBody.clear();
        outLength = 0;
        return ReportMissingServer(label, role, path);
    }
    return RequestTo(label, server, method, path, headers, body, timeoutMs, imageExpected, attempts, outBody,
                     outLength);
}

} // namespace

// ---- RequestBody ----

QByteArray RequestBody::wireBytes() const {
    return isText_ ? ByteTextBytes(text_) : bytes_;
}

// ---- Log helpers ----

QString BodySizeNote(const RequestBody& body) {
    if (body.isEmpty()) return {};
    return QStringLiteral(" (wysylane ") + QString::number(body.size()) + QStringLiteral(" B)");
}

QString MaskPassword(const QString& url) {
    const int at = url.indexOf(QStringLiteral("pass="), 0, Qt::CaseInsensitive);
    if (at < 0) return url;
    const int start = at + 5;
    const int amp = url.indexOf(QLatin1Char('&'), start);
    return url.left(start) + QStringLiteral("***") + (amp < 0 ? QString() : url.mid(amp));
}

QString GetHeaderValue(const QString& headers, const QString& name) {
    const QString all = kCrLf + headers;
    const int at = all.indexOf(kCrLf + name + QLatin1Char(':'), 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const int start = at + 2 + name.size() + 1;
    int end = all.indexOf(kCrLf, start);
    if (end < 0) end = all.size();
    return all.mid(start, end - start).trimmed();
}

QString FlattenForLog(const QString& text, int max) {
    QString s = text;
    s.remove(QChar(0));
    s.replace(kCrLf, QStringLiteral(" | "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (s.size() > max) s = s.left(max) + QStringLiteral("...");
    return s;
}

QString HexDump(const QByteArray& body, qint64 length, int max) {
    const qint64 n = std::max<qint64>(0, std::min({length, qint64(max), qint64(body.size())}));
    QString out;
    out.reserve(n * 3);
    for (qint64 i = 0; i < n; ++i)
        out += QStringLiteral("%1 ").arg(uchar(body.at(i)), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString CheckResponse(int status, const QByteArray& body, qint64 length, bool imageExpected) {
    if (status != 200) return QStringLiteral("status HTTP ") + QString::number(status);
    if (length <= 0) return QStringLiteral("pusta odpowiedź");
    const qint64 n = std::min(length, qint64(body.size()));
    if (imageExpected) {
        const auto b = [&](int i) { return uchar(body.at(i)); };
        if (n >= 4 && ((b(0) == 0xFF && b(1) == 0xD8) ||
                       (b(0) == 0x89 && b(1) == 0x50 && b(2) == 0x4E && b(3) == 0x47) ||
                       (b(0) == 0x47 && b(1) == 0x49 && b(2) == 0x46)))
            return {};
        return QStringLiteral("odpowiedź nie jest obrazem");
    }
    // The markers are ASCII and no character of the code page folds to an ASCII letter, so
    // an ASCII-only case-blind search of the bytes finds exactly what a search of the text
    // would, without a lower-cased copy of a page of megabytes.
    // A blocking or challenge page is text. A body holding a NUL byte is a file (a program, a
    // package) whose bytes may hold the markers by chance; MERO's own program holds them, as
    // the needles of this very search, and its update would never get through.
    const QByteArrayView head = QByteArrayView(body).first(qsizetype(n));
    if (head.contains('\0')) return {};
    if (ContainsAsciiNoCase(head, "incapsula incident")) return QStringLiteral("strona blokady Incapsula");
    if (n < 10000 && ContainsAsciiNoCase(head, "_incapsula_resource"))
        return QStringLiteral("wyzwanie Incapsula (JS)");
    return {};
}

QString WinInetErrorText(int code) {
    return QString::number(code) + QStringLiteral(" (") + ErrorDescription(code) + QLatin1Char(')');
}

// ---- Transports ----

bool WinInetSend(const QString& host, int port, bool secure, const QString& method, const QString& path,
                 const QString& version, const QString& headers, const RequestBody& body, int timeoutMs,
                 int& status, QString& outHeaders, QByteArray& outBody, qint64& outLength, QString& error) {
    status = 0;
    outHeaders.clear();
    outBody.clear();
    outLength = 0;
    error.clear();
    const ExchangeResult r = ExchangeFollowing(host, port, secure, method, path, version, headers, body,
                                               timeoutMs, WaitStyle::Blocking);
    if (!r.addressOk) {
        error = QStringLiteral("InternetConnect: ") + WinInetErrorText(12005);
        return false;
    }
    if (r.gotStatus) {
        status = r.status;
        // The raw header block is read into a buffer of 8192 characters; longer ones are lost.
        if (r.rawHeaders.size() <= 8192) outHeaders = r.rawHeaders;
    }
    outBody = r.body;
    outLength = r.body.size();
    if (r.timedOut || !r.gotStatus || !IsAnswered(r)) {
        const QString step =
            r.gotStatus ? QStringLiteral("InternetReadFile") : QStringLiteral("HttpSendRequest");
        error = step + QStringLiteral(": ") + WinInetErrorText(ErrorCode(r));
        g_lastTransportError = ErrorCode(r);
        return false;
    }
    return true;
}

bool WinHttpSend(const QString& host, int port, bool secure, const QString& method, const QString& path,
                 const QString& headers, const RequestBody& body, int timeoutMs, int& status,
                 QString& outHeaders, QByteArray& outBody, qint64& outLength, QString& error) {
    status = 0;
    outHeaders.clear();
    outBody.clear();
    outLength = 0;
    error.clear();
    const ExchangeResult r = ExchangeFollowing(host, port, secure, method, path, QStringLiteral("HTTP/1.1"),
                                               headers, body, timeoutMs, WaitStyle::Polling);
    if (!r.addressOk) {
        error = QStringLiteral("WinHTTP: ") + ErrorDescription(12005) + QStringLiteral(" (0x80072EE5)");
        return false;
    }
    if (r.timedOut) {
        error = QStringLiteral("WinHTTP: przekroczony czas oczekiwania");
        g_lastTransportError = 12002;
        return false;
    }
    if (!r.gotStatus || !IsAnswered(r)) {
        const int code = ErrorCode(r);
        error = QStringLiteral("WinHTTP: ") + ErrorDescription(code) + QStringLiteral(" (0x") +
                QString::number(0x80070000u | unsigned(code), 16).toUpper() + QLatin1Char(')');
        g_lastTransportError = code;
        return false;
    }
    status = r.status;
    outHeaders = r.headerLines;
    outBody = r.body;
    outLength = r.body.size();
    return true;
}

// ---- The request ----

bool HttpRequest(const QString& label, const QString& host, int port, bool secure, const QString& method,
                 const QString& path, const QString& version, const QString& headers, const RequestBody& body,
                 int timeoutMs, bool imageExpected, int attempts, QByteArray& outBody, qint64& outLength) {
    QString url;
    try {
        // The address as requested: a port other than the scheme's own stays in it, so that the log
        // tells which server was asked.
        url = MaskPassword(
            (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + host +
            (port == (secure ? 443 : 80) ? QString() : QLatin1Char(':') + QString::number(port)) +
            (path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + path);
        outBody.clear();
        outLength = 0;
        int finalStatus = 0;
        bool stopped = false;
        for (int i = 1; i <= attempts; ++i) {
            // After a stop (the program closing, a download stopped) nothing is tried again.
            if (i > 1 && !RequestsStopped()) WaitMs((i - 1) * g_waitUnitMs);
            if (RequestsStopped()) {
                stopped = true;
                break;
            }
            LogWrite(label + QStringLiteral(" [") + QString::number(i) + QLatin1Char('/') +
                     QString::number(attempts) + QStringLiteral("] ") + method + QLatin1Char(' ') + url +
                     BodySizeNote(body));
            QElapsedTimer t;
            t.start();
            g_lastTransportError = 0;
            int status = 0;
            QString rh;
            QString error;
            const bool ok = IsBusy() ? WinHttpSend(host, port, secure, method, path, headers, body, timeoutMs,
                                                   status, rh, outBody, outLength, error)
                                     : WinInetSend(host, port, secure, method, path, version, headers, body,
                                                   timeoutMs, status, rh, outBody, outLength, error);
            const QString elapsed = QString::number(t.elapsed()) + QStringLiteral(" ms");
            finalStatus = status;
            if (!ok) {
                LogWrite(QStringLiteral("  <- BŁĄD: ") + error + QStringLiteral(", ") + elapsed);
                continue;
            }
            LogWrite(QStringLiteral("  <- HTTP ") + QString::number(status) + QStringLiteral(", ") +
                     QString::number(outLength) + QStringLiteral(" B, ") +
                     GetHeaderValue(rh, QStringLiteral("Content-Type")) + QStringLiteral(", ") + elapsed);
            // A redirect that comes back was not followed: it leaves the host or would send data
            // again. Asking again would only be sent there again.
            const QUrl from = BuildUrl(host, port, secure, path);
            const QUrl to = RedirectTarget(status, GetHeaderValue(rh, QStringLiteral("Location")), from);
            if (to.isValid()) {
                const QString why = RedirectRefusal(method, from, to);
                LogWrite(
                    QStringLiteral("  <- ODRZUCONE: przekierowanie ") +
                    MaskPassword(why.isEmpty() ? QStringLiteral("zbyt wiele razy: ") + to.toString() : why));
                if (!why.isEmpty()) TellRefusedRedirect(method, from, to);
                break;
            }
            const QString verdict = CheckResponse(status, outBody, outLength, imageExpected);
            if (verdict.isEmpty()) {
                g_lastStatus = status;
                return true;
            }
            LogWrite(QStringLiteral("  <- ODRZUCONE: ") + verdict);
            LogWrite(QStringLiteral("     nagłówki: ") + FlattenForLog(rh, 1500));
            if (imageExpected) LogWrite(QStringLiteral("     początek: ") + HexDump(outBody, outLength, 16));
            LogWrite(QStringLiteral("     treść: ") +
                     FlattenForLog(BytesToText(outBody, outLength, 600), 600));
            if (status == 404) break;
        }
        LogWrite(QStringLiteral("  ") + label +
                 (stopped ? QStringLiteral(": PRZERWANE - ") : QStringLiteral(": NIEPOWODZENIE - ")) + url);
        g_lastStatus = finalStatus;
        return false;
    } catch (...) {
        const MeroError e = CurrentError();
        LogWrite(QStringLiteral("  ") + label + QStringLiteral(": błąd ") + QString::number(e.number) +
                 QStringLiteral(" (") + e.description + QStringLiteral(") - ") + url);
        g_lastStatus = 0;
        g_lastTransportError = 0;
        return false;
    }
}

// ---- Stopping requests ----

RequestGroup::RequestGroup() : outer_(g_innermostGroup) {
    g_innermostGroup = this;
}

RequestGroup::~RequestGroup() {
    // Groups end in the order opposite to their start, as the calls that hold them return.
    if (g_innermostGroup == this) g_innermostGroup = outer_;
}

void RequestGroup::Stop() {
    stopped_ = true;
    AbortWhere([this](const InFlight& f) { return f.group == this; });
}

void SetProgramEnding(std::function<bool()> ending) {
    g_ending = std::move(ending);
}

void AbortRequests() {
    AbortWhere([](const InFlight&) { return true; });
}

bool RequestsStopped() {
    return Refused(g_innermostGroup);
}

// ---- Module-wide values ----

bool StrictCertificates() {
    return g_strict;
}
bool LastRequestResult() {
    return g_lastResult;
}
int LastHttpStatus() {
    return g_lastStatus;
}

int LastTransportError() {
    return g_lastTransportError;
}

void SetLastHttpStatus(int status) {
    g_lastStatus = status;
}

void SetRetryWaitUnitMs(int ms) {
    g_waitUnitMs = std::max(0, ms);
}
int RetryWaitUnitMs() {
    return g_waitUnitMs;
}

static QPointer<QNetworkAccessManager> g_networkManager;

QNetworkAccessManager& NetworkManager() {
    if (!g_networkManager) {
        g_networkManager = new QNetworkAccessManager(QCoreApplication::instance());
        g_networkManager->setProxyFactory(new ProgramProxies); // the manager owns it
        // No redirect is followed by the network layer: each exchange judges its own
        // (ExchangeRules.h), and nothing goes to a host it was not sent to.
        g_networkManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *g_networkManager;
}

void CloseNetwork() {
    // Left to the application's teardown, the connection thread closes its TLS sockets after
    // the TLS backend is gone, and Qt complains at every exit.
    delete g_networkManager.data();
}

void ResetConnections() {
    QNetworkAccessManager& nam = NetworkManager();
    nam.clearConnectionCache();
    nam.clearAccessCache();
}

// ---- Wrappers ----

QString FormHeaders() {
    return QStringLiteral("Accept-Language: en\r\nConnection: Keep-Alive\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\n");
}

QString ServerLogin(const QString& body) {
    QByteArray out;
    qint64 len = 0;
    g_lastResult =
        RequestToParty(QStringLiteral("Logowanie"), ServerRole::Indexing, QStringLiteral("POST"),
                       QStringLiteral("mero/login.php"), FormHeaders(), body, 40000, false, 2, out, len);
    return BytesToText(out, len, len);
}

QString ServerGet(const QString& path) {
    QByteArray out;
    qint64 len = 0;
    g_lastResult = RequestToParty(QStringLiteral("MERO"), ServerRole::Indexing, QStringLiteral("GET"), path,
                                  QString(), RequestBody(), 20000, false, 2, out, len);
    return g_lastResult ? BytesToText(out, len, len) : QString();
}

QString ServerGetStrict(const QString& path) {
    StrictScope strict;
    return ServerGet(path);
}

QString ServerPost(const QString& path, const QString& body) {
    QByteArray out;
    qint64 len = 0;
    g_lastResult = RequestToParty(QStringLiteral("MERO"), ServerRole::Indexing, QStringLiteral("POST"), path,
                                  FormHeaders(), body, 40000, false, 2, out, len);
    return g_lastResult ? BytesToText(out, len, len) : QString();
}

bool DownloadUpdateFile(const QString& path, QByteArray& outBody, qint64& outLength) {
    StrictScope strict;
    g_lastResult = RequestToParty(QStringLiteral("Aktualizacja"), ServerRole::Indexing, QStringLiteral("GET"),
                                  path, QString(), RequestBody(), 60000, false, 2, outBody, outLength);
    return g_lastResult;
}

QString MakeMultipartBoundary() {
    return QStringLiteral("----MERO") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

QByteArray BuildMultipartBody(const QString& boundary, const QString& fileName, const RequestBody& content,
                              const QStringList& fields) {
    QByteArray body;
    body.reserve(1024);
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        body += ToAnsi(QStringLiteral("--") + boundary + kCrLf +
                       QStringLiteral("Content-Disposition: form-data; name=\"") + fields.at(i) +
                       QStringLiteral("\"") + kCrLf + kCrLf);
        body += fields.at(i + 1).toUtf8();
        body += "\r\n";
    }
    body += ToAnsi(QStringLiteral("--") + boundary + kCrLf +
                   QStringLiteral("Content-Disposition: form-data; name=\"file\"; filename=\"") + fileName +
                   QStringLiteral("\"") + kCrLf + QStringLiteral("Content-Type: application/octet-stream") +
                   kCrLf + kCrLf);
    body += content.wireBytes();
    body += ToAnsi(kCrLf + QStringLiteral("--") + boundary + QStringLiteral("--") + kCrLf);
    return body;
}

QString UploadMultipart(const QString& path, const QString& fileName, const RequestBody& content,
                        const QStringList& fields) {
    const QString boundary = MakeMultipartBoundary();
    const QByteArray body = BuildMultipartBody(boundary, fileName, content, fields);
    QByteArray out;
    qint64 len = 0;
    g_lastResult =
        RequestToParty(QStringLiteral("Eksport"), ServerRole::Indexing, QStringLiteral("POST"), path,
                       QStringLiteral("Content-Type: multipart/form-data; boundary=") + boundary + kCrLf,
                       body, 60000, false, 1, out, len);
    return g_lastResult ? BytesToText(out, len, len) : QString();
}

bool HttpsRequestStrict(const QString& label, const ServerAddress& server, const QString& method,
                        const QString& path, const QString& headers, const RequestBody& body, int timeoutMs,
                        QByteArray& outBody, qint64& outLength) {
    StrictScope strict;
    g_lastResult =
        RequestTo(label, server, method, path, headers, body, timeoutMs, false, 1, outBody, outLength);
    return g_lastResult;
}

QByteArray DownloadImage(const ServerAddress& server, const QString& path) {
    QByteArray out;
    qint64 len = 0;
    g_lastResult =
        RequestTo(QStringLiteral("Skan"), server, QStringLiteral("GET"), path,
                  QStringLiteral("Connection: Keep-Alive\r\n"), RequestBody(), 30000, true, 6, out, len);
    if (out.isEmpty()) return QByteArray(1, '\0');
    return out;
}

namespace {

QByteArray DownloadImageFrom(ServerRole role, const QString& path) {
    const ServerAddress server = ServerFor(role);
    if (server.isValid()) return DownloadImage(server, path);
    g_lastResult = ReportMissingServer(QStringLiteral("Skan"), role, path);
    return QByteArray(1, '\0');
}

QString FetchPageFrom(ServerRole role, const QString& method, const QString& path) {
    const ServerAddress server = ServerFor(role);
    if (server.isValid()) return FetchPage(server, method, path);
    g_lastResult = ReportMissingServer(QStringLiteral("Strona"), role, path);
    return {};
}

} // namespace

QByteArray DownloadPortalImage(const QString& path) {
    return DownloadImageFrom(ServerRole::PortalImages, path);
}

QByteArray DownloadOldPortalImage(const QString& path) {
    return DownloadImageFrom(ServerRole::OldPortal, path);
}

QString FetchPage(const ServerAddress& server, const QString& method, const QString& path) {
    QByteArray out;
    qint64 len = 0;
    g_lastResult = RequestTo(QStringLiteral("Strona"), server, method, path, FormHeaders(), RequestBody(),
                             40000, false, 6, out, len);
    return BytesToText(out, len, len);
}

QString GetPortalPage(const QString& path) {
    return FetchPageFrom(ServerRole::Portal, QStringLiteral("GET"), path);
}

QString PostOldPortalPage(const QString& path) {
    return FetchPageFrom(ServerRole::OldPortal, QStringLiteral("POST"), path);
}

} // namespace mero
