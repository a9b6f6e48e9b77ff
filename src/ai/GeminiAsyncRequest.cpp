#include "ai/GeminiAsyncRequest.h"

#include "ai/AiSettings.h"
#include "ai/GeminiClient.h"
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
    const ServerAddress server = ServerFor(ServerRole::Gemini);
    if (!server.isValid()) {
        error_ = QStringLiteral("Brak adresu serwera Gemini");
        done_ = true;
        return false;
    }
    QUrl url;
    url.setScheme(server.scheme);
    url.setHost(server.host);
    url.setPort(server.port);
    url.setPath(QUrl::fromPercentEncoding(GenerateContentPath(AiModel()).toUtf8()));
    QNetworkRequest req(url);
    if (server.secure()) req.setSslConfiguration(Tls());
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setTransferTimeout(kGenerateTimeoutMs);
    req.setRawHeader("Content-Type", "application/json; charset=utf-8");
    req.setRawHeader("x-goog-api-key", CleanApiKey(AiKey()).toUtf8());
    reply_ = NetworkManager().post(req, body);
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
    if (status_ == 0) error_ = r->errorString();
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
