// "Sprawdź indeks..." in the real main window: the doubts about the open unit listed, and Enter
// or a double-click on a line showing its scan and entry with the box in question selected;
// the export window's details listing the doubts of an index without keeping it back.
#include "CheckFixtures.h"
#include "DialogDriver.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"

#include "app/ui/MeroWindows.h"
#include "app/ui/frmMain.h"
#include "check/SampleBook.h"
#include "check/ui/frmChecks.h"
#include "form/ui/DataForm.h"
#include "model/AppVersion.h"
#include "model/IndexFile.h"
#include "net/Login.h"
#include "net/modExport.h"
#include "net/ui/frmExport.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

// Twelve scans of a generated book; the entry after `source` typed again as a copy of it.
QList<IndexEntry> BookWithDuplicate(int& copy) {
    QList<IndexEntry> book = SampleBook(12, 21, DefaultNames());
    // Walks pairs of neighbouring entries and copies into the second one the data of the first
    // pair that suits. The surname is upper-cased, so the duplicate check must ignore case to
    // report it. The age types are copied too, so the age boxes read alike.
    for (int i = 0; i + 1 < book.size(); ++i) {
        const IndexEntry& e = book.at(i);
        IndexEntry& next = book[i + 1];
        // Requiring scan 5 or later keeps the copy off the first scans, so jumping to it must
        // change the shown scan; the test asserts that first. Both entries need data and one type,
        // and the source needs a first name, or there would be no names to match.
        if (e.picnum < 5 || e.nodata == 1 || next.nodata == 1 || next.datatype != e.datatype ||
            e.data.at(0).isEmpty())
            continue;
        next.data = e.data;
        next.data[1] = next.data.at(1).toUpper();
        next.age_prim_type = e.age_prim_type;
        next.age_sec_type = e.age_sec_type;
        // `copy` is the index in `book` of the typed-again entry; the source is at copy - 1.
        copy = i + 1;
        return book;
    }
    // If nothing fits, `copy` keeps the caller's -1, which the callers' ASSERT_GE stops on.
    ADD_FAILURE() << "no place for a copy";
    return book;
}

class ChecksWindowTest : public ::testing::Test {
protected:
    // Settings are cleared before and after each test so each one starts from defaults and leaves
    // none behind. The main window must be active before any test, because the focus and selection
    // checks below depend on it.
    void SetUp() override {
        if (qEnvironmentVariableIsSet("MERO_EXPECT_LOCALE")) {
            ASSERT_EQ(QLocale().name(), qEnvironmentVariable("MERO_EXPECT_LOCALE"));
        }
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        // MeroWindows owns the main window; w and form are plain pointers into it and die with
        // windows.reset() in TearDown.
        windows = std::make_unique<MeroWindows>();
        w = &windows->main();
        form = w->indexForm();
        w->Load();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override {
        windows.reset();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }
    // Replaces the open unit's entries with `book` and reloads the scan list. Each entry is copied
    // and marked unchanged, so the unit starts with nothing waiting to be stored.
    void Open(const QList<IndexEntry>& book) {
        IndexState& s = w->indexState();
        s.table.reset();
        for (IndexEntry e : book) {
            e.changed = false;
            s.table.append(e);
        }
        w->LoadPics(true);
    }
    // Opens the checks window through the menu action, the way a user does, and returns it; it
    // returns null if no frmChecks child appears. The menu text is checked as well.
    frmChecks* OpenChecks() {
        QAction* item = w->action(QStringLiteral("mnuToolsChecks"));
        EXPECT_TRUE(item && item->isEnabled());
        EXPECT_EQ(item ? item->text() : QString(), QStringLiteral("Sprawdź indeks..."));
        if (item) item->trigger();
        auto* checks = w->findChild<frmChecks*>(QStringLiteral("frmChecks"));
        if (checks) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(checks));
        }
        return checks;
    }
    // Rebuilds each list row as four tab-separated columns, the same layout as the tool's lines,
    // so expected text can be written the same way in both tests.
    QStringList Lines(frmChecks* c) {
        auto* list = c->findChild<QTreeWidget*>(QStringLiteral("lstChecks"));
        QStringList lines;
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            lines << QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(item->text(0), item->text(1), item->text(2), item->text(3));
        }
        return lines;
    }
    // The scan the main window shows: the scan list's selected row.
    int ShownPicnum() {
        // ItemData maps the selected row to an index in the table; that entry's picnum is the scan
        // on show.
        ScanList* list = w->scanViewer()->List();
        return w->indexState().table.at(list->ItemData(list->ListIndex())).picnum;
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    std::unique_ptr<MeroWindows> windows;
    frmMain* w = nullptr;
    DataForm* form = nullptr;
};

TEST_F(ChecksWindowTest, EnterOnAPlantedDuplicateShowsItsScanAndEntry) {
    int copy = -1;
    QList<IndexEntry> book = BookWithDuplicate(copy);
    ASSERT_GE(copy, 0);
    const IndexEntry& dup = book.at(copy);
    Open(book);
    // The duplicate must not already be on show, or the jump below would prove nothing.
    ASSERT_NE(ShownPicnum(), dup.picnum);

    frmChecks* checks = OpenChecks();
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(checks->windowTitle(), QStringLiteral("Sprawdź indeks"));
    const QStringList lines = Lines(checks);
    // A clean generated book gives no findings of its own, so the planted copy is the only line.
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    // The message names the source by entry number, then scan number; the bracketed names after
    // "(" are not checked here.
    EXPECT_TRUE(lines.at(0).startsWith(
        QStringLiteral("%1\t%2\tduplikat\tTe same imiona i nazwiska co wpis %3 na skanie %4 (")
            .arg(dup.picnum)
            .arg(dup.wpisnum)
            .arg(book.at(copy - 1).wpisnum)
            .arg(book.at(copy - 1).picnum)))
        << lines.at(0).toStdString();
    EXPECT_EQ(checks->findChild<QLabel*>(QStringLiteral("lblChecks"))->text(),
              QStringLiteral("Uwagi do sprawdzenia (1):"));

    auto* list = checks->findChild<QTreeWidget*>(QStringLiteral("lstChecks"));
    // Home puts the current row on the first line so that Return activates it rather than nothing.
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);

    IndexState& state = w->indexState();
    // Activating a line moves the unit's current entry to the duplicate, the scan list to its
    // scan, and the form's note label to its entry number.
    ASSERT_TRUE(state.table.isValidIndex(state.currentEntry));
    EXPECT_EQ(state.table.at(state.currentEntry).picnum, dup.picnum);
    EXPECT_EQ(state.table.at(state.currentEntry).wpisnum, dup.wpisnum);
    EXPECT_EQ(ShownPicnum(), dup.picnum);
    EXPECT_EQ(form->NoteLabel()->text(), QString::number(dup.wpisnum));
    // The first name box of the record, selected in the main window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Focus goes back to the main window, onto the first name box (object name ending "_0", box 0
    // of the data), with its whole text selected so it can be typed over.
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->objectName().endsWith(QStringLiteral("_0"))) << box->objectName().toStdString();
    EXPECT_EQ(box->text(), dup.data.at(0));
    EXPECT_EQ(box->selectedText(), dup.data.at(0));
    // The jump reports nothing to the user through the notifier.
    EXPECT_TRUE(notes.calls.isEmpty());
}

TEST_F(ChecksWindowTest, DoubleClickSelectsTheYearBoxAndTheListFollowsTheForm) {
    int copy = -1;
    QList<IndexEntry> book = BookWithDuplicate(copy);
    book[copy].data[0] = QStringLiteral("Inny"); // no duplicate any more
    int spoilt = -1;
    // Takes the first data entry at least three places after the copy, well away from the old
    // duplicate.
    for (int i = copy + 3; i < book.size() && spoilt < 0; ++i)
        if (book.at(i).nodata != 1 && EntryHasData(book.at(i))) spoilt = i;
    ASSERT_GE(spoilt, 0);
    // Moves the year 100 off the agreeing neighbours, which the year check reports as "rok".
    book[spoilt].year = QString::number(book.at(spoilt).year.toInt() + 100);
    Open(book);

    frmChecks* checks = OpenChecks();
    ASSERT_NE(checks, nullptr);
    ASSERT_EQ(Lines(checks).size(), 1) << Lines(checks).join('\n').toStdString();
    EXPECT_TRUE(
        Lines(checks).at(0).contains(QStringLiteral("\trok\tRok %1 odbiega").arg(book.at(spoilt).year)));
    auto* list = checks->findChild<QTreeWidget*>(QStringLiteral("lstChecks"));
    // The list lays its lines out when it is first drawn.
    QApplication::processEvents();
    // The row must have a laid-out, non-empty rectangle, or the clicks below would land nowhere.
    const QRect r = list->visualItemRect(list->topLevelItem(0));
    ASSERT_FALSE(r.isEmpty());
    // A double-click as the system delivers it: a click, then the double-click event and its
    // release.
    QWidget* viewport = list->viewport();
    // QTest has no double-click that sends the full sequence, so the press-release, the
    // double-click event and the final release are sent one by one.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, r.center());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(r.center()),
                    QPointF(viewport->mapToGlobal(r.center())), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(viewport, &dbl);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, r.center());
    // The main window comes forward once the double-click is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->YearBox(); }, 3000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(form->YearBox()->selectedText(), book.at(spoilt).year);

    // The year corrected in the form: opening the window again stores the form first and the
    // doubt is gone.
    ASSERT_EQ(QApplication::focusWidget(), form->YearBox());
    // Types the previous entry's year over the selection; it is not stored by hand, so the empty
    // list proves reopening stores the form.
    TypeText(form->YearBox(), book.at(spoilt - 1).year); // over the selected year
    checks = OpenChecks();
    EXPECT_TRUE(Lines(checks).isEmpty()) << Lines(checks).join('\n').toStdString();
    EXPECT_EQ(checks->findChild<QLabel*>(QStringLiteral("lblChecks"))->text(),
              QStringLiteral("Uwagi do sprawdzenia (0):"));
}

// The index is written to IndexPath for the book's unit key, under a "Dane" folder made relative
// to the working directory. The export dialog then finds this unit as the one selected.
TEST(ExportDoubts, FirstTwentyThenTheRestCountedAndSendingStaysOpen) {
    TempProgramFolder folder;
    RecordingNotifier notes;
    QDir().mkpath(QStringLiteral("Dane"));
    QList<IndexEntry> book = SampleBook(80, 5, DefaultNames());
    // 23 surnames left out.
    int left = 23;
    // Clears the surname of the first 23 entries of a "_c" type that have a first name, so each
    // gives one "nazwisko" doubt about the deceased.
    for (IndexEntry& e : book)
        if (left > 0 && e.nodata != 1 && e.datatype.endsWith(QLatin1String("_c")) &&
            !e.data.at(0).isEmpty()) {
            e.data[1].clear();
            --left;
        }
    ASSERT_EQ(left, 0);
    EntryTable table;
    for (const IndexEntry& e : book)
        table.append(e);
    const QString key = book.at(0).unit_key;
    ASSERT_TRUE(WriteAll(IndexPath(key), BuildIndexFile(table, table.at(0), AppVer())));

    LoginValues login;
    login.user = QStringLiteral("demo");
    frmExport dlg(login, nullptr);
    dlg.show();
    EXPECT_EQ(dlg.SelectedKey(), key);
    const QString details = dlg.DetailsText();
    // The details use CRLF; the doubts section starts after a blank line with its count in the
    // heading.
    const qsizetype at = details.indexOf(QStringLiteral("\r\n\r\nUwagi do sprawdzenia (23):\r\n"));
    ASSERT_GE(at, 0) << details.toStdString();
    // Skipping the two CRLFs makes lines[0] the heading, lines[1] to lines[20] the first twenty
    // doubts and lines[21] the rest counted: 23 - 20 = 3.
    const QStringList lines = details.mid(at + 4).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 23);
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(
            lines.at(i).startsWith(QStringLiteral("  Skan ")) &&
            lines.at(i).contains(QStringLiteral(" (nazwisko): Brak nazwiska zmarłego przy imieniu „")))
            << lines.at(i).toStdString();
    EXPECT_EQ(lines.at(21), QStringLiteral("  i 3 innych"));
    // The section sits between the readiness sentence and the state line, each set off by a blank
    // line.
    EXPECT_TRUE(details.contains(QStringLiteral("gotowy do wysłania.\r\n\r\nUwagi do sprawdzenia")));
    EXPECT_TRUE(details.contains(QStringLiteral("i 3 innych\r\n\r\nStan: nie wysłany\r\n")));
    // Doubts never block sending: the button stays enabled and still reads "Wyślij".
    EXPECT_TRUE(dlg.cmdAdd->isEnabled());
    EXPECT_EQ(dlg.cmdAdd->text(), QStringLiteral("Wyślij"));
}

} // namespace
