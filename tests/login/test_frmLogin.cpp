// The login window driven like a user does it, against the demo server over loopback.
#include "net/ui/frmLogin.h"

#include "DemoServer.h"
#include "LoginTestEnv.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "net/ServerConfig.h"
#include "net/WinInetModule.h"
#include "net/modSecure.h"
#include "platform/CodePage.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace mero;
using mero::test::DemoServer;
using mero::test::RecordingNotifier;

namespace {

const QString kUser = QStringLiteral("Łucja");  // from the demo server's users file
const QString kPass = QStringLiteral("żółw 1"); // with a blank inside
// The title the window puts on its warnings.
const QString kError = QStringLiteral("Błąd");

// One DemoServer serves the whole suite. Before each test the server's settings are reset, the
// program's settings are emptied, the secret key points at a new temporary file and the user
// settings are read again, so no test sees another's state.
class LoginWindowTest : public ::testing::Test {
protected:
    // SetRetryWaitUnitMs(5) shortens the wait before a retried request so the two-attempt cases
    // stay quick. TearDownTestSuite puts the default back.
    static void SetUpTestSuite() {
        server_ = new DemoServer();
        ASSERT_TRUE(server_->IsRunning()) << server_->Errors().toStdString();
        server_->PointProgramHere();
        SetRetryWaitUnitMs(5);
    }
    static void TearDownTestSuite() {
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        // "reset" and an empty "alert" drop any answer, status list, delay or alert that an
        // earlier test configured.
        ASSERT_TRUE(server_->Configure(
            {{QStringLiteral("reset"), QStringLiteral("1")}, {QStringLiteral("alert"), QString()}}));
        test::ClearSettings();
        // keys_ is new for each test, so each test protects passwords with its own key.
        SetSecretKeyFilePath(keys_.filePath(QStringLiteral("klucz-hasel.bin")));
        // Read after the clearing, so user_ starts with nothing remembered.
        user_ = ReadUserSettings();
    }
    // keys_ is removed together with the fixture, so the key path is cleared rather than left
    // pointing into it.
    void TearDown() override { SetSecretKeyFilePath(QString()); }

    // A login window as the program opens it: the remembered values read from the store.
    std::unique_ptr<frmLogin> OpenWindow() {
        // The window writes the login's outcome into values_ and user_, which the tests then read.
        auto w = std::make_unique<frmLogin>(values_, user_, nullptr);
        w->show();
        // Key and mouse events are sent only once the window is on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // Types as a user would: select-all and Backspace clear the old text, then the new text
    // arrives as key events.
    static void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        test::TypeText(box, text);
    }

    void LogIn(frmLogin& w, const QString& user, const QString& pass, bool remember) {
        Type(w.txtUser, user);
        Type(w.txtPass, pass);
        // The box is clicked only when its state differs, so the single click always leaves it as
        // wanted.
        if (w.chkLogin->isChecked() != remember) QTest::mouseClick(w.chkLogin, Qt::LeftButton);
        ASSERT_EQ(w.chkLogin->isChecked(), remember);
        // The click returns only after the answer has been handled, and events keep being
        // processed meanwhile. The delayed-server test relies on this.
        QTest::mouseClick(w.cmdLogin, Qt::LeftButton);
    }

    // The log is written in the ANSI code page.
    QString Log() const { return FromAnsi(test::ReadAll(folder_.file(QStringLiteral("mero_http.log")))); }
    // One "Logowanie [" line is logged per request sent, so a retried login counts twice.
    int LoginRequestsLogged() const { return int(Log().count(QStringLiteral("Logowanie ["))); }

    static DemoServer* server_;
    test::TempProgramFolder folder_;
    QTemporaryDir keys_;
    // The tests read the window's messages, with their text, title and icon, from its calls.
    RecordingNotifier notifier_;
    LoginValues values_;
    UserSettings user_;
};

DemoServer* LoginWindowTest::server_ = nullptr;

// The window is checked for its Polish texts, cmdLogin as the default button, masked password
// echo, no minimise or maximise button, a fixed size and the four named controls.
TEST_F(LoginWindowTest, WindowLayout) {
    auto w = OpenWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Logowanie"));
    EXPECT_EQ(w->lblUser->text(), QStringLiteral("Nazwa użytkownika"));
    EXPECT_EQ(w->lblPass->text(), QStringLiteral("Hasło"));
    EXPECT_EQ(w->chkLogin->text(), QStringLiteral("Zapamiętaj"));
    EXPECT_EQ(w->cmdLogin->text(), QStringLiteral("Zaloguj"));
    EXPECT_TRUE(w->cmdLogin->isDefault());
    EXPECT_EQ(w->txtPass->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the border is fixed";
    for (const char* name : {"txtUser", "txtPass", "chkLogin", "cmdLogin"})
        EXPECT_NE(w->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // Nothing remembered yet: empty boxes, remembering on by default.
    EXPECT_TRUE(w->txtUser->text().isEmpty());
    EXPECT_TRUE(w->txtPass->text().isEmpty());
    EXPECT_TRUE(w->chkLogin->isChecked());
}

// Blanks around the name and the password are trimmed before sending and written back to the
// boxes, while the blank inside kPass stays. The server's alert comes up once with no icon and no
// title, and the three patterns come from the server's answer.
TEST_F(LoginWindowTest, SuccessfulLoginSetsTheValuesShowsTheAlertAndRemembers) {
    ASSERT_TRUE(
        server_->Configure({{QStringLiteral("alert"), QStringLiteral("Nowa wersja – zażółć gęślą jaźń")}}));
    auto w = OpenWindow();
    LogIn(*w, QStringLiteral("  ") + kUser + QStringLiteral(" "), kPass + QStringLiteral("  "), true);

    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->txtUser->text(), kUser) << "trimmed text written back";
    EXPECT_EQ(w->txtPass->text(), kPass);
    EXPECT_TRUE(values_.LoggedIn());
    EXPECT_EQ(values_.user, kUser);
    EXPECT_EQ(values_.pass, kPass);
    EXPECT_EQ(values_.userBytes, Utf8ByteText(kUser));
    EXPECT_EQ(values_.passBytes, Utf8ByteText(kPass));
    EXPECT_EQ(values_.regexIDs, QStringLiteral("skan/img/([0-9]+)"));
    EXPECT_EQ(values_.regexPagesNum, QStringLiteral("_Jednostka_cur=([0-9]+)"));
    EXPECT_EQ(values_.regexPictures, QStringLiteral("\"(/[^\"]*?/)max\""));

    ASSERT_EQ(notifier_.calls.size(), 1);
    EXPECT_EQ(notifier_.calls[0].text, QStringLiteral("Nowa wersja – zażółć gęślą jaźń"));
    EXPECT_EQ(notifier_.calls[0].icon, Notifier::Icon::None);
    EXPECT_TRUE(notifier_.calls[0].title.isEmpty()) << "a plain message box carries the program's name";

    // Remembering stores RememUser 1, the name in clear and the password protected with this
    // test's key. user_ receives the same protected text.
    EXPECT_EQ(GetSetting(QStringLiteral("Settings"), QStringLiteral("RememUser")), QStringLiteral("1"));
    EXPECT_EQ(GetSetting(QStringLiteral("User"), QStringLiteral("UserSet")), kUser);
    const QString stored = GetSetting(QStringLiteral("User"), QStringLiteral("PassSet"));
    EXPECT_TRUE(IsProtected(stored));
    EXPECT_EQ(UnprotectText(stored), kPass);
    EXPECT_EQ(user_.storedPassword, stored);

    // One request, and the password is nowhere in the log or the settings file.
    EXPECT_EQ(LoginRequestsLogged(), 1);
    EXPECT_TRUE(server_->LastRequest().startsWith(QStringLiteral("POST /mero/login.php")));
    const QString log = Log();
    const QByteArray settingsFile = test::ReadAll(test::SettingsFilePath());
    // Three forms are searched for: the password itself, its URL-encoded UTF-8 bytes, and %C5%BC,
    // the encoding of its first letter ż alone.
    for (const QString& secret : {kPass, UrlEncodeBytes(Utf8ByteText(kPass)), QStringLiteral("%C5%BC")}) {
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(settingsFile.contains(secret.toUtf8())) << secret.toStdString();
    }
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Logowanie"));
}

// Patterns set on the server travel whole: '+', '&' and '=' in them survive the configuration.
TEST_F(LoginWindowTest, PatternsConfiguredOnTheServerArriveWhole) {
    const QString ids = QStringLiteral("id=([0-9]+)&x+y");
    ASSERT_TRUE(server_->Configure({{QStringLiteral("regex-ids"), ids}}));
    auto w = OpenWindow();
    LogIn(*w, kUser, kPass, false);
    EXPECT_EQ(values_.regexIDs, ids);
}

// Return in the password box goes to the default button and logs in as a click would.
TEST_F(LoginWindowTest, ReturnInThePasswordBoxLogsIn) {
    auto w = OpenWindow();
    Type(w->txtUser, QStringLiteral("demo"));
    Type(w->txtPass, QStringLiteral("demo"));
    QTest::keyClick(w->txtPass, Qt::Key_Return);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(values_.user, QStringLiteral("demo"));
}

// Answers that do not log in: the window stays open with its controls enabled, nobody is
// logged in and nothing remembered changes.
TEST_F(LoginWindowTest, AnswersThatDoNotLogIn) {
    const QString html500 = QStringLiteral("<html><body><h1>500</h1></body></html>");
    // The message is the fixed text followed by the server's body exactly as it came, blanks and
    // CRLF included; a wrong password gets its own text. An empty body and two 500s each take two
    // requests, because the first attempt is retried once.
    const struct {
        const char* what;
        QMap<QString, QString> config;
        QString pass;
        QString message;
        int requests;
    } cases[] = {
        {"wrong password",
         {},
         QStringLiteral("zle"),
         QStringLiteral("Podano błędną nazwę użytkownika lub hasło!"),
         1},
        {"300 with a blank before it",
         {{QStringLiteral("login-answer"), QStringLiteral(" 300\r\n")}},
         kPass,
         QStringLiteral("Nieokreślony błąd komunikacji! 300\r\n"),
         1},
        {"300 with a blank after it",
         {{QStringLiteral("login-answer"), QStringLiteral("300 ")}},
         kPass,
         QStringLiteral("Nieokreślony błąd komunikacji!300 "),
         1},
        {"garbage",
         {{QStringLiteral("login-answer"), QStringLiteral("Fatal error: database gone\r\n200\r\n")}},
         kPass,
         QStringLiteral("Nieokreślony błąd komunikacji!Fatal error: database gone\r\n200\r\n"),
         1},
        {"no answer",
         {{QStringLiteral("empty-body"), QStringLiteral("1")}},
         kPass,
         QStringLiteral("Brak odpowiedzi z serwera"),
         2},
        {"server error twice",
         {{QStringLiteral("statuses"), QStringLiteral("500,500")}},
         kPass,
         QStringLiteral("Nieokreślony błąd komunikacji!") + html500,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The server is reset before each case so that one case's answer does not carry over to
        // the next.
        ASSERT_TRUE(server_->Configure({{QStringLiteral("reset"), QStringLiteral("1")}}));
        if (!c.config.isEmpty()) {
            ASSERT_TRUE(server_->Configure(c.config));
        }
        // Seeded values that a failed login must leave untouched.
        SaveSetting(QStringLiteral("User"), QStringLiteral("UserSet"), QStringLiteral("poprzedni"));
        SaveSetting(QStringLiteral("User"), QStringLiteral("PassSet"), QStringLiteral("dpapi:00"));
        notifier_.calls.clear();
        // The log keeps growing across the cases, so requests are counted from here.
        const int before = LoginRequestsLogged();

        auto w = OpenWindow();
        LogIn(*w, kUser, c.pass, true);

        ASSERT_EQ(notifier_.calls.size(), 1);
        EXPECT_EQ(notifier_.calls[0].text, c.message);
        EXPECT_EQ(notifier_.calls[0].title, kError);
        EXPECT_EQ(notifier_.calls[0].icon, Notifier::Icon::Warning);
        EXPECT_TRUE(w->isVisible());
        EXPECT_NE(w->result(), QDialog::Accepted);
        for (QWidget* c : {static_cast<QWidget*>(w->txtUser), static_cast<QWidget*>(w->txtPass),
                           static_cast<QWidget*>(w->chkLogin), static_cast<QWidget*>(w->cmdLogin)})
            EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_FALSE(values_.LoggedIn());
        EXPECT_TRUE(values_.regexIDs.isEmpty());
        EXPECT_EQ(GetSetting(QStringLiteral("User"), QStringLiteral("UserSet")), QStringLiteral("poprzedni"));
        EXPECT_EQ(GetSetting(QStringLiteral("User"), QStringLiteral("PassSet")), QStringLiteral("dpapi:00"));
        EXPECT_EQ(LoginRequestsLogged() - before, c.requests);
        EXPECT_FALSE(Log().contains(kPass));
    }
}

TEST_F(LoginWindowTest, ServerThatCannotBeReachedIsNoAnswer) {
    // A port nobody listens on: the connection is refused on both attempts.
    DemoServer gone;
    ASSERT_TRUE(gone.IsRunning());
    gone.PointProgramHere();
    // Stopped after PointProgramHere, so the program keeps this address with nothing listening
    // there.
    gone.Stop();
    auto w = OpenWindow();
    LogIn(*w, kUser, kPass, true);
    ASSERT_EQ(notifier_.calls.size(), 1);
    EXPECT_EQ(notifier_.calls[0].text, QStringLiteral("Brak odpowiedzi z serwera"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(values_.LoggedIn());
}

// Both boxes are judged after trimming, so blanks only count as missing. The warning is shown
// without any request being logged, and the name box shows the trimmed text.
TEST_F(LoginWindowTest, MissingUserNameOrPasswordAsksWithoutARequest) {
    const struct {
        const char* what;
        QString user;
        QString pass;
    } cases[] = {
        {"blanks-only user name", QStringLiteral("    "), kPass},
        {"empty user name", QString(), kPass},
        {"blanks-only password", kUser, QStringLiteral("   ")},
        {"both empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notifier_.calls.clear();
        auto w = OpenWindow();
        LogIn(*w, c.user, c.pass, true);
        ASSERT_EQ(notifier_.calls.size(), 1);
        EXPECT_EQ(notifier_.calls[0].text, QStringLiteral("Podaj nazwę użytkownika i hasło!"));
        EXPECT_EQ(notifier_.calls[0].title, kError);
        EXPECT_EQ(notifier_.calls[0].icon, Notifier::Icon::Warning);
        EXPECT_EQ(w->txtUser->text(), c.user.trimmed());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->cmdLogin->isEnabled());
        EXPECT_FALSE(values_.LoggedIn());
        EXPECT_EQ(LoginRequestsLogged(), 0);
    }
}

// The first line, trimmed, must be 200, and pairs are read from the third line on. In "  200
// \r\n\r\nRegexIDs=a" the third line gives a. In the last case RegexIDs on the second line is
// skipped while RegexPictures on the third is kept. A pattern the server does not send stays
// empty.
TEST_F(LoginWindowTest, AcceptedAnswersAndTheirPatterns) {
    const struct {
        const char* what;
        QString answer;
        QString ids;
        QString pictures;
    } cases[] = {
        {"200 alone", QStringLiteral("200"), QString(), QString()},
        {"200 with blanks around it", QStringLiteral("  200 \r\n\r\nRegexIDs=a"), QStringLiteral("a"),
         QString()},
        {"pairs on the second line are never read",
         QStringLiteral("200\r\nRegexIDs=druga\r\nRegexPictures=trzecia"), QString(),
         QStringLiteral("trzecia")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // values_ is reset for each case because a window opened while somebody is logged in
        // accepts at once without asking the server.
        values_ = LoginValues();
        ASSERT_TRUE(server_->Configure({{QStringLiteral("login-answer"), c.answer}}));
        auto w = OpenWindow();
        LogIn(*w, kUser, kPass, true);
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_TRUE(notifier_.calls.isEmpty());
        EXPECT_EQ(values_.user, kUser);
        EXPECT_EQ(values_.regexIDs, c.ids);
        EXPECT_EQ(values_.regexPagesNum, QString());
        EXPECT_EQ(values_.regexPictures, c.pictures);
    }
}

TEST_F(LoginWindowTest, CharactersOutsideTheCodePageTravelAsQuestionMarks) {
    // The server knows the user by what the code-page pass leaves of the typed text.
    const QString users = server_->DataDir() + QStringLiteral("/users.txt");
    const QByteArray original = test::ReadAll(users);
    ASSERT_TRUE(test::WriteAll(users, QStringLiteral("???:???? ą\n").toUtf8()));
    auto w = OpenWindow();
    LogIn(*w, QStringLiteral("Жук"), QStringLiteral("ключ ą"), true);
    // The users file is put back before the checks so the tests that follow find the original
    // user.
    test::WriteAll(users, original);
    EXPECT_TRUE(notifier_.calls.isEmpty());
    EXPECT_EQ(values_.user, QStringLiteral("Жук")) << "the login values keep the typed text";
    EXPECT_EQ(values_.pass, QStringLiteral("ключ ą"));
    // userBytes and passBytes hold what was sent, the code-page pass of the typed text.
    EXPECT_EQ(values_.userBytes, QStringLiteral("???"));
    EXPECT_EQ(values_.passBytes, Utf8ByteText(QStringLiteral("???? ą")));
}

// Remembering is read back through ReadUserSettings, as a new run would. With it on, the next
// window has the box ticked and both boxes filled. A login with it off stores RememUser 0 and
// leaves UserSet and PassSet empty, the UserSet key kept with an empty value, so the next window
// opens empty and unticked.
TEST_F(LoginWindowTest, RememberingOnAndOffAcrossARestart) {
    {
        auto w = OpenWindow();
        LogIn(*w, kUser, kPass, true);
        ASSERT_TRUE(values_.LoggedIn());
    }
    // A new run: settings read again from the store, nobody logged in.
    values_ = LoginValues();
    user_ = ReadUserSettings();
    {
        auto w = OpenWindow();
        EXPECT_TRUE(w->chkLogin->isChecked());
        EXPECT_EQ(w->txtUser->text(), kUser);
        EXPECT_EQ(w->txtPass->text(), kPass);
        // This time without remembering.
        LogIn(*w, kUser, kPass, false);
        ASSERT_TRUE(values_.LoggedIn());
        EXPECT_EQ(values_.pass, kPass) << "the run keeps the password even when it is not remembered";
    }
    EXPECT_EQ(GetSetting(QStringLiteral("Settings"), QStringLiteral("RememUser")), QStringLiteral("0"));
    EXPECT_TRUE(HasSetting(QStringLiteral("User"), QStringLiteral("UserSet")));
    EXPECT_EQ(GetSetting(QStringLiteral("User"), QStringLiteral("UserSet")), QString());
    EXPECT_EQ(GetSetting(QStringLiteral("User"), QStringLiteral("PassSet")), QString());
    values_ = LoginValues();
    user_ = ReadUserSettings();
    {
        auto w = OpenWindow();
        EXPECT_FALSE(w->chkLogin->isChecked());
        EXPECT_TRUE(w->txtUser->text().isEmpty());
        EXPECT_TRUE(w->txtPass->text().isEmpty());
    }
}

// The password was protected with this test's key. With the key file moved to another folder it
// cannot be unprotected, so only the name is shown and the password box stays empty.
TEST_F(LoginWindowTest, RememberedPasswordFromAnotherKeyMustBeTypedAgain) {
    SaveSetting(QStringLiteral("User"), QStringLiteral("UserSet"), kUser);
    SaveSetting(QStringLiteral("User"), QStringLiteral("PassSet"), ProtectText(kPass));
    QTemporaryDir otherMachine;
    SetSecretKeyFilePath(otherMachine.filePath(QStringLiteral("klucz-hasel.bin")));
    user_ = ReadUserSettings();
    auto w = OpenWindow();
    EXPECT_EQ(w->txtUser->text(), kUser);
    EXPECT_TRUE(w->txtPass->text().isEmpty());
}

// The server holds its answer for 400 ms and the timer fires at 150 ms, in the middle of the
// request. All four controls must then be disabled, and both Escape and reject() must leave the
// window open. checked proves that the timer ran.
TEST_F(LoginWindowTest, ControlsAreDisabledAndClosingIsRefusedWhileTheServerIsAsked) {
    ASSERT_TRUE(server_->Configure({{QStringLiteral("delay-ms"), QStringLiteral("400")}}));
    auto w = OpenWindow();
    bool checked = false;
    QTimer::singleShot(150, w.get(), [&] {
        checked = true;
        EXPECT_FALSE(w->txtUser->isEnabled());
        EXPECT_FALSE(w->txtPass->isEnabled());
        EXPECT_FALSE(w->chkLogin->isEnabled());
        EXPECT_FALSE(w->cmdLogin->isEnabled());
        QTest::keyClick(w.get(), Qt::Key_Escape);
        w->reject();
        EXPECT_TRUE(w->isVisible());
    });
    LogIn(*w, kUser, kPass, true);
    EXPECT_TRUE(checked);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(values_.LoggedIn());
}

TEST_F(LoginWindowTest, EscapeClosesTheWindowWithoutLoggingIn) {
    auto w = OpenWindow();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(LoginRequestsLogged(), 0);
}

// OpenServerWindow shows the target at once when somebody is logged in. Otherwise it runs the
// login window modally and shows the target only after a login there. Each zero-delay timer fires
// once that modal window's loop is running and finds the window as the active modal widget.
TEST_F(LoginWindowTest, OpeningAServerWindowLogsInFirstOnlyOnce) {
    QList<LoginTarget> opened;
    auto showTarget = [&](LoginTarget t) { opened.append(t); };
    // Nobody logged in: the login window comes first; closing it opens nothing.
    QTimer::singleShot(0, qApp, [] {
        auto* w = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    OpenServerWindow(nullptr, values_, user_, LoginTarget::Export, showTarget);
    EXPECT_TRUE(opened.isEmpty());
    // The wanted target is recorded in values_ even when the login is abandoned.
    EXPECT_EQ(values_.target, LoginTarget::Export);

    // Logging in there opens the target.
    QTimer::singleShot(0, qApp, [this] {
        auto* w = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        LogIn(*w, kUser, kPass, true);
    });
    OpenServerWindow(nullptr, values_, user_, LoginTarget::Export, showTarget);
    EXPECT_EQ(opened, QList<LoginTarget>{LoginTarget::Export});
    EXPECT_TRUE(values_.LoggedIn());

    // Logged in: the target opens at once, no login window, no request.
    const int requests = LoginRequestsLogged();
    OpenServerWindow(nullptr, values_, user_, LoginTarget::Select, showTarget);
    EXPECT_EQ(opened, (QList<LoginTarget>{LoginTarget::Export, LoginTarget::Select}));
    EXPECT_EQ(LoginRequestsLogged(), requests);
    // A login window shown while somebody is logged in answers at once.
    frmLogin again(values_, user_, nullptr);
    EXPECT_EQ(again.exec(), QDialog::Accepted);
    EXPECT_FALSE(again.isVisible());
}

} // namespace
