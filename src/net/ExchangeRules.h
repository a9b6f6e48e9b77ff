#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace mero {

struct ServerAddress;

// What every exchange of the program keeps to, whichever transport sends it.

// The agent name every request of the program carries.
inline constexpr const char* kUserAgent = "zorva";

// Sends the request once. Redirects are never followed by the network layer (the caller judges
// each one with RedirectRefusal), and a request with a method other than GET reads its body
// from a device that cannot be rewound: Qt would otherwise send it again by itself, up to
// twice, when the connection closes before the answer, and one attempt in the request log
// could cost the user two more uploads or AI readings. Such a request then ends with
// QNetworkReply::ContentReSendError instead.
QNetworkReply* SendOnce(QNetworkAccessManager& nam, QNetworkRequest request, const QString& method,
                        const QByteArray& body);

// Why a redirect from `from` to `to` is not followed; empty when it is: only a GET (or HEAD)
// that stays with the same scheme, host and port. Any other method would send its data again
// to an address the server chose; another host would get the request's headers (an API key).
QString RedirectRefusal(const QString& method, const QUrl& from, const QUrl& to);

// Where the Location of a redirect answer points, resolved against the request's address;
// invalid when the answer is no redirect.
QUrl RedirectTarget(int status, const QString& location, const QUrl& from);

// The message for the user about a refused redirect; shown once per run for each pair of
// addresses (a download of hundreds of scans would otherwise ask hundreds of times).
void TellRefusedRedirect(const QString& method, const QUrl& from, const QUrl& to);

// A party given as "http://": every host is reached over TLS, so no request is made. The log
// says so every time, the user once per run and address. Always false.
bool ReportInsecureServer(const QString& label, const ServerAddress& server, const QString& path);
// The message for the user.
QString InsecureServerMessage(const ServerAddress& server);

} // namespace mero
