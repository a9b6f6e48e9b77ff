// A server that misbehaves at the transport: it drops the connection, writes garbage on it,
// answers with noise, or sends a body far larger than any answer (announced or chunked). The
// login window, driven as a user does it, gets a clear message each time, keeps what was
// typed, and logs in once the server behaves again.
#include "net/ui/frmLogin.h"

#include "DemoServer.h"
#include "LoginTestEnv.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "net/WinInetModule.h"
#include "platform/CodePage.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;

namespace {

const QString kUser = QStringLiteral("Łucja"); // from the demo server's users file
const QString kPass = QStringLiteral("żółw 1");

TEST(ServerFaults, TheLoginWindowSaysWhatHappenedAndKeepsWhatWasTyped) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    SetRetryWaitUnitMs(5);
    test::TempProgramFolder folder;
    QTemporaryDir keys;
    SetSecretKeyFilePath(keys.filePath(QStringLiteral("klucz-hasel.bin")));
    test::ClearSettings();
    const QString noAnswer = QStringLiteral("Brak odpowiedzi z serwera");
    const struct {
        const char* what;
        const char* fault;
        const char* value;
        QString message;    // the start of the message
        const char* logged; // in the log
    } cases[] = {
        // Qt sends a request again by itself when its connection closes before any answer, so
        // the server keeps spoiling more requests than the program's own two attempts.
        {"the connection dropped before any answer", "drop", "20", noAnswer, "12030"},
        {"garbage on the connection", "garbage", "20", noAnswer, "Logowanie ["},
        {"random bytes as the answer", "noise", "1", QStringLiteral("Nieokreślony błąd komunikacji!"),
         "Logowanie ["},
        {"a body of 300 MB, its length announced", "huge-mb", "300", noAnswer, "dluzsza niz 100 MB"},
        // Qt gives up on this one itself after some megabytes; what came is not shown whole. What
        // came first depends on when Qt gave up: the server's letters, or, on a busy machine, its
        // compressed stream undecoded.
        {"a body of 150 MB, chunked without a length", "huge-chunked-mb", "150",
         QStringLiteral("Nieokreślony błąd komunikacji!"), "Logowanie: NIEPOWODZENIE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingNotifier notes;
        QFile::remove(QStringLiteral("mero_http.log"));
        ASSERT_TRUE(server.ConfigureAt(QStringLiteral("/_demo/faults"),
                                       {{QStringLiteral("reset"), QStringLiteral("1")},
                                        {QString::fromLatin1(c.fault), QString::fromLatin1(c.value)}}));
        LoginValues values;
        UserSettings user = ReadUserSettings();
        frmLogin w(values, user, nullptr);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (QLineEdit* box : {w.txtUser, w.txtPass}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            test::TypeText(box, box == w.txtUser ? kUser : kPass);
        }
        QTest::mouseClick(w.cmdLogin, Qt::LeftButton);

        ASSERT_EQ(notes.calls.size(), 1)
            << test::ReadAll(QStringLiteral("mero_http.log")).left(2000).toStdString();
        EXPECT_TRUE(notes.calls[0].text.startsWith(c.message)) << notes.calls[0].text.left(300).toStdString();
        EXPECT_LT(notes.calls[0].text.size(), 1100) << "a message shows the beginning of a long answer";
        EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
        EXPECT_FALSE(values.LoggedIn());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtUser->text(), kUser);
        EXPECT_EQ(w.txtPass->text(), kPass);
        EXPECT_TRUE(w.cmdLogin->isEnabled());
        const QString log = FromAnsi(test::ReadAll(QStringLiteral("mero_http.log")));
        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << log.left(2000).toStdString();
        EXPECT_FALSE(log.contains(kPass));

        // The server behaves again: the same window logs in with what is in its boxes.
        ASSERT_TRUE(server.ConfigureAt(QStringLiteral("/_demo/faults"),
                                       {{QStringLiteral("reset"), QStringLiteral("1")}}));
        QTest::mouseClick(w.cmdLogin, Qt::LeftButton);
        EXPECT_TRUE(values.LoggedIn());
        EXPECT_EQ(values.user, kUser);
        EXPECT_EQ(notes.calls.size(), 1) << notes.calls.last().text.left(300).toStdString();
    }
    SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
    SetSecretKeyFilePath(QString());
}

} // namespace
