#include "ai/GeminiAsyncRequest.h"

#include "ai/AiSettings.h"
#include "ai/GeminiClient.h"
#include "model/modLog.h"
#include "net/ExchangeRules.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace mero {

namespace {

// The program's certificate rules: the peer always verified, the extra CA file trusted.
QSslConfiguration Tls() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString ca = ExtraCaFile();
    if (!ca.isEmpty()) tls.addCaCertificates(QSslCertificate::fromPath(ca, QSsl::Pem));
    return tls;
}

} // namespace

GeminiAsyncRequest::GeminiAsyncRequest(QObject* parent) : QObject(parent) {}

GeminiAsyncRequest::~GeminiAsyncRequest() {
    Abort();
}

bool GeminiAsyncRequest::Send(const QByteArray& body) {
    Abort();
    done_ = false;
    status_ = 0;
    body_.clear();
    error_.clear();
    failure_ = AiNoAnswer::Connection;
    const ServerAddress server = ServerFor(ServerRole::Gemini);
    if (!server.isValid()) {
        error_ = QStringLiteral("Brak adresu serwera Gemini");
        done_ = true;
        return false;
    }
    if (!server.secure()) {
        // The key and the scan never travel unencrypted.
        LogWrite(QStringLiteral("  AI: odrzucony adres bez szyfrowania ") + server.ToText());
        error_ = InsecureServerMessage(server);
        done_ = true;
        return false;
    }
    QUrl url;
    url.setScheme(server.scheme);
    url.setHost(server.host);
    url.setPort(server.port);
    url.setPath(QUrl::fromPercentEncoding(GenerateContentPath(AiModel()).toUtf8()));
    QNetworkRequest req(url);
    req.setSslConfiguration(Tls());
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setTransferTimeout(kGenerateTimeoutMs);
    // The same agent as the single read: the server sees one program.
    req.setRawHeader("User-Agent", kUserAgent);
    req.setRawHeader("Content-Type", "application/json; charset=utf-8");
    req.setRawHeader("x-goog-api-key", CleanApiKey(AiKey()).toUtf8());
    url_ = url;
    // Sent once: no redirect is followed and Qt never sends it again by itself.
    reply_ = SendOnce(NetworkManager(), req, QStringLiteral("POST"), body);
    connect(reply_, &QNetworkReply::finished, this, &GeminiAsyncRequest::Finish);
    return true;
}

bool GeminiAsyncRequest::IsDone() const {
    return done_;
}

void GeminiAsyncRequest::Finish() {
    if (!reply_) return;
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    const QVariant sc = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    status_ = sc.isValid() ? sc.toInt() : 0;
    body_ = r->readAll();
    if (status_ == 0) {
        error_ = r->errorString();
        switch (r->error()) {
        case QNetworkReply::SslHandshakeFailedError:
            failure_ = AiNoAnswer::Certificate;
            break;
        // The transfer time-out cancels the reply (Abort never gets here: it disconnects first).
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            failure_ = AiNoAnswer::Timeout;
            break;
        default:
            failure_ = AiNoAnswer::Connection;
            break;
        }
    }
    const QUrl to = RedirectTarget(status_, QString::fromLatin1(r->rawHeader("Location")), url_);
    if (to.isValid()) {
        // The key and the scan are not sent on to where the answer points; the batch only logs.
        LogWrite(QStringLiteral("  AI: odrzucone przekierowanie ") +
                 RedirectRefusal(QStringLiteral("POST"), url_, to));
        error_ = QStringLiteral("Serwer Gemini odesłał zapytanie pod inny adres (") + to.toString() +
                 QStringLiteral(") - program go tam nie wysyła.");
    }
    done_ = true;
    r->deleteLater();
}

void GeminiAsyncRequest::Abort() {
    if (!reply_) return;
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
    done_ = true;
    status_ = 0;
    body_.clear();
    error_ = QStringLiteral("przerwane");
}

} // namespace mero
