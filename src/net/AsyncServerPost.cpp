/*
 * Sends one POST to the indexing server through the shared network manager and finishes
 * asynchronously. Send resets the outcome, builds the request, and connects the reply's progress
 * signals to a single-shot stall timer and its finished signal to Finish. The timer aborts the
 * reply and marks a time-out. Finish records the status, body and verdict, or an error number,
 * then logs and runs the stored callback once. Abort disconnects the reply first, so neither
 * Finish nor the callback runs for a dropped request.
 */
#include "net/AsyncServerPost.h"

#include "model/modLog.h"
#include "net/ServerConfig.h"
#include "net/TransportError.h"
#include "net/WinInetModule.h"
#include "platform/CodePage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace mero {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// TLS settings that verify the peer and add the certificates of the extra CA file when one is
// named.
QSslConfiguration Tls() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString ca = ExtraCaFile();
    if (!ca.isEmpty()) tls.addCaCertificates(QSslCertificate::fromPath(ca, QSsl::Pem));
    return tls;
}

} // namespace

AsyncServerPost::AsyncServerPost(QObject* parent) : QObject(parent) {
    stall_.setSingleShot(true);
    connect(&stall_, &QTimer::timeout, this, [this] {
        // reply_ is a QPointer, so it is null once the reply has finished, been dropped or been
        // deleted; then there is nothing to abort.
        if (!reply_) return;
        timedOut_ = true;
        // Aborting emits finished, so Finish runs and, seeing timedOut_, reports 12002.
        reply_->abort();
    });
}

AsyncServerPost::~AsyncServerPost() {
    Abort();
}

void AsyncServerPost::Abort() {
    stall_.stop();
    done_ = nullptr;
    if (QNetworkReply* r = reply_) {
        reply_ = nullptr;
        // Disconnecting before the abort keeps the finished signal that abort emits from reaching
        // Finish.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

bool AsyncServerPost::Send(const QString& label, const QString& path, const QString& headers,
                           const QByteArray& body, int timeoutMs, std::function<void()> done) {
    // A new request first drops any earlier one, together with its callback.
    Abort();
    status_ = 0;
    errorCode_ = 0;
    timedOut_ = false;
    body_.clear();
    verdict_.clear();
    label_ = label;
    const ServerAddress server = ServerFor(ServerRole::Indexing);
    if (!server.isValid()) {
        LogWrite(QStringLiteral("  ") + label + QStringLiteral(": brak adresu serwera indeksow - ") + path);
        return false;
    }
    // Only the logged URL, with the password masked; the request itself uses the QUrl built below.
    url_ = MaskPassword((server.secure() ? QStringLiteral("https://") : QStringLiteral("http://")) +
                        server.host + (path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                        path);
    QUrl url;
    url.setScheme(server.secure() ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(server.host);
    url.setPort(server.port);
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    QNetworkRequest req(url);
    if (server.secure()) req.setSslConfiguration(Tls());
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setRawHeader("User-Agent", "zorva");
    for (const QString& line : headers.split(kCrLf)) {
        const int colon = line.indexOf(QLatin1Char(':'));
        // Lines without a colon, or starting with one, are skipped.
        if (colon < 1) continue;
        req.setRawHeader(ToAnsi(line.left(colon).trimmed()), ToAnsi(line.mid(colon + 1).trimmed()));
    }
    LogWrite(label + QStringLiteral(" [1/1] POST ") + url_ + BodySizeNote(RequestBody(body)));
    done_ = std::move(done);
    clock_.start();
    reply_ = NetworkManager().post(req, body);
    // Every sign of progress restarts the stall timer, so the time-out limits a silent stretch,
    // not the whole exchange; a time-out of zero or less never starts it.
    const auto progress = [this, timeoutMs] {
        if (timeoutMs > 0) stall_.start(timeoutMs);
    };
    connect(reply_, &QNetworkReply::uploadProgress, this, progress);
    connect(reply_, &QNetworkReply::downloadProgress, this, progress);
    connect(reply_, &QNetworkReply::metaDataChanged, this, progress);
    connect(reply_, &QNetworkReply::finished, this, &AsyncServerPost::Finish);
    // Starts the timer for the first phase before any progress arrives.
    progress();
    return true;
}

void AsyncServerPost::Finish() {
    QNetworkReply* r = reply_;
    if (!r) return;
    reply_ = nullptr;
    stall_.stop();
    const QString elapsed = QString::number(clock_.elapsed()) + QStringLiteral(" ms");
    const QVariant sc = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An exchange that timed out counts as failed even when a status arrived before the abort.
    if (sc.isValid() && !timedOut_) {
        status_ = sc.toInt();
        body_ = r->readAll();
        verdict_ = CheckResponse(status_, body_, body_.size(), false);
        QString headerLines;
        for (const auto& p : r->rawHeaderPairs())
            headerLines += FromAnsi(p.first) + QStringLiteral(": ") + FromAnsi(p.second) + kCrLf;
        LogWrite(QStringLiteral("  <- HTTP ") + QString::number(status_) + QStringLiteral(", ") +
                 QString::number(body_.size()) + QStringLiteral(" B, ") +
                 GetHeaderValue(headerLines, QStringLiteral("Content-Type")) + QStringLiteral(", ") +
                 elapsed);
        if (!verdict_.isEmpty()) {
            LogWrite(QStringLiteral("  <- ODRZUCONE: ") + verdict_);
            LogWrite(QStringLiteral("     nagłówki: ") + FlattenForLog(headerLines, 1500));
            LogWrite(QStringLiteral("     treść: ") +
                     FlattenForLog(BytesToText(body_, body_.size(), 600), 600));
        }
    } else {
        errorCode_ = timedOut_ ? 12002 : TransportErrorCode(int(r->error()));
        LogWrite(QStringLiteral("  <- BŁĄD: HttpSendRequest: ") + WinInetErrorText(errorCode_) +
                 QStringLiteral(", ") + elapsed);
    }
    if (!Accepted()) LogWrite(QStringLiteral("  ") + label_ + QStringLiteral(": NIEPOWODZENIE - ") + url_);
    r->disconnect(this);
    r->deleteLater();
    // The callback is moved out and cleared before it runs, so it can call Send again without
    // being overwritten or run twice.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

} // namespace mero
