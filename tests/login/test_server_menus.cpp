// The login joined to the main window: the password migration at start and the two menu items
// that need the server.
#include "app/ui/ServerMenus.h"
#include "app/ui/frmMain.h"
#include "net/ui/frmLogin.h"

#include "DemoServer.h"
#include "LoginTestEnv.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "net/WinInetModule.h"
#include "net/modSecure.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// Each test starts from cleared settings, a program folder of its own and a key in a temporary
// folder. notifier_ records the notices the code gives, so a test can check that none appeared.
class ServerMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ClearSettings();
        SetSecretKeyFilePath(keys_.filePath(QStringLiteral("klucz-hasel.bin")));
    }
    void TearDown() override { SetSecretKeyFilePath(QString()); }

    test::TempProgramFolder folder_;
    QTemporaryDir keys_;
    test::RecordingNotifier notifier_;
};

// At Load, a stored value without the exact lowercase prefix is taken as a clear password,
// protected and written back. An empty value and a prefixed one are left as they are, even when
// the prefixed one does not open; it then gives the run an empty password.
TEST_F(ServerMenusTest, PasswordStoredInClearIsProtectedAtStart) {
    const QString damaged = QStringLiteral("dpapi:ZZ");
    const struct {
        const char* what;
        QString stored;
        QString password; // what the run reads
        bool rewritten;
    } cases[] = {
        {"clear password of an earlier version", QStringLiteral("stare hasło ż"),
         QStringLiteral("stare hasło ż"), true},
        {"nothing stored", QString(), QString(), false},
        {"damaged protected value", damaged, QString(), false},
        {"prefix in capitals is a clear password", QStringLiteral("DPAPI:41"), QStringLiteral("DPAPI:41"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ClearSettings();
        // Writes the value that Load reads from User/PassSet.
        SaveSetting(QStringLiteral("User"), QStringLiteral("PassSet"), c.stored);
        frmMain w;
        ConnectServerMenus(w, {});
        w.Load();
        const QString now = GetSetting(QStringLiteral("User"), QStringLiteral("PassSet"));
        if (c.rewritten) {
            EXPECT_TRUE(IsProtected(now)) << now.toStdString();
            // The clear text must not survive inside the rewritten value.
            EXPECT_FALSE(now.contains(c.stored));
        } else {
            EXPECT_EQ(now, c.stored);
        }
        // The window's settings hold the value as stored after Load, not the one first read.
        EXPECT_EQ(w.userSettings().storedPassword, now);
        EXPECT_EQ(RememberedPassword(w.userSettings()), c.password);
        // The login window offers what the run read.
        frmLogin login(w.loginValues(), w.userSettings(), &w);
        EXPECT_EQ(login.txtPass->text(), c.password);
        w.close();
    }
}

// A server item first stores the boxes. With nobody logged in, it opens the login window modally
// over the main window and runs its own action only after the login succeeds, with the target set
// to that item. Once logged in, the other item stores and opens its window at once.
TEST_F(ServerMenusTest, ServerItemsLogInFirstThenOpenTheirWindow) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();

    QStringList events;
    frmMain w;
    // Recording storeBoxes shows that it runs before both the login window and the item's window.
    w.hooks.storeBoxes = [&] { events.append(QStringLiteral("store")); };
    ConnectServerMenus(w, [&](LoginTarget t) {
        events.append(t == LoginTarget::Select ? QStringLiteral("select") : QStringLiteral("export"));
    });
    w.Load();
    w.show();
    QAction* fromServer = w.action(QStringLiteral("mnuSkanyI"));
    QAction* exportItem = w.action(QStringLiteral("mnuToolsExport"));
    ASSERT_NE(fromServer, nullptr);
    ASSERT_NE(exportItem, nullptr);
    EXPECT_TRUE(fromServer->isEnabled());
    EXPECT_TRUE(exportItem->isEnabled());

    // Nobody logged in: the login window opens modally over the main window.
    QTimer::singleShot(0, qApp, [&] {
        auto* login = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(login, nullptr);
        events.append(QStringLiteral("login"));
        EXPECT_EQ(login->parentWidget(), &w);
        EXPECT_EQ(login->windowTitle(), QStringLiteral("Logowanie"));
        login->txtUser->setFocus();
        test::TypeText(login->txtUser, QStringLiteral("demo"));
        test::TypeText(login->txtPass, QStringLiteral("demo"));
        QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
    });
    exportItem->trigger();
    EXPECT_EQ(events,
              QStringList({QStringLiteral("store"), QStringLiteral("login"), QStringLiteral("export")}));
    EXPECT_EQ(w.loginValues().user, QStringLiteral("demo"));
    EXPECT_EQ(w.loginValues().target, LoginTarget::Export);
    EXPECT_TRUE(w.isEnabled());

    // Logged in: the other item goes straight to its window.
    events.clear();
    fromServer->trigger();
    EXPECT_EQ(events, QStringList({QStringLiteral("store"), QStringLiteral("select")}));
    // No modal window and no notice, so the second item did not ask for a login again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(notifier_.calls.isEmpty());
    w.close();
}

} // namespace
