/*
 * Runs the demo server as a child process for tests and talks to it over HTTPS. The constructor
 * starts it with port 0 in a data folder and reads the chosen port from its "LISTENING <port>"
 * line; a port of 0 means it did not start. PointProgramHere saves the program's server and CA
 * environment variables once, points them all at the server and drops open connections. The
 * destructor stops the process and puts those variables back. Control requests use a private
 * network manager that trusts the server's own CA file, and DemoServerSuite shares one server
 * across a suite.
 */
#include "DemoServer.h"

#include "net/ServerConfig.h"
#include "net/WinInetModule.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>

namespace mero::test {

namespace {

// These are the variables for every server role plus the extra CA file. The list is built once on
// first use, and the same list drives both saving and restoring.
const QList<QByteArray>& ProgramEnvVars() {
    static const QList<QByteArray> vars = [] {
        QList<QByteArray> v;
        for (ServerRole r : {ServerRole::Indexing, ServerRole::Portal, ServerRole::PortalImages,
                             ServerRole::OldPortal, ServerRole::Gemini})
            v.append(ServerEnvVar(r).toLatin1());
        v.append(QByteArray(kCaFileEnvVar));
        return v;
    }();
    return vars;
}

} // namespace

DemoServer::DemoServer(const QStringList& options, const QString& dataDir)
    : dataDir_(dataDir.isEmpty() ? tempDir_.path() : dataDir) {
    process_.setProgram(QStringLiteral(MERO_DEMO_SERVER));
    process_.setArguments(
        QStringList{QStringLiteral("--dir"), dataDir_, QStringLiteral("--port"), QStringLiteral("0")} +
        options);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(10000)) return;
    // The server prints "LISTENING <port>" once it listens; certificates are made on the first
    // start of a folder, which takes a moment.
    QDeadlineTimer deadline(15000);
    QByteArray out;
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        // Each wait gets whatever time is left on the deadline, never less than 1 ms.
        if (process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            out += process_.readAllStandardOutput();
        // Output is accumulated because the line can arrive in pieces, and only a complete line
        // ending in a newline is parsed. For "LISTENING 43127\n", the 10 marker characters are
        // skipped and 43127 becomes port_.
        const int at = out.indexOf("LISTENING ");
        const int eol = out.indexOf('\n', at);
        if (at >= 0 && eol > at) {
            port_ = out.mid(at + 10, eol - at - 10).trimmed().toInt();
            break;
        }
    }
}

// Restoring happens only if PointProgramHere ran. A variable saved as null is unset again, the
// others get their saved values back, and connections opened to this server are dropped.
DemoServer::~DemoServer() {
    Stop();
    if (pointed_) {
        for (auto it = savedEnv_.cbegin(); it != savedEnv_.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
        ResetConnections();
    }
}

QString DemoServer::Url() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

QString DemoServer::Errors() const {
    return QString::fromUtf8(const_cast<QProcess&>(process_).readAllStandardError());
}

void DemoServer::PointProgramHere() {
    if (!pointed_) {
        // Saving happens only on the first call, so a later call cannot overwrite the original
        // values with this server's URL. A null QByteArray records a variable that was unset,
        // which the destructor then unsets.
        for (const QByteArray& v : ProgramEnvVars())
            savedEnv_.insert(v, qEnvironmentVariableIsSet(v.constData()) ? qgetenv(v.constData())
                                                                         : QByteArray());
        pointed_ = true;
    }
    for (ServerRole r : {ServerRole::Indexing, ServerRole::Portal, ServerRole::PortalImages,
                         ServerRole::OldPortal, ServerRole::Gemini})
        qputenv(ServerEnvVar(r).toLatin1().constData(), Url().toUtf8());
    qputenv(kCaFileEnvVar, CaPath().toUtf8());
    ResetConnections();
}

// Sends one request and blocks in a local event loop until the reply finishes or is aborted after
// 10 seconds. Whatever body arrived is returned either way, and ok is true only when the reply has
// no network error. When the server is not running, it returns empty with ok false.
QByteArray DemoServer::Control(const QString& method, const QString& path, const QByteArray& body, bool* ok) {
    if (ok) *ok = false;
    if (!IsRunning()) return {};
    // A manager of its own: control requests stay out of the program's log and connections.
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(Url() + path));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(CaPath(), QSsl::Pem));
    req.setSslConfiguration(tls);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = method == QStringLiteral("GET") ? nam.get(req) : nam.post(req, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting makes the reply finish, and the finished signal ends the loop.
    QTimer::singleShot(10000, &loop, [reply] { reply->abort(); });
    // The check avoids entering the loop after the finished signal has already been emitted.
    if (!reply->isFinished()) loop.exec();
    const QByteArray answer = reply->readAll();
    if (ok) *ok = reply->error() == QNetworkReply::NoError;
    delete reply;
    return answer;
}

bool DemoServer::Configure(const QMap<QString, QString>& options) {
    return ConfigureAt(QStringLiteral("/_demo/config"), options);
}

// Options are joined in key order. For example, {"pattern": "([0-9]+)"} becomes
// "pattern=%28%5B0-9%5D%2B%29".
bool DemoServer::ConfigureAt(const QString& path, const QMap<QString, QString>& options) {
    // Percent-encode every byte outside the unreserved set: QUrlQuery leaves '+', which a form
    // body reads as a blank (a pattern such as "([0-9]+)" would arrive broken).
    QByteArray body;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    bool ok = false;
    Control(QStringLiteral("POST"), path, body, &ok);
    return ok;
}

QByteArray DemoServer::Fetch(const QString& path) {
    return Control(QStringLiteral("GET"), path, {}, nullptr);
}

QString DemoServer::LastRequest() {
    return QString::fromUtf8(
        Control(QStringLiteral("GET"), QStringLiteral("/_demo/last-request"), {}, nullptr));
}

// terminate lets the server end on its own, and kill follows after 5 seconds. Setting port_ to 0
// makes IsRunning false afterwards.
void DemoServer::Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    port_ = 0;
}

DemoServer* DemoServerSuite::server = nullptr;

// A failed start fails the suite setup, with the server's error output as the message.
void DemoServerSuite::SetUpTestSuite() {
    server = new DemoServer();
    ASSERT_TRUE(server->IsRunning()) << server->Errors().toStdString();
}

void DemoServerSuite::TearDownTestSuite() {
    delete server;
    server = nullptr;
}

// Pointing the program at the server before every test puts the variables back and drops
// connections, in case an earlier test changed them.
void DemoServerSuite::SetUp() {
    ASSERT_TRUE(server && server->IsRunning());
    server->PointProgramHere();
}

} // namespace mero::test
