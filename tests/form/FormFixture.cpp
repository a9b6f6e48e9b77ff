/*
 * Sets up the real data form inside a shown, active top-level window under a Polish locale,
 * recording every status text and scan redraw the form asks for. Open fills the table and runs
 * LoadPics with steps bound to the form, and TearDown destroys the window before putting the
 * locale back.
 */
#include "FormFixture.h"

#include "form/ui/FieldSet.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace mero::test {

// Every entry belongs to the same unit and user; only picnum, datatype and year vary. changed is
// cleared so each test starts from an unedited entry.
IndexEntry ScanEntry(int picnum, const QString& datatype, const QString& year) {
    IndexEntry e = MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(picnum), picnum, "ala");
    e.datatype = datatype;
    e.year = year;
    e.changed = false;
    return e;
}

void FormFixture::SetUp() {
    // The program folder's own folders, as start-up makes them.
    for (const char* sub : {"Dane", "Skany", "Kopia"})
        QDir().mkpath(QLatin1String(sub));
    previousLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::Polish));
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("frmMain"));
    form = new DataForm(state, window.get());
    window->resize(form->size());
    form->Hooks().setStatusText = [this](const QString& t) { statusTexts.append(t); };
    form->Hooks().showScan = [this](int entry) { redrawnScans.append(entry); };
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void FormFixture::TearDown() {
    // The window is destroyed first, taking the form with it as its child, while the Polish locale
    // still holds.
    window.reset();
    QLocale::setDefault(previousLocale);
}

void FormFixture::Open(const QList<IndexEntry>& entries) {
    state.table.reset();
    for (const IndexEntry& e : entries)
        state.table.append(e);
    LoadPicsSteps steps;
    steps.resetAgeUnits = [this] { form->ResetAgeUnits(); };
    // Until the scan list exists, selecting the current row is showing its entry.
    steps.listPicsSelectCurrent = [this] { form->UpdateBoxes(state.table[state.currentEntry]); };
    steps.enableUnitControls = [this] { form->EnableUnitControls(); };
    LoadPics(state, true, downloading, steps);
}

void FormFixture::Next() {
    QTest::mouseClick(form->NextButton(), Qt::LeftButton);
}

void FormFixture::Back() {
    QTest::mouseClick(form->BackButton(), Qt::LeftButton);
}

} // namespace mero::test
