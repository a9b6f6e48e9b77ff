// The unit dialog driven by keys and clicks: new unit from a folder, the folder summary, every
// validation message, the identifier that exists already, edit mode with its locked fields,
// and the map button.
#include "DialogDriver.h"
#include "OpenedUrls.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "UnitFixtures.h"
#include "localunit/LocalUnitFile.h"
#include "localunit/UnitsFromDisk.h"
#include "localunit/modLocalUnit.h"
#include "localunit/ui/frmLocalUnit.h"
#include "model/modLog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// These two archives, in this order, are what the archive combo lists while the server cannot be
// reached.
const QByteArray kArchives =
    R"([{"id": "53", "name": "Archiwum Państwowe w Poznaniu"}, {"id": "1", "name": "Archiwum Główne Akt Dawnych"}])";
// Combo items read "name  (code)" with two spaces. This is the archive Fill picks by default and
// the one edit mode shows.
const QString kPoznan = QStringLiteral("Archiwum Państwowe w Poznaniu  (53)");

// The defaults make a valid new unit whose id is "53_1234_-_12". A test changes only the fields it
// checks, and an empty archive, organisation or document skips that choice.
struct UnitForm {
    QString folder;
    QString archive = kPoznan;
    QString zespol = QStringLiteral("1234");
    QString seria = QStringLiteral("-");
    QString jedn = QStringLiteral("12");
    QString yearFrom = QStringLiteral("1850");
    QString yearTo;
    QString org = QStringLiteral("Parafia rzymskokatolicka");
    QString doc = QStringLiteral("Akt chrztu");
    QString location = QStringLiteral("Poznań");
    QString coords;
};

class UnitDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(QStringLiteral("Dane"));
        WriteAll(QStringLiteral("archiwa.json"), kArchives);
        // The server cannot be reached: the dialog works from the saved copy of the list.
        units.fetchArchiveList = [] { return QString(); };
        // The loadPics stub only makes entry 0 current.
        units.main.loadPics = [this](bool) { state.currentEntry = 0; };
        // Saving the index writes the changed local units, so a unit accepted by the dialog leaves
        // its file on disk for the checks.
        units.main.saveIndexData = [this] { SaveChangedLocalUnits(units.localUnits(), state.table); };
        // The names are chosen so that the expected order is skan1, Skan2, skan10, by number and
        // without regard to case. Plain text order would give Skan2, skan1, skan10.
        scans = MakeScanFolder(folder.file(QStringLiteral("Poznań 1850")),
                               {"skan10.jpg", "Skan2.jpg", "skan1.jpg"});
    }

    void Fill(frmLocalUnit& dlg, const UnitForm& f) {
        if (!f.folder.isEmpty()) {
            // The picker's answer is queued before the Browse click that opens it.
            ChooseFolderInNextPicker(f.folder);
            QTest::mouseClick(Child<QPushButton>(&dlg, "cmdBrowse"), Qt::LeftButton);
        }
        if (!f.archive.isEmpty()) SelectByKeys(Child<QComboBox>(&dlg, "cmbArch"), f.archive);
        // TypeText types keys into the box and adds to what is already there, so Fill expects
        // empty boxes; later edits select all first.
        TypeText(Child<QLineEdit>(&dlg, "txtZespol"), f.zespol);
        TypeText(Child<QLineEdit>(&dlg, "txtSeria"), f.seria);
        TypeText(Child<QLineEdit>(&dlg, "txtJedn"), f.jedn);
        TypeText(Child<QLineEdit>(&dlg, "txtYearFrom"), f.yearFrom);
        TypeText(Child<QLineEdit>(&dlg, "txtYearTo"), f.yearTo);
        if (!f.org.isEmpty()) SelectByKeys(Child<QComboBox>(&dlg, "cmbOrg"), f.org);
        if (!f.doc.isEmpty()) SelectByKeys(Child<QComboBox>(&dlg, "cmbType"), f.doc);
        TypeText(Child<QLineEdit>(&dlg, "txtLocation"), f.location);
        TypeText(Child<QLineEdit>(&dlg, "txtCoords"), f.coords);
    }

    void ClickOk(frmLocalUnit& dlg) { QTest::mouseClick(Child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton); }

    TempProgramFolder folder;
    RecordingNotifier notifier;
    IndexState state;
    UnitsFromDisk units{state};
    QString scans;
};

} // namespace

TEST_F(UnitDialogTest, NewUnitFromAFolderOfScans) {
    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareNewUnit());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Nowa jednostka z katalogu na dysku"));
    EXPECT_EQ(Child<QPushButton>(&dlg, "cmdOK")->text(), QStringLiteral("Rozpocznij indeksowanie"));
    EXPECT_EQ(Child<QLabel>(&dlg, "lblFound")->text(),
              QStringLiteral("Wybierz katalog z plikami skanów (JPG, PNG, TIFF, BMP, GIF)."));
    QComboBox* org = Child<QComboBox>(&dlg, "cmbOrg");
    QStringList orgs;
    for (int i = 0; i < org->count(); ++i)
        orgs << org->itemText(i);
    EXPECT_EQ(orgs, (QStringList{"USC", "Parafia rzymskokatolicka", "Parafia ewangelicka", "Inne"}));
    EXPECT_EQ(Child<QComboBox>(&dlg, "cmbArch")->itemText(1),
              QStringLiteral("Archiwum Główne Akt Dawnych  (1)"));

    UnitForm f;
    f.folder = scans;
    // Decimal commas and a space between the numbers are accepted. The latitude is saved as
    // "52.406400", with a dot and six decimals.
    f.coords = QStringLiteral("52,4064 16,9252");
    Fill(dlg, f);
    EXPECT_EQ(Child<QLineEdit>(&dlg, "txtFolder")->text(), scans);
    // The label gives the count and the first and last names in sorted order.
    EXPECT_EQ(Child<QLabel>(&dlg, "lblFound")->text(),
              QStringLiteral("Znaleziono skanów: 3  (skan1.jpg ... skan10.jpg)"));
    ClickOk(dlg);

    // value(0) returns an empty call when the list is empty, so the failure message can be printed
    // either way.
    EXPECT_TRUE(notifier.calls.isEmpty()) << notifier.calls.value(0).text.toStdString();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(state.currentEntry, 0);
    ASSERT_EQ(state.table.size(), 3);
    // Skan2.jpg is second and numbered 2, following the sorted order; every entry takes the start
    // year.
    EXPECT_EQ(state.table[1].scan_file, QStringLiteral("Skan2.jpg"));
    EXPECT_EQ(state.table[1].picnum, 2);
    EXPECT_EQ(state.table[1].year, QStringLiteral("1850"));
    LocalUnit unit;
    ASSERT_TRUE(units.localUnits().FindLocalUnit(QStringLiteral("53_1234_-_12"), unit));
    // An empty end year is saved as the start year.
    EXPECT_EQ(unit.yearTo, QStringLiteral("1850"));
    EXPECT_EQ(unit.latitude, QStringLiteral("52.406400"));
    EXPECT_EQ(unit.archiveName, QStringLiteral("Archiwum Państwowe w Poznaniu"));
    EXPECT_EQ(unit.scansFolder, scans);
    // "Parafia rzymskokatolicka" with "Akt chrztu" is saved as document type "kat_a".
    EXPECT_EQ(unit.documentType, QStringLiteral("kat_a"));
    EXPECT_TRUE(LocalUnitInfoText(unit.id).contains(QStringLiteral("\r\nWpisów w pliku: 3\r\n")));
}

TEST_F(UnitDialogTest, AFolderWithoutImagesBlocksANewUnit) {
    const QString texts = folder.file(QStringLiteral("teksty"));
    QDir().mkpath(texts);
    WriteAll(texts + QStringLiteral("/opis.txt"), "x");
    WriteAll(texts + QStringLiteral("/spis.doc"), "x");
    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareNewUnit());
    dlg.show();
    UnitForm f;
    f.folder = texts;
    Fill(dlg, f);
    // Only image files count; the .txt and .doc files leave the label saying there are none.
    EXPECT_EQ(Child<QLabel>(&dlg, "lblFound")->text(),
              QStringLiteral("W katalogu nie ma plików obrazów (JPG, PNG, TIFF, BMP, GIF)."));
    ClickOk(dlg);
    ASSERT_EQ(notifier.calls.size(), 1);
    // The message names only the folder, since every other default is valid, and nothing is
    // written to Dane.
    EXPECT_EQ(notifier.calls[0].text,
              QStringLiteral("Uzupełnij dane jednostki:\r\n- katalog z plikami skanów"));
    EXPECT_EQ(notifier.calls[0].title, QStringLiteral("Nowa jednostka z katalogu na dysku"));
    EXPECT_EQ(notifier.calls[0].icon, Notifier::Icon::Warning);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(state.table.isEmpty());
    EXPECT_TRUE(QDir(QStringLiteral("Dane")).isEmpty());
}

TEST_F(UnitDialogTest, EveryMissingFieldIsNamedInOrder) {
    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareNewUnit());
    dlg.show();
    ClickOk(dlg);
    ASSERT_EQ(notifier.calls.size(), 1);
    // With an empty form every missing field is named once, in this fixed order, in a single
    // message.
    EXPECT_EQ(notifier.calls[0].text, QStringLiteral("Uzupełnij dane jednostki:\r\n"
                                                     "- katalog z plikami skanów\r\n"
                                                     "- archiwum (wybierz z listy)\r\n"
                                                     "- zespół\r\n"
                                                     "- seria (jeśli jej nie ma, wpisz -)\r\n"
                                                     "- jednostka\r\n"
                                                     "- rok początkowy (4 cyfry)\r\n"
                                                     "- jednostka organizacyjna\r\n"
                                                     "- miejscowość / parafia"));
    // An organisation without a document, and coordinates that are not a pair of degrees.
    UnitForm f;
    // The dialog stays open after the refusal, so Fill completes the same form; only the document
    // and the coordinates are then wrong.
    f.folder = scans;
    f.org = QStringLiteral("USC");
    f.doc.clear();
    // A latitude of 95 is outside the range of degrees, so the pair is refused.
    f.coords = QStringLiteral("95, 16.9");
    Fill(dlg, f);
    ClickOk(dlg);
    EXPECT_EQ(notifier.calls.last().text,
              QStringLiteral("Uzupełnij dane jednostki:\r\n- rodzaj dokumentu\r\n"
                             "- współrzędne: szerokość i długość w stopniach, np. 52.40640, 16.92520"));
    // "Inne" offers exactly two documents.
    QComboBox* type = Child<QComboBox>(&dlg, "cmbType");
    // Changing the organisation replaces the document list with that organisation's documents.
    SelectByKeys(Child<QComboBox>(&dlg, "cmbOrg"), QStringLiteral("Inne"));
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(0), QStringLiteral("Księga meldunkowa"));
    EXPECT_EQ(type->itemText(1), QStringLiteral("Pozostałe"));
}

// Years must be four digits from 1000 to 2100: 999 and 2101 are refused, 1000 and 2100 are
// accepted, and an end year before the start year is refused.
TEST_F(UnitDialogTest, YearsAreChecked) {
    struct Case {
        const char* from;
        const char* to;
        const char* problem; // nullptr: accepted
        const char* savedTo;
    } cases[] = {
        {"1850", "", nullptr, "1850"},
        {"1850", "1852", nullptr, "1852"},
        {"1850", "1849", "- rok końcowy nie może być wcześniejszy niż początkowy", nullptr},
        {"999", "", "- rok początkowy (4 cyfry)", nullptr},
        {"2101", "", "- rok początkowy (4 cyfry)", nullptr},
        {"18a0", "", "- rok początkowy (4 cyfry)", nullptr},
        {"1850", "185", "- rok końcowy (4 cyfry)", nullptr},
        {"1000", "2100", nullptr, "2100"},
    };
    int n = 0;
    for (const Case& c : cases) {
        notifier.calls.clear();
        frmLocalUnit dlg(units);
        ASSERT_TRUE(dlg.PrepareNewUnit());
        dlg.show();
        UnitForm f;
        f.folder = scans;
        // Each case gets its own unit code, j1 to j8, so an accepted case never meets an id saved
        // by an earlier one, which would bring up the already-saved question.
        f.jedn = QStringLiteral("j%1").arg(++n);
        f.yearFrom = QString::fromLatin1(c.from);
        f.yearTo = QString::fromLatin1(c.to);
        Fill(dlg, f);
        ClickOk(dlg);
        if (c.problem) {
            ASSERT_EQ(notifier.calls.size(), 1) << c.from << "-" << c.to;
            EXPECT_EQ(notifier.calls[0].text,
                      QStringLiteral("Uzupełnij dane jednostki:\r\n") + QString::fromUtf8(c.problem))
                << c.from << "-" << c.to;
            EXPECT_TRUE(dlg.isVisible());
        } else {
            EXPECT_TRUE(notifier.calls.isEmpty()) << c.from << "-" << c.to;
            LocalUnit unit;
            // n is the same counter that gave this case its unit code above.
            ASSERT_TRUE(units.localUnits().FindLocalUnit(QStringLiteral("53_1234_-_j%1").arg(n), unit));
            EXPECT_EQ(unit.yearTo, QString::fromLatin1(c.savedTo));
        }
    }
}

TEST_F(UnitDialogTest, AnExistingUnitIsNeverOverwritten) {
    // The unit was saved before, with work in it.
    const QByteArray saved = [this] {
        LocalUnit u = SmallUnit();
        u.scansFolder = scans;
        EntryTable t = SmallUnitTable();
        // Entries with a local_dir are pointed at this fixture's scan folder, matching the unit's
        // scansFolder.
        for (int i = 0; i < t.size(); ++i)
            if (!t[i].local_dir.isEmpty()) t[i].local_dir = scans;
        return LocalUnitFileText(u, t, QStringLiteral("2026-01-02 03:04:05")).toUtf8();
    }();
    // The text is kept as bytes so the end of the test can show the file was never rewritten.
    WriteAll(LocalUnitFilePath(QStringLiteral("53_1234_-_12")), saved);

    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareNewUnit());
    dlg.show();
    UnitForm f;
    f.folder = scans;
    Fill(dlg, f);
    // The No answer must be queued before the click that asks.
    notifier.answers.enqueue(Notifier::Answer::No);
    ClickOk(dlg);
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text,
              QStringLiteral("Jednostka o sygnaturze 53_1234_-_12 jest już zapisana "
                             "(Dane/53_1234_-_12.json).\r\n\r\nOtworzyć zapisany indeks "
                             "tej jednostki?"));
    EXPECT_EQ(notifier.calls[0].buttons, Notifier::Buttons::YesNo);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(state.table.isEmpty());

    // Yes opens the saved index instead of creating the unit: four entries with their typed data,
    // and the file left unchanged.
    notifier.answers.enqueue(Notifier::Answer::Yes);
    ClickOk(dlg);
    EXPECT_FALSE(dlg.isVisible());
    // The saved index was opened, with its typed entries.
    ASSERT_EQ(state.table.size(), 4);
    EXPECT_EQ(state.table[0].data[0], QStringLiteral("Jan"));
    EXPECT_EQ(ReadAll(LocalUnitFilePath(QStringLiteral("53_1234_-_12"))), saved);
}

TEST_F(UnitDialogTest, EditModeLocksTheIdentifierAndTheFolder) {
    LocalUnit u = SmallUnit();
    u.scansFolder = scans;
    // CreateUnit fills state.table with the unit's entries. The two edits below are typed data
    // that the later save must keep.
    units.CreateUnit(u, {"skan1.jpg", "Skan2.jpg", "skan10.jpg"});
    state.table[0].datatype = QStringLiteral("kat_a");
    state.table[0].data[4] = QStringLiteral("Józef");

    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareEditUnit(u.id));
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Dane jednostki z dysku"));
    EXPECT_EQ(Child<QPushButton>(&dlg, "cmdOK")->text(), QStringLiteral("Zapisz"));
    EXPECT_FALSE(Child<QPushButton>(&dlg, "cmdBrowse")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(&dlg, "cmbArch")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(&dlg, "cmbArch")->currentText(), kPoznan);
    EXPECT_EQ(Child<QComboBox>(&dlg, "cmbOrg")->currentText(), QStringLiteral("Parafia rzymskokatolicka"));
    EXPECT_EQ(Child<QComboBox>(&dlg, "cmbType")->currentText(), QStringLiteral("Akt chrztu"));
    // Coordinates come back as "latitude, longitude" with six decimals each.
    EXPECT_EQ(Child<QLineEdit>(&dlg, "txtCoords")->text(), QStringLiteral("52.406400, 16.925200"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, "txtFolder")->text(), scans);
    EXPECT_EQ(Child<QLabel>(&dlg, "lblFound")->text(),
              QStringLiteral("Znaleziono skanów: 3  (skan1.jpg ... skan10.jpg)"));
    // The signature fields are read-only, so typed keys change nothing, and their background takes
    // the button colour.
    for (const char* name : {"txtZespol", "txtSeria", "txtJedn"}) {
        QLineEdit* box = Child<QLineEdit>(&dlg, name);
        EXPECT_TRUE(box->isReadOnly()) << name;
        TypeText(box, QStringLiteral("99"));
        EXPECT_EQ(box->palette().color(QPalette::Base), dlg.palette().color(QPalette::Button)) << name;
    }
    EXPECT_EQ(Child<QLineEdit>(&dlg, "txtZespol")->text(), QStringLiteral("1234"));

    QLineEdit* to = Child<QLineEdit>(&dlg, "txtYearTo");
    // selectAll makes the typed year replace the old one instead of adding to it.
    to->selectAll();
    TypeText(to, QStringLiteral("1855"));
    SelectByKeys(Child<QComboBox>(&dlg, "cmbOrg"), QStringLiteral("Parafia ewangelicka"));
    SelectByKeys(Child<QComboBox>(&dlg, "cmbType"), QStringLiteral("Konfirmacja"));
    QLineEdit* coords = Child<QLineEdit>(&dlg, "txtCoords");
    coords->selectAll();
    // Emptying the coordinates removes them from the unit.
    QTest::keyClick(coords, Qt::Key_Delete);
    ClickOk(dlg);
    EXPECT_TRUE(notifier.calls.isEmpty()) << notifier.calls.value(0).text.toStdString();
    EXPECT_FALSE(dlg.isVisible());

    LocalUnit edited;
    ASSERT_TRUE(units.localUnits().FindLocalUnit(u.id, edited));
    EXPECT_EQ(edited.yearTo, QStringLiteral("1855"));
    // The new pair "Parafia ewangelicka" with "Konfirmacja" is saved as "ewa_k".
    EXPECT_EQ(edited.documentType, QStringLiteral("ewa_k"));
    EXPECT_TRUE(edited.latitude.isEmpty());
    EXPECT_EQ(edited.collection, QStringLiteral("1234"));
    EXPECT_EQ(edited.scansFolder, scans);
    // The entries keep their own type; the file has the new description.
    EXPECT_EQ(state.table[0].datatype, QStringLiteral("kat_a"));
    const QString info = LocalUnitInfoText(u.id);
    EXPECT_TRUE(info.contains(QStringLiteral("\r\nLata: 1850-1855\r\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("\r\nRodzaj dokumentu: Konfirmacja\r\n")));
    EXPECT_FALSE(info.contains(QStringLiteral("Współrzędne")));
    QList<IndexEntry> reread;
    LocalUnits fresh;
    // LoadLocalUnit reads the file into fresh objects and returns the entry count; the typed data
    // survived the save.
    ASSERT_EQ(LoadLocalUnit(u.id, fresh, reread), 3);
    EXPECT_EQ(reread[0].datatype, QStringLiteral("kat_a"));
    EXPECT_EQ(reread[0].data[4], QStringLiteral("Józef"));

    // An unknown unit opens nothing.
    frmLocalUnit other(units);
    EXPECT_FALSE(other.PrepareEditUnit(QStringLiteral("nieznana")));
}

TEST_F(UnitDialogTest, EditShowsAnArchiveTheListNoLongerHas) {
    LocalUnit u = SmallUnit();
    u.archive = QStringLiteral("77");
    u.archiveName.clear();
    u.scansFolder = scans;
    units.CreateUnit(u, {"skan1.jpg"});
    QFile::remove(QStringLiteral("archiwa.json"));
    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareEditUnit(u.id));
    // The combo shows the unit's saved code "77" as bare text, not in the "name  (code)" form.
    EXPECT_EQ(Child<QComboBox>(&dlg, "cmbArch")->currentText(), QStringLiteral("77"));
}

TEST_F(UnitDialogTest, NoServerAndNoCopyStillMakeANewUnit) {
    QFile::remove(QStringLiteral("archiwa.json"));
    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareNewUnit());
    EXPECT_TRUE(notifier.calls.isEmpty());
    const auto* arch = Child<QComboBox>(&dlg, "cmbArch");
    // All 80 built-in archives fill the combo in table order, with the same first and last
    // archives as in the table test.
    ASSERT_EQ(arch->count(), 80);
    EXPECT_EQ(arch->itemText(0), QStringLiteral("Archiwum Główne Akt Dawnych  (1)"));
    EXPECT_EQ(arch->itemText(79), QStringLiteral("Archiwum Muzeum Zamoyskich w Kozłówce  (804)"));
    EXPECT_TRUE(ReadAll(QString::fromLatin1(kLogFileName))
                    .contains("Lista archiwow wbudowana w program (serwer niedostepny, brak pliku "
                              "archiwa.json)\r\n"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("archiwa.json"))); // only the server's list is kept
}

TEST_F(UnitDialogTest, ShownModallyAndCancelled) {
    frmLocalUnit dlg(units);
    bool wasModal = false;
    // WhenModalOpens runs its callback when the dialog shows modally. The callback types and then
    // cancels, so NewUnit returns.
    WhenModalOpens([&](QWidget* modal) {
        wasModal = modal == &dlg;
        TypeText(Child<QLineEdit>(modal, "txtZespol"), QStringLiteral("1"));
        QTest::mouseClick(Child<QPushButton>(modal, "cmdCancel"), Qt::LeftButton);
    });
    dlg.NewUnit();
    EXPECT_TRUE(wasModal);
    // Cancelling after typing leaves no table entries and no file.
    EXPECT_TRUE(state.table.isEmpty());
    EXPECT_TRUE(QDir(QStringLiteral("Dane")).isEmpty());
}

TEST_F(UnitDialogTest, MapShowsTheCoordinatesOrSearchesTheLocation) {
    // Opened https addresses are caught in urls instead of reaching a browser.
    OpenedUrls catcher(QStringLiteral("https"));
    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareNewUnit());
    dlg.show();
    QPushButton* map = Child<QPushButton>(&dlg, "cmdMap");
    EXPECT_EQ(map->toolTip(), QStringLiteral("Pokaż współrzędne albo wyszukaj miejscowość w OpenStreetMap"));
    // With the location and the coordinates both empty, the button only asks for one of them, and
    // no address is opened.
    QTest::mouseClick(map, Qt::LeftButton);
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text, QStringLiteral("Wpisz współrzędne albo miejscowość / parafię."));
    EXPECT_EQ(notifier.calls[0].icon, Notifier::Icon::Information);

    // The location is trimmed and percent-encoded as UTF-8 in the search query.
    TypeText(Child<QLineEdit>(&dlg, "txtLocation"), QStringLiteral(" Łódź 1 "));
    QTest::mouseClick(map, Qt::LeftButton);
    // Coordinates win over the location once both are filled. A ";" is accepted between the
    // numbers, which come out with six decimals in both the marker and the zoom-14 map fragment.
    TypeText(Child<QLineEdit>(&dlg, "txtCoords"), QStringLiteral("52.4064;16.9252"));
    QTest::mouseClick(map, Qt::LeftButton);
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.openstreetmap.org/search?query=%C5%81%C3%B3d%C5%BA%201"));
    EXPECT_EQ(catcher.urls[1].toString(),
              QStringLiteral(
                  "https://www.openstreetmap.org/?mlat=52.406400&mlon=16.925200#map=14/52.406400/16.925200"));
}

TEST_F(UnitDialogTest, ASignatureTooLongForAFileNameIsRefused) {
    const struct {
        int length;
        bool accepted;
    } cases[] = {{226, true}, {227, false}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        notifier.calls.clear();
        frmLocalUnit dlg(units);
        ASSERT_TRUE(dlg.PrepareNewUnit());
        dlg.show();
        UnitForm f;
        f.folder = scans;
        f.jedn = QString(c.length, QLatin1Char('j'));
        Fill(dlg, f);
        ClickOk(dlg);
        if (c.accepted) {
            EXPECT_TRUE(notifier.calls.isEmpty());
            EXPECT_TRUE(
                QFileInfo::exists(QStringLiteral("Dane/53_1234_-_") + f.jedn + QStringLiteral(".json")));
        } else {
            ASSERT_EQ(notifier.calls.size(), 1);
            EXPECT_EQ(
                notifier.calls[0].text,
                QStringLiteral("Uzupełnij dane jednostki:\r\n- sygnatura (zespół, seria i jednostka) jest za "
                               "długa na nazwę pliku; skróć ją"));
            EXPECT_TRUE(dlg.isVisible());
        }
    }
}

TEST_F(UnitDialogTest, AMapThatCannotBeOpenedIsSaid) {
    // No browser: nothing takes the address.
    frmLocalUnit dlg(units);
    ASSERT_TRUE(dlg.PrepareNewUnit());
    dlg.show();
    TypeText(Child<QLineEdit>(&dlg, "txtLocation"), QStringLiteral("Poznań"));
    QTest::mouseClick(Child<QPushButton>(&dlg, "cmdMap"), Qt::LeftButton);
    ASSERT_EQ(notifier.calls.size(), 1);
    // The warning gives the full address of the search that could not be opened.
    EXPECT_TRUE(notifier.calls[0].text.startsWith(
        QStringLiteral("Nie udało się otworzyć mapy: w systemie nie ma przeglądarki internetowej.\r\nAdres "
                       "mapy: https://www.openstreetmap.org/search?query=")));
    EXPECT_EQ(notifier.calls[0].icon, Notifier::Icon::Warning);
}

