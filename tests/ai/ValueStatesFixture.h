#pragma once

#include "BatchTestDriver.h"
#include "DemoServer.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <memory>

class QLineEdit;
class QWidget;

namespace mero {
class frmMain;
}

namespace mero::test {

// The main window over a unit of scans read by the demo server's scripted Gemini, for the
// states of the values and the pass over the unchecked ones.
class ValueStatesFixture : public DemoServerSuite {
protected:
    void SetUp() override;
    void TearDown() override;
    bool Script(const QString& steps);
    // `scans` scans of the unit 1/2/3/4 with its index file, in a fresh program folder.
    void NewUnit(int scans);
    void Open(frmMain& w);
    void ClickMenuItem(frmMain& w, const char* menuName, const char* item);
    void ClickScanRow(frmMain& w, int row);
    // The background reading of every scan: `steps` as the scripted model's script, `scans`
    // answers.
    void ReadAllScans(frmMain& w, const QString& steps, int scans);
    static QLineEdit* Box(frmMain& w, const char* name);
    // Typed key by key; a Polish letter comes as text with no key of its own.
    static void Type(QWidget* box, const QString& text);
    static QColor BaseOf(QWidget* box);
    static QColor PlainOf(QWidget* box);
    static QString IndexPath();
    static QString StateFile();

    std::unique_ptr<TempProgramFolder> folder;
    RecordingNotifier notes;
    ManualBatchClock clock;
    QLocale previous;
};

} // namespace mero::test
