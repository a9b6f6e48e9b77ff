// "Otwórz z dysku" driven by keys and clicks: the list of saved units, the folded search, the
// archive filter, the information box, a damaged file offered for restore, and opening.
#include "DialogDriver.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "UnitFixtures.h"
#include "localunit/LocalUnitFile.h"
#include "localunit/UnitsFromDisk.h"
#include "localunit/modLocalUnit.h"
#include "localunit/ui/frmSelectLocal.h"
#include "model/IndexFile.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

class SelectLocalTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(QStringLiteral("Dane"));
        WriteAll(QStringLiteral("archiwa.json"),
                 R"([{"id": "53", "name": "Archiwum Państwowe w Poznaniu"}, {"id": "1", "name": "AGAD"}])");
        // The stubbed loadPics records whether only local units were asked for and makes entry 0
        // current.
        units.main.loadPics = [this](bool localOnly) {
            loadedLocalOnly = localOnly;
            state.currentEntry = 0;
        };
        // This records the last enable or disable of the main window. It starts false, so a true
        // value proves the dialog enabled it again.
        units.main.setMainEnabled = [this](bool on) { mainEnabled = on; };
    }

    // A local unit with the given location and a folder of two scans.
    QString SaveUnit(const QString& jedn, const QString& archive, const QString& location) {
        // SmallUnit supplies the collection and series that give ids such as "53_1234_-_1". The
        // scans folder is named after the id and holds a.jpg and b.jpg, so each unit brings two
        // entries. The fixed save time is what the information box shows.
        LocalUnit u = SmallUnit();
        u.unit = jedn;
        u.archive = archive;
        u.location = location;
        u.id = MakeLocalUnitId(u.archive, u.collection, u.series, u.unit);
        u.scansFolder = MakeScanFolder(folder.file(u.id), {"a.jpg", "b.jpg"});
        EntryTable t;
        for (const IndexEntry& e : BuildEntriesFromScans(u, {"a.jpg", "b.jpg"}))
            t.append(e);
        WriteAll(LocalUnitFilePath(u.id),
                 LocalUnitFileText(u, t, QStringLiteral("2026-01-02 03:04:05")).toUtf8());
        return u.id;
    }

    // Returns the list rows' texts in their shown order, after any filtering.
    QStringList Lines(frmSelectLocal& dlg) {
        QStringList lines;
        auto* list = Child<QListWidget>(&dlg, "lstSkany");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    // state is declared before units because units is built holding it, and members are built in
    // declaration order.
    TempProgramFolder folder;
    RecordingNotifier notifier;
    IndexState state;
    UnitsFromDisk units{state};
    bool loadedLocalOnly = false;
    bool mainEnabled = false;
};

} // namespace

TEST_F(SelectLocalTest, SearchFindsPolishNamesWithoutTheirMarks) {
    SaveUnit(QStringLiteral("1"), QStringLiteral("53"), QStringLiteral("Poznań"));
    SaveUnit(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Łódź"));
    SaveUnit(QStringLiteral("3"), QStringLiteral("53"), QString());
    frmSelectLocal dlg(units);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Otwórz z dysku"));
    // Rows follow id order, so archive 1's unit comes first. The first row is selected on opening,
    // which fills the information box.
    EXPECT_EQ(Lines(dlg), (QStringList{"1_1234_-_2  (dysk) - Łódź", "53_1234_-_1  (dysk) - Poznań",
                                       "53_1234_-_3  (dysk)"}));
    EXPECT_EQ(Child<QListWidget>(&dlg, "lstSkany")->currentRow(), 0);
    EXPECT_TRUE(Child<QPlainTextEdit>(&dlg, "txtFileInfo")
                    ->toPlainText()
                    .startsWith(QStringLiteral(
                        "Jednostka z katalogu na dysku\nArchiwum: Archiwum Państwowe w Poznaniu (1)\n")));

    QLineEdit* search = Child<QLineEdit>(&dlg, "txtSearch");
    // "poznan" matches unit 1 by its location and unit 3, which has no location, through the name
    // of archive 53.
    TypeText(search, QStringLiteral("poznan"));
    EXPECT_EQ(Lines(dlg), (QStringList{"53_1234_-_1  (dysk) - Poznań", "53_1234_-_3  (dysk)"}));
    search->clear();
    TypeText(search, QStringLiteral("POZNAŃ"));
    EXPECT_EQ(Lines(dlg).size(), 2);
    search->clear();
    TypeText(search, QStringLiteral("lodz"));
    EXPECT_EQ(Lines(dlg), (QStringList{"1_1234_-_2  (dysk) - Łódź"}));
    // Typing adds to the box, so the search becomes "lodzx". No row matches, the box says so, and
    // Add is disabled with nothing to open.
    TypeText(search, QStringLiteral("x"));
    EXPECT_TRUE(Lines(dlg).isEmpty());
    EXPECT_EQ(Child<QPlainTextEdit>(&dlg, "txtFileInfo")->toPlainText(),
              QStringLiteral("Żadna zapisana jednostka nie pasuje do wyszukiwania."));
    EXPECT_FALSE(Child<QPushButton>(&dlg, "cmdAdd")->isEnabled());

    search->clear();
    QComboBox* filter = Child<QComboBox>(&dlg, "cmbArchFilter");
    // The first item covers every archive; the others follow the order of the listed units, which
    // is why "AGAD  (1)" is second.
    ASSERT_EQ(filter->count(), 3);
    EXPECT_EQ(filter->itemText(0), QStringLiteral("(wszystkie archiwa)"));
    EXPECT_EQ(filter->itemText(1), QStringLiteral("AGAD  (1)"));
    // Picking an archive narrows the list even with an empty search, and a listed row enables Add
    // again.
    SelectByKeys(filter, QStringLiteral("Archiwum Państwowe w Poznaniu  (53)"));
    EXPECT_EQ(Lines(dlg), (QStringList{"53_1234_-_1  (dysk) - Poznań", "53_1234_-_3  (dysk)"}));
    EXPECT_TRUE(Child<QPushButton>(&dlg, "cmdAdd")->isEnabled());
}

TEST_F(SelectLocalTest, InformationFollowsTheClickedUnit) {
    SaveUnit(QStringLiteral("1"), QStringLiteral("53"), QStringLiteral("Poznań"));
    WriteAll(QStringLiteral("Dane/53_302_1_12.mero"),
             "# MERO - Talwendor\r\n# Version: 2000019\r\n# Archive: 53\r\n# Unit: 12\r\n\r\nxyz");
    frmSelectLocal dlg(units);
    dlg.show();
    auto* list = Child<QListWidget>(&dlg, "lstSkany");
    ASSERT_EQ(list->count(), 2);
    // The index file is listed before the local unit and is selected first, so the box shows its
    // header lines without "# ".
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("53_302_1_12"));
    EXPECT_EQ(Child<QPlainTextEdit>(&dlg, "txtFileInfo")->toPlainText(),
              QStringLiteral("MERO - Talwendor\nVersion: 2000019\nArchive: 53\nUnit: 12"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    const QString info = Child<QPlainTextEdit>(&dlg, "txtFileInfo")->toPlainText();
    EXPECT_TRUE(info.contains(QStringLiteral("\nMiejscowość / parafia: Poznań\n"))) << info.toStdString();
    // The entry count and the save time written by SaveUnit end the local unit's description.
    EXPECT_TRUE(info.endsWith(QStringLiteral("\nWpisów w pliku: 2\nZapisano: 2026-01-02 03:04:05")));
}

TEST_F(SelectLocalTest, NothingSavedDisablesTheDialog) {
    frmSelectLocal dlg(units);
    dlg.show();
    for (const char* name : {"cmbArchFilter", "txtSearch", "lstSkany", "txtFileInfo", "cmdAdd"})
        EXPECT_FALSE(Child<QWidget>(&dlg, name)->isEnabled()) << name;
}

TEST_F(SelectLocalTest, OpensTheChosenUnitsTogether) {
    const QString a = SaveUnit(QStringLiteral("1"), QStringLiteral("53"), QStringLiteral("Poznań"));
    const QString b = SaveUnit(QStringLiteral("2"), QStringLiteral("53"), QStringLiteral("Gniezno"));
    SaveUnit(QStringLiteral("3"), QStringLiteral("53"), QStringLiteral("Kalisz"));
    frmSelectLocal dlg(units);
    dlg.show();
    auto* list = Child<QListWidget>(&dlg, "lstSkany");
    ASSERT_EQ(list->count(), 3);
    // A click and then a Ctrl-click select the first two rows; the third unit stays unopened.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(Child<QPushButton>(&dlg, "cmdAdd"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(mainEnabled);
    EXPECT_TRUE(loadedLocalOnly);
    // Each unit brings two entries, in the order chosen: a's at 0 and 1, b's from 2. Opening also
    // creates the Skany folder named after the unit and registers b among the known local units.
    ASSERT_EQ(state.table.size(), 4);
    EXPECT_EQ(state.table[0].unit_key, a);
    EXPECT_EQ(state.table[2].unit_key, b);
    EXPECT_TRUE(QDir(QStringLiteral("Skany/") + a).exists());
    LocalUnit known;
    EXPECT_TRUE(units.localUnits().FindLocalUnit(b, known));
}

TEST_F(SelectLocalTest, ADamagedFileIsOfferedForRestoreAndOtherwiseSkipped) {
    const QString a = SaveUnit(QStringLiteral("1"), QStringLiteral("53"), QStringLiteral("Poznań"));
    WriteAll(LocalUnitFilePath(a), "{ zepsuty");
    frmSelectLocal dlg(units);
    dlg.show();
    // The answer No declines the restore offer, so the damaged unit is skipped.
    notifier.answers.enqueue(Notifier::Answer::No);
    QTest::mouseClick(Child<QPushButton>(&dlg, "cmdAdd"), Qt::LeftButton);
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].title, QStringLiteral("Uszkodzony indeks"));
    // Nothing could be opened: the dialog stays, the main window stays disabled.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(state.table.isEmpty());
}

TEST_F(SelectLocalTest, AUnitWhoseFileNameIsTakenByOtherCodesIsNotOpened) {
    // Builds a chosen item from just its id and kind; the other fields keep their defaults.
    auto item = [](const QString& id, bool isLocal) {
        SavedUnitItem i;
        i.id = id;
        i.isLocal = isLocal;
        return i;
    };
    auto Portal = [&](const QString& id) { return item(id, false); };
    auto Local = [&](const QString& id) { return item(id, true); };
    // Written by an older version: units a/b and a-b in one file.
    EntryTable mixed;
    // "a/b" and "a-b" both give the file name 39_1845_1_a-b.mero, so one index file holds the
    // entries of two units.
    mixed.append(MakeScanEntry("39", "1845", "1", "a/b", "555", "/obrazy/555/1/", 1, "ala"));
    mixed.append(MakeScanEntry("39", "1845", "1", "a-b", "556", "/obrazy/556/1/", 2, "ala"));
    ASSERT_TRUE(SaveIndexData(mixed));
    // A unit from disk whose codes give the key of a portal unit with other codes.
    EntryTable portal;
    // The portal unit "x/y" takes the file name 53_1234_-_x-y.mero, the same as the local unit
    // "x-y" made next.
    portal.append(MakeScanEntry("53", "1234", "-", "x/y", "", "700001", 1, "ala"));
    ASSERT_TRUE(SaveIndexData(portal));
    const QString local = SaveUnit(QStringLiteral("x-y"), QStringLiteral("53"), QStringLiteral("Poznań"));
    ASSERT_EQ(local, "53_1234_-_x-y");
    // Choosing the mixed file opens nothing. Choosing both items of the shared name opens the
    // portal unit "x/y" with its one entry and refuses the local one. Each case brings exactly one
    // message naming both units.
    struct Case {
        QList<SavedUnitItem> chosen;
        int opened;
        QString message;
    } cases[] = {
        {{{"39_1845_1_a-b", false}},
         0,
         "Jednostka 39 / 1845 / 1 / a/b ma tę samą nazwę pliku (39_1845_1_a-b.mero) co jednostka 39 / 1845 / "
         "1 / "
         "a-b."},
        {{{local, false}, {local, true}},
         1,
         "Jednostka 53 / 1234 / - / x-y ma tę samą nazwę pliku (53_1234_-_x-y.mero) co jednostka 53 / 1234 / "
         "- / "
         "x/y."},
    };
    for (const Case& c : cases) {
        // Only the calls are cleared and the table stays; this works because the first case leaves
        // the table empty.
        notifier.calls.clear();
        EXPECT_EQ(units.OpenSavedUnits(c.chosen), c.opened > 0);
        EXPECT_EQ(state.table.isEmpty() ? 0 : state.table.size(), c.opened);
        ASSERT_EQ(notifier.calls.size(), 1);
        EXPECT_TRUE(notifier.calls[0].text.startsWith(c.message)) << notifier.calls[0].text.toStdString();
    }
    // The single opened entry belongs to the portal unit, not the local one.
    EXPECT_EQ(state.table.at(0).jedn, "x/y");
}
