#include "net/ServerConfig.h"

#include "platform/SettingsStore.h"

#include <QUrl>

namespace mero {

ServerAddress::ServerAddress(const QString& text) {
    *this = Parse(text);
}

ServerAddress ServerAddress::Parse(const QString& text) {
    ServerAddress a;
    QString t = text.trimmed();
    // Blank text gives the default: https, port 443 and no host.
    if (t.isEmpty()) return a;
    // A bare host gets the https scheme, so "srv:8080" becomes https on port 8080.
    if (!t.contains(QStringLiteral("://"))) t = QStringLiteral("https://") + t;
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return a; // an unusable text gives no host
    a.scheme = scheme;
    a.host = url.host();
    a.port = url.port(a.scheme == QStringLiteral("http") ? 80 : 443);
    return a;
}

QString ServerAddress::ToText() const {
    QString t = scheme + QStringLiteral("://") + host;
    const int own = secure() ? 443 : 80;
    if (port != own) t += QLatin1Char(':') + QString::number(port);
    return t;
}

QString ServerSettingKey(ServerRole role) {
    switch (role) {
    case ServerRole::Indexing:
        return QStringLiteral("SerwerMERO");
    case ServerRole::Portal:
        return QStringLiteral("Portal");
    case ServerRole::PortalImages:
        return QStringLiteral("PortalObrazy");
    case ServerRole::OldPortal:
        return QStringLiteral("StaryPortal");
    case ServerRole::Gemini:
        return QStringLiteral("Gemini");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString ServerEnvVar(ServerRole role) {
    switch (role) {
    case ServerRole::Indexing:
        return QStringLiteral("MERO_INDEX_SERVER");
    case ServerRole::Portal:
        return QStringLiteral("MERO_PORTAL_SERVER");
    case ServerRole::PortalImages:
        return QStringLiteral("MERO_PORTAL_IMAGE_SERVER");
    case ServerRole::OldPortal:
        return QStringLiteral("MERO_OLD_PORTAL_SERVER");
    case ServerRole::Gemini:
        return QStringLiteral("MERO_GEMINI_SERVER");
    }
    return {};
}

static QString Section() {
    return QString::fromLatin1(kServerSection);
}

// Addresses a packager built in (CMake cache variables MERO_DEFAULT_*_SERVER).
#ifndef MERO_DEFAULT_INDEX_SERVER
#define MERO_DEFAULT_INDEX_SERVER ""
#endif
#ifndef MERO_DEFAULT_PORTAL_SERVER
#define MERO_DEFAULT_PORTAL_SERVER ""
#endif
#ifndef MERO_DEFAULT_PORTAL_IMAGE_SERVER
#define MERO_DEFAULT_PORTAL_IMAGE_SERVER ""
#endif
#ifndef MERO_DEFAULT_OLD_PORTAL_SERVER
#define MERO_DEFAULT_OLD_PORTAL_SERVER ""
#endif
#ifndef MERO_DEFAULT_GEMINI_SERVER
#define MERO_DEFAULT_GEMINI_SERVER "https://generativelanguage.googleapis.com"
#endif

// Each default comes from a compile-time macro; an empty one means no built-in address, and Parse
// then yields an empty host.
QString BuiltInServer(ServerRole role) {
    switch (role) {
    case ServerRole::Indexing:
        return QStringLiteral(MERO_DEFAULT_INDEX_SERVER);
    case ServerRole::Portal:
        return QStringLiteral(MERO_DEFAULT_PORTAL_SERVER);
    case ServerRole::PortalImages:
        return QStringLiteral(MERO_DEFAULT_PORTAL_IMAGE_SERVER);
    case ServerRole::OldPortal:
        return QStringLiteral(MERO_DEFAULT_OLD_PORTAL_SERVER);
    case ServerRole::Gemini:
        return QStringLiteral(MERO_DEFAULT_GEMINI_SERVER);
    }
    return {};
}

ServerAddress ServerFor(ServerRole role) {
    const QString env = qEnvironmentVariable(ServerEnvVar(role).toLatin1().constData());
    // Whitespace-only values count as unset. A non-blank value that does not parse still wins,
    // giving an address with no host instead of falling back.
    if (!env.trimmed().isEmpty()) return ServerAddress::Parse(env);
    const QString stored = GetSetting(Section(), ServerSettingKey(role));
    if (!stored.trimmed().isEmpty()) return ServerAddress::Parse(stored);
    return ServerAddress::Parse(BuiltInServer(role));
}

QString ServerRoleName(ServerRole role) {
    switch (role) {
    case ServerRole::Indexing:
        return QStringLiteral("serwera MERO");
    case ServerRole::Portal:
        return QStringLiteral("portalu ze skanami");
    case ServerRole::PortalImages:
        return QStringLiteral("serwera obrazów portalu");
    case ServerRole::OldPortal:
        return QStringLiteral("starego portalu");
    case ServerRole::Gemini:
        return QStringLiteral("serwera Gemini");
    }
    return {};
}

QString MissingServerMessage(ServerRole role) {
    // Lines are joined with CR LF, and the text names both the setting key and the settings
    // location.
    return QStringLiteral("Nie ustawiono adresu ") + ServerRoleName(role) + QStringLiteral(".\r\n") +
           QStringLiteral("Wpisz go w ustawieniach programu: sekcja „Serwery”, klucz „") +
           ServerSettingKey(role) + QStringLiteral("”, na przykład https://nazwa.serwera.pl (ustawienia: ") +
           SettingsLocation() + QStringLiteral(").");
}

void SetServerSetting(ServerRole role, const QString& text) {
    // The setting is stored trimmed; blank text deletes the key, so ServerFor falls through to the
    // built-in address.
    if (text.trimmed().isEmpty())
        DeleteSetting(Section(), ServerSettingKey(role));
    else
        SaveSetting(Section(), ServerSettingKey(role), text.trimmed());
}

QString ExtraCaFile() {
    const QString env = qEnvironmentVariable(kCaFileEnvVar);
    // The variable wins when it is not blank; otherwise the trimmed setting is returned.
    if (!env.trimmed().isEmpty()) return env.trimmed();
    return GetSetting(Section(), QString::fromLatin1(kCaFileKey)).trimmed();
}

} // namespace mero
