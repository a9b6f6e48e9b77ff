#pragma once

#include "DemoServer.h"
#include "QtPrinters.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/ui/frmMain.h"
#include "form/ui/DataForm.h"
#include "form/ui/FieldSet.h"
#include "form/ui/PersonGrid.h"
#include "net/modBusy.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace mero {
class AiBoxView;
class AiUi;
class ScanView;
} // namespace mero

namespace mero::test {

// The real main window, shown and active, with the demo server standing in for Gemini (its
// key stored) and units of generated scans (1000 x 1400, a black mark at x 0.6-0.8, y 0.1-0.2).
class AiReadFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens one unit (39/1845/1/12) with a scan per document type code given, picid 101, 102...
    void Open(const QStringList& types);
    // "Dopasuj": the whole scan in the viewer, so that the whole image is sent.
    void FitWholeScan();
    // Ctrl+G in the focused control; the read is over when it returns.
    void PressCtrlG();
    void ClickAiIcon();
    // Clicks a one-line box, or gives another control the focus.
    void FocusBox(QWidget* control);

    bool Gemini(const QMap<QString, QString>& options);
    // The next answer text of the demo's Gemini.
    bool Canned(const QString& text);

    QString Status() const;
    QLineEdit* Line(const QString& name) const { return Find<QLineEdit>(name); }
    QComboBox* Combo(const QString& name) const { return Find<QComboBox>(name); }
    QString CommentText(const QString& name) const;
    template <typename T = QWidget> T* Find(const QString& name) const {
        T* w = win_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QColor NormalBase();
    // Where a part of the scan (fractions of the file) lies on the viewer's surface, unturned.
    QRect MarkOnSurface(double x1, double y1, double x2, double y2) const;

    frmMain& Window() const { return *win_; }
    DataForm* Form() const { return win_->indexForm(); }
    Viewer& Viewer_() const { return *win_->scanViewer(); }
    ScanView& View() const;
    AiUi& Ui() const;
    AiBoxView& Boxes() const;
    EntryTable& Table() const { return win_->indexState().table; }
    IndexEntry& Shown() const { return Table()[win_->indexState().currentEntry]; }

    TempProgramFolder folder;
    RecordingNotifier notes;
    DemoServer server;
    QStringList retryTexts;

private:
    std::unique_ptr<frmMain> win_;
};

} // namespace mero::test
