// The name groups in the real main window: the list of forms under a given-name box with their
// Polish forms, a choice that inserts only what was chosen, and the Polish reading in the box's
// tooltip and the status bar. Run under the C and the Polish locale.
#include "FormFixture.h"

#include "app/ui/frmMain.h"
#include "dict/DictSettings.h"
#include "form/ui/TypingAidsCommands.h"
#include "model/IndexFile.h"
#include "viewer/ui/MainStatusBar.h"
#include "viewer/ui/Viewer.h"

#include <QListWidget>
#include <QSettings>
#include <QTest>

using namespace mero;
using namespace mero::test;

namespace {

class NameHints : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        WriteDictSetting("Settings", "AutoFill", "1");
        window = std::make_unique<frmMain>();
        window->Load();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        IndexState& s = window->indexState();
        for (int i = 1; i <= 2; ++i)
            s.table.append(MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala"));
        window->LoadPics(true);
        list = window->indexForm()->findChild<QListWidget*>(QStringLiteral("lstNameHints"));
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        window.reset();
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }
    QLineEdit* Box(const char* name) const {
        return window->indexForm()->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QStringList Offered() const {
        QStringList out;
        if (!list->isVisible()) return out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QString Status() const { return window->scanViewer()->StatusBar()->StatusText(); }

    TempProgramFolder folder;
    RecordingNotifier notes;
    std::unique_ptr<frmMain> window;
    QListWidget* list = nullptr;
};

TEST_F(NameHints, ChoosingAnOfferedFormKeepsItInTheBoxAndTheIndex) {
    QLineEdit* father = Box("txtDataA_0");
    ASSERT_NE(father, nullptr);
    father->setFocus(Qt::MouseFocusReason);
    TypeText(father, QStringLiteral("Adalb"));
    // Nothing is replaced by a Polish form: the box holds what was typed (and at most the
    // completion of the typed word, selected).
    EXPECT_TRUE(father->text().startsWith(QStringLiteral("Adalb")));
    const QStringList offered = Offered();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.value(0), "Adalbertus → Wojciech");
    // A father's box offers men's names only.
    for (const QString& line : offered)
        EXPECT_FALSE(line.endsWith(QStringLiteral("Adalberta"))) << line.toStdString();

    const int row = int(offered.indexOf(QStringLiteral("Adalbertus → Wojciech")));
    for (int i = 0; i <= row; ++i)
        QTest::keyClick(father, Qt::Key_Down);
    QTest::keyClick(father, Qt::Key_Return);
    EXPECT_EQ(father->text(), "Adalbertus");
    EXPECT_FALSE(father->hasSelectedText());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(father->toolTip(), "Adalbertus = Wojciech");
    EXPECT_EQ(Status(), "Adalbertus = Wojciech");

    // Leaving the box takes the reading out of the status bar; the tooltip stays.
    Box("txtDataA_1")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(father->toolTip(), "Adalbertus = Wojciech");

    // The next entry stores the form: the index file holds what was chosen.
    QTest::keyClick(Box("txtDataA_1"), Qt::Key_Right, Qt::ShiftModifier);
    const QList<IndexEntry> read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_FALSE(read.isEmpty());
    EXPECT_EQ(read[0].data[0], "Adalbertus");
}

TEST_F(NameHints, AClickChoosesEscapeAndTypingOnLeaveTheTextAsTyped) {
    QLineEdit* child = Box("txtDataA_4");
    child->setFocus(Qt::MouseFocusReason);
    TypeText(child, QStringLiteral("Jan Hedw"));
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(Offered().contains(QStringLiteral("Hedwigis → Jadwiga")))
        << Offered().join(" | ").toStdString();
    QTest::keyClick(child, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(child->text().startsWith(QStringLiteral("Jan Hedw")));

    // Typing on past every form: the list goes and the text is what was typed.
    TypeText(child, QStringLiteral("xq"));
    EXPECT_FALSE(list->isVisible());

    QLineEdit* mother = Box("txtDataA_2");
    mother->setFocus(Qt::MouseFocusReason);
    TypeText(mother, QStringLiteral("Ядв"));
    const int row = int(Offered().indexOf(QStringLiteral("Ядвига → Jadwiga")));
    ASSERT_GE(row, 0) << Offered().join(" | ").toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
    EXPECT_EQ(mother->text(), "Ядвига");
    EXPECT_EQ(Status(), "Ядвига = Jadwiga");
}

} // namespace
