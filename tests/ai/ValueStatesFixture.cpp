/*
 * Fixture for the value-state tests. SetUp clears the settings, switches to the Polish locale,
 * starts the demo server suite, empties the script, and stores the key, the model
 * "gemini-scripted" and the AI boxes flag. TearDown empties the script, clears the settings and
 * restores the locale. NewUnit writes a fresh folder holding the scans and their index file. Open
 * attaches the manual clock, loads the window and fills the table from that index, and
 * ReadAllScans runs the all-scans batch from the tools menu, ticking once per scan.
 */
#include "ValueStatesFixture.h"

#include "ai/AiSettings.h"
#include "ai/ui/AiBatchCommand.h"
#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "model/IndexFile.h"
#include "model/ValueStates.h"
#include "platform/SettingsStore.h"
#include "viewer/ui/ScanList.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace mero::test {

void ValueStatesFixture::SetUp() {
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    QLocale::setDefault(QLocale(QLocale::Polish));
    DemoServerSuite::SetUp();
    // A fatal assertion in the suite's SetUp stops here before the server is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Script(QString()));
    ASSERT_TRUE(SaveAiKey(QStringLiteral("demo-gemini-key")));
    SaveAiModel(QStringLiteral("gemini-scripted"));
    SaveSettingFlag(QString::fromLatin1(kAiSection), QString::fromLatin1(kAiBoxesName), true);
}

void ValueStatesFixture::TearDown() {
    Script(QString());
    QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    QLocale::setDefault(previous);
}

bool ValueStatesFixture::Script(const QString& steps) {
    return server->ConfigureAt(QStringLiteral("/_demo/gemini/script"), {{QStringLiteral("steps"), steps}});
}

void ValueStatesFixture::NewUnit(int scans) {
    // The folder before goes first: it puts back the current directory it found.
    folder.reset();
    folder = std::make_unique<TempProgramFolder>();
    QDir().mkpath(QStringLiteral("Dane"));
    EntryTable table;
    // The scans are p1..pN with picnum 1..N, each with its own file.
    for (int i = 1; i <= scans; ++i)
        table.append(ScanWithFile(i));
    ASSERT_TRUE(SaveIndexData(table));
}

void ValueStatesFixture::Open(frmMain& w) {
    // The manual clock is attached before Load, so no batch step ever runs on a real timer.
    AiBatchOf(w)->Batch().UseClock(clock);
    w.Load();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The table is filled from the saved index after Load and only then shown, with the first
    // entry current.
    for (const IndexEntry& e : Readfile(IndexPath()))
        w.indexState().table.append(e);
    w.LoadPics(true);
    ASSERT_EQ(w.indexState().currentEntry, 0);
}

void ValueStatesFixture::ClickMenuItem(frmMain& w, const char* menuName, const char* item) {
    QMenu* menu = w.findChild<QMenu*>(QString::fromLatin1(menuName));
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(a, nullptr);
    menu->popup(w.mapToGlobal(QPoint(40, 10)));
    // actionGeometry is valid only once the menu is shown, so the test waits for it to be exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect r = menu->actionGeometry(a);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
    // The short wait lets the triggered action run.
    QTest::qWait(10);
}

void ValueStatesFixture::ClickScanRow(frmMain& w, int row) {
    ScanList* list = w.scanViewer()->List();
    // The click lands at half the usable width, 30 px below the top of row `row`.
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPoint(list->UsableWidth() / 2, ScanList::kRowHeight * row + 30));
    ASSERT_EQ(list->ListIndex(), row);
}

void ValueStatesFixture::ReadAllScans(frmMain& w, const QString& steps, int scans) {
    AiBatch& batch = AiBatchOf(w)->Batch();
    ASSERT_TRUE(Script(steps));
    // The Yes is queued before the click, so the notifier can answer a question asked when the
    // command starts.
    notes.answers.enqueue(Notifier::Answer::Yes);
    ClickMenuItem(w, "mnuTools", "mnuToolsAiAll");
    ASSERT_TRUE(batch.Running());
    for (int i = 0; i < scans; ++i)
        ASSERT_TRUE(SendAndAnswer(clock, batch));
    // After one send and answer per scan, one more tick lets the batch notice it has finished.
    clock.Tick();
    ASSERT_FALSE(batch.Running());
}

QLineEdit* ValueStatesFixture::Box(frmMain& w, const char* name) {
    return w.indexForm()->findChild<QLineEdit*>(QString::fromLatin1(name));
}

void ValueStatesFixture::Type(QWidget* box, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QColor ValueStatesFixture::BaseOf(QWidget* box) {
    return box->palette().color(QPalette::Base);
}

QColor ValueStatesFixture::PlainOf(QWidget* box) {
    // The application palette for the widget's class, unlike BaseOf, which reads the widget's own
    // palette.
    return QApplication::palette(box).color(QPalette::Base);
}

QString ValueStatesFixture::IndexPath() {
    return QStringLiteral("Dane/1_2_3_4.mero");
}

QString ValueStatesFixture::StateFile() {
    // first() needs at least one entry in the index file.
    return ValueStateFilePath(Readfile(IndexPath()).first());
}

} // namespace mero::test
