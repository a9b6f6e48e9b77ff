#pragma once

#include <QString>

namespace mero {

// Where one outside party is reached: scheme, host and port. Written in the settings store and
// in environment variables as "https://host[:port]"; a bare host name means HTTPS on port 443.
struct ServerAddress {
    QString scheme = QStringLiteral("https");
    QString host;
    int port = 443;

    ServerAddress() = default;
    // Lets callers pass a host name, or a "scheme://host:port" text, where an address is expected.
    ServerAddress(const QString& text); // NOLINT(google-explicit-constructor)
    ServerAddress(const char* text) : ServerAddress(QString::fromUtf8(text)) {}

    static ServerAddress Parse(const QString& text);
    bool secure() const { return scheme.compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0; }
    bool isValid() const { return !host.isEmpty() && port > 0 && port < 65536; }
    // "https://host" with ":port" only when it is not the scheme's own port.
    QString ToText() const;
    bool operator==(const ServerAddress&) const = default;
};

// The outside parties of the program.
enum class ServerRole { Indexing, Portal, PortalImages, OldPortal, Gemini };

// Settings section and keys that hold the addresses, and the environment variables that
// override them (tests and the demo point the program at the local demo server with these).
inline constexpr const char* kServerSection = "Serwery";
QString ServerSettingKey(ServerRole role);
QString ServerEnvVar(ServerRole role);
// The address in force: the environment variable when set, else the setting, else the
// address built in (the Gemini API's public host; the others only when a packager set them,
// see the CMake cache variables MERO_DEFAULT_*_SERVER).
ServerAddress ServerFor(ServerRole role);
// The built-in address of a party as text; empty when there is none.
QString BuiltInServer(ServerRole role);
// "serwera MERO", "portalu ze skanami"...: the party as the messages name it.
QString ServerRoleName(ServerRole role);
// What the user is told when a party has no address: the setting to fill in, and where.
QString MissingServerMessage(ServerRole role);
// Writes the setting (an empty text removes it).
void SetServerSetting(ServerRole role, const QString& text);

// An extra CA certificate file (PEM) to trust besides the system's, for the demo server and
// self-hosted servers: the MERO_CA_FILE environment variable, else the setting "PlikCA".
inline constexpr const char* kCaFileKey = "PlikCA";
inline constexpr const char* kCaFileEnvVar = "MERO_CA_FILE";
QString ExtraCaFile();

} // namespace mero
