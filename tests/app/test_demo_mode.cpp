// "mero --demo": the real program runs against its own demo server in folders of its own; the
// server goes with the program however it ends, and the user's data and settings stay as they were.
#include "DemoServer.h"
#include "TestEnv.h"
#include "ai/AiSettings.h"
#include "app/DemoRun.h"
#include "net/Login.h"
#include "net/ServerConfig.h"
#include "net/ui/frmLogin.h"
#include "platform/SettingsStore.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using namespace mero;

namespace {

// Every file under `dir` with the MD5 of its bytes, so a later look shows any change.
QStringList Snapshot(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo f = it.fileInfo();
        out << QDir(dir).relativeFilePath(path) + " " +
                   (f.isDir() ? QStringLiteral("dir")
                              : QString::fromLatin1(
                                    QCryptographicHash::hash(test::ReadAll(path), QCryptographicHash::Md5)
                                        .toHex()));
    }
    out.sort();
    return out;
}

bool Answers(int port) {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    return s.waitForConnected(2000);
}

void QuitServer(int port, const QString& caFile) {
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(QStringLiteral("https://127.0.0.1:%1/_demo/quit").arg(port)));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
    req.setSslConfiguration(tls);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = nam.post(req, QByteArray("x=1"));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    delete reply;
}

// The user's own world in a temporary home: settings, the per-user data folder, and a data
// folder chosen by the variable and by the option, each with something in it.
struct UserHome {
    QTemporaryDir home;
    QString config() const { return home.filePath("config"); }
    QString data() const { return home.filePath("data"); }
    QString chosenByVariable() const { return home.filePath("zmienna"); }
    QString chosenByOption() const { return home.filePath("opcja"); }
    QString demoRoot() const { return data() + "/MERO-demo"; }

    UserHome() {
        QDir().mkpath(config() + "/MERO");
        test::WriteAll(
            config() + "/MERO/MERO.conf",
            "[Serwery]\nSerwerMERO=https://serwer.example.pl\n[User]\nUserSet=Jan\n[AI]\nModel=gemini-x\n");
        test::WriteAll(config() + "/MERO/klucz-hasel.bin", QByteArray(32, 'k'));
        for (const QString& dir : {data() + "/MERO", chosenByVariable(), chosenByOption()}) {
            QDir().mkpath(dir + "/Dane");
            test::WriteAll(dir + "/Dane/1_2_3_4.mero", "# MERO własny indeks\r\n");
        }
    }
    QStringList Everything() const {
        return Snapshot(config()) + Snapshot(data() + "/MERO") + Snapshot(chosenByVariable()) +
               Snapshot(chosenByOption());
    }
};

QProcessEnvironment ProgramEnvironment(const UserHome& h) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", h.home.path());
    env.insert("XDG_CONFIG_HOME", h.config());
    env.insert("XDG_DATA_HOME", h.data());
    env.insert("XDG_CACHE_HOME", h.home.filePath("cache"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("MERO_DATA_DIR", h.chosenByVariable());
    // Addresses the user set for real servers must not send the demo elsewhere.
    env.insert("MERO_INDEX_SERVER", "https://serwer.example.pl");
    return env;
}

// The port the demo server listens on, read off the demo's log once the program is up; 0 when
// the program did not come up.
int WaitForDemo(const UserHome& h, QProcess& program) {
    const QString log = h.demoRoot() + "/dane/mero_http.log";
    const QRegularExpression line("Tryb demonstracyjny: serwer https://127\\.0\\.0\\.1:(\\d+)");
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && program.state() == QProcess::Running) {
        const auto m = line.match(QString::fromLocal8Bit(test::ReadAll(log)));
        if (m.hasMatch()) return m.captured(1).toInt();
        program.waitForFinished(100);
    }
    return 0;
}

// The processes whose parent is `pid`, by their program name.
QStringList ChildProgramsOf(qint64 pid) {
    QStringList out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number) continue;
        const QByteArray stat = test::ReadAll(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0) continue;
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == pid)
            out << QString::fromLocal8Bit(stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1));
    }
    return out;
}

struct EndCase {
    const char* name;
    int signal;
    bool cleanExit; // the program's own closing runs
};

class DemoProgramEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(DemoProgramEnds, TakesTheServerAlongAndLeavesTheUsersFilesAlone) {
    UserHome h;
    const QStringList before = h.Everything();
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(h));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(MERO_PROGRAM), {"--data-dir", h.chosenByOption(), "--demo"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const int port = WaitForDemo(h, program);
    ASSERT_GT(port, 0) << "the program did not come up in demo mode";
    EXPECT_TRUE(Answers(port));

    // The demo's own store points every party at the demo server and holds the demo key.
    QSettings demo(h.demoRoot() + "/ustawienia/MERO.conf", QSettings::IniFormat);
    const QString url = QStringLiteral("https://127.0.0.1:%1").arg(port);
    for (const char* key : {"SerwerMERO", "Portal", "PortalObrazy", "StaryPortal", "Gemini"})
        EXPECT_EQ(demo.value(QStringLiteral("Serwery/") + key).toString(), url) << key;
    EXPECT_TRUE(demo.value("AI/KluczGemini").toString().startsWith("dpapi:"));
    EXPECT_TRUE(QFile::exists(h.demoRoot() + "/dane/mero.lock"));

    ::kill(pid_t(program.processId()), GetParam().signal);
    ASSERT_TRUE(program.waitForFinished(60000));
    if (GetParam().cleanExit) {
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(h.demoRoot() + "/dane/mero.lock"));
    }
    // The server goes with the program.
    QDeadlineTimer deadline(60000);
    while (Answers(port) && !deadline.hasExpired())
        QThread::msleep(100);
    if (Answers(port)) {
        ADD_FAILURE() << "the demo server outlived the program";
        // Not left behind: it would hold the output of the test run open.
        QuitServer(port, h.demoRoot() + "/serwer/ca.pem");
    }

    EXPECT_EQ(h.Everything(), before);
    EXPECT_FALSE(QFile::exists(h.data() + "/MERO/mero.lock"));
}

INSTANTIATE_TEST_SUITE_P(Ends, DemoProgramEnds,
                         ::testing::Values(EndCase{"Terminated", SIGTERM, true},
                                           EndCase{"Killed", SIGKILL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoProgram, ASecondStartStartsNoServerAndChangesNoSetting) {
    UserHome h;
    QProcess first;
    first.setProcessEnvironment(ProgramEnvironment(h));
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(MERO_PROGRAM), {"--demo"});
    ASSERT_TRUE(first.waitForStarted(10000));
    const int port = WaitForDemo(h, first);
    ASSERT_GT(port, 0) << "the program did not come up in demo mode";
    // What a second start would point at its own server: the addresses, the trusted CA and the
    // key that protects stored secrets.
    auto demoPointing = [&h] {
        QSettings demo(h.demoRoot() + "/ustawienia/MERO.conf", QSettings::IniFormat);
        demo.beginGroup("Serwery");
        QStringList out;
        for (const QString& key : demo.childKeys())
            out << key + "=" + demo.value(key).toString();
        return out + QStringList{QString::fromLatin1(
                         test::ReadAll(h.demoRoot() + "/ustawienia/klucz-hasel.bin").toHex())};
    };
    const QStringList pointing = demoPointing();
    ASSERT_TRUE(pointing.contains(QStringLiteral("SerwerMERO=https://127.0.0.1:%1").arg(port)));

    QProcess second;
    second.setProcessEnvironment(ProgramEnvironment(h));
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(MERO_PROGRAM), {"--demo"});
    ASSERT_TRUE(second.waitForStarted(10000));
    // It stops at its message (nobody answers it here); meanwhile it must start nothing and write
    // nothing. A server of its own would be up within a second or two.
    QStringList started;
    QDeadlineTimer deadline(4000);
    while (started.isEmpty() && !deadline.hasExpired() && second.state() == QProcess::Running) {
        started = ChildProgramsOf(second.processId());
        second.waitForFinished(100);
    }
    EXPECT_TRUE(started.isEmpty()) << started.join(' ').toStdString();
    second.kill();
    second.waitForFinished();
    EXPECT_EQ(demoPointing(), pointing);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(DemoRun, PointsTheProgramAtTheDemoAndGivesEverythingBack) {
    QTemporaryDir root;
    SaveSetting("Serwery", "SerwerMERO", "https://serwer.example.pl");
    SaveSetting("User", "UserSet", "Jan");
    const QString userStore = SettingsLocation();
    {
        DemoRun demo(root.path(), QStringLiteral(MERO_DEMO_SERVER));
        QString error;
        ASSERT_TRUE(demo.Start(error)) << error.toStdString();
        EXPECT_EQ(SettingsLocation(), QDir::toNativeSeparators(root.path() + "/ustawienia/MERO.conf"));
        EXPECT_EQ(ServerFor(ServerRole::Indexing).ToText(), demo.url());
        EXPECT_EQ(ServerFor(ServerRole::Gemini).ToText(), demo.url());
        EXPECT_EQ(ExtraCaFile(), root.path() + "/serwer/ca.pem");
        EXPECT_EQ(AiKey(), "demo-gemini-key");
        EXPECT_EQ(GetSetting("User", "UserSet"), "");

        // The login window names the demo account, and that account logs in.
        LoginValues values;
        UserSettings user;
        frmLogin login(values, user, nullptr);
        auto* hint = login.findChild<QLabel*>("lblDemo");
        ASSERT_NE(hint, nullptr);
        EXPECT_FALSE(hint->isHidden());
        EXPECT_EQ(hint->text(), "Tryb demonstracyjny - użytkownik: demo, hasło: demo");
        EXPECT_TRUE(RunLogin(values, user, "demo", "demo", false));
    }
    // Afterwards the user's own store is back, untouched by the demo.
    EXPECT_EQ(SettingsLocation(), userStore);
    EXPECT_EQ(GetSetting("Serwery", "SerwerMERO"), "https://serwer.example.pl");
    EXPECT_EQ(GetSetting("User", "UserSet"), "Jan");
    EXPECT_EQ(AiKey(), "");
    LoginValues values;
    UserSettings user;
    frmLogin login(values, user, nullptr);
    EXPECT_TRUE(login.findChild<QLabel*>("lblDemo")->isHidden());
    DeleteSetting("Serwery", "SerwerMERO");
    DeleteSetting("User", "UserSet");
}

TEST(DemoRun, AServerThatCannotStartIsToldInPolish) {
    QTemporaryDir root;
    struct Case {
        QString program;
        QString messageStart;
    } cases[] = {
        {"", "Nie znaleziono programu mero-demo-server"},
        {root.filePath("brak-programu"), "Nie można uruchomić serwera demonstracyjnego"},
        {"/bin/true", "Serwer demonstracyjny nie zaczął nasłuchiwać"},
    };
    for (const Case& c : cases) {
        DemoRun demo(root.path(), c.program);
        QString error;
        EXPECT_FALSE(demo.Start(error)) << c.program.toStdString();
        EXPECT_TRUE(error.startsWith(c.messageStart)) << error.toStdString();
        EXPECT_NE(SettingsLocation(), QDir::toNativeSeparators(root.path() + "/ustawienia/MERO.conf"));
    }
}

} // namespace
