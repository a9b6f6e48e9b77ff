#include "net/ExchangeRules.h"

#include "model/Notifier.h"
#include "model/modLog.h"
#include "net/ServerConfig.h"
#include "platform/SettingsStore.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <cstring>

namespace mero {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A request body that can be read once and never rewound. Qt asks to rewind it before it
// sends the request a second time on its own; the refusal ends the request instead.
class OneShotBody : public QIODevice {
public:
    OneShotBody(const QByteArray& bytes, QObject* parent) : QIODevice(parent), bytes_(bytes) {
        open(QIODevice::ReadOnly);
    }
    // Sequential, so Qt cannot seek the device back to its start.
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    // Adds what QIODevice has buffered itself to the bytes not yet read.
    qint64 bytesAvailable() const override { return bytes_.size() - pos_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = qMin(maxSize, qint64(bytes_.size()) - pos_);
        if (n <= 0) return -1; // the end: nothing more will come
        std::memcpy(data, bytes_.constData() + pos_, size_t(n));
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 pos_ = 0;
};

QString Origin(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

bool SameOrigin(const QUrl& a, const QUrl& b) {
    const int ownA = a.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
    const int ownB = b.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(ownA) == b.port(ownB);
}

bool IsGet(const QString& method) {
    return method == QLatin1String("GET") || method == QLatin1String("HEAD");
}

} // namespace

QNetworkReply* SendOnce(QNetworkAccessManager& nam, QNetworkRequest req, const QString& method,
                        const QByteArray& body) {
    // Qt follows no redirect by itself, so every 3xx answer reaches the caller.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Only a GET without a body uses the plain get call; other methods, and a GET with a body, go
    // through the one-shot device.
    if (method == QLatin1String("GET") && body.isEmpty()) return nam.get(req);
    // The length is known, so Qt streams the device as it is instead of copying it into a
    // buffer of its own that it could rewind.
    req.setHeader(QNetworkRequest::ContentLengthHeader, QVariant(qint64(body.size())));
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    // Created without a parent and handed to the reply afterwards, so the device is deleted
    // together with the reply.
    auto* device = new OneShotBody(body, nullptr);
    QNetworkReply* reply = nam.sendCustomRequest(req, method.toLatin1(), device);
    device->setParent(reply);
    return reply;
}

QString RedirectRefusal(const QString& method, const QUrl& from, const QUrl& to) {
    // The checks run in order: an invalid target, then any method other than GET or HEAD, then
    // another origin; an empty result allows the redirect.
    if (!to.isValid()) return QStringLiteral("na nieprawidłowy adres");
    if (!IsGet(method)) return QStringLiteral("zapytania ") + method + QStringLiteral(" na ") + to.toString();
    if (!SameOrigin(from, to)) return QStringLiteral("na inny serwer: ") + to.toString();
    return {};
}

QUrl RedirectTarget(int status, const QString& location, const QUrl& from) {
    if (status < 300 || status > 399 || location.trimmed().isEmpty()) return {};
    return from.resolved(QUrl(location.trimmed(), QUrl::TolerantMode));
}

void TellRefusedRedirect(const QString& method, const QUrl& from, const QUrl& to) {
    static QSet<QString> told;
    // The key is the method plus both origins, so a refusal is shown once per program run whatever
    // the paths.
    const QString key = method + QLatin1Char(' ') + Origin(from) + QLatin1Char(' ') + Origin(to);
    if (told.contains(key)) return;
    told.insert(key);
    const QString log = QString::fromLatin1(kLogFileName);
    // The text for GET and HEAD speaks of a query sent to another server; the one for other
    // methods speaks of data sent again elsewhere.
    const QString text =
        IsGet(method)
            ? QStringLiteral("Serwer ") + Origin(from) +
                  QStringLiteral(" odesłał zapytanie do innego serwera (") + Origin(to) +
                  QStringLiteral(").") + kCrLf +
                  QStringLiteral(
                      "Program nie wysyła zapytań pod adresy inne niż ustawione, więc zapytanie nie "
                      "zostało wykonane (szczegóły w ") +
                  log + QStringLiteral(").")
            : QStringLiteral("Serwer ") + Origin(from) +
                  QStringLiteral(" odesłał wysyłane dane pod inny adres (") + Origin(to) +
                  QStringLiteral(").") + kCrLf +
                  QStringLiteral("Program nie wysyła danych ponownie pod adres wskazany przez serwer, więc "
                                 "zapytanie nie zostało wykonane (szczegóły w ") +
                  log + QStringLiteral(").");
    Notify(text, QStringLiteral("Przekierowanie"), Notifier::Icon::Warning);
}

QString InsecureServerMessage(const ServerAddress& server) {
    return QStringLiteral("Adres serwera ") + server.ToText() +
           QStringLiteral(" zaczyna się od http://, a program łączy się z serwerami tylko połączeniem "
                          "szyfrowanym (https://), więc zapytanie nie zostało wysłane.") +
           kCrLf + QStringLiteral("Popraw adres w ustawieniach programu (sekcja „Serwery”) na https://") +
           server.host + QStringLiteral(" (ustawienia: ") + SettingsLocation() + QStringLiteral(").");
}

bool ReportInsecureServer(const QString& label, const ServerAddress& server, const QString& path) {
    LogWrite(QStringLiteral("  ") + label + QStringLiteral(": odrzucony adres bez szyfrowania ") +
             server.ToText() + QStringLiteral(" - ") + path);
    // Warns once per address text; the log line above is written every time.
    static QSet<QString> told;
    if (!told.contains(server.ToText())) {
        told.insert(server.ToText());
        Notify(InsecureServerMessage(server), QStringLiteral("Serwery"), Notifier::Icon::Warning);
    }
    return false;
}

} // namespace mero
