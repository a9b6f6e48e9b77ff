// The demo server listens on loopback, where any local program can reach its control paths
// and its upload: a run-time setting never names a file outside its folder, an upload that
// fails the login is never kept, and what it keeps stays under its cap.
#include "DemoServer.h"
#include "TestEnv.h"
#include "net/WinInetModule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

QString Md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString Upload(const QString& name, const QByteArray& content, const QString& pass) {
    return UploadMultipart(QStringLiteral("mero/upload_v2.php"), name, content,
                           {QStringLiteral("user"), QStringLiteral("demo"), QStringLiteral("pass"), pass,
                            QStringLiteral("size"), QString::number(content.size()), QStringLiteral("md5"),
                            Md5Of(content)});
}

qint64 FolderBytes(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files))
        total += fi.size();
    return total;
}

TEST(DemoServerLimits, RunTimeSettingsNameNothingOutsideItsFolder) {
    TempProgramFolder folder;
    QTemporaryDir outside;
    // A package of the user's beside the server's folder, and a file whose sums must stay private.
    const QString serverDir = outside.filePath(QStringLiteral("serwer"));
    ASSERT_TRUE(QDir().mkpath(serverDir));
    const QByteArray secret("tajne dane użytkownika\n");
    ASSERT_TRUE(WriteAll(outside.filePath(QStringLiteral("tajne")), secret));
    const QByteArray package("PK\x03\x04 paczka uzytkownika");
    ASSERT_TRUE(WriteAll(outside.filePath(QStringLiteral("tajne.zip")), package));

    DemoServer server({}, serverDir);
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    struct Case {
        const char* name;
        const char* value;
    } refused[] = {
        {"offer-file", "../../tajne"},
        {"offer-file", "../downloads/x"},
        {"offer-file", "/etc/passwd"},
        {"offer-file", ".."},
        {"dir", ".."},
        {"users", "/etc/passwd"},
        {"port", "1"},
        {"cert", "expired"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_FALSE(server.Configure({{QString::fromLatin1(c.name), QString::fromLatin1(c.value)},
                                       {QStringLiteral("offer"), QStringLiteral("zip")}}));
        const QByteArray answer = server.Fetch(QStringLiteral("/downloads/wersja.json"));
        EXPECT_FALSE(answer.contains(Md5Of(secret).toLatin1())) << answer.toStdString();
        EXPECT_EQ(ReadAll(outside.filePath(QStringLiteral("tajne.zip"))), package);
    }
    // A plain name of its own folder is still taken.
    ASSERT_TRUE(WriteAll(serverDir + QStringLiteral("/downloads/nowy"), QByteArray("program")));
    EXPECT_TRUE(server.Configure({{QStringLiteral("offer-file"), QStringLiteral("nowy")},
                                  {QStringLiteral("offer"), QStringLiteral("file")}}));
    EXPECT_TRUE(server.Fetch(QStringLiteral("/downloads/wersja.json")).contains(Md5Of("program").toLatin1()));
}

TEST(DemoServerLimits, UploadsOfAWrongUserAreNotKeptAndTheRestStayUnderTheCap) {
    TempProgramFolder folder;
    QTemporaryDir data;
    DemoServer server({QStringLiteral("--upload-keep-kb"), QStringLiteral("100")}, data.path());
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    const QString uploads = data.filePath(QStringLiteral("uploads"));

    const QString refused = Upload(QStringLiteral("obcy"), QByteArray(30000, 'x'), QStringLiteral("zle"));
    EXPECT_EQ(Utf8FromByteText(refused), QStringLiteral("300\r\nBłędna nazwa użytkownika lub hasło"));
    EXPECT_EQ(QDir(uploads).entryList(QDir::Files), QStringList());

    // Each upload is kept twice (the body and the file part): two fit under 100 KB, a third
    // pushes the oldest out.
    for (int i = 1; i <= 3; ++i) {
        const QString answer =
            Upload(QStringLiteral("u%1").arg(i), QByteArray(20000, char('a' + i)), QStringLiteral("demo"));
        EXPECT_TRUE(answer.startsWith(QStringLiteral("200\r\n"))) << answer.toStdString();
        EXPECT_LE(FolderBytes(uploads), 100 * 1024);
    }
    const QStringList kept = QDir(uploads).entryList({QStringLiteral("*-u*")}, QDir::Files, QDir::Name);
    EXPECT_EQ(kept, QStringList({"0002-u2", "0003-u3"}));
    // One that could never fit is answered but not kept.
    const QString big = Upload(QStringLiteral("duzy"), QByteArray(120000, 'z'), QStringLiteral("demo"));
    EXPECT_TRUE(big.startsWith(QStringLiteral("200\r\n"))) << big.toStdString();
    EXPECT_FALSE(QFile::exists(uploads + QStringLiteral("/0004-duzy")));
    EXPECT_LE(FolderBytes(uploads), 100 * 1024);
}

} // namespace
