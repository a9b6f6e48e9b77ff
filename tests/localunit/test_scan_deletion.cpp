// "Usuń skany..." and "Usuń plik z dysku.." through the main window's menus: downloaded scans go,
// the user's own scans, indexes and anything an index file's names point at outside "Skany" stay.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/ui/frmMain.h"
#include "localunit/ui/DiskUsageCommands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// The parent folders are created first. An ASSERT in a void helper ends only the helper, so after
// a failed write the calling test goes on.
void WriteBytes(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(WriteAll(path, QByteArray(size, 'x'))) << path.toStdString();
}

// Builds an entry of unit 53/1/2 with the given unit code and scan number. The tests expect
// PortalScan("3", 1) to reach Skany/53_1_2_3/scan0001.jpg.
IndexEntry PortalScan(const QString& jedn, int picnum) {
    return MakeScanEntry("53", "1", "2", jedn, "", "id" + QString::number(picnum), picnum, "jan");
}

// The filled local_dir and scan_file make this a scan from the user's own folder, which both
// commands keep and only explain.
IndexEntry OwnScan(const QString& folder, const QString& file) {
    IndexEntry e = PortalScan("9", 1);
    e.unit_key = QStringLiteral("53_1_2_9");
    e.local_dir = folder;
    e.scan_file = file;
    return e;
}

// Members are built in declaration order and destroyed in reverse, so the temporary folder and the
// notifier exist before the window and outlive it.
class ScanDeletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        AttachDiskUsage(win);
        win.Load();
        QDir().mkpath(QStringLiteral("Dane"));
    }

    // Opens the entries as the units on screen, the first one current.
    void Open(const QList<IndexEntry>& entries) {
        for (const IndexEntry& e : entries)
            win.indexState().table.append(e);
        win.indexState().currentEntry = 0;
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    frmMain win;
};

TEST_F(ScanDeletionTest, DeleteOpenScansTakesOnlyTheDownloadedScans) {
    WriteBytes("Skany/53_1_2_3/scan0001.jpg", 10);
    WriteBytes("Skany/53_1_2_3/scan0002.jpg", 10);
    WriteBytes("Skany/53_1_2_3/miniatury/scan0001.jpg", 10);
    WriteBytes("Dane/53_1_2_3.mero", 10);
    WriteBytes("moje/a.jpg", 10);
    IndexEntry second = PortalScan("3", 1);
    // Two entries name the same scan file, so the second one finds the file already gone, and the
    // command must not fail on that.
    second.wpisnum = 2;
    Open({PortalScan("3", 1), second, PortalScan("3", 2), PortalScan("3", 3),
          OwnScan(folder.file("moje"), "a.jpg")});
    ASSERT_TRUE(win.action("mnuSkanyUsun")->isEnabled());

    // The first answer is No and leaves every file. The second trigger has no queued answer, and
    // the deletion goes ahead.
    notes.answers.enqueue(Notifier::Answer::No);
    win.action("mnuSkanyUsun")->trigger();
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].title, "Potwierdzenie usuwania pliku");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
    EXPECT_EQ(notes.calls[0].buttons, Notifier::Buttons::YesNo);
    EXPECT_EQ(notes.calls[0].text,
              "Czy chcesz usunąć z dysku wszystkie skany dla otwartych jednostek?\r\n\r\nZachowane zostaną "
              "sporządzone indeksy, natomiast skany można będzie w każdym momencie pobrać ponownie z serwera."
              "\r\n\r\nSkany z Twoich katalogów na dysku nie są usuwane.");
    EXPECT_TRUE(QFileInfo::exists("Skany/53_1_2_3/scan0001.jpg"));

    win.action("mnuSkanyUsun")->trigger();
    EXPECT_EQ(notes.calls.size(), 2); // the question only: a missing scan 3 is no error
    EXPECT_FALSE(QFileInfo::exists("Skany/53_1_2_3/scan0001.jpg"));
    EXPECT_FALSE(QFileInfo::exists("Skany/53_1_2_3/scan0002.jpg"));
    // The scans named by the entries go; the "miniatury" copy, the index file and the user's own
    // file stay.
    EXPECT_TRUE(QFileInfo::exists("Skany/53_1_2_3/miniatury/scan0001.jpg"));
    EXPECT_TRUE(QFileInfo::exists("Dane/53_1_2_3.mero"));
    EXPECT_TRUE(QFileInfo::exists("moje/a.jpg"));
}

TEST_F(ScanDeletionTest, DeleteOpenScansWithNothingOpenOrASingleScan) {
    WriteBytes("Skany/53_1_2_3/scan0001.jpg", 10);
    // Nothing open: the blank entry names no file.
    win.action("mnuSkanyUsun")->trigger();
    // The question is still asked when nothing is open, though nothing is then deleted.
    EXPECT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(QFileInfo::exists("Skany/53_1_2_3/scan0001.jpg"));
    // A unit of a single scan is a unit all the same.
    Open({PortalScan("3", 1)});
    win.action("mnuSkanyUsun")->trigger();
    EXPECT_EQ(notes.calls.size(), 2);
    EXPECT_FALSE(QFileInfo::exists("Skany/53_1_2_3/scan0001.jpg"));
}

// Names read from an index file that point outside the unit's folder in "Skany".
TEST_F(ScanDeletionTest, NamesPointingElsewhereAreRefusedByBothCommands) {
    // Each case pairs a unit key and scan name that an index could hold with the file those names
    // would reach. That file must survive both commands.
    const struct {
        const char* what;
        QString unitKey;
        QString scanFile;
        QString target; // the file the names reach
    } cases[] = {
        {"scan name climbing to Dane", "53_1_2_3", "../../Dane/53_1_2_3.mero", "Dane/53_1_2_3.mero"},
        {"unit key climbing out", "..", "Dane/53_1_2_3.mero", "Dane/53_1_2_3.mero"},
        {"scan name into another unit", "53_1_2_3", "../53_1_2_4/scan0001.jpg",
         "Skany/53_1_2_4/scan0001.jpg"},
        {"unit folder is the user's", "moje", "a.jpg", "Skany/moje/a.jpg"},
    };
    // A local unit whose scansFolder is Skany/moje makes that folder the user's own, which the
    // last case reaches through the unit key "moje".
    const QString ownUnit = QStringLiteral(R"({"format": "MERO-jednostka-z-dysku", "unit": {"id": "53_1_-_1",
        "scansFolder": "%1"}, "records": []})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files are rewritten on every pass, so each case is checked on its own even if an earlier
        // pass removed a file.
        WriteBytes("Dane/53_1_2_3.mero", 10);
        WriteBytes("Skany/53_1_2_3/scan0001.jpg", 10);
        WriteBytes("Skany/53_1_2_4/scan0001.jpg", 10);
        WriteBytes("Skany/moje/a.jpg", 10);
        WriteAll("Dane/53_1_-_1.json", ownUnit.arg(folder.file("Skany/moje")).toUtf8());
        IndexEntry e = PortalScan("3", 1);
        e.unit_key = c.unitKey;
        e.scan_file = c.scanFile;
        win.indexState().table.reset();
        Open({e, PortalScan("3", 2)});
        // Both commands are tried on the same entries. The calls are cleared each time, so index 1
        // is this command's failure message.
        for (const char* item : {"mnuSkanyUsun", "mnuPopDelete"}) {
            notes.calls.clear();
            win.action(item)->trigger();
            // The question, the failure (and then what the viewer says of the file it shows again).
            ASSERT_GE(notes.calls.size(), 2) << item;
            EXPECT_EQ(notes.calls[1].text, "Wystąpił błąd podczas usuwania pliku!");
            EXPECT_EQ(notes.calls[1].title, "Błąd");
            EXPECT_EQ(notes.calls[1].icon, Notifier::Icon::Warning);
            EXPECT_TRUE(QFileInfo::exists(c.target)) << item;
        }
    }
}

TEST_F(ScanDeletionTest, DeleteOneScanAsksForThePortalScanAndExplainsTheUsersOwn) {
    WriteBytes("Skany/53_1_2_3/scan0001.jpg", 10);
    WriteBytes("Skany/53_1_2_3/scan0002.jpg", 10);
    WriteBytes("moje/a.jpg", 10);
    Open({PortalScan("3", 1), PortalScan("3", 2), OwnScan(folder.file("moje"), "a.jpg")});
    ASSERT_TRUE(win.action("mnuPopDelete")->isEnabled());

    notes.answers.enqueue(Notifier::Answer::No);
    win.action("mnuPopDelete")->trigger();
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text, "Czy chcesz usunąć skan scan0001.jpg?");
    EXPECT_EQ(notes.calls[0].title, "Potwierdzenie usuwania pliku");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Warning);
    EXPECT_TRUE(QFileInfo::exists("Skany/53_1_2_3/scan0001.jpg"));

    // The second trigger deletes only the current entry's scan, scan0001, and keeps scan0002 of
    // the same unit.
    win.action("mnuPopDelete")->trigger();
    EXPECT_FALSE(QFileInfo::exists("Skany/53_1_2_3/scan0001.jpg"));
    EXPECT_TRUE(QFileInfo::exists("Skany/53_1_2_3/scan0002.jpg"));

    // Entry 2 is the user's own scan: no question is asked, only the information that the file is
    // kept.
    win.indexState().currentEntry = 2;
    notes.calls.clear();
    win.action("mnuPopDelete")->trigger();
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text, "Ten skan pochodzi z Twojego katalogu na dysku:\r\n" +
                                       folder.file("moje") + "\r\n\r\nProgram nie usuwa takich plików.");
    EXPECT_EQ(notes.calls[0].title, "Usuwanie skanu");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Information);
    EXPECT_TRUE(QFileInfo::exists("moje/a.jpg"));

    // No current entry: nothing asked, nothing deleted.
    win.indexState().currentEntry = -1;
    notes.calls.clear();
    win.action("mnuPopDelete")->trigger();
    EXPECT_TRUE(notes.calls.isEmpty());
    EXPECT_TRUE(QFileInfo::exists("Skany/53_1_2_3/scan0002.jpg"));
}

} // namespace
