// The scan download in the main window: LoadPics fetches the missing scans, the "Skany" menu
// pauses and resumes, the form takes typing meanwhile, and the links name the portal's scan.
#include "DemoServer.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/ui/ScanDownloadMenus.h"
#include "app/ui/frmMain.h"
#include "localunit/ScanDownload.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mero;

namespace {

class DownloadInMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        ASSERT_TRUE(server.IsRunning());
        server.PointProgramHere();
        SetRetryWaitUnitMs(10);
        AttachScanDownload(win);
        win.Load();
        win.show();
        ASSERT_TRUE(RunLogin(win.loginValues(), win.userSettings(), "demo", "demo", false));
        DownloadRequest r{"39",
                          "1845",
                          "1",
                          {{"12", "Księga chrztów", "1890", "kat_a", "555"},
                           {"14", "Księga zgonów", "1891", "kat_c", "556"}}};
        ASSERT_EQ(
            DownloadUnits(win.indexState().table, win.loginValues(), r, [](double, const QString&, bool) {}),
            DownloadResult::Built);
    }
    void TearDown() override {
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }
    int FilesOnDisk() {
        int n = 0;
        for (const IndexEntry& e : win.indexState().table)
            n += QFile::exists("Skany/" + e.unit_key + "/" + e.scan_file);
        return n;
    }
    QString StatusText() { return win.scanViewer()->StatusBar()->DrawnMessage(); }

    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    test::DemoServer server;
    frmMain win;
};

TEST_F(DownloadInMainWindow, PauseResumeAndTypingWhileScansArrive) {
    // While the first scan is on its way the user types a year and pauses the download.
    QTimer::singleShot(0, &win, [this] {
        auto* year = win.findChild<QLineEdit*>("txtYear");
        ASSERT_NE(year, nullptr);
        ASSERT_TRUE(year->isEnabled());
        year->setFocus();
        QTest::keyClicks(year, "1890");
        win.action("mnuPobWstrz")->trigger();
    });
    MainStatusBar* bar = win.scanViewer()->StatusBar();
    // While scans arrive the bar shows how far the download is.
    bool barWhileFetching = false;
    QTimer::singleShot(0, &win, [&] { barWhileFetching = bar->ProgressShown(); });
    win.LoadPics(false);
    EXPECT_TRUE(barWhileFetching);
    EXPECT_EQ(win.findChild<QLineEdit*>("txtYear")->text(), "1890");
    EXPECT_FALSE(win.downloading);
    EXPECT_EQ(FilesOnDisk(), 1);
    // Paused: it says so and what is missing, and no full bar reads as finished.
    EXPECT_EQ(StatusText(),
              QStringLiteral(
                  "Pobieranie wstrzymane - pobrano skany: 1, brakuje skanów: 4 (Skany - Wznów pobierane)"));
    EXPECT_FALSE(bar->ProgressShown());

    win.action("mnuPobWznow")->trigger();
    EXPECT_EQ(FilesOnDisk(), 5);
    EXPECT_EQ(StatusText(), "Pobrano skany: 4");
    EXPECT_FALSE(bar->ProgressShown());
    win.action("mnuPobWznow")->trigger();
    EXPECT_EQ(StatusText(), "Gotowe");
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(DownloadInMainWindow, APauseWithNothingMissingIsTheEnd) {
    // Paused while the last missing scan is on its way: nothing is left, so it is the end.
    for (int i = 0; i < win.indexState().table.size() - 1; ++i) {
        const IndexEntry& e = win.indexState().table.at(i);
        QDir().mkpath("Skany/" + e.unit_key);
        ASSERT_TRUE(test::WriteAll("Skany/" + e.unit_key + "/" + e.scan_file, "jpg"));
    }
    QTimer::singleShot(0, &win, [this] { win.action("mnuPobWstrz")->trigger(); });
    win.LoadPics(false);
    EXPECT_EQ(FilesOnDisk(), 5);
    EXPECT_EQ(StatusText(), "Pobrano skany: 1");
    EXPECT_FALSE(win.scanViewer()->StatusBar()->ProgressShown());
}

TEST_F(DownloadInMainWindow, LinksNameTheScanOnThePortal) {
    win.LoadPics(false);
    EXPECT_TRUE(win.scanViewer()->ScanLoaded()) << "the first scan shows once it has arrived";
    win.action("mnuPopLink")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), server.Url() + "/obrazy/555/1/max");
    win.action("mnuPopForumLink")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "[url=" + server.Url() + "/obrazy/555/1/max]Skan 1 (sygn. 39/1845/1/12)[/url] - [url=" +
                  server.Url() + "/jednostka/-/jednostka/555]jednostka w Szukajwarchiwach[/url]");
}

} // namespace
