// "Miejsce na dysku" driven by clicks: the sizes and the list lines, the summary and the details,
// deleting the scans of a portal unit (never its index, its export history, a unit from disk's
// scans or anything outside "Skany"), and "Pokaż folder".
#include "DialogDriver.h"
#include "OpenedUrls.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "UnitFixtures.h"
#include "app/ui/frmMain.h"
#include "localunit/DiskUsage.h"
#include "localunit/LocalUnitFile.h"
#include "localunit/ScanFolderGuard.h"
#include "localunit/modLocalUnit.h"
#include "localunit/ui/DiskUsageCommands.h"
#include "localunit/ui/frmDiskUsage.h"
#include "model/IndexFile.h"
#include "model/modLog.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// The decimal separator this run must show: the Polish run has the comma.
QString Dec() {
    return qEnvironmentVariable("MERO_EXPECT_LOCALE") == QStringLiteral("pl_PL") ? QStringLiteral(",")
                                                                                 : QStringLiteral(".");
}

// "1,0" in the Polish run, "1.0" in the other.
QString N(const char* number) {
    return QString::fromLatin1(number).replace(QLatin1Char('.'), Dec());
}

void WriteBytes(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(WriteAll(path, QByteArray(size, 'x'))) << path.toStdString();
}

QString Row(frmDiskUsage& dlg, int row) {
    return dlg.lstUnits->item(row)->text();
}

int RowOf(frmDiskUsage& dlg, const QString& name) {
    for (int i = 0; i < dlg.units().size(); ++i)
        if (dlg.units().at(i).name == name) return i;
    return -1;
}

// Selects the line by a click on it, as a user does.
void ClickRow(frmDiskUsage& dlg, int row) {
    ASSERT_GE(row, 0);
    QListWidgetItem* item = dlg.lstUnits->item(row);
    dlg.lstUnits->scrollToItem(item);
    QTest::mouseClick(dlg.lstUnits->viewport(), Qt::LeftButton, {},
                      dlg.lstUnits->visualItemRect(item).center());
    ASSERT_EQ(dlg.lstUnits->currentRow(), row);
}

// Every file under the folder but the program's log.
QStringList FilesUnder(const QString& folder) {
    QStringList all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(folder).relativeFilePath(QFileInfo(it.next()).absoluteFilePath());
    all.removeAll(QString::fromLatin1(kLogFileName));
    all.sort();
    return all;
}

// The index of a portal unit "53_1_2_<jedn>" that names one downloaded scan: the evidence
// that its folder in "Skany" is the program's own download.
void SavePortalIndex(const QString& jedn) {
    EntryTable t;
    IndexEntry e = MakeScanEntry("53", "1", "2", jedn, "", "/id1/", 1, "jan");
    e.changed = true;
    t.append(e);
    ASSERT_TRUE(SaveIndexData(t, "Dane"));
}

// A unit from disk whose scans (two of them, 3000 and 2000 bytes, beside a text file that is
// no scan) lie in `scansFolder`, with 1024 bytes of thumbnails in "Skany/<id>".
QString SaveLocalUnit(const QString& scansFolder) {
    LocalUnit u = SmallUnit();
    u.id = MakeLocalUnitId(u.archive, u.collection, u.series, u.unit);
    u.scansFolder = scansFolder;
    WriteBytes(scansFolder + "/a.jpg", 3000);
    WriteBytes(scansFolder + "/b.jpg", 2000);
    WriteBytes(scansFolder + "/opis.txt", 5000);
    WriteBytes("Skany/" + u.id + "/miniatury/a.jpg", 1024);
    EntryTable t;
    for (const IndexEntry& e : BuildEntriesFromScans(u, {"a.jpg", "b.jpg"}))
        t.append(e);
    EXPECT_TRUE(WriteAll(LocalUnitFilePath(u.id),
                         LocalUnitFileText(u, t, QStringLiteral("2026-01-02 03:04:05")).toUtf8()));
    return u.id;
}

class DiskUsageTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(QStringLiteral("Dane"));
        QDir().mkpath(QStringLiteral("Skany"));
    }

    // The portal unit of the examples: one scan and its thumbnail, 1048576 bytes together, its
    // index (well under a kilobyte) and an export history of 24 bytes.
    void SavePortalUnit() {
        SavePortalIndex("3");
        indexBytes = QFileInfo("Dane/53_1_2_3.mero").size() + 24;
        ASSERT_LT(indexBytes, 512);
        WriteBytes("Dane/53_1_2_3.eksport", 24);
        WriteBytes("Skany/53_1_2_3/scan0001.jpg", 1048576 - 2048);
        WriteBytes("Skany/53_1_2_3/miniatury/scan0001.jpg", 2048);
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    qint64 indexBytes = 0; // the portal unit's index and export history
};

TEST(DiskSizes, ShowKilobytesMegabytesAndGigabytesWithTheUsersDecimalSeparator) {
    const struct {
        qint64 bytes;
        const char* shown;
    } cases[] = {
        {0, "0 KB"},
        {511, "0 KB"},
        {512, "1 KB"},
        {1536, "2 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {1048576 + 52429, "1.1 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {qint64(1073741824) * 5 / 2, "2.50 GB"},
        {qint64(1073741824) * 12345, "12345.00 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSize(c.bytes), N(c.shown)) << c.bytes;
}

TEST(DiskSizes, ThePolishRunShowsTheComma) {
    if (qEnvironmentVariable("MERO_EXPECT_LOCALE") != QStringLiteral("pl_PL")) GTEST_SKIP();
    EXPECT_EQ(FormatSize(1048576), QStringLiteral("1,0 MB"));
}

TEST(DiskRows, LongNamesAreCutAndColumnsKeepTheirWidths) {
    const QString forty = QStringLiteral("abcdefghij").repeated(4);
    const struct {
        QString name;
        QString shownName;
    } cases[] = {
        {forty, forty.left(33) + QChar(0x2026) + QStringLiteral("  ")},
        {forty.left(34), forty.left(34) + QStringLiteral("  ")},
        {forty.left(35), forty.left(33) + QChar(0x2026) + QStringLiteral("  ")},
        {QStringLiteral("Żółć"), QStringLiteral("Żółć") + QString(32, QLatin1Char(' '))},
    };
    for (const auto& c : cases) {
        const QString row = UnitRowText(c.name, "serwis", "1", N("1.0 MB"), "0 KB", N("1.0 MB"));
        EXPECT_EQ(row, c.shownName + "serwis  " + "      1" + "      " + N("1.0 MB") + "       0 KB" +
                           "      " + N("1.0 MB"))
            << c.name.toStdString();
    }
    EXPECT_EQ(UnitListHeader(), "Jednostka" + QString(27, ' ') + "Źródło  " + " Skanów" + "       Skany" +
                                    "     Indeks" + "       Razem");
}

TEST_F(DiskUsageTest, ListsEveryUnitLargestFirstWithItsSummary) {
    SavePortalUnit();
    // Scans without an index, one byte short of a megabyte.
    WriteBytes("Skany/53_1_2_4/scan0001.jpg", 1048575);
    const QString forty = QStringLiteral("abcdefghij").repeated(4);
    WriteBytes("Skany/" + forty + "/scan0001.jpg", 10);
    const QString own = SaveLocalUnit(folder.file("moje skany"));
    const qint64 unitFile = QFileInfo(LocalUnitFilePath(own)).size();

    frmDiskUsage dlg(nullptr);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Miejsce na dysku");
    EXPECT_EQ(dlg.lblHeader->text(), UnitListHeader());
    ASSERT_EQ(dlg.lstUnits->count(), 4);
    EXPECT_EQ(Row(dlg, 0), "53_1_2_3" + QString(28, ' ') + "serwis  " + "      1" + "      " + N("1.0 MB") +
                               "       0 KB" + "      " + N("1.0 MB"));
    EXPECT_EQ(Row(dlg, 1),
              UnitRowText("53_1_2_4 (bez indeksu)", "serwis", "1", "1024 KB", "0 KB", "1024 KB"));
    EXPECT_EQ(Row(dlg, 2), UnitRowText(own, "dysk", "2", "5 KB", FormatSize(unitFile + 1024),
                                       FormatSize(5000 + 1024 + unitFile)));
    EXPECT_TRUE(Row(dlg, 3).startsWith(forty.left(33) + QChar(0x2026) + "  serwis  "))
        << Row(dlg, 3).toStdString();

    EXPECT_EQ(
        dlg.SummaryText(),
        "Pobrane skany (serwis): " + FormatSize(1048576 + 1048575 + 10) + " w 3 jednostkach\r\n" +
            "Skany z Twoich katalogów: 5 KB w 1 jednostce (program ich nie usuwa)\r\n" +
            "Indeksy, historia wysyłek i miniatury: " + FormatSize(indexBytes + unitFile + 1024) +
            "          Razem: " + FormatSize(1048576 + 1048575 + 10 + 5000 + indexBytes + unitFile + 1024));
    EXPECT_EQ(dlg.lblSummary->text(), QString(dlg.SummaryText()).replace("\r\n", "\n"));

    // The first line is selected and described.
    EXPECT_EQ(dlg.lstUnits->currentRow(), 0);
    const QString skany = QDir::toNativeSeparators(folder.path() + "/Skany/");
    EXPECT_EQ(dlg.DetailsText(),
              "Skany pobrane z serwisu: " + skany + "53_1_2_3\r\nSkany: 1 (" + N("1.0 MB") +
                  ", razem z miniaturami).\r\nIndeks: " + QDir::toNativeSeparators("Dane/") +
                  "53_1_2_3.mero (0 KB) - zostaje po usunięciu skanów.");
    EXPECT_TRUE(dlg.cmdDelete->isEnabled());
    EXPECT_TRUE(dlg.cmdOpenFolder->isEnabled());

    // Scans that no index names are not known to be a download: kept, and the user told why.
    ClickRow(dlg, 1);
    EXPECT_TRUE(dlg.DetailsText().endsWith(
        "\r\nBrak indeksu tej jednostki w folderze Dane.\r\nŻaden indeks w folderze Dane nie wskazuje tu "
        "skanów pobranych przez program - program nie usuwa tego folderu."))
        << dlg.DetailsText().toStdString();
    EXPECT_FALSE(dlg.cmdDelete->isEnabled());

    ClickRow(dlg, 2);
    EXPECT_EQ(
        dlg.DetailsText(),
        "Jednostka ze skanów z Twojego katalogu: " + QDir::toNativeSeparators(folder.file("moje skany")) +
            "\r\nSkany: 2 (5 KB) - program ich nie usuwa.\r\nIndeks: " + QDir::toNativeSeparators("Dane/") +
            own + ".json (" + FormatSize(unitFile) + "), miniatury: 1 KB");
    EXPECT_FALSE(dlg.cmdDelete->isEnabled());
    EXPECT_TRUE(dlg.cmdOpenFolder->isEnabled());
    EXPECT_EQ(dlg.lblDetails->text(), QString(dlg.DetailsText()).replace("\r\n", "\n"));
}

TEST_F(DiskUsageTest, AnEmptyProgramFolderSaysSoAndOffersNothing) {
    frmDiskUsage dlg(nullptr);
    EXPECT_EQ(dlg.lstUnits->count(), 0);
    EXPECT_EQ(dlg.DetailsText(), "Brak jednostek na dysku.");
    EXPECT_EQ(dlg.SummaryText(), "");
    EXPECT_FALSE(dlg.cmdDelete->isEnabled());
    EXPECT_FALSE(dlg.cmdOpenFolder->isEnabled());
}

TEST_F(DiskUsageTest, DeletingKeepsTheIndexAndTheExportHistoryAndListsTheUnitAgain) {
    SavePortalUnit();
    WriteBytes("Skany/53_1_2_4/scan0001.jpg", 1000);
    frmDiskUsage dlg(nullptr);
    dlg.show();
    QStringList deleted;
    dlg.scansDeleted = [&](const QString& name) { deleted << name; };
    ASSERT_EQ(RowOf(dlg, "53_1_2_3"), 0);

    // "No" keeps everything.
    notes.answers.enqueue(Notifier::Answer::No);
    QTest::mouseClick(dlg.cmdDelete, Qt::LeftButton);
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].title, "Usuwanie skanów");
    EXPECT_EQ(notes.calls[0].buttons, Notifier::Buttons::YesNo);
    EXPECT_EQ(notes.calls[0].text, "Usunąć skany jednostki 53_1_2_3?\r\n\r\n1 skanów, " + N("1.0 MB") +
                                       ".\r\nIndeks jednostki zostaje - skany można w każdej chwili pobrać "
                                       "ponownie z serwera.");
    EXPECT_EQ(FilesUnder("Skany/53_1_2_3"), QStringList({"miniatury/scan0001.jpg", "scan0001.jpg"}));
    EXPECT_TRUE(deleted.isEmpty());

    QTest::mouseClick(dlg.cmdDelete, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo("Skany/53_1_2_3").isDir());
    EXPECT_EQ(QDir("Skany/53_1_2_3").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
              0);
    EXPECT_EQ(QFileInfo("Dane/53_1_2_3.mero").size() + 24, indexBytes);
    EXPECT_EQ(ReadAll("Dane/53_1_2_3.eksport").size(), 24);
    EXPECT_EQ(FilesUnder("Skany/53_1_2_4"), QStringList({"scan0001.jpg"}));
    EXPECT_EQ(deleted, QStringList({"53_1_2_3"}));
    EXPECT_TRUE(
        ReadAll(kLogFileName)
            .contains(("  Usunieto skany jednostki 53_1_2_3 (1 plikow, " + N("1.0 MB") + ")\r\n").toUtf8()));
    // Listed again with its smaller size; the same line position stays selected.
    const int row = RowOf(dlg, "53_1_2_3");
    ASSERT_EQ(row, 1);
    EXPECT_EQ(Row(dlg, row), UnitRowText("53_1_2_3", "serwis", "0", "0 KB", "0 KB", "0 KB"));
    EXPECT_EQ(dlg.lstUnits->currentRow(), 0);

    // A folder without an index is not known to be a download: nothing asked, nothing deleted.
    ClickRow(dlg, RowOf(dlg, "53_1_2_4"));
    EXPECT_FALSE(dlg.cmdDelete->isEnabled());
    QTest::mouseClick(dlg.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(FilesUnder("Skany/53_1_2_4"), QStringList({"scan0001.jpg"}));
}

// What "Usuń skany jednostki" must never empty, whatever the list shows.
TEST_F(DiskUsageTest, NeverTouchesTheUsersScansOrAnythingOutsideSkany) {
    const struct {
        const char* what;
        std::function<void(const QString& root)> make;
        const char* unit;     // the name on the list
        const char* keptFile; // what must still be there afterwards
    } cases[] = {
        {"unit from disk", [](const QString& root) { SaveLocalUnit(root + "/moje"); }, "53_1234_-_12",
         "moje/a.jpg"},
        // Listed once, as the user's own unit, not again as a folder of "Skany".
        {"the user's folder inside Skany", [](const QString& root) { SaveLocalUnit(root + "/Skany/moje"); },
         "53_1234_-_12", "Skany/moje/a.jpg"},
        {"the user's folder inside a unit's folder",
         [](const QString& root) {
             WriteBytes("Skany/53_9_9_9/scan0001.jpg", 10);
             SaveLocalUnit(root + "/Skany/53_9_9_9/moje");
         },
         "53_9_9_9", "Skany/53_9_9_9/moje/a.jpg"},
        {"an index named \"..\" (the program folder)",
         [](const QString&) {
             WriteBytes("Dane/...mero", 0);
             WriteBytes("Dane/53_1_2_3.mero", 100);
             WriteBytes("scan0001.jpg", 10);
         },
         "..", "Dane/53_1_2_3.mero"},
        {"an index named \".\" (Skany itself)",
         [](const QString&) {
             WriteBytes("Dane/..mero", 0);
             WriteBytes("Skany/53_1_2_5/scan0001.jpg", 10);
         },
         ".", "Skany/53_1_2_5/scan0001.jpg"},
        {"a link in Skany to another folder",
         [](const QString& root) {
             WriteBytes(root + "/zdjecia/scan0001.jpg", 10);
             QFile::link(root + "/zdjecia", "Skany/zdjecia");
         },
         "zdjecia", "zdjecia/scan0001.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder fresh;
        QDir().mkpath(QStringLiteral("Dane"));
        QDir().mkpath(QStringLiteral("Skany"));
        c.make(fresh.path());
        const QStringList before = FilesUnder(fresh.path());
        frmDiskUsage dlg(nullptr);
        dlg.show();
        const int row = RowOf(dlg, QString::fromUtf8(c.unit));
        ASSERT_GE(row, 0) << dlg.lstUnits->count();
        ClickRow(dlg, row);
        EXPECT_FALSE(dlg.cmdDelete->isEnabled());
        QTest::mouseClick(dlg.cmdDelete, Qt::LeftButton);
        // Even asked directly, the guard refuses and deletes nothing.
        EXPECT_THROW(ScanFolderGuard().EmptyUnitFolder(dlg.units().at(row).scanFolder), MeroError);
        EXPECT_TRUE(QFileInfo::exists(fresh.file(QString::fromUtf8(c.keptFile))));
        EXPECT_EQ(FilesUnder(fresh.path()), before);
    }
}

// A unit file that the reader refuses still owns its folder: listed as the user's, never as
// a download without an index; and while a unit file tells no folder at all, its scans could
// be in any folder of "Skany", so none is emptied.
TEST_F(DiskUsageTest, DamagedUnitFilesKeepTheirFolders) {
    SavePortalUnit();
    const QString own = SaveLocalUnit(folder.file("Skany/moje"));
    const QString unitFile = LocalUnitFilePath(own);
    const QByteArray whole = ReadAll(unitFile);
    const qsizetype member = whole.indexOf("\"scansFolder\"");
    ASSERT_GT(member, 0);
    // Cut short right after its folder: the reader refuses the file.
    ASSERT_TRUE(WriteAll(unitFile, whole.left(whole.indexOf('\n', member) + 1)));
    ASSERT_TRUE(ReadLocalUnitScansFolder(own).isEmpty());
    {
        frmDiskUsage dlg(nullptr);
        dlg.show();
        EXPECT_EQ(RowOf(dlg, "moje"), -1);
        const int row = RowOf(dlg, own);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(Row(dlg, row).startsWith(own.leftJustified(36) + "dysk    " + "      2"))
            << Row(dlg, row).toStdString();
        EXPECT_TRUE(
            dlg.SummaryText().startsWith("Pobrane skany (serwis): " + N("1.0 MB") + " w 1 jednostce\r\n"))
            << dlg.SummaryText().toStdString();
        EXPECT_FALSE(ScanFolderGuard().MayEmptyUnitFolder("Skany/moje"));
        // The download beside it still goes.
        ClickRow(dlg, RowOf(dlg, "53_1_2_3"));
        EXPECT_TRUE(dlg.cmdDelete->isEnabled());
    }

    // A unit file that names no folder: nothing in "Skany" is emptied, and the window says why.
    ASSERT_TRUE(WriteAll(unitFile, QByteArray("{\"unit\": {\"id\": \x01")));
    frmDiskUsage dlg(nullptr);
    dlg.show();
    for (const char* name : {"53_1_2_3", "moje"}) {
        SCOPED_TRACE(name);
        const int row = RowOf(dlg, name);
        ASSERT_GE(row, 0);
        ClickRow(dlg, row);
        EXPECT_FALSE(dlg.cmdDelete->isEnabled());
        EXPECT_TRUE(dlg.DetailsText().endsWith(
            "\r\nProgram nie usuwa teraz żadnych skanów: nie może odczytać pliku jednostki z dysku " +
            QDir::toNativeSeparators("Dane/" + own + ".json") + ", a jej skany mogą leżeć w tym folderze."))
            << dlg.DetailsText().toStdString();
        QTest::mouseClick(dlg.cmdDelete, Qt::LeftButton);
        EXPECT_THROW(ScanFolderGuard().EmptyUnitFolder(dlg.units().at(row).scanFolder), MeroError);
    }
    EXPECT_EQ(FilesUnder("Skany/53_1_2_3"), QStringList({"miniatury/scan0001.jpg", "scan0001.jpg"}));
    EXPECT_EQ(FilesUnder("Skany/moje"), QStringList({"a.jpg", "b.jpg", "opis.txt"}));
}

// A folder that is both a portal unit's and the user's own is the user's: counted once, never
// emptied, whichever way it came to be shared.
TEST_F(DiskUsageTest, AFolderOfBothKindsIsTheUsersAndCountedOnce) {
    SavePortalIndex("7");
    const QString own = SaveLocalUnit(folder.file("Skany/53_1_2_7"));
    frmDiskUsage dlg(nullptr);
    dlg.show();
    ASSERT_EQ(dlg.lstUnits->count(), 2);
    EXPECT_EQ(dlg.units().at(RowOf(dlg, "53_1_2_7")).scanBytes, 0);
    EXPECT_EQ(dlg.units().at(RowOf(dlg, own)).scanBytes, 5000);
    EXPECT_TRUE(dlg.SummaryText().startsWith("Pobrane skany (serwis): 0 KB w 0 jednostkach\r\n"
                                             "Skany z Twoich katalogów: 5 KB w 1 jednostce"))
        << dlg.SummaryText().toStdString();
    ClickRow(dlg, RowOf(dlg, "53_1_2_7"));
    EXPECT_FALSE(dlg.cmdDelete->isEnabled());
    EXPECT_FALSE(ScanFolderGuard().MayEmptyUnitFolder("Skany/53_1_2_7"));
}

// A link in "Skany" is not followed: it is listed without scans or size, as is a unit's folder
// that is a link. A folder that only holds a folder of the user's own scans is not listed again
// as a download. Wherever "Usuń skany jednostki" is off, the details say why.
TEST_F(DiskUsageTest, LinksAndTheUsersFoldersInSkanyCountOnlyOnceAndSayWhyTheyStay) {
    SavePortalUnit();
    WriteBytes(folder.file("zdjecia/scan0001.jpg"), 300000);
    ASSERT_TRUE(QFile::link(folder.file("zdjecia"), "Skany/zdjecia"));
    SavePortalIndex("4");
    WriteBytes(folder.file("inny dysk/scan0001.jpg"), 200000);
    ASSERT_TRUE(QFile::link(folder.file("inny dysk"), "Skany/53_1_2_4"));
    SavePortalIndex("5"); // an index whose scans are not on the disk
    const QString own = SaveLocalUnit(folder.file("Skany/moje/ksiega"));

    frmDiskUsage dlg(nullptr);
    dlg.show();
    EXPECT_EQ(RowOf(dlg, "moje"), -1);
    ASSERT_EQ(dlg.lstUnits->count(), 5);
    EXPECT_EQ(dlg.units().at(RowOf(dlg, own)).scanBytes, 5000);
    EXPECT_TRUE(
        dlg.SummaryText().startsWith("Pobrane skany (serwis): " + N("1.0 MB") +
                                     " w 1 jednostce\r\nSkany z Twoich katalogów: 5 KB w 1 jednostce"))
        << dlg.SummaryText().toStdString();

    const struct {
        const char* name;
        QString why; // the last line of the details
    } kept[] = {
        {"zdjecia", QDir::toNativeSeparators("Skany/zdjecia") + " to dowiązanie do " +
                        QDir::toNativeSeparators(folder.file("zdjecia")) +
                        " - program nie liczy ani nie usuwa plików, na które wskazuje."},
        {"53_1_2_4", QDir::toNativeSeparators("Skany/53_1_2_4") + " to dowiązanie do " +
                         QDir::toNativeSeparators(folder.file("inny dysk")) +
                         " - program nie liczy ani nie usuwa plików, na które wskazuje."},
        {"53_1_2_5", "Nie ma tu pobranych skanów do usunięcia."},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.name);
        const int row = RowOf(dlg, QString::fromLatin1(c.name));
        ASSERT_GE(row, 0);
        EXPECT_EQ(dlg.units().at(row).scanCount, 0);
        EXPECT_EQ(dlg.units().at(row).scanBytes, 0);
        ClickRow(dlg, row);
        EXPECT_FALSE(dlg.cmdDelete->isEnabled());
        EXPECT_TRUE(dlg.DetailsText().endsWith("\r\n" + c.why)) << dlg.DetailsText().toStdString();
    }
    ClickRow(dlg, RowOf(dlg, "53_1_2_3"));
    EXPECT_TRUE(dlg.cmdDelete->isEnabled());
}

TEST_F(DiskUsageTest, ShowFolderOpensTheSelectedUnitsFolder) {
    SavePortalUnit();
    OpenedUrls catcher(QStringLiteral("file"));
    frmDiskUsage dlg(nullptr);
    dlg.show();
    QTest::mouseClick(dlg.cmdOpenFolder, Qt::LeftButton);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), folder.path() + "/Skany/53_1_2_3");
}

TEST_F(DiskUsageTest, OpensFromTheMenuAndShowsTheOpenUnitsScansAgain) {
    SavePortalUnit();
    frmMain win;
    AttachDiskUsage(win);
    win.Load();
    int stored = 0;
    win.hooks.storeBoxes = [&] { ++stored; };
    IndexState& s = win.indexState();
    s.table.append(MakeScanEntry("53", "1", "2", "3", "", "id1", 1, "jan"));
    s.currentEntry = 0;
    ASSERT_TRUE(win.action("mnuSkanyMiejsce")->isEnabled());
    bool sawWindow = false;
    WhenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmDiskUsage*>(modal);
        ASSERT_NE(dlg, nullptr);
        sawWindow = true;
        QTest::mouseClick(dlg->cmdDelete, Qt::LeftButton);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    win.action("mnuSkanyMiejsce")->trigger();
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(QFileInfo::exists("Skany/53_1_2_3/scan0001.jpg"));
    EXPECT_TRUE(QFileInfo::exists("Dane/53_1_2_3.mero"));
}

} // namespace
