#include "app/DemoRun.h"

#include "ai/AiSettings.h"
#include "model/modLog.h"
#include "net/DemoAccount.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"
#include "platform/SecretStore.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mero {
namespace {

constexpr ServerRole kRoles[] = {ServerRole::Indexing, ServerRole::Portal, ServerRole::PortalImages,
                                 ServerRole::OldPortal, ServerRole::Gemini};

// The first start in a folder makes the server's certificates, which takes a few seconds on a
// slow machine.
constexpr int kListenWaitMs = 60000;

QList<QByteArray> ProgramEnvVars() {
    QList<QByteArray> vars;
    for (ServerRole r : kRoles)
        vars.append(ServerEnvVar(r).toLatin1());
    vars.append(QByteArray(kCaFileEnvVar));
    return vars;
}

} // namespace

bool DemoRequested(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i] == QLatin1String(kDemoOption)) return true;
    return false;
}

DemoFolders DemoFoldersUnder(const QString& root) {
    const QString r = QDir(root).absolutePath();
    return {r, r + QStringLiteral("/serwer"), r + QStringLiteral("/dane"), r + QStringLiteral("/ustawienia")};
}

QString DefaultDemoRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/MERO-demo");
}

QString FindDemoServerProgram(const QString& programDir) {
    for (const QString& rel :
         {QStringLiteral("mero-demo-server"), QStringLiteral("tools/demo-server/mero-demo-server")}) {
        const QFileInfo f(QDir(programDir).filePath(rel));
        if (f.isFile() && f.isExecutable()) return f.absoluteFilePath();
    }
    return QString();
}

DemoRun::DemoRun(const QString& root, const QString& serverProgram)
    : folders_(DemoFoldersUnder(root)), serverProgram_(serverProgram) {}

DemoRun::~DemoRun() {
    Stop();
    Restore();
}

QString DemoRun::url() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(port_);
}

bool DemoRun::Start(QString& error) {
    if (serverProgram_.isEmpty()) {
        error = QStringLiteral("Nie znaleziono programu mero-demo-server obok programu MERO.");
        return false;
    }
    for (const QString& dir : {folders_.server, folders_.data, folders_.settings}) {
        if (!QDir().mkpath(dir)) {
            error = QStringLiteral("Nie można utworzyć folderu %1.").arg(QDir::toNativeSeparators(dir));
            return false;
        }
    }
    server_.setProgram(serverProgram_);
    server_.setArguments({QStringLiteral("--dir"), folders_.server, QStringLiteral("--port"),
                          QStringLiteral("0"), QStringLiteral("--end-with-input")});
    // Standard input stays a pipe held by this program: its end, however it comes, ends the
    // server. The server's messages go where the program's go.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start();
    if (!server_.waitForStarted(10000)) {
        error = QStringLiteral("Nie można uruchomić serwera demonstracyjnego %1: %2")
                    .arg(QDir::toNativeSeparators(serverProgram_), server_.errorString());
        return false;
    }
    QDeadlineTimer deadline(kListenWaitMs);
    QByteArray out;
    while (port_ <= 0 && !deadline.hasExpired() && server_.state() == QProcess::Running) {
        if (server_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            out += server_.readAllStandardOutput();
        const qsizetype at = out.indexOf("LISTENING ");
        const qsizetype eol = at < 0 ? -1 : out.indexOf('\n', at);
        if (eol > at) port_ = out.mid(at + 10, eol - at - 10).trimmed().toInt();
    }
    if (port_ <= 0) {
        Stop();
        error = QStringLiteral("Serwer demonstracyjny nie zaczął nasłuchiwać (folder %1).")
                    .arg(QDir::toNativeSeparators(folders_.server));
        return false;
    }
    PointProgramHere();
    return true;
}

void DemoRun::PointProgramHere() {
    // Everything the program keeps per user moves into the demo folder first, so that the
    // values below never reach the user's own store.
    UseSettingsFile(folders_.settingsFile());
    previousKeyFile_ = SecretKeyFilePath();
    SetSecretKeyFilePath(folders_.secretKeyFile());
    for (const QByteArray& v : ProgramEnvVars())
        previousEnv_.insert(v,
                            qEnvironmentVariableIsSet(v.constData()) ? qgetenv(v.constData()) : QByteArray());
    pointed_ = true;

    // The environment wins over the settings, so addresses the user set for real servers
    // cannot send the demo elsewhere; the settings show the same addresses to whoever looks.
    for (ServerRole r : kRoles) {
        qputenv(ServerEnvVar(r).toLatin1().constData(), url().toUtf8());
        SetServerSetting(r, url());
    }
    qputenv(kCaFileEnvVar, caFile().toUtf8());
    SaveSetting(QString::fromLatin1(kServerSection), QString::fromLatin1(kCaFileKey), caFile());
    SaveAiKey(QString::fromLatin1(kDemoGeminiKey));
    SetDemoAccount({QString::fromLatin1(kDemoUser), QString::fromLatin1(kDemoPassword)});
    ResetConnections();
}

void DemoRun::Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    // The end of its input ends the server; a server that does not go is stopped.
    server_.closeWriteChannel();
    if (!server_.waitForFinished(5000)) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

void DemoRun::Restore() {
    if (!pointed_) return;
    pointed_ = false;
    SetDemoAccount({});
    for (auto it = previousEnv_.cbegin(); it != previousEnv_.cend(); ++it) {
        if (it.value().isNull())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
    SetSecretKeyFilePath(previousKeyFile_);
    UseSettingsFile(QString());
    ResetConnections();
}

} // namespace mero
