// The main window with a unit open: the wheel over its lists, the closing when the data cannot
// be saved, the end asked for by the system, and the smallest window.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/ui/SessionEnd.h"
#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "model/IndexFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <csignal>
#include <gtest/gtest.h>

using namespace mero;

namespace {

// The MERO settings are cleared both before and after each test, so window state stored by one
// test cannot reach another. The member folder and notifier are made anew for every test.
class MainWindowEnd : public ::testing::Test {
protected:
    void SetUp() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }
    void TearDown() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }

    // Shows the window with two scans of unit 1/2/3/4 open and "Jan" typed into the first entry.
    void OpenAndType(frmMain& w) {
        w.Load();
        w.show();
        w.activateWindow();
        // The window must be active before the clicks and keys below, or they would not reach its
        // controls.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        IndexState& s = w.indexState();
        // Two scans of the same unit 1/2/3/4, numbered 1 and 2.
        for (int i = 1; i <= 2; ++i)
            s.table.append(MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala"));
        // After LoadPics the first entry must be the current one, because the typed text is later
        // checked in table entry 0.
        w.LoadPics(true);
        ASSERT_EQ(s.currentEntry, 0);
        auto* box = w.indexForm()->findChild<QLineEdit*>(QStringLiteral("txtDataA_0"));
        ASSERT_NE(box, nullptr);
        // The click gives the box focus so the typed keys land in it.
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, QStringLiteral("Jan"));
    }

    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
};

// A turn of the wheel as the window system delivers it to the control under the pointer.
void Turn(QWidget* over, int delta) {
    // The event is aimed at the middle of the control, with the global point derived from it.
    const QPoint local(over->width() / 2, over->height() / 2);
    // An angle delta of 120 is one wheel notch in Qt's units of eighths of a degree, so 120 and
    // -120 are one step each way.
    QWheelEvent ev(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    // Marked spontaneous and passed through notify so it is handled like input from the window
    // system, not like an event the program sent itself.
    QSpontaneKeyEvent::setSpontaneous(&ev);
    qApp->notify(over, &ev);
}

TEST_F(MainWindowEnd, TheWheelOverAListZoomsTheScanAndNeverChangesTheList) {
    frmMain w;
    OpenAndType(w);
    QList<int> steps;
    // The hook records the step count passed to the window's wheel handler: -120 should give -1,
    // and 120 should give 1.
    w.hooks.onMouseWheel = [&](int n, QPoint) { steps.append(n); };
    DataForm* form = w.indexForm();
    for (const char* name : {"cmbType", "cmbLang"}) {
        auto* list = form->findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(list, nullptr) << name;
        const int before = list->currentIndex();
        steps.clear();
        Turn(list, -120);
        Turn(list, 120);
        EXPECT_EQ(list->currentIndex(), before) << name;
        EXPECT_EQ(steps, QList<int>({-1, 1})) << name;
    }
    // The age-unit lists of set B, shown for a marriage.
    form->TypeList()->setCurrentIndex(1);
    auto* units = form->findChild<QComboBox*>(QStringLiteral("cmbDataB_0"));
    ASSERT_TRUE(units && units->isVisible());
    Turn(units, -120);
    EXPECT_EQ(units->currentIndex(), 0);
    // The wheel over the units list leaves it at index 0, and entry 0's datatype stays "usc_a".
    EXPECT_EQ(w.indexState().table.at(0).datatype, QStringLiteral("usc_a"));
    // Ends without the closing questions; no answer has been queued for them.
    w.EndWithoutQuestions();
}

TEST_F(MainWindowEnd, ASaveFailingAtClosingLetsTheUserKeepTheProgramOpen) {
    frmMain w;
    OpenAndType(w);
    // A folder where the index file goes: every save fails.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Dane/1_2_3_4.mero")));
    // This Yes answers the second notice, the question whether to keep the program open.
    notes.answers.enqueue(Notifier::Answer::Yes);
    w.close();
    // First the report that the index file was not made, then the keep-open question with Yes and
    // No.
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(notes.calls[0].text, "Nie udało się zapisać indeksu 1_2_3_4.mero.\r\n"
                                   "Plik nie powstał: wpisane dane są tylko w pamięci programu (szczegóły w "
                                   "mero_http.log).");
    EXPECT_EQ(notes.calls[1].text, "Nie udało się zapisać danych (szczegóły w mero_http.log).\r\n"
                                   "Po zamknięciu programu to, co nie zostało zapisane, przepadnie.\r\n\r\n"
                                   "Czy zostawić program otwarty?");
    EXPECT_EQ(notes.calls[1].buttons, Notifier::Buttons::YesNo);
    // After Yes the window stays open, is not marked as closing, and "Jan" is still held in
    // memory.
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isClosing());
    EXPECT_EQ(w.indexState().table.at(0).data[0], QStringLiteral("Jan"));

    // The folder is freed; the next closing saves and ends.
    ASSERT_TRUE(QDir().rmdir(QStringLiteral("Dane/1_2_3_4.mero")));
    w.close();
    EXPECT_FALSE(w.isVisible());
    // A save that succeeds adds no notice to the two from the first closing.
    EXPECT_EQ(notes.calls.size(), 2);
    const QList<IndexEntry> read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].data[0], QStringLiteral("Jan"));
}

TEST_F(MainWindowEnd, AnEndAskedForByTheSystemClosesLikeTheProgramsOwnClosing) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // The index file is removed first, so reading it below proves that this round's closing
        // wrote it.
        QFile::remove(QStringLiteral("Dane/1_2_3_4.mero"));
        frmMain w;
        OpenAndType(w);
        SessionEnd end(w);
        // The handler must be active before the signal is raised, or the signal would not be
        // turned into a closing.
        ASSERT_TRUE(end.active());
        std::raise(signal);
        // The closing is not done inside the signal's delivery: the window is awaited for up to
        // 5000 ms while events are processed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
        EXPECT_TRUE(w.isClosing());
        const QList<IndexEntry> read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read[0].data[0], QStringLiteral("Jan"));
        // The log must name the signal by its number.
        EXPECT_TRUE(
            test::ReadAll("mero_http.log")
                .contains("Zamkniecie na zadanie systemu (sygnal " + QByteArray::number(signal) + ")"));
    }
}

TEST_F(MainWindowEnd, TheWindowGoesNoSmallerThanItsLayout) {
    frmMain w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // 300×200 is asked for, far below the layout's size; the client area must still be at least
    // 750×500, with the data form shown.
    w.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(w.clientArea()->width(), 750);
    EXPECT_GE(w.clientArea()->height(), 500);
    EXPECT_TRUE(w.dataForm()->isVisible());
    EXPECT_GT(w.dataForm()->height(), 0);
}

} // namespace
