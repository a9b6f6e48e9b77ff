// The window "Szukaj" beside the real main window: the lines found, the jump to an entry and
// "Wróć", under the C and the Polish locale.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "form/ui/frmSearch.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

IndexEntry Record(int picnum, int wpisnum) {
    IndexEntry e =
        MakeScanEntry("12", "345", "0", "56", "77", QStringLiteral("p%1").arg(picnum), picnum, "ala");
    e.wpisnum = qint16(wpisnum);
    e.datatype = QStringLiteral("usc_a");
    e.year = QStringLiteral("1850");
    e.changed = false;
    return e;
}

class SearchTest : public ::testing::TestWithParam<const char*> {
protected:
    // The old default locale is kept for TearDown, the settings are emptied so no earlier run
    // shapes the window, and the test waits until the window is active because the key presses and
    // clicks below need it to have the focus.
    void SetUp() override {
        previous = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        w = std::make_unique<frmMain>();
        form = w->indexForm();
        w->Load();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // The window is destroyed before the settings are cleared, so the next test starts from empty
    // settings whatever the window left in them.
    void TearDown() override {
        w.reset();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        QLocale::setDefault(previous);
    }

    // Scans 6 to 9 of unit 12/345/0/56; scan 7 holds two entries.
    void OpenUnit() {
        // Table places 0 to 4 hold scan 6, scan 7 entry 1, scan 7 entry 2, scan 8 and scan 9; the
        // tests below refer to entries by these places.
        QList<IndexEntry> entries;
        entries << Record(6, 1) << Record(7, 1) << Record(7, 2) << Record(8, 1) << Record(9, 1);
        entries[0].data[0] = QStringLiteral("Nowak");
        entries[1].data[0] = QStringLiteral("Kowalski");
        entries[2].data[0] = QStringLiteral("Zieliński");
        // The "kowal" search finds place 2 through "kowalska" here, and "KOWALSKA" finds only
        // place 2.
        entries[2].other_names = QStringLiteral("Anna|kowalska|chrzestna");
        // The last data slot is the one the "marginesie" case expects to be searched.
        entries[3].data[kDataSlots - 1] = QStringLiteral("Zapis na marginesie");
        // Upper-case Ł makes the lower-case "łukasz" search depend on case folding of Polish
        // letters.
        entries[4].data[1] = QStringLiteral("ŁUKASZ");
        IndexState& s = w->indexState();
        s.table.reset();
        for (const IndexEntry& e : entries)
            s.table.append(e);
        // The new table is loaded into the window; the search below works on what this call
        // loaded.
        w->LoadPics(true);
    }

    frmSearch* OpenSearch() {
        // The search window opens through the menu action, which must exist and be enabled; it is
        // then looked up as a child of the main window by its object name.
        QAction* item = w->action(QStringLiteral("mnuToolsSearch"));
        EXPECT_TRUE(item && item->isEnabled());
        if (item) item->trigger();
        auto* search = w->findChild<frmSearch*>(QStringLiteral("frmSearch"));
        if (search) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(search));
        }
        return search;
    }
    template <typename T> T* Find(frmSearch* s, const char* name) {
        // A missing control is reported with its name, and nullptr is returned to the caller.
        T* c = s->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Types the text and presses Enter, as the user does.
    QStringList Search(frmSearch* s, const QString& text) {
        auto* box = Find<QLineEdit>(s, "txtSearch");
        // Focus, select all and Delete empty the box first, so a search never adds to the previous
        // text; Return then presses the default button cmdSearch.
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        TypeText(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        return Lines(s);
    }
    QStringList Lines(frmSearch* s) {
        QStringList lines;
        auto* list = Find<QListWidget>(s, "lstSearch");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    void ClickLine(frmSearch* s, int row) {
        auto* list = Find<QListWidget>(s, "lstSearch");
        QListWidgetItem* item = list->item(row);
        ASSERT_NE(item, nullptr);
        // The click goes to the viewport at the centre of the row's rectangle, since the list's
        // items are drawn there.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(item).center());
    }
    IndexState& State() { return w->indexState(); }

    QLocale previous;
    TempProgramFolder folder;
    RecordingNotifier notes;
    std::unique_ptr<frmMain> w;
    DataForm* form = nullptr;
};

TEST_P(SearchTest, WindowAndItsControls) {
    frmSearch* s = OpenSearch();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isModal());
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(s->minimumSize(), s->maximumSize());
    EXPECT_FALSE(s->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(Find<QLabel>(s, "lblresults")->text(), "Wyniki wyszukiwania:");
    EXPECT_EQ(Find<QLabel>(s, "lblSearch")->text(), "Szukany tekst:");
    EXPECT_EQ(Find<QPushButton>(s, "cmdSearch")->text(), "Szukaj");
    EXPECT_TRUE(Find<QPushButton>(s, "cmdSearch")->isDefault());
    EXPECT_EQ(Find<QPushButton>(s, "cmdback")->text(), QStringLiteral("Wróć"));
    EXPECT_FALSE(Find<QPushButton>(s, "cmdback")->isEnabled());
    // With only the blank entry (nothing open) the button does nothing.
    EXPECT_TRUE(Search(s, QStringLiteral("a")).isEmpty());
    // One window for the main window.
    EXPECT_EQ(OpenSearch(), s);
    // Calling OpenSearch a second time must reuse the window, not add another child.
    EXPECT_EQ(w->findChildren<frmSearch*>().size(), 1);
}

TEST_P(SearchTest, LinesOfTheEntriesWhoseDataContainTheText) {
    OpenUnit();
    frmSearch* s = OpenSearch();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* text;
        QStringList lines;
    };
    // Each result line is the unit, the scan number and the entry number.
    const QString scan7a = QStringLiteral("12/345/0/56 skan 7 (wpis 1)");
    const QString scan7b = QStringLiteral("12/345/0/56 skan 7 (wpis 2)");
    // For example "kowal" finds place 1 by its surname "Kowalski" and place 2 by "kowalska" among
    // the other names, giving the lines scan7a and scan7b in table order.
    const Case cases[] = {
        {"kowal", {scan7a, scan7b}},                                     // a surname and another person
        {"KOWALSKA", {scan7b}},                                          // case does not matter
        {"marginesie", {QStringLiteral("12/345/0/56 skan 8 (wpis 1)")}}, // the comment slot
        {"łukasz", {QStringLiteral("12/345/0/56 skan 9 (wpis 1)")}},     // Polish capitals
        {"ziELIŃ", {scan7b}},
        {"1850", {}},   // the year is not searched
        {"nowak ", {}}, // no trimming
    };
    for (const Case& c : cases)
        EXPECT_EQ(Search(s, QString::fromUtf8(c.text)), c.lines) << c.text;

    // An empty text leaves the last lines as they are.
    Search(s, QStringLiteral("kowal"));
    EXPECT_EQ(Search(s, QString()), QStringList({scan7a, scan7b}));
}

TEST_P(SearchTest, JumpToAResultAndBack) {
    OpenUnit();
    ASSERT_EQ(State().currentEntry, 0);
    // What is typed into the shown entry before the jump is kept.
    QLineEdit* surname = form->findChild<QLineEdit*>(QStringLiteral("txtDataA_0"));
    ASSERT_NE(surname, nullptr);
    // "ówna" is added to the shown surname "Nowak", and the assertion below expects "Nowakówna"
    // already stored once the search window opens.
    TypeInto(surname, QStringLiteral("ówna"));
    frmSearch* s = OpenSearch();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(State().table[0].data[0], QStringLiteral("Nowakówna")); // stored on opening
    ASSERT_EQ(Search(s, QStringLiteral("kowal")).size(), 2);
    auto* back = Find<QPushButton>(s, "cmdback");

    // Row 1 is scan7b, table place 2: the note label shows its entry number 2 and both back
    // buttons become usable.
    ClickLine(s, 1);
    EXPECT_EQ(State().currentEntry, 2);
    EXPECT_EQ(form->NoteLabel()->text(), "2");
    EXPECT_EQ(surname->text(), QStringLiteral("Zieliński"));
    EXPECT_TRUE(form->BackButton()->isEnabled());
    EXPECT_TRUE(back->isEnabled());

    // A change here is stored before the next jump; the return entry is the one before it.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    TypeInto(surname, QStringLiteral("x"));
    // Row 0 jumps to place 1; the form's own back button is usable on place 2 (entry 2 of scan 7)
    // but not on place 1 (entry 1).
    ClickLine(s, 0);
    EXPECT_EQ(State().currentEntry, 1);
    EXPECT_EQ(State().table[2].data[0], QStringLiteral("Zielińskix"));
    EXPECT_FALSE(form->BackButton()->isEnabled());

    // "Wróć" returns to place 2 with the stored "Zielińskix" and is then disabled, so it goes back
    // one step only.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(State().currentEntry, 2);
    EXPECT_EQ(surname->text(), QStringLiteral("Zielińskix"));
    EXPECT_TRUE(form->BackButton()->isEnabled());
    EXPECT_FALSE(back->isEnabled());
}

// The scan list, the scan number, "Sygnatura" and the status bar's position follow a jump, and
// Shift+arrows step on from the scan shown.
TEST_P(SearchTest, TheScanListAndTheStatusBarFollowAJump) {
    IndexState& s = State();
    s.table.reset();
    // Table place is the unit's offset (0 for 56, 3 for 57) plus picnum minus 1, so "nazwisko572"
    // matches place 4 alone.
    for (const char* jedn : {"56", "57"})
        for (int picnum = 1; picnum <= 3; ++picnum) {
            IndexEntry e = Record(picnum, 1);
            e.jedn = QLatin1String(jedn);
            e.unit_key = MakeUnitKey(e.arch, e.zespol, e.seria, e.jedn);
            e.data[0] = QStringLiteral("Nazwisko%1%2").arg(QLatin1String(jedn)).arg(picnum);
            s.table.append(e);
        }
    w->LoadPics(true);
    Viewer& viewer = *w->scanViewer();
    ASSERT_EQ(viewer.List()->ListIndex(), 0);
    frmSearch* search = OpenSearch();
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(Search(search, QStringLiteral("nazwisko572")).size(), 1);
    ClickLine(search, 0);
    ASSERT_EQ(s.currentEntry, 4);

    // The row's item data is compared with table places; -1 stands for no row selected.
    const auto shownScan = [&] {
        const int row = viewer.List()->ListIndex();
        return row < 0 ? -1 : viewer.List()->ItemData(row);
    };
    // The tooltip is read when it is set, otherwise the label's text.
    const auto signature = [&] {
        QLabel* label = viewer.Tools()->lblMInfo;
        return label->toolTip().isEmpty() ? label->text() : label->toolTip();
    };
    // Place 4 is scan 2 of unit 57: the scan label shows picnum "2" and the status bar counts from
    // one, "Skan 5 z 6".
    EXPECT_EQ(shownScan(), 4);
    EXPECT_EQ(viewer.Tools()->lblinfo->text(), "2");
    EXPECT_EQ(signature(), "Sygnatura: 12 / 345 / 0 / 57");
    EXPECT_TRUE(viewer.StatusBar()->DrawnPosition().startsWith("Skan 5 z 6"))
        << viewer.StatusBar()->DrawnPosition().toStdString();

    // Shift+Up from the main window goes to the scan before the one shown.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Shift+Up goes to the control with the focus, as a real key would, and steps from place 4 to
    // place 3, scan 1.
    QTest::keyClick(focus, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(s.currentEntry, 3);
    EXPECT_EQ(shownScan(), 3);
    EXPECT_EQ(viewer.Tools()->lblinfo->text(), "1");

    // "Wróć" brings the list back to the scan shown before the jump.
    QTest::mouseClick(Find<QPushButton>(search, "cmdback"), Qt::LeftButton);
    // The return is to place 0, shown before the jump, and not to place 3 reached afterwards by
    // Shift+Up.
    EXPECT_EQ(s.currentEntry, 0);
    EXPECT_EQ(shownScan(), 0);
    EXPECT_EQ(signature(), "Sygnatura: 12 / 345 / 0 / 56");
}

TEST_P(SearchTest, LinesOfUnitsNoLongerOpenShowNothingElse) {
    OpenUnit();
    frmSearch* s = OpenSearch();
    ASSERT_NE(s, nullptr);
    // The one line found points to table place 4, scan 9 of the unit closed below.
    ASSERT_EQ(Search(s, QStringLiteral("łukasz")).size(), 1); // entry 4
    // Another unit is opened: place 4 now holds an entry of that unit.
    State().table.reset();
    for (int i = 1; i <= 6; ++i)
        State().table.append(MakeScanEntry("1", "2", "3", "4", "88", QStringLiteral("q%1").arg(i), i, "ala"));
    w->LoadPics(true);
    const int shown = State().currentEntry;
    // Clicking the old line must leave the shown entry alone and keep "Wróć" disabled.
    ClickLine(s, 0);
    EXPECT_EQ(State().currentEntry, shown);
    EXPECT_FALSE(Find<QPushButton>(s, "cmdback")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Locales, SearchTest, ::testing::Values("C", "pl_PL"));

} // namespace
