// The export window driven as a volunteer drives it, against the demo server: the list of
// indexes with their statuses, search, details, the button's captions, the upload and the
// answers the server can give.
#include "DemoServer.h"
#include "DialogDriver.h"
#include "ExportFixtures.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/ui/ServerMenus.h"
#include "app/ui/ServerWindows.h"
#include "app/ui/frmMain.h"
#include "model/Md5.h"
#include "model/modLog.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "net/modExport.h"
#include "net/ui/ProgressStrip.h"
#include "net/ui/frmExport.h"
#include "net/ui/frmLogin.h"
#include "platform/SecretStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace mero;
using mero::test::WhenModalOpens;

namespace {

// Types text one key at a time. Each character is narrowed to a char, so only characters whose
// code fits in one byte are typed faithfully; every string typed here is ASCII.
void TypeKeys(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(w, char(c.unicode()));
}

// Item texts in display order, so a whole-list comparison also checks how the window sorts the
// indexes.
QStringList Captions(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Clicks the item whose caption starts with `key` + two blanks.
void ClickItem(QListWidget* list, const QString& key) {
    // Matches key plus the two blanks that separate it from the status, so a key that is a prefix
    // of another key cannot match it. The click lands on the item's centre in the viewport, so the
    // item must currently be shown; no match fails the test.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(key + QStringLiteral("  "))) {
            const QRect r = list->visualItemRect(list->item(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            return;
        }
    ADD_FAILURE() << "no item " << key.toStdString();
}

// Reads the program log and skips blank lines. From each trimmed line it drops the first 25
// characters, the part before the message text, so the tests can compare bare messages. An
// unreadable or absent log gives an empty list.
QStringList LogLines() {
    QFile f(QString::fromLatin1(kLogFileName));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty()) lines.append(QString::fromLatin1(l.trimmed()).mid(25));
    return lines;
}

class ExportWindowTest : public ::testing::Test {
protected:
    // Clears stored settings so no earlier run's server or login leaks in. The password key file
    // goes into a temporary folder removed with the fixture. A retry wait unit of 0 makes failed
    // uploads retry without sleeping. demo/demo is the login the demo server accepts in these
    // tests.
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        SetSecretKeyFilePath(keys_.filePath(QStringLiteral("klucz-hasel.bin")));
        SetRetryWaitUnitMs(0);
        login_.user = QStringLiteral("demo");
        login_.pass = QStringLiteral("demo");
    }
    // Restores the process-wide key path and retry wait, which outlive the fixture, so later tests
    // start from the defaults.
    void TearDown() override {
        SetSecretKeyFilePath(QString());
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
    }

    // Several indexes in every state: not sent, sent and confirmed, changed since, a failed last
    // upload, and one with scans still to describe.
    void WriteIndexes() {
        // Only ready_ gets the extra argument "53"; the search "53_" in the full round relies on
        // that to match this index alone.
        ready_ = test::WriteIndex(QStringLiteral("7"), QStringLiteral("E2NPE"), QStringLiteral("53"));
        sent_ = test::WriteIndex(QStringLiteral("8"), QStringLiteral("EEE"));
        changed_ = test::WriteIndex(QStringLiteral("9"), QStringLiteral("EN"));
        failed_ = test::WriteIndex(QStringLiteral("10"), QStringLiteral("E"));
        blocked_ = test::WriteIndex(QStringLiteral("11"), QStringLiteral("E..N.") + test::Repeat(u'.', 20));
        // The recorded MD5 equals the file's current one and the record is confirmed, so the list
        // shows the index as sent and confirmed.
        test::WriteExportLog(sent_, {test::Record(sent_, QStringLiteral("2026-03-01 09:15:00"),
                                                  QStringLiteral("200"), FileMd5(IndexPath(sent_)), true)});
        // The recorded MD5 cannot equal the file's, so the window reports the index as changed
        // after the upload of that date.
        test::WriteExportLog(
            changed_, {test::Record(changed_, QStringLiteral("2026-02-11 18:40:00"), QStringLiteral("200"),
                                    QStringLiteral("0123456789abcdef0123456789abcdef"))});
        // The newest of the two records failed, which decides the status. The older 201 record
        // shows up second in the history checked in the last window test.
        test::WriteExportLog(failed_, {test::Record(failed_, QStringLiteral("2026-02-20 08:00:00"),
                                                    QStringLiteral("201"), FileMd5(IndexPath(failed_))),
                                       test::Record(failed_, QStringLiteral("2026-03-02 07:30:00"),
                                                    QStringLiteral("HTTP500"), FileMd5(IndexPath(failed_)))});
    }

    // The temporary program folder is the working directory, so relative paths such as "Dane/…"
    // and IndexPath resolve inside it.
    test::TempProgramFolder folder_;
    QTemporaryDir keys_;
    // Collects the messages the window would show. The tests read calls to check title, icon and
    // text.
    test::RecordingNotifier notifier_;
    LoginValues login_;
    QString ready_, sent_, changed_, failed_, blocked_;
};

TEST_F(ExportWindowTest, FullRoundFromTheMenuToTheServersStoredUpload) {
    // PointProgramHere makes the program send its requests to this local server instead of any
    // configured one.
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    WriteIndexes();

    frmMain w;
    // Menus must be connected before Load so that triggering mnuToolsExport opens the login and
    // then the export window.
    ConnectServerMenus(w, ServerWindows(w));
    w.Load();
    w.show();
    QStringList seen;
    // The handler is registered before the menu is triggered because the modal dialog blocks in
    // its own loop. The export handler is registered inside the login handler, before cmdLogin is
    // clicked, because the export window opens only after a successful login.
    WhenModalOpens(QStringLiteral("frmLogin"), [&](QWidget* modal) {
        auto* login = qobject_cast<frmLogin*>(modal);
        ASSERT_NE(login, nullptr);
        seen.append(QStringLiteral("login"));
        login->txtUser->setFocus();
        TypeKeys(login->txtUser, QStringLiteral("demo"));
        TypeKeys(login->txtPass, QStringLiteral("demo"));
        WhenModalOpens(QStringLiteral("frmExport"), [&](QWidget* next) {
            auto* dlg = qobject_cast<frmExport*>(next);
            ASSERT_NE(dlg, nullptr);
            seen.append(QStringLiteral("export"));
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Export indeksów do serwera"));
            EXPECT_EQ(dlg->parentWidget(), &w);
            // Not sent first, then the failed one, the changed one, and the sent one last.
            EXPECT_EQ(Captions(dlg->lstIndeksy),
                      QStringList({blocked_ + QStringLiteral("  –  nie wysłany"),
                                   ready_ + QStringLiteral("  –  nie wysłany"),
                                   failed_ + QStringLiteral("  –  błąd ostatniej wysyłki"),
                                   changed_ + QStringLiteral("  –  zmieniony po wysłaniu 2026-02-11 18:40"),
                                   sent_ + QStringLiteral("  –  wysłany 2026-03-01 09:15, potwierdzony")}));
            // The first one is selected; its scans keep it back.
            EXPECT_EQ(dlg->SelectedKey(), blocked_);
            // The status strip shows the selected key. Sending stays disabled because blocked_ has
            // blank scans.
            EXPECT_EQ(dlg->picStatus->caption(), blocked_);
            EXPECT_FALSE(dlg->cmdAdd->isEnabled());

            // Narrowed by the search box to the ready one, which is selected in its place.
            dlg->txtSearch->setFocus();
            // Each keystroke refilters the list. When the selected item disappears, the remaining
            // match becomes the selection and the button is enabled again.
            TypeKeys(dlg->txtSearch, QStringLiteral("53_"));
            EXPECT_EQ(dlg->lstIndeksy->count(), 1);
            EXPECT_EQ(dlg->SelectedKey(), ready_);
            EXPECT_EQ(dlg->picStatus->caption(), ready_);
            EXPECT_TRUE(dlg->cmdAdd->isEnabled());
            EXPECT_EQ(dlg->cmdAdd->text(), QStringLiteral("Wyślij"));
            // The checks right after the click need the upload and the server's answer to be
            // finished by the time mouseClick returns.
            QTest::mouseClick(dlg->cmdAdd, Qt::LeftButton);

            EXPECT_EQ(dlg->lstIndeksy->count(), 1);
            // 13 is the length of "  –  wysłany ": two blanks, the dash, two blanks and the 8
            // characters of "wysłany ". The date that follows is the time of the run, so only this
            // prefix and the confirmation suffix are compared.
            EXPECT_EQ(dlg->lstIndeksy->item(0)->text().left(ready_.size() + 13),
                      ready_ + QStringLiteral("  –  wysłany "));
            EXPECT_TRUE(dlg->lstIndeksy->item(0)->text().endsWith(QStringLiteral(", potwierdzony")));
            EXPECT_EQ(dlg->picStatus->fraction(), 1.0);
            EXPECT_TRUE(dlg->picStatus->caption().startsWith(QStringLiteral("Przyjęto indeks ") + ready_));
            EXPECT_TRUE(dlg->DetailsText().contains(QStringLiteral(" - potwierdzona przez serwer\r\n")));
            EXPECT_TRUE(dlg->txtSearch->isEnabled());
            // Escape closes the export window. Control then returns through the login handler and
            // the menu action to the checks below.
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
    });
    w.action(QStringLiteral("mnuToolsExport"))->trigger();
    // Both dialogs opened, in this order. Afterwards no modal dialog is left open and the main
    // window is usable again.
    EXPECT_EQ(seen, QStringList({QStringLiteral("login"), QStringLiteral("export")}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w.isEnabled());

    // The server keeps exactly the bytes of the index file.
    const QByteArray index = test::ReadAll(IndexPath(ready_));
    const QDir uploads(server.DataDir() + QStringLiteral("/uploads"));
    // Stored uploads end in "-" plus the key. Exactly one must exist, byte-identical to the file
    // on disk.
    const QStringList stored = uploads.entryList({QStringLiteral("*-") + ready_}, QDir::Files, QDir::Name);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(test::ReadAll(uploads.filePath(stored.last())), index);
    const QString md5 = Md5Hex(index);

    // The attempt is recorded and logged, and the volunteer told.
    const QList<ExportRecord> records = ReadExportLog(ready_);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].code, QStringLiteral("200"));
    EXPECT_EQ(records[0].size, index.size());
    EXPECT_EQ(records[0].md5, md5);
    EXPECT_TRUE(records[0].confirmed);
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Eksport ") + ready_ + QStringLiteral(": ") +
                             QString::number(index.size()) + QStringLiteral(" B, MD5 ") + md5));
    EXPECT_TRUE(log.contains(QStringLiteral("Eksport ") + ready_ +
                             QStringLiteral(": odpowiedz 200, suma MD5 potwierdzona")));
    ASSERT_EQ(notifier_.calls.size(), 1);
    EXPECT_EQ(notifier_.calls[0].title, QStringLiteral("Eksport"));
    EXPECT_EQ(notifier_.calls[0].icon, Notifier::Icon::Information);
    EXPECT_TRUE(notifier_.calls[0].text.startsWith(
        QStringLiteral("Indeks ") + ready_ +
        QStringLiteral(" został wysłany w całości.\r\nSerwer potwierdził odebranie ")));
    // The five fields went in their order; the password never reached the log.
    const QByteArray body = test::ReadAll(uploads.filePath(stored.last().left(4) + QStringLiteral(".body")));
    qsizetype at = 0;
    for (const char* field : {"user\"\r\n\r\ndemo\r\n", "pass\"\r\n\r\ndemo\r\n", "appver\"\r\n\r\n",
                              "size\"\r\n\r\n", "md5\"\r\n\r\n"}) {
        const qsizetype next = body.indexOf(field, at);
        EXPECT_GT(next, at) << field;
        at = next;
    }
    EXPECT_TRUE(body.contains("size\"\r\n\r\n" + QByteArray::number(index.size()) + "\r\n"));
    EXPECT_TRUE(body.contains("filename=\"" + ready_.toUtf8() + "\""));
    // The password travels in the body but must not appear in the program log in form-encoded
    // shape.
    EXPECT_FALSE(test::ReadAll(QString::fromLatin1(kLogFileName)).contains("pass=demo"));
    w.close();
}

TEST_F(ExportWindowTest, AnswersThatDoNotTakeTheIndex) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    const QString key = test::WriteIndex(QStringLiteral("7"), QStringLiteral("EE"));
    struct Case {
        const char* what;
        QMap<QString, QString> config;
        QString password;
        QString code;
        bool confirmed;
        Notifier::Icon icon;
        QString text;
        // A prefix of the list caption after the attempt. The accepted-without-MD5 case shows
        // "wysłany " with no confirmation.
        QString caption; // of the list item afterwards
    };
    const Case cases[] = {
        {"500",
         {{"statuses", "500"}},
         "demo",
         "HTTP500",
         false,
         Notifier::Icon::Warning,
         "Brak odpowiedzi z serwera (szczegóły w mero_http.log)",
         "błąd ostatniej wysyłki"},
        {"no answer at all",
         {{"upload-drop", "1"}},
         "demo",
         "BRAK",
         false,
         Notifier::Icon::Warning,
         "Brak odpowiedzi z serwera (szczegóły w mero_http.log)",
         "błąd ostatniej wysyłki"},
        {"wrong password",
         {},
         "zle",
         "300",
         false,
         Notifier::Icon::Warning,
         "Serwer nie przyjął indeksu:\r\n\r\n300 Błędna nazwa użytkownika lub hasło",
         "błąd ostatniej wysyłki"},
        {"accepted without the MD5",
         {{"upload-no-md5", "1"}},
         "demo",
         "200",
         false,
         Notifier::Icon::Information,
         "Indeks " + key + " został przyjęty przez serwer.\r\nWysłano ",
         "wysłany "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server is reset before every case and upload-no-md5 is switched off explicitly, so
        // one case's settings cannot carry into the next.
        ASSERT_TRUE(server.Configure({{QStringLiteral("reset"), QStringLiteral("1")},
                                      {QStringLiteral("upload-no-md5"), QStringLiteral("0")}}));
        if (!c.config.isEmpty()) {
            ASSERT_TRUE(server.Configure(c.config));
        }
        notifier_.calls.clear();
        // Only the password varies. "zle" is not accepted, and the server answers with code 300.
        LoginValues login = login_;
        login.pass = c.password;
        frmExport dlg(login, nullptr);
        dlg.show();
        ASSERT_EQ(dlg.SelectedKey(), key);
        // All cases upload the same key, so history accumulates. Each attempt, failed or not, must
        // append exactly one record.
        const qsizetype before = ReadExportLog(key).size();
        QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);
        const QList<ExportRecord> records = ReadExportLog(key);
        ASSERT_EQ(records.size(), before + 1);
        EXPECT_EQ(records.last().code, c.code);
        EXPECT_EQ(records.last().confirmed, c.confirmed);
        ASSERT_EQ(notifier_.calls.size(), 1);
        EXPECT_EQ(notifier_.calls[0].icon, c.icon);
        EXPECT_EQ(notifier_.calls[0].title, QStringLiteral("Eksport"));
        EXPECT_TRUE(notifier_.calls[0].text.startsWith(c.text)) << notifier_.calls[0].text.toStdString();
        EXPECT_TRUE(dlg.lstIndeksy->item(0)->text().startsWith(key + QStringLiteral("  –  ") + c.caption))
            << dlg.lstIndeksy->item(0)->text().toStdString();
        // The button stays enabled after any of these answers so the volunteer can retry.
        EXPECT_TRUE(dlg.cmdAdd->isEnabled());
        // Only on warnings does the strip drop back to the key with an empty bar; the accepted
        // case leaves its own progress caption.
        if (c.icon == Notifier::Icon::Warning) {
            EXPECT_EQ(dlg.picStatus->caption(), key);
            EXPECT_EQ(dlg.picStatus->fraction(), 0.0);
        }
        dlg.close();
    }
}

// The server took the index, but the status file cannot take the attempt (here a folder stands
// in its name): the volunteer is warned that the upload went through, that it is not recorded,
// and why, instead of a success box followed by "nie wysłany".
TEST_F(ExportWindowTest, AnAcceptedUploadThatCannotBeRecordedSaysSoAndWhy) {
    test::DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    const QString key = test::WriteIndex(QStringLiteral("7"), QStringLiteral("EE"));
    // A directory created at the status file's path makes writing the attempt fail while the
    // upload itself is unaffected.
    ASSERT_TRUE(QDir().mkpath(ExportLogPath(key)));
    frmExport dlg(login_, nullptr);
    dlg.show();
    ASSERT_EQ(dlg.SelectedKey(), key);
    QTest::mouseClick(dlg.cmdAdd, Qt::LeftButton);

    const QDir uploads(server.DataDir() + QStringLiteral("/uploads"));
    // The server still stored the index, which is why the message must say the upload succeeded.
    EXPECT_EQ(uploads.entryList({QStringLiteral("*-") + key}, QDir::Files).size(), 1);
    ASSERT_EQ(notifier_.calls.size(), 1);
    const QString text = notifier_.calls[0].text;
    EXPECT_EQ(notifier_.calls[0].icon, Notifier::Icon::Warning);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Indeks ") + key + QStringLiteral(" został wysłany w całości.")))
        << text.toStdString();
    const QString note = QStringLiteral("Wysyłka się udała, ale nie udało się jej zapisać w pliku ") +
                         QDir::toNativeSeparators(ExportLogPath(key)) + QStringLiteral(": ");
    ASSERT_TRUE(text.contains(note)) << text.toStdString();
    // The reason is the system's, not an empty one.
    const QString reason = text.mid(text.indexOf(note) + note.size()).section(QLatin1Char('.'), 0, 0);
    EXPECT_FALSE(reason.trimmed().isEmpty()) << text.toStdString();
    const QStringList log = LogLines();
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QString& line) {
        return line.startsWith(QStringLiteral("Eksport ") + key + QStringLiteral(": nie mo")) &&
               line.endsWith(ExportLogPath(key) + QStringLiteral(" (") + reason + QStringLiteral(")"));
    })) << log.join(QLatin1Char('\n')).toStdString();
    dlg.close();
}

TEST_F(ExportWindowTest, EmptyFolderSearchWithoutMatchAndBlockedIndex) {
    {
        frmExport dlg(login_, nullptr);
        dlg.show();
        EXPECT_EQ(dlg.DetailsText(), QStringLiteral("Brak zapisanych indeksów w folderze Dane."));
        EXPECT_FALSE(dlg.cmdAdd->isEnabled());
        EXPECT_FALSE(dlg.lstIndeksy->isEnabled());
        EXPECT_FALSE(dlg.txtSearch->isEnabled());
    }
    WriteIndexes();
    frmExport dlg(login_, nullptr);
    dlg.show();
    ClickItem(dlg.lstIndeksy, blocked_);
    EXPECT_EQ(dlg.SelectedKey(), blocked_);
    EXPECT_FALSE(dlg.cmdAdd->isEnabled());
    // blocked_ was written with "E..N." plus 20 dots, which gives 3 + 20 = 23 dots. That is 23
    // scans neither filled nor marked, and the dot positions 2, 3, 5, 6… are the numbers listed in
    // the details.
    EXPECT_EQ(dlg.cmdAdd->text(),
              QStringLiteral("Nie można wysłać: 23 skany bez wpisów i bez oznaczenia \"brak danych\""));
    EXPECT_TRUE(
        dlg.DetailsText().contains(QStringLiteral("\r\nDo uzupełnienia (numery skanów): 2, 3, 5, 6,")));
    EXPECT_TRUE(dlg.DetailsText().contains(QStringLiteral("Stan: nie wysłany\r\n")));
    EXPECT_EQ(dlg.picStatus->caption(), blocked_);

    // A search that matches nothing, then one that matches the selected key again.
    dlg.txtSearch->setFocus();
    // With no match the details explain why. The button goes back to its plain caption and stays
    // disabled, since nothing is selected.
    TypeKeys(dlg.txtSearch, QStringLiteral("zzz"));
    EXPECT_EQ(dlg.lstIndeksy->count(), 0);
    EXPECT_EQ(dlg.DetailsText(), QStringLiteral("Żaden indeks nie pasuje do wyszukiwania."));
    EXPECT_FALSE(dlg.cmdAdd->isEnabled());
    EXPECT_EQ(dlg.cmdAdd->text(), QStringLiteral("Wyślij"));
    dlg.txtSearch->clear();
    // This search matches exactly two of the five keys, failed_ among them, so it can be clicked
    // below.
    TypeKeys(dlg.txtSearch, QStringLiteral("_2_1"));
    EXPECT_EQ(dlg.lstIndeksy->count(), 2);

    // The history of the failed index, newest first.
    ClickItem(dlg.lstIndeksy, failed_);
    const QString details = dlg.DetailsText();
    // History runs newest first, so the HTTP500 line must come before the older 201 line.
    EXPECT_LT(details.indexOf(QStringLiteral("  2026-03-02 07:30   HTTP500   odpowiedź HTTP500\r\n")),
              details.indexOf(QStringLiteral("  2026-02-20 08:00   201   odpowiedź 201\r\n")));
    EXPECT_TRUE(details.contains(QStringLiteral(" - serwer nie potwierdził sumy\r\n")));
    EXPECT_TRUE(dlg.cmdAdd->isEnabled());
    EXPECT_TRUE(notifier_.calls.isEmpty());

    // Screenshot only when MERO_SCREENSHOT_DIR is set. The search is cleared to show the full
    // list, failed_ is reselected, and pending paint events run before grab.
    const QString shots = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        dlg.txtSearch->clear();
        ClickItem(dlg.lstIndeksy, failed_);
        QApplication::processEvents();
        dlg.grab().save(shots + QStringLiteral("/export_window.png"));
    }
}

TEST(ProgressStripTest, CaptionsAndBar) {
    // 0.455 is shown as 46%, so the percentage is rounded, not truncated. Empty text is replaced
    // by "Postęp", even when the percent is not requested. Text without the percent is shown
    // alone.
    const struct {
        double fraction;
        QString text;
        bool withPercent;
        QString caption;
    } cases[] = {
        {0.455, QStringLiteral("Pobieranie "), true, QStringLiteral("Pobieranie 46%")},
        {0.455, QString(), true, QStringLiteral("Postęp 46%")},
        {1, QStringLiteral("Gotowe"), false, QStringLiteral("Gotowe")},
        {0, QString(), false, QStringLiteral("Postęp 0%")},
    };
    ProgressStrip strip;
    for (const auto& c : cases) {
        DrawProgressStrip(&strip, c.fraction, c.text, c.withPercent);
        EXPECT_EQ(strip.caption(), c.caption);
        EXPECT_EQ(strip.fraction(), c.fraction);
    }

    // On a 200 by 20 strip, half filled, the bar covers x below 100.
    strip.resize(200, 20);
    DrawProgressStrip(&strip, 0.5, QString(), false);
    const QImage& img = strip.image();
    // The bar is dark blue up to half the width, the rest white; the caption inverts within it.
    EXPECT_EQ(img.pixelColor(2, 2), QColor(0, 0, 128));
    EXPECT_EQ(img.pixelColor(197, 2), QColor(Qt::white));
    bool whiteInBar = false;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
            whiteInBar |= img.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(whiteInBar);
    // Disabling the strip repaints the bar grey instead of blue.
    strip.setEnabled(false);
    EXPECT_EQ(strip.image().pixelColor(2, 2), QColor(119, 119, 119));
}

} // namespace
