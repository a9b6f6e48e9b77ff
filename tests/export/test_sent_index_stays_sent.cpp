// An index sent and confirmed stays "wysłany" while the volunteer only opens windows and jumps
// around: the commands that store the form first, and the search's jump and return, write the
// file again only when something in it changed. Driven through the real main window against
// the demo server.
#include "DemoServer.h"
#include "DialogDriver.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "TypingDriver.h"
#include "app/ui/MeroWindows.h"
#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "form/ui/frmSearch.h"
#include "localunit/ui/frmSelect.h"
#include "model/IndexFile.h"
#include "model/Md5.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "net/modExport.h"
#include "net/ui/frmExport.h"
#include "platform/SecretStore.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// The unit key that IndexPath and ExportStatus look the index up by.
const QString kKey = QStringLiteral("39_1845_1_12");

// The MD5 of the index file.
QString IndexDigest() {
    // Compared before and after each step, so a change in the bytes of the saved index shows even
    // when its file time stays the same.
    return Md5Hex(ReadAll(IndexPath(kKey)));
}

// Every backup and version the safe save keeps, with the MD5 of its bytes.
QMap<QString, QString> Backups() {
    // Keyed by path, so a new file, a removed file or changed bytes anywhere under Kopia make this
    // map differ from the one taken after the send.
    QMap<QString, QString> files;
    QDirIterator it(QStringLiteral("Kopia"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, Md5Hex(ReadAll(path)));
    }
    return files;
}

// Each test gets a fresh program folder, cleared settings, its own key file in a temporary folder,
// and a demo server the program is pointed at.
class SentIndexStaysSent : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared in both SetUp and TearDown, so stored settings neither reach this test nor
        // outlive it.
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        SetSecretKeyFilePath(keys.filePath(QStringLiteral("klucz-hasel.bin")));
        // Set to 0 for the test and put back to kDefaultRetryWaitUnitMs in TearDown.
        SetRetryWaitUnitMs(0);
        // Without a running demo server the upload cannot happen; the server's errors are printed
        // with the failure.
        ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
        server.PointProgramHere();
        // Created before anything is saved, because SaveIndexData writes under Dane and Backups
        // reads Kopia.
        for (const char* sub : {"Dane", "Skany", "Kopia"})
            QDir().mkpath(QLatin1String(sub));
        // The unit as an earlier session left it: three baptisms of 1890.
        EntryTable saved;
        for (int i = 1; i <= 3; ++i) {
            IndexEntry e = MakeScanEntry("39", "1845", "1", "12", "555",
                                         QStringLiteral("/obrazy/555/%1/").arg(i), i, "demo");
            e.datatype = QStringLiteral("usc_a");
            e.year = QStringLiteral("1890");
            // A fixed lastmod, so a store made during the test shows up as a different stamp in
            // the file.
            e.lastmod = QStringLiteral("2026-12-01 10:00:00");
            // The first data field holds the surname; only entry 0's Nowak is edited and searched
            // for later.
            e.data[0] =
                QStringList{QStringLiteral("Nowak"), QStringLiteral("Kowalski"), QStringLiteral("Wiśniewski")}
                    .at(i - 1);
            saved.append(e);
        }
        // Written through the program's own save, so OpenUnit can read it back with Readfile.
        ASSERT_TRUE(SaveIndexData(saved, QStringLiteral("Dane")));
    }
    void TearDown() override {
        SetSecretKeyFilePath(QString());
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }

    // Fills the main window's table from the file on disk, then lets LoadPics show it, as when a
    // unit is opened.
    void OpenUnit(frmMain& w) {
        IndexState& s = w.indexState();
        s.table.reset();
        for (const IndexEntry& e : Readfile(IndexPath(kKey)))
            s.table.append(e);
        w.LoadPics(true);
    }

    // "Eksport indeksów...": "Wyślij" on the unit, then Esc.
    void Send(frmMain& w) {
        bool sent = false;
        // Runs when frmExport opens modally: it checks that this unit is the one preselected, then
        // presses Wyślij.
        WhenModalOpens(QStringLiteral("frmExport"), [&](QWidget* modal) {
            auto* dlg = qobject_cast<frmExport*>(modal);
            ASSERT_NE(dlg, nullptr);
            ASSERT_EQ(dlg->SelectedKey(), kKey);
            QTest::mouseClick(dlg->cmdAdd, Qt::LeftButton);
            sent = true;
            // Escape closes the dialog, so the trigger below returns.
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        w.action(QStringLiteral("mnuToolsExport"))->trigger();
        // Only the handler sets sent, so this fails if the export window never opened.
        ASSERT_TRUE(sent);
    }

    // SetUp points the key file into this folder, and TearDown clears that path before the folder
    // goes away with the fixture.
    QTemporaryDir keys;
    TempProgramFolder folder;
    RecordingNotifier notes;
    DemoServer server;
};

TEST_F(SentIndexStaysSent, CommandsAndJumpsAfterTheUploadWriteNothing) {
    MeroWindows windows;
    frmMain& w = windows.main();
    w.Load();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The session is opened with the demo account before the unit is loaded.
    ASSERT_TRUE(RunLogin(w.loginValues(), w.userSettings(), "demo", "demo", false));
    OpenUnit(w);
    IndexState& s = w.indexState();
    DataForm* form = w.indexForm();
    Viewer& viewer = *w.scanViewer();

    // Scan 1 is edited in this session, stored on the way to scan 2, and shown again.
    auto* surname = form->findChild<QLineEdit*>(QStringLiteral("txtDataA_0"));
    ASSERT_NE(surname, nullptr);
    // Typing appends to Nowak, giving Nowakówna. Moving to scan 2 and back leaves the edit in the
    // table without the test saving anything itself.
    TypeInto(surname, QStringLiteral("ówna"));
    QTest::mouseClick(viewer.Tools()->cmdNext, Qt::LeftButton);
    QTest::mouseClick(viewer.Tools()->cmdPrev, Qt::LeftButton);
    ASSERT_EQ(s.currentEntry, 0);
    ASSERT_TRUE(s.table.at(0).changed);
    ASSERT_EQ(s.table.at(0).data[0], QStringLiteral("Nowakówna"));

    Send(w);
    ASSERT_EQ(ExportStatus(kKey), kExportSent);
    // The digest, file time and backup map taken here are what every step below must leave
    // untouched.
    const QString sentDigest = IndexDigest();
    // An older record without an MD5 compares the file's time.
    const QDateTime sentTime = QFileInfo(IndexPath(kKey)).lastModified();
    const QMap<QString, QString> backups = Backups();
    // A store now would stamp another second.
    const QString stamp = LastModNow();
    // Waits up to 3 s for the clock to reach the next lastmod second. Any store made by a step
    // then writes a stamp different from the one in the sent file; without the wait, a store
    // within the same second could leave identical bytes.
    QTRY_VERIFY_WITH_TIMEOUT(LastModNow() != stamp, 3000);

    // Any window a command opens is closed again at once.
    auto closeWhatOpens = [] {
        // Answers the next modal, whatever its name, with Escape, so the command that opened it
        // returns at once.
        WhenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    };
    // Each step carries a name, so SCOPED_TRACE tells which one touched the file.
    const struct {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"the export window opened again",
         [&] {
             closeWhatOpens();
             w.action(QStringLiteral("mnuToolsExport"))->trigger();
         }},
        {"search, a jump to a result and back",
         [&] {
             // The search window is found by name and driven directly rather than through
             // WhenModalOpens.
             w.action(QStringLiteral("mnuToolsSearch"))->trigger();
             auto* search = w.findChild<frmSearch*>(QStringLiteral("frmSearch"));
             ASSERT_NE(search, nullptr);
             ASSERT_TRUE(QTest::qWaitForWindowActive(search));
             auto* text = search->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
             auto* list = search->findChild<QListWidget*>(QStringLiteral("lstSearch"));
             ASSERT_TRUE(text && list);
             TypeInto(text, QStringLiteral("nowak"));
             QTest::keyClick(text, Qt::Key_Return);
             // Of the three surnames only Nowakówna contains nowak, so one hit is expected and
             // clicking it jumps to entry 0.
             ASSERT_EQ(list->count(), 1);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(list->item(0)).center());
             QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("cmdback")), Qt::LeftButton);
             search->close();
         }},
        {"the whole-book checks",
         [&] {
             w.action(QStringLiteral("mnuToolsChecks"))->trigger();
             // The checks window is closed only if it exists as a child of the main window.
             if (QWidget* checks = w.findChild<QWidget*>(QStringLiteral("frmChecks"))) checks->close();
         }},
        {"disk usage",
         [&] {
             closeWhatOpens();
             w.action(QStringLiteral("mnuSkanyMiejsce"))->trigger();
         }},
        {"options",
         [&] {
             closeWhatOpens();
             w.action(QStringLiteral("mnuPlikOpcje"))->trigger();
         }},
        {"units saved on disk",
         [&] {
             closeWhatOpens();
             w.action(QStringLiteral("mnuSkanyD"))->trigger();
         }},
        {"a new unit from a folder of scans",
         [&] {
             closeWhatOpens();
             w.action(QStringLiteral("mnuSkanyK"))->trigger();
         }},
        {"the catalogue",
         [&] {
             w.action(QStringLiteral("mnuSkanyI"))->trigger();
             auto* select = w.findChild<frmSelect*>(QStringLiteral("frmSelect"));
             ASSERT_NE(select, nullptr);
             select->close();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Each step starts with the main window active, whatever the step before opened and
        // closed.
        QApplication::setActiveWindow(&w);
        step.run();
        // No modal may be left open, or the next step would run underneath it.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(IndexDigest(), sentDigest);
        EXPECT_EQ(QFileInfo(IndexPath(kKey)).lastModified(), sentTime);
        EXPECT_EQ(ExportStatus(kKey), kExportSent);
        EXPECT_EQ(Backups(), backups);
    }
    // The edit made before the send is still in the table after all the steps.
    EXPECT_EQ(s.table.at(0).data[0], QStringLiteral("Nowakówna"));

    // A real edit is stored, stamped and saved as before.
    ASSERT_TRUE(w.isEnabled());
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    TypeInto(surname, QStringLiteral("x"));
    // This command stores the form first, so the file is read back right after it.
    w.action(QStringLiteral("mnuToolsChecks"))->trigger();
    EXPECT_EQ(Readfile(IndexPath(kKey)).value(0).data[0], QStringLiteral("Nowakównax"));
    // Thanks to the wait above, this store falls in a later second than stamp.
    EXPECT_NE(Readfile(IndexPath(kKey)).value(0).lastmod, stamp);
    // Storing a real change moves the export state from sent to changed.
    EXPECT_EQ(ExportStatus(kKey), kExportChanged);
}

} // namespace
