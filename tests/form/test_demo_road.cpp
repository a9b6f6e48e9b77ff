// The newcomer's whole road in demo mode, through the real windows: log in with the account the
// login window names, choose a unit in the catalogue, download it, index its scans with
// completion and with the demo's AI reading, and export; the demo server keeps exactly the index
// that was made.
#include "FormFixture.h"

#include "app/DemoRun.h"
#include "app/ui/MeroWindows.h"
#include "app/ui/frmMain.h"
#include "localunit/ui/frmSelect.h"
#include "model/IndexFile.h"
#include "net/ui/frmExport.h"
#include "net/ui/frmLogin.h"
#include "viewer/ui/ToolsPanel.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace mero;
using namespace mero::test;

namespace {

// With MERO_SCREENSHOT_DIR set (scripts/screenshots.sh) each window is saved as it is shown.
void SaveShot(QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("MERO_SCREENSHOT_DIR");
    if (dir.isEmpty() || !QDir().mkpath(dir)) return;
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(dir + QLatin1Char('/') + name)) << name.toStdString();
}

void ClickItem(QListWidget* list, int row) {
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

class DemoRoad : public ::testing::Test {
protected:
    void SetUp() override {
        previousDir = QDir::currentPath();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Polish));
    }
    void TearDown() override {
        QDir::setCurrent(previousDir);
        QLocale::setDefault(previousLocale);
    }
    QTemporaryDir root;
    RecordingNotifier notes;
    QString previousDir;
    QLocale previousLocale;
};

TEST_F(DemoRoad, LoginCatalogueDownloadIndexExport) {
    DemoRun demo(root.path(), QStringLiteral(MERO_DEMO_SERVER));
    QString error;
    ASSERT_TRUE(demo.Start(error)) << error.toStdString();
    ASSERT_TRUE(QDir::setCurrent(demo.folders().data));
    const QString unitKey = QStringLiteral("39_1845_1_12");
    QList<IndexEntry> typed;
    QByteArray sentBytes; // the index file as it was when it was sent
    {
        MeroWindows windows;
        frmMain& w = windows.main();
        w.Load();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

        // "Z serwera...": the login window names the demo account; the catalogue follows.
        bool loggedIn = false;
        WhenModalOpens(QStringLiteral("frmLogin"), [&](QWidget* modal) {
            auto* login = qobject_cast<frmLogin*>(modal);
            ASSERT_NE(login, nullptr);
            EXPECT_FALSE(login->lblDemo->isHidden());
            EXPECT_EQ(login->lblDemo->text(), "Tryb demonstracyjny - użytkownik: demo, hasło: demo");
            login->txtUser->setFocus();
            TypeText(login->txtUser, QStringLiteral("demo"));
            TypeText(login->txtPass, QStringLiteral("demo"));
            QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
            loggedIn = true;
        });
        w.action(QStringLiteral("mnuSkanyI"))->trigger();
        ASSERT_TRUE(loggedIn);
        auto* select = w.findChild<frmSelect*>(QStringLiteral("frmSelect"));
        ASSERT_NE(select, nullptr);
        ASSERT_TRUE(select->isVisible());
        select->txtArchFilter->setFocus();
        TypeText(select->txtArchFilter, QStringLiteral("lodz"));
        QTest::keyClick(select->txtArchFilter, Qt::Key_Return);
        EXPECT_EQ(select->cmbArch->currentText(), "39 - Archiwum Państwowe w Łodzi");
        ChooseInList(select->cmbZespol, 0);
        ChooseInList(select->cmbSeria, 0);
        ASSERT_GE(select->lstJedn->count(), 1);
        ClickItem(select->lstJedn, 0);
        SaveShot(select, QStringLiteral("katalog.png"));
        // "Pobierz": the unit's pages are read, its index made, and its scans downloaded.
        QTest::mouseClick(select->cmdAdd, Qt::LeftButton);
        IndexState& s = w.indexState();
        ASSERT_EQ(s.table.size(), 3);
        EXPECT_EQ(s.table.at(0).unit_key, unitKey);
        for (const IndexEntry& e : s.table)
            EXPECT_TRUE(QFile::exists("Skany/" + unitKey + "/" + e.scan_file)) << e.scan_file.toStdString();

        // Back in the main window once the catalogue has closed.
        EXPECT_FALSE(select->isVisible());
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

        // Scan 1: a baptism typed with completion of the given names.
        DataForm* form = w.indexForm();
        auto box = [form](const char* name) { return form->findChild<QWidget*>(QLatin1String(name)); };
        ChooseInList(form->TypeList(), 0);
        TypeInto(form->YearBox(), QStringLiteral("1890"));
        TypeInto(box("txtDataA_0"), QStringLiteral("Jan"));
        TypeInto(box("txtDataA_1"), QStringLiteral("Wójcik"));
        // The child's given name completes from the built-in names.
        TypeInto(box("txtDataA_4"), QStringLiteral("jani"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(box("txtDataA_4"))->text(), "Janina");
        SaveShot(&w, QStringLiteral("okno-glowne.png"));
        Viewer& viewer = *w.scanViewer();
        QTest::mouseClick(viewer.Tools()->cmdNext, Qt::LeftButton);
        ASSERT_EQ(s.currentEntry, 1);
        // Scan 2: the demo's Gemini reads it (Ctrl+G) into the form.
        ChooseInList(form->TypeList(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(notes.calls.isEmpty()) << notes.calls.value(0).text.toStdString();
        EXPECT_EQ(qobject_cast<QLineEdit*>(box("txtDataA_4"))->text(), "Jan Kanty");
        QTest::mouseClick(viewer.Tools()->cmdNext, Qt::LeftButton);
        ASSERT_EQ(s.currentEntry, 2);
        // Scan 3 holds nothing to index.
        QTest::mouseClick(form->NoDataBox(), Qt::LeftButton);
        EXPECT_TRUE(form->NoDataBox()->isChecked());
        QTest::mouseClick(viewer.Tools()->cmdNext, Qt::LeftButton);

        // "Eksport indeksów...": the index is ready and goes to the server.
        bool sent = false;
        WhenModalOpens(QStringLiteral("frmExport"), [&](QWidget* modal) {
            auto* dlg = qobject_cast<frmExport*>(modal);
            ASSERT_NE(dlg, nullptr);
            ASSERT_EQ(dlg->lstIndeksy->count(), 1);
            EXPECT_EQ(dlg->SelectedKey(), unitKey);
            EXPECT_TRUE(dlg->cmdAdd->isEnabled()) << dlg->cmdAdd->text().toStdString();
            QTest::mouseClick(dlg->cmdAdd, Qt::LeftButton);
            EXPECT_TRUE(dlg->lstIndeksy->item(0)->text().endsWith(QStringLiteral(", potwierdzony")));
            sent = true;
            sentBytes = test::ReadAll("Dane/" + unitKey + ".mero");
            SaveShot(dlg, QStringLiteral("eksport.png"));
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        w.action(QStringLiteral("mnuToolsExport"))->trigger();
        EXPECT_TRUE(sent);
        typed = QList<IndexEntry>(s.table.begin(), s.table.end());
        w.close();
    }

    // The server holds the index as it was typed.
    const QDir uploads(demo.folders().server + QStringLiteral("/uploads"));
    const QStringList stored = uploads.entryList({QStringLiteral("*-") + unitKey}, QDir::Files, QDir::Name);
    ASSERT_EQ(stored.size(), 1) << uploads.entryList().join(' ').toStdString();
    const QList<IndexEntry> received = Readfile(uploads.filePath(stored.last()));
    ASSERT_EQ(received.size(), 3);
    ASSERT_EQ(typed.size(), 3);
    for (int i = 0; i < 3; ++i) {
        IndexEntry expected = typed[i];
        expected.changed = false; // not carried by the file
        EXPECT_EQ(received[i], expected) << i;
    }
    EXPECT_EQ(received[0].datatype, "usc_a");
    EXPECT_EQ(received[0].year, "1890");
    EXPECT_EQ(received[0].data[0], "Jan");
    EXPECT_EQ(received[0].data[1], "Wójcik");
    EXPECT_EQ(received[0].data[4], "Janina");
    EXPECT_EQ(received[1].datatype, "usc_a");
    EXPECT_EQ(received[1].data[4], "Jan Kanty");
    EXPECT_EQ(received[2].nodata, 1);
    EXPECT_EQ(test::ReadAll(uploads.filePath(stored.last())), sentBytes);
}

} // namespace
