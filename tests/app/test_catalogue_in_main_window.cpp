// "Pobierz" in the catalogue over the real main window with a unit open: a download that
// yields nothing, and one stopped by closing the catalogue, leave the open unit whole, and what
// is typed afterwards lands in it.
#include "DemoServer.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "TypingDriver.h"
#include "app/ui/MeroWindows.h"
#include "form/ui/DataForm.h"
#include "localunit/ui/frmSelect.h"
#include "model/IndexFile.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Key of the unit that SetUp opens; its index file is Dane/<key>.mero, which
// ExpectOpenUnitKeepsTyping reads back.
const QString kOpenUnit = QStringLiteral("39_1845_1_12");

// Members are built in declaration order (folder, notes, server, windows, then the reference w)
// and destroyed in reverse, so the main window goes before the server and the folder.
class CatalogueOverMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings under "MERO"/"MERO" are wiped here and again in TearDown, so no choice stored
        // by an earlier test steers this one.
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
        server.PointProgramHere();
        // A short retry wait lets the case whose page answers 500 six times end quickly; TearDown
        // puts the default back.
        SetRetryWaitUnitMs(10);
        w.Load();
        w.show();
        w.activateWindow();
        // Later clicks and typing rely on the main window being the active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(RunLogin(w.loginValues(), w.userSettings(), "demo", "demo", false));
        // Unit 12 (three scans) is open, its second scan shown with "Piotr" typed.
        ASSERT_NO_FATAL_FAILURE(ChooseUnit(0));
        QTest::mouseClick(select()->cmdAdd, Qt::LeftButton);
        // Unit 12 has three scans, so the table holds one entry for each.
        ASSERT_EQ(w.indexState().table.size(), 3);
        ASSERT_NO_FATAL_FAILURE(BackToMainWindow());
        QTest::mouseClick(w.scanViewer()->Tools()->cmdNext, Qt::LeftButton);
        // currentEntry is zero-based; 1 is the second scan.
        ASSERT_EQ(w.indexState().currentEntry, 1);
        ChooseInList(form()->TypeList(), 0);
        TypeInto(Box("txtDataA_0"), QStringLiteral("Piotr"));
    }
    void TearDown() override {
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
        w.EndWithoutQuestions();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }

    // Closing the catalogue need not give focus back, so the main window is made active and waited
    // for before anything is typed.
    void BackToMainWindow() {
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    frmSelect* select() { return w.findChild<frmSelect*>(QStringLiteral("frmSelect")); }
    DataForm* form() { return w.indexForm(); }
    QWidget* Box(const char* name) { return form()->findChild<QWidget*>(QLatin1String(name)); }

    // "Z serwera..." with the unit of the given row of archive 39, fonds 1845, series 1 chosen.
    void ChooseUnit(int row) {
        w.action(QStringLiteral("mnuSkanyI"))->trigger();
        frmSelect* s = select();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->isVisible());
        // The filter is typed only while the unit list is still empty; a later call reuses the
        // list the catalogue still shows.
        if (s->lstJedn->count() == 0) {
            s->txtArchFilter->setFocus();
            QTest::keyClicks(s->txtArchFilter, QStringLiteral("lodz"));
            QTest::keyClick(s->txtArchFilter, Qt::Key_Return);
            ChooseInList(s->cmbZespol, 0);
            ChooseInList(s->cmbSeria, 0);
        }
        // Row 0 is unit 12 and row 2 is unit 14, the unit whose page the stopping test delays.
        ASSERT_GT(s->lstJedn->count(), row);
        QTest::mouseClick(s->lstJedn->viewport(), Qt::LeftButton, {},
                          s->lstJedn->visualItemRect(s->lstJedn->item(row)).center());
        ASSERT_TRUE(s->cmdAdd->isEnabled());
    }

    // The open unit is unit 12 on its second scan, in the table, the scan list and the form;
    // a surname typed now is stored with "Piotr" in unit 12's index file.
    void ExpectOpenUnitKeepsTyping() {
        // The ASSERTs here end only this helper early, so each caller makes it its last step.
        const IndexState& s = w.indexState();
        ASSERT_EQ(s.table.size(), 3);
        for (const IndexEntry& e : s.table)
            EXPECT_EQ(e.unit_key, kOpenUnit);
        EXPECT_EQ(s.currentEntry, 1);
        EXPECT_EQ(w.scanViewer()->List()->ListCount(), 3);
        EXPECT_EQ(qobject_cast<QLineEdit*>(Box("txtDataA_0"))->text(), "Piotr");
        // A disabled main window would mean the catalogue still holds it.
        ASSERT_TRUE(w.isEnabled());
        ASSERT_NO_FATAL_FAILURE(BackToMainWindow());
        TypeInto(Box("txtDataA_1"), QStringLiteral("Nowak"));
        // Moving to the next scan comes before the index file is read, so the second scan's two
        // fields are expected there.
        QTest::mouseClick(w.scanViewer()->Tools()->cmdNext, Qt::LeftButton);
        const QList<IndexEntry> saved = Readfile("Dane/" + kOpenUnit + ".mero");
        ASSERT_EQ(saved.size(), 3);
        EXPECT_EQ(saved[1].data[0], "Piotr");
        EXPECT_EQ(saved[1].data[1], "Nowak");
        // A download that failed or was stopped leaves no index file for unit 14.
        EXPECT_FALSE(QFile::exists("Dane/39_1845_1_14.mero"));
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    DemoServer server;
    MeroWindows windows;
    frmMain& w = windows.main();
};

// name becomes the test's suffix, fault goes to server.Configure, row picks the unit, and message
// is the expected start of the single notification.
struct FailCase {
    const char* name;
    QMap<QString, QString> fault;
    int row;
    const char* message;
};

class DownloadYieldingNothing : public CatalogueOverMainWindow,
                                public ::testing::WithParamInterface<FailCase> {};

TEST_P(DownloadYieldingNothing, LeavesTheOpenUnitWholeAndSaysSo) {
    ASSERT_TRUE(server.Configure(GetParam().fault));
    ASSERT_NO_FATAL_FAILURE(ChooseUnit(GetParam().row));
    QTest::mouseClick(select()->cmdAdd, Qt::LeftButton);
    // Exactly one notification is raised, however many attempts the server refused.
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(notes.calls[0].text.startsWith(QString::fromUtf8(GetParam().message)))
        << notes.calls[0].text.toStdString();
    // The catalogue stays for another choice; closing it gives the main window back.
    EXPECT_TRUE(select()->isVisible());
    // While the catalogue is open the main window stays disabled.
    EXPECT_FALSE(w.isEnabled());
    select()->close();
    ExpectOpenUnitKeepsTyping();
}

// The lambda names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadYieldingNothing,
                         ::testing::Values(FailCase{"CurrentPortalPageUnreadable",
                                                    {{"only", "jednostka/-/jednostka/556"},
                                                     {"statuses", "500,500,500,500,500,500"}},
                                                    2,
                                                    "Błąd pobierania skanów"},
                                           FailCase{"OldPortalUnitWithoutScans",
                                                    {{"only", "39/1845/0/1/13"}, {"empty-body", "1"}},
                                                    1,
                                                    "Nie pobrano żadnej z wybranych jednostek"}),
                         [](const auto& info) { return std::string(info.param.name); });

// mouseClick on cmdAdd returns only after the download step ends, so the timer set before it fires
// 500 ms into the 4000 ms delay, while the page is still being read.
TEST_F(CatalogueOverMainWindow, ClosingTheCatalogueStopsPobierzAndTheMainWindowWaitsForIt) {
    // The portal takes long over unit 14's page.
    ASSERT_TRUE(server.Configure({{"only", "jednostka/-/jednostka/556"}, {"delay-ms", "4000"}}));
    ASSERT_NO_FATAL_FAILURE(ChooseUnit(2));
    bool closedWhileReading = false;
    bool mainEnabledAfterClose = true;
    // Capturing locals by reference holds because the click blocks until the step ends, after the
    // timer has fired.
    QTimer::singleShot(500, &w, [&] {
        closedWhileReading = select()->isVisible();
        select()->close();
        EXPECT_FALSE(select()->isVisible());
        mainEnabledAfterClose = w.isEnabled();
    });
    QTest::mouseClick(select()->cmdAdd, Qt::LeftButton);
    ASSERT_TRUE(closedWhileReading);
    // Right after close the main window is still disabled; ExpectOpenUnitKeepsTyping later checks
    // it has been enabled again.
    EXPECT_FALSE(mainEnabledAfterClose) << "the main window waits until the step has ended";
    EXPECT_TRUE(notes.calls.isEmpty()) << notes.calls.value(0).text.toStdString();
    // A stopped read is logged as "Strona: PRZERWANE" rather than reported to the user.
    EXPECT_TRUE(test::ReadAll("mero_http.log").contains("Strona: PRZERWANE"));
    ExpectOpenUnitKeepsTyping();
}

} // namespace
