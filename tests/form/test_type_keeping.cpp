// The document type and year of the entries in the real main window: navigation keys never
// choose a type, a type chosen over typed values takes them along (or asks before losing
// them), and the year and type carry over only inside a unit.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "form/ui/FieldSet.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

class TypeKeeping : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings settings(QStringLiteral("MERO"), QStringLiteral("MERO"));
        settings.clear();
        // The names are typed whole; completion would add to them.
        settings.setValue(QStringLiteral("Settings/AutoFill"), QStringLiteral("0"));
        settings.sync();
        w = std::make_unique<frmMain>();
        form = w->indexForm();
        ASSERT_NE(form, nullptr);
        w->Load();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override {
        w.reset();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }

    // A scan entry of unit 1/2/3/<jedn>, as read from its file.
    static IndexEntry Scan(const QString& jedn, int picnum, const QString& datatype = {},
                           const QString& year = {}) {
        IndexEntry e =
            MakeScanEntry("1", "2", "3", jedn, "77", QStringLiteral("p%1").arg(picnum), picnum, "ala");
        e.datatype = datatype;
        e.year = year;
        e.changed = false;
        return e;
    }
    // A new table opened as the catalogue's download or the unit-from-disk dialog opens it.
    void Open(const QList<IndexEntry>& entries, const QList<QPair<QString, UnitOwnValues>>& own = {}) {
        IndexState& s = w->indexState();
        s.table.reset();
        for (const IndexEntry& e : entries)
            s.table.append(e);
        for (const auto& [jedn, values] : own)
            s.table.setUnitOwn(MakeUnitKey("1", "2", "3", jedn), values);
        w->LoadPics(true);
    }
    IndexState& State() { return w->indexState(); }
    IndexEntry& Shown() { return State().table[State().currentEntry]; }
    QWidget* Box(const QString& name) const { return form->findChild<QWidget*>(name); }
    QString Text(const QString& name) const {
        if (auto* line = form->findChild<QLineEdit*>(name)) return line->text();
        if (auto* plain = form->findChild<QPlainTextEdit*>(name)) return plain->toPlainText();
        return QStringLiteral("<missing %1>").arg(name);
    }
    QString ShownCode() const {
        const int row = form->TypeList()->currentIndex();
        return row >= 0 ? DocTypes().at(row).code : QString();
    }
    // A key as the keyboard delivers it: to the control that has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }
    // The user opens the type list and clicks a type in it.
    void ChooseInPopup(int row) {
        QComboBox* list = form->TypeList();
        list->showPopup();
        QAbstractItemView* view = list->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        view->setCurrentIndex(view->model()->index(row, 0));
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_FALSE(view->isVisible());
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    std::unique_ptr<frmMain> w;
    DataForm* form = nullptr;
};

TEST_F(TypeKeeping, NavigationKeysNeverChooseAType) {
    IndexEntry baptism = Scan("4", 1, "kat_a", "1850");
    baptism.data[0] = "Jan";
    baptism.data[4] = "Piotr";
    IndexEntry death = Scan("4", 2, "kat_c", "1850");
    death.data[0] = "Adam";
    death.data[1] = "Nowak";
    Open({baptism, death, Scan("4", 3, "kat_a", "1850")});
    ASSERT_EQ(ShownCode(), "kat_a");
    QTest::mouseClick(Box("txtDataA_0"), Qt::LeftButton);

    // Down past the last scan and back up, as an indexer leafs through a book.
    const QList<Qt::Key> keys = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                                 Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up};
    for (Qt::Key key : keys) {
        Press(key, Qt::ShiftModifier);
        EXPECT_EQ(ShownCode(), Shown().datatype) << "scan " << Shown().picnum;
    }
    EXPECT_EQ(State().currentEntry, 0);

    // With the keyboard on a list, no navigation key changes its value: neither with the
    // scan buttons usable nor on the first scan, where Shift+Up has nothing to do.
    QComboBox* type = form->TypeList();
    auto* units = form->findChild<QComboBox*>(QStringLiteral("cmbDataC_0"));
    ASSERT_NE(units, nullptr);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } navigation[] = {{Qt::Key_Up, Qt::ShiftModifier},       {Qt::Key_Down, Qt::ShiftModifier},
                      {Qt::Key_PageUp, Qt::ControlModifier}, {Qt::Key_PageDown, Qt::ControlModifier},
                      {Qt::Key_Home, Qt::ShiftModifier},     {Qt::Key_End, Qt::ShiftModifier},
                      {Qt::Key_Up, Qt::ShiftModifier},       {Qt::Key_PageUp, Qt::ShiftModifier}};
    for (const auto& k : navigation) {
        const int scan = State().currentEntry;
        type->setFocus(Qt::TabFocusReason);
        const QString before = ShownCode();
        Press(k.key, k.modifiers);
        EXPECT_EQ(ShownCode(), Shown().datatype) << k.key << " on scan " << scan;
        if (State().currentEntry == scan) {
            EXPECT_EQ(ShownCode(), before) << k.key;
        }
        if (Shown().datatype == "kat_c") {
            units->setFocus(Qt::TabFocusReason);
            const int unit = units->currentIndex();
            Press(k.key, k.modifiers);
            if (State().currentEntry == 1) {
                EXPECT_EQ(units->currentIndex(), unit) << k.key;
            }
        }
    }

    // Leaving every scan: each record is stored under its own type, nothing emptied.
    QTest::mouseClick(w->scanViewer()->Tools()->cmdFirst, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(w->scanViewer()->Tools()->cmdNext, Qt::LeftButton);
    const EntryTable& t = State().table;
    EXPECT_EQ(t.at(0).datatype, "kat_a");
    EXPECT_EQ(t.at(0).data[0], "Jan");
    EXPECT_EQ(t.at(0).data[4], "Piotr");
    EXPECT_EQ(t.at(1).datatype, "kat_c");
    EXPECT_EQ(t.at(1).data[0], "Adam");
    EXPECT_EQ(t.at(1).data[1], "Nowak");
    EXPECT_EQ(t.at(2).datatype, "kat_a");

    // A deliberate choice in the list still changes the type.
    type->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(ShownCode(), "kat_b");
    EXPECT_EQ(Shown().datatype, "kat_b");
}

TEST_F(TypeKeeping, AChosenTypeTakesTheTypedValuesAlongOrAsksFirst) {
    Open({Scan("4", 1, "kat_c", "1850"), Scan("4", 2, "kat_c", "1850")});
    TypeInto(Box("txtDataC_0"), QStringLiteral("Adam"));
    TypeInto(Box("txtDataC_1"), QStringLiteral("Nowak"));
    TypeInto(Box("txtDataC_2"), QStringLiteral("1,5"));
    TypeInto(Box("txtDataC_3"), QStringLiteral("Maria"));
    TypeInto(Box("txtFDataC_0"), QStringLiteral("Józef"));
    TypeInto(Box("txtLDataC_0"), QStringLiteral("Wiśniewski"));
    TypeInto(Box("txtNDataC_0"), QStringLiteral("świadek"));
    TypeInto(Box("txtDataC_9"), QStringLiteral("uwaga"));
    auto* unitC = form->findChild<QComboBox*>(QStringLiteral("cmbDataC_0"));
    auto* unitB = form->findChild<QComboBox*>(QStringLiteral("cmbDataB_0"));
    ASSERT_TRUE(unitC && unitB);
    ChooseInList(unitC, 1); // "miesięcy"

    // Death to banns (set B): every value has its box there, nothing is asked.
    QComboBox* type = form->TypeList();
    type->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down, Qt::NoModifier);
    ASSERT_EQ(ShownCode(), "kat_z");
    EXPECT_TRUE(notes.calls.isEmpty());
    EXPECT_EQ(Text("txtDataB_0"), "Adam");
    EXPECT_EQ(Text("txtDataB_1"), "Nowak");
    EXPECT_EQ(Text("txtDataB_2"), "1,5");
    EXPECT_EQ(unitB->currentIndex(), 1);
    EXPECT_EQ(Text("txtDataB_6"), "Maria");
    EXPECT_EQ(Text("txtDataB_12"), "uwaga");
    EXPECT_EQ(Text("txtFDataB_0"), "Józef");
    EXPECT_EQ(Text("txtLDataB_0"), "Wiśniewski");
    EXPECT_EQ(Text("txtNDataB_0"), "świadek");

    // And back: the same values in the death record's boxes.
    Press(Qt::Key_Up, Qt::NoModifier);
    ASSERT_EQ(ShownCode(), "kat_c");
    EXPECT_TRUE(notes.calls.isEmpty());
    EXPECT_EQ(Text("txtDataC_0"), "Adam");
    EXPECT_EQ(Text("txtDataC_2"), "1,5");
    EXPECT_EQ(Text("txtDataC_3"), "Maria");
    EXPECT_EQ(Text("txtDataC_9"), "uwaga");
    EXPECT_EQ(Text("txtNDataC_0"), "świadek");

    // "Parafia rzymskokatolicka - inne" (set D) has only the comment and the persons: asked,
    // and Nie keeps the death record as it was.
    notes.answers.enqueue(Notifier::Answer::No);
    ChooseInPopup(8);
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text,
              QStringLiteral("Zmiana rodzaju usunie: imię zmarłego „Adam”, nazwisko zmarłego „Nowak”, "
                             "wiek zmarłego „1,5 miesięcy”, imię małżonka „Maria”. Zmienić?"));
    EXPECT_EQ(notes.calls[0].title, "Rodzaj dokumentu");
    EXPECT_EQ(notes.calls[0].buttons, Notifier::Buttons::YesNo);
    EXPECT_EQ(ShownCode(), "kat_c");
    EXPECT_EQ(Shown().datatype, "kat_c");
    EXPECT_TRUE(form->Set(GroupC)->isVisible());
    EXPECT_EQ(Text("txtDataC_0"), "Adam");
    EXPECT_EQ(Text("txtDataC_2"), "1,5");
    EXPECT_EQ(unitC->currentIndex(), 1);

    // Tak: the comment and the persons go along, the rest is gone, and that is what is stored.
    notes.answers.enqueue(Notifier::Answer::Yes);
    ChooseInPopup(8);
    ASSERT_EQ(notes.calls.size(), 2);
    ASSERT_EQ(ShownCode(), "kat_d");
    EXPECT_EQ(Text("txtDataD_0"), "uwaga");
    EXPECT_EQ(Text("txtFDataD_0"), "Józef");
    QTest::mouseClick(w->scanViewer()->Tools()->cmdNext, Qt::LeftButton);
    const IndexEntry& stored = State().table.at(0);
    EXPECT_EQ(stored.datatype, "kat_d");
    EXPECT_EQ(stored.data[0], "uwaga");
    EXPECT_EQ(stored.other_names, "<person>Józef<col>Wiśniewski<col>świadek");

    // Shown again and changed to banns: the comment has its box, the persons go along.
    QTest::mouseClick(w->scanViewer()->Tools()->cmdPrev, Qt::LeftButton);
    ASSERT_EQ(State().currentEntry, 0);
    ChooseInPopup(7);
    EXPECT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(Text("txtDataB_12"), "uwaga");
    EXPECT_EQ(Text("txtNDataB_0"), "świadek");
}

TEST_F(TypeKeeping, YearAndTypeCarryOverOnlyInsideAUnit) {
    // A baptism unit: the year typed on scan 1 carries over to scan 2.
    Open({Scan("4", 1, "kat_a"), Scan("4", 2)});
    TypeInto(form->YearBox(), QStringLiteral("1870"));
    QTest::mouseClick(w->scanViewer()->Tools()->cmdNext, Qt::LeftButton);
    EXPECT_EQ(form->YearBox()->text(), "1870");
    EXPECT_EQ(ShownCode(), "kat_a");

    // A marriage unit from the catalogue, its records not typed yet: its own type, no year.
    Open({Scan("5", 1), Scan("5", 2)}, {{"5", {QString(), "kat_b"}}});
    EXPECT_EQ(form->YearBox()->text(), "");
    EXPECT_EQ(ShownCode(), "kat_b");

    // A unit from disk for 1890-1891 without a type: no year, the list's first type.
    Open({Scan("6", 1), Scan("6", 2)}, {{"6", {}}});
    EXPECT_EQ(form->YearBox()->text(), "");
    EXPECT_EQ(ShownCode(), "usc_a");
    TypeInto(Box("txtDataA_0"), QStringLiteral("Jan"));
    QTest::mouseClick(w->scanViewer()->Tools()->cmdNext, Qt::LeftButton);
    EXPECT_EQ(State().table.at(0).data[0], "Jan");
    EXPECT_EQ(State().table.at(0).year, "") << "the first record stores no year of another unit";

    // Two units opened together: each starts with its own year and type.
    Open({Scan("7", 1), Scan("7", 2), Scan("8", 3), Scan("8", 4)},
         {{"7", {"1890", "kat_a"}}, {"8", {"1891", "kat_c"}}});
    EXPECT_EQ(form->YearBox()->text(), "1890");
    EXPECT_EQ(ShownCode(), "kat_a");
    QTest::mouseClick(form->YearBox(), Qt::LeftButton);
    QTest::keyClick(form->YearBox(), Qt::Key_A, Qt::ControlModifier);
    TypeText(form->YearBox(), QStringLiteral("1895"));
    QTest::mouseClick(w->scanViewer()->Tools()->cmdNext, Qt::LeftButton);
    EXPECT_EQ(form->YearBox()->text(), "1895");
    EXPECT_EQ(ShownCode(), "kat_a");
    QTest::mouseClick(w->scanViewer()->Tools()->cmdNext, Qt::LeftButton);
    ASSERT_EQ(Shown().jedn, "8");
    EXPECT_EQ(form->YearBox()->text(), "1891");
    EXPECT_EQ(ShownCode(), "kat_c");
    TypeInto(Box("txtDataC_0"), QStringLiteral("Adam"));
    QTest::mouseClick(w->scanViewer()->Tools()->cmdNext, Qt::LeftButton);
    EXPECT_EQ(State().table.at(0).year, "1895");
    EXPECT_EQ(State().table.at(2).year, "1891");
    EXPECT_EQ(State().table.at(2).datatype, "kat_c");
}

} // namespace
