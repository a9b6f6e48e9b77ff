// The catalogue window driven as the user drives it: typing in the filter, Enter, choosing from
// the lists with the keyboard, selecting units with the mouse, "Pobierz".
#include "DemoServer.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "localunit/ui/frmSelect.h"
#include "model/EntryTable.h"
#include "net/Login.h"
#include "net/WinInetModule.h"
#include "net/ui/ProgressStripBox.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

// Gives gtest a quoted form of QString for failure messages in this file.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace mero;

namespace {

// Each test gets empty MERO settings, Dane and Skany folders in a temporary program folder, a demo
// server and a logged-in demo user.
class CatalogueWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears remembered choices, such as the last archive, so one test cannot preselect an
        // archive in the next; TearDown clears them again.
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        QDir().mkpath("Dane");
        QDir().mkpath("Skany");
        ASSERT_TRUE(server.IsRunning());
        // The program must point at the demo server before RunLogin, which talks to it.
        server.PointProgramHere();
        // Short retry waits keep failing requests quick; TearDown restores the default for later
        // tests.
        SetRetryWaitUnitMs(10);
        ASSERT_TRUE(RunLogin(login, user, "demo", "demo", false));
    }
    void TearDown() override {
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
    }
    std::unique_ptr<frmSelect> Window() {
        // The window shares state, login and user with the fixture, and its callback counts how
        // often "Pobierz" hands the units on.
        auto w = std::make_unique<frmSelect>(state, login, user, nullptr, [this] { ++opened; });
        w->Open();
        return w;
    }
    static QStringList Items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out.append(c->itemText(i));
        return out;
    }
    // Types any text, Polish letters included, as key presses carrying their text.
    static void Type(QWidget* w, const QString& text) {
        for (QChar c : text) {
            // The key code is 0 and only the event's text carries the letter.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
    // Chooses the first item of a list with the Down key, as a user does.
    static void ChooseFirst(QComboBox* c) {
        // The key goes to the focused combo box, so the focus is set first.
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Down);
    }

    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    test::DemoServer server;
    IndexState state;
    LoginValues login;
    UserSettings user;
    int opened = 0;
};

TEST_F(CatalogueWindow, FilterFoldsCaseAndPolishLetters) {
    auto w = Window();
    EXPECT_EQ(w->windowTitle(), "MERO - pobieranie z serwera");
    // All 80 archives are listed and none is chosen until the user acts.
    EXPECT_EQ(w->cmbArch->count(), 80);
    EXPECT_EQ(w->cmbArch->currentIndex(), -1);
    EXPECT_EQ(w->txtArchFilter->placeholderText(), "szukaj: nazwa, miejscowość albo numer");
    struct Case {
        const char* typed;
        QStringList listed;
    };
    const Case cases[] = {
        {"lodz", {"39 - Archiwum Państwowe w Łodzi", "41 - Archiwum Państwowe w Łodzi Oddział w Sieradzu"}},
        {"53 pozn", {"53 - Archiwum Państwowe w Poznaniu"}},
        {"ŁÓDŹ  sieradz", {"41 - Archiwum Państwowe w Łodzi Oddział w Sieradzu"}},
        {"nie ma takiego", {}},
    };
    for (const Case& c : cases) {
        w->txtArchFilter->clear();
        Type(w->txtArchFilter, QString::fromUtf8(c.typed));
        EXPECT_EQ(Items(w->cmbArch), c.listed) << c.typed;
    }
    // Enter and Down do nothing on an empty list.
    QTest::keyClick(w->txtArchFilter, Qt::Key_Return);
    EXPECT_EQ(w->selectedArchive(), -1);
    w->txtArchFilter->clear();
    // A filter of spaces only lists all 80 archives again.
    QTest::keyClicks(w->txtArchFilter, "  ");
    EXPECT_EQ(w->cmbArch->count(), 80);
}

TEST_F(CatalogueWindow, FromTypingLodzToTheDownloadOfTwoUnits) {
    auto w = Window();
    QTest::keyClicks(w->txtArchFilter, "lodz");
    // Enter takes the first listed archive, stores its code in the settings and loads its fonds.
    QTest::keyClick(w->txtArchFilter, Qt::Key_Return);
    EXPECT_EQ(w->cmbArch->currentText(), "39 - Archiwum Państwowe w Łodzi");
    EXPECT_EQ(GetSetting("Pobieranie", "Archiwum"), "39");
    EXPECT_EQ(Items(w->cmbZespol),
              (QStringList{"1845 - Urząd Stanu Cywilnego - obwód miejski",
                           "2125 - Akta stanu cywilnego Parafii Rzymskokatolickiej w Zgierzu"}));
    EXPECT_EQ(w->fonds().at(0).name, "Urząd Stanu Cywilnego - obwód miejski");
    EXPECT_EQ(w->picStatus->caption(), "Zespołów: 2");
    // Series stay disabled until a fond is chosen.
    EXPECT_FALSE(w->cmbSeria->isEnabled());
    // Typing again keeps the chosen archive chosen when it is still listed.
    QTest::keyClick(w->txtArchFilter, Qt::Key_Backspace);
    EXPECT_EQ(w->cmbArch->currentText(), "39 - Archiwum Państwowe w Łodzi");
    EXPECT_EQ(w->cmbZespol->count(), 2) << "no new request";

    ChooseFirst(w->cmbZespol);
    ASSERT_EQ(w->cmbSeria->count(), 2);
    EXPECT_TRUE(w->cmbSeria->isEnabled());
    EXPECT_FALSE(w->picAnim->isVisible());
    ChooseFirst(w->cmbSeria);
    ASSERT_EQ(w->lstJedn->count(), 3);
    EXPECT_EQ(w->units().at(0).portalId, "555");
    // "Pobierz" is disabled until at least one unit is selected.
    EXPECT_FALSE(w->cmdAdd->isEnabled());

    // Units 12 and 14 (the current portal's 555 and 556), the second with Ctrl held.
    QTest::mouseClick(w->lstJedn->viewport(), Qt::LeftButton, {},
                      w->lstJedn->visualItemRect(w->lstJedn->item(0)).center());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    QTest::mouseClick(w->lstJedn->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      w->lstJedn->visualItemRect(w->lstJedn->item(2)).center());
    EXPECT_EQ(w->lstJedn->selectedItems().size(), 2);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(w->isVisible());
    // The two units give five entries, numbered 1 to 5 in order, with unit 12 first and unit 14
    // last.
    ASSERT_EQ(state.table.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(state.table.at(i).picnum, i + 1);
    EXPECT_EQ(state.table.at(0).unit_key, "39_1845_1_12");
    EXPECT_EQ(state.table.at(4).unit_key, "39_1845_1_14");
    EXPECT_TRUE(QFile::exists("Dane/39_1845_1_14.mero"));
    EXPECT_EQ(w->picStatus->caption(), "Pobrano informacje o jednostkach");
    EXPECT_TRUE(w->cmbArch->isEnabled());
    EXPECT_TRUE(notes.calls.isEmpty());

    // Opened again, the window remembers the archive and shows its fonds.
    auto again = Window();
    EXPECT_EQ(again->cmbArch->currentText(), "39 - Archiwum Państwowe w Łodzi");
    EXPECT_EQ(again->cmbZespol->count(), 2);
}

TEST_F(CatalogueWindow, ArchiveWithoutFondsAndAWrongAnswer) {
    auto w = Window();
    QTest::keyClicks(w->txtArchFilter, "53");
    QTest::keyClick(w->txtArchFilter, Qt::Key_Return);
    // An archive without fonds shows only a caption and raises no notice.
    EXPECT_EQ(w->picStatus->caption(), "Serwer MERO nie ma jeszcze zespołów tego archiwum");
    EXPECT_TRUE(notes.calls.isEmpty());

    // The server no longer knows the user: its answer starts with "300".
    ASSERT_TRUE(test::WriteAll(server.DataDir() + "/users.txt", "inny:x\n"));
    w->txtArchFilter->clear();
    QTest::keyClicks(w->txtArchFilter, "72");
    QTest::keyClick(w->txtArchFilter, Qt::Key_Return);
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_EQ(notes.calls[0].text, "Błąd połączenia z serwerem");
    EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Critical);
    EXPECT_TRUE(w->picAnim->isVisible()) << "the error picture stands where the animation was";
    EXPECT_EQ(w->cmbZespol->count(), 0);
}

} // namespace
