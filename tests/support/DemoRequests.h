#pragma once

#include "DemoServer.h"

#include <QUrl>

namespace mero::test {

// How many requests for `path` ("/mero/login.php") reached the demo server since it started or
// since the count was reset (control requests are never counted): what went over the wire,
// whatever the program's log says. An empty path counts every request; -1 when it cannot tell.
inline int RequestCount(DemoServer& server, const QString& path = {}) {
    const QByteArray answer =
        server.Fetch(path.isEmpty() ? QStringLiteral("/_demo/requests")
                                    : QStringLiteral("/_demo/requests?path=") +
                                          QString::fromLatin1(QUrl::toPercentEncoding(path)));
    bool ok = false;
    const int n = answer.trimmed().toInt(&ok);
    return ok ? n : -1;
}

inline void ResetRequestCounts(DemoServer& server) {
    server.Fetch(QStringLiteral("/_demo/requests?reset=1"));
}

} // namespace mero::test
