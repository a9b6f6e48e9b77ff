// The journal of typing across a crash: the program, a real child process, is killed with
// SIGKILL after typing and before any store; started again, it offers the text back and
// every typed character returns into its entry. And the start's answers to the other
// journals it may find.
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "app/ui/JournalOffer.h"
#include "app/ui/RunMero.h"
#include "app/ui/frmMain.h"
#include "form/TypingJournal.h"
#include "form/ui/DataForm.h"
#include "form/ui/FormJournal.h"
#include "localunit/SavedUnits.h"
#include "localunit/UnitsFromDisk.h"
#include "localunit/ui/LocalUnitCommands.h"
#include "model/IndexFile.h"
#include "viewer/ui/Viewer.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <signal.h>

using namespace mero;

namespace {

// What the user types, box by box, Polish letters and punctuation included.
const struct {
    const char* box;
    int slot;
    const char* text;
} kTyped[] = {
    {"txtDataA_0", 0, "Józef"},          {"txtDataA_1", 1, "Wąsowicz-Żółtek"},
    {"txtDataA_2", 2, "Łucja"},          {"txtDataA_3", 3, "Ślęzak-Żuk"},
    {"txtDataA_4", 4, "Jan Ćwikliński"}, {"txtDataA_5", 5, "ur. w Źródłach, \"chrzest\" 3/4 (ks. Ń?)"},
};

const char* kChildMode = "MERO_JOURNAL_CHILD";

void TypeKeys(QWidget* box, const QString& text) {
    QWidget* target = box;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) target = plain->viewport();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(target->width() - 4, target->height() / 2));
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(box, char(c.unicode()));
        else // as a Polish keyboard layout sends them: a key event carrying the letter
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString BoxText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
    return QString();
}

frmMain* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible()) return m;
    return nullptr;
}

// Runs `step` with the next modal window, once it is up. The watch ends with the timer.
QTimer* WhenModal(std::function<void(QWidget*)> step) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, step] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->deleteLater();
            poll->stop();
            step(modal);
        }
    });
    poll->start();
    return poll;
}

// The child's part of the kill test, inside the real program's run.
void TypeAndWait() {
    frmMain* w = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = MainWindow()) != nullptr; }, 60000));
    // "Skany > Z dysku...": the unit's file is chosen and opened.
    WhenModal([](QWidget* dlg) {
        auto* open = dlg->findChild<QPushButton*>(QStringLiteral("cmdAdd"));
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
    });
    w->action(QStringLiteral("mnuSkanyD"))->trigger();
    ASSERT_EQ(w->indexState().currentEntry, 0);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const auto& t : kTyped) {
        QWidget* box = w->indexForm()->findChild<QWidget*>(QLatin1String(t.box));
        ASSERT_NE(box, nullptr) << t.box;
        TypeKeys(box, QString::fromUtf8(t.text));
    }
    if (::testing::Test::HasFailure()) return;
    std::fputs("WPISANO\n", stdout);
    std::fflush(stdout);
    // The program goes on running until it is killed.
}

// The child's part after the restart: the offer names the entry; "Przywróć" puts every box
// back; the program's own closing then stores it.
void RestoreAndClose() {
    WhenModal([](QWidget* dlg) {
        ASSERT_EQ(dlg->objectName(), QStringLiteral("frmJournal"));
        auto* entry = dlg->findChild<QLabel*>(QStringLiteral("lblEntry"));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->text().startsWith(
            QStringLiteral("Jednostka: 1 / 2 / 3 / 4\nSkan: 1 (scan0001.jpg)\nWpis na stronie: 1\n")))
            << entry->text().toStdString();
        auto* restore = dlg->findChild<QPushButton*>(QStringLiteral("cmdRestore"));
        ASSERT_NE(restore, nullptr);
        EXPECT_EQ(restore->text(), QStringLiteral("Przywróć"));
        EXPECT_EQ(dlg->findChild<QPushButton*>(QStringLiteral("cmdDiscard"))->text(),
                  QStringLiteral("Odrzuć"));
        QTest::mouseClick(restore, Qt::LeftButton);
        QTimer::singleShot(0, qApp, [] {
            frmMain* w = MainWindow();
            ASSERT_NE(w, nullptr);
            for (const auto& t : kTyped) {
                QWidget* box = w->indexForm()->findChild<QWidget*>(QLatin1String(t.box));
                ASSERT_NE(box, nullptr) << t.box;
                EXPECT_EQ(BoxText(box), QString::fromUtf8(t.text)) << t.box;
            }
            w->action(QStringLiteral("mnuPlikZamknij"))->trigger();
        });
    });
}

// Started only by the kill test, as the program it kills and starts again.
TEST(JournalChild, RunsTheProgram) {
    const QByteArray mode = qgetenv(kChildMode);
    if (mode.isEmpty()) GTEST_SKIP() << "the program's run, started by the kill test";
    if (mode == "type")
        QTimer::singleShot(0, qApp, [] { TypeAndWait(); });
    else
        RestoreAndClose();
    EXPECT_EQ(RunMero(*qApp), 0);
}

// A child still running when a check fails is ended with the test.
struct Child : QProcess {
    ~Child() override {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(10000);
        }
    }
};

QByteArray RunChild(QProcess& child, const QString& folder, const char* mode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(mode));
    env.insert(QStringLiteral("MERO_DATA_DIR"), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JournalChild.*")});
    EXPECT_TRUE(child.waitForStarted(30000));
    return mode;
}

TEST(TypingJournalAcrossACrash, EveryTypedCharacterComesBackThroughTheOffer) {
    test::TempProgramFolder folder;
    QDir().mkpath(QStringLiteral("Dane"));
    EntryTable units;
    for (int i = 1; i <= 2; ++i) {
        IndexEntry e = MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala");
        e.datatype = QStringLiteral("usc_a");
        e.year = QStringLiteral("1867");
        units.append(e);
    }
    SaveIndexData(units, QStringLiteral("Dane"));
    const QString index = QStringLiteral("Dane/1_2_3_4.mero");
    const QByteArray before = test::ReadAll(index);
    ASSERT_FALSE(before.isEmpty());

    // The program types, the journal gets every box, the program is killed.
    Child typing;
    RunChild(typing, folder.path(), "type");
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            typing.waitForReadyRead(50);
            out += typing.readAll();
            return out.contains("WPISANO") || typing.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_TRUE(out.contains("WPISANO")) << out.toStdString();
    const QString journal = folder.file(QString::fromLatin1(kJournalFileName));
    auto complete = [&] {
        const auto r = ReadJournalFile(journal).last;
        if (!r) return false;
        for (const auto& t : kTyped)
            if (r->boxes.value(t.slot) != QString::fromUtf8(t.text)) return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(complete, 60000)) << test::ReadAll(journal).toStdString();
    ASSERT_EQ(::kill(pid_t(typing.processId()), SIGKILL), 0);
    ASSERT_TRUE(typing.waitForFinished(30000));
    EXPECT_EQ(typing.exitStatus(), QProcess::CrashExit);
    // Nothing was stored: the index is as it was.
    EXPECT_EQ(test::ReadAll(index), before);

    // Started again: the offer, "Przywróć", the closing stores what came back.
    Child again;
    RunChild(again, folder.path(), "restore");
    const bool ended = again.waitForFinished(120000);
    const QByteArray log = again.readAll();
    ASSERT_TRUE(ended) << log.toStdString();
    ASSERT_EQ(again.exitStatus(), QProcess::NormalExit) << log.toStdString();
    ASSERT_EQ(again.exitCode(), 0) << log.toStdString();
    ASSERT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.toStdString();

    const QList<IndexEntry> read = Readfile(index);
    ASSERT_EQ(read.size(), 2);
    for (const auto& t : kTyped)
        EXPECT_EQ(read[0].data[t.slot], QString::fromUtf8(t.text)) << t.box;
    EXPECT_EQ(read[0].year, QStringLiteral("1867"));
    EXPECT_FALSE(QFile::exists(journal));
}

// The start with a journal on the disk, in the program's own window.
class JournalAtStart : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear();
        QDir().mkpath(QStringLiteral("Dane"));
        EntryTable units;
        for (int i = 1; i <= 2; ++i)
            units.append(MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(i), i, "ala"));
        SaveIndexData(units, QStringLiteral("Dane"));
        indexBefore = test::ReadAll(QStringLiteral("Dane/1_2_3_4.mero"));
    }
    void TearDown() override { QSettings(QStringLiteral("MERO"), QStringLiteral("MERO")).clear(); }

    static JournalRecord Record(const QString& arch, int picnum, int wpisnum, const QString& father) {
        JournalRecord r;
        r.written = QStringLiteral("2026-12-13 06:00:00");
        r.arch = arch;
        r.zespol = QStringLiteral("2");
        r.seria = QStringLiteral("3");
        r.jedn = QStringLiteral("4");
        r.unitKey = MakeUnitKey(r.arch, r.zespol, r.seria, r.jedn);
        r.picid = QStringLiteral("p%1").arg(picnum);
        r.picnum = picnum;
        r.wpisnum = wpisnum;
        r.datatype = QStringLiteral("usc_a");
        r.year = QStringLiteral("1888");
        r.boxes = {father, QStringLiteral("Żak"), QString(), QString(), QString(), QString(), QString()};
        return r;
    }
    // Writes the journal, starts the window with it; `answer` is the name of the button to
    // click in the offer, or empty to close the offer with Esc. Gives whether the offer came.
    bool Start(const QByteArray& journalBytes, const char* answer) {
        test::WriteAll(QString::fromLatin1(kJournalFileName), journalBytes);
        return Open(answer);
    }
    // Starts the window with what the folder holds.
    bool Open(const char* answer) {
        offeredText.clear();
        w = std::make_unique<frmMain>();
        units = std::make_unique<UnitsFromDisk>(w->indexState());
        AttachUnitsFromDisk(*w, *units);
        AttachTypingJournal(*w, *units);
        w->Load();
        bool offered = false;
        QPointer<QTimer> watch = WhenModal([&](QWidget* dlg) {
            offered = dlg->objectName() == QStringLiteral("frmJournal");
            if (auto* text = dlg->findChild<QPlainTextEdit*>(QStringLiteral("txtJournal")))
                offeredText = text->toPlainText();
            if (!answer)
                QTest::keyClick(dlg, Qt::Key_Escape);
            else
                QTest::mouseClick(dlg->findChild<QPushButton*>(QLatin1String(answer)), Qt::LeftButton);
        });
        w->show();
        // Whether the journal went or the question came, the callers check what followed.
        (void)QTest::qWaitFor(
            [&] { return !QFile::exists(QString::fromLatin1(kJournalFileName)) || offered; }, 20000);
        QTest::qWait(0);
        delete watch.data();
        return offered;
    }
    // A start without a journal; the unit 1/2/3/4 opened, its first scan shown.
    void StartWithUnit() {
        w = std::make_unique<frmMain>();
        units = std::make_unique<UnitsFromDisk>(w->indexState());
        AttachUnitsFromDisk(*w, *units);
        AttachTypingJournal(*w, *units);
        w->Load();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        SavedUnitItem unit;
        unit.id = QStringLiteral("1_2_3_4");
        ASSERT_TRUE(units->OpenSavedUnits({unit}));
        w->LoadPics(true);
        ASSERT_EQ(w->indexState().currentEntry, 0);
    }
    // Types into a box of the form, as the user does.
    void Type(const char* box, const QString& text) {
        QWidget* target = w->indexForm()->findChild<QWidget*>(QLatin1String(box));
        ASSERT_NE(target, nullptr) << box;
        TypeKeys(target, text);
    }
    // The journal holds `text` in the father's box of the entry on scan `picnum`.
    bool Journalled(int picnum, const QString& text) const {
        return QTest::qWaitFor(
            [&] {
                const QByteArray bytes = test::ReadAll(QString::fromLatin1(kJournalFileName));
                for (const QByteArray& line : bytes.split('\n')) {
                    const auto r = ParseJournalLine(line);
                    if (r && r->picnum == picnum && r->boxes.value(0) == text) return true;
                }
                return false;
            },
            20000);
    }
    static constexpr const char* kBlockedSave = "Dane/1_2_3_4.mero.tmp";
    QStringList Aside() const {
        return QDir(QStringLiteral("Kopia"))
            .entryList({QStringLiteral("dziennik_formularza_*")}, QDir::Files);
    }

    test::TempProgramFolder folder;
    test::RecordingNotifier notes;
    QByteArray indexBefore;
    QString offeredText;
    std::unique_ptr<frmMain> w;
    std::unique_ptr<UnitsFromDisk> units;
};

TEST_F(JournalAtStart, EachAnswerKeepsOrDropsTheJournalAsTheUserSaid) {
    const struct {
        const char* what;
        const char* arch;
        const char* answer;
        bool offered;
        int aside;
        const char* warning; // the start of the message, nullptr: none
    } cases[] = {
        {"Odrzuć shelves it and says where", "1", "cmdDiscard", true, 1,
         "Tekst z dziennika formularza odłożono do pliku Kopia/dziennik_formularza_"},
        {"a unit no longer on the disk: kept aside, not offered", "9", "cmdDiscard", false, 1,
         "W dzienniku formularza jest niezapisany tekst jednostki, której pliku nie ma już na dysku "
         "(Dane/9_2_3_4.mero).\r\nJednostka: 9 / 2 / 3 / 4\r\nSkan: 1\r\nWpis na stronie: 1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QStringLiteral("Kopia")).removeRecursively();
        notes.calls.clear();
        const QByteArray bytes =
            JournalLine(Record(QLatin1String(c.arch), 1, 1, QStringLiteral("Bartłomiej")));
        EXPECT_EQ(Start(bytes, c.answer), c.offered);
        EXPECT_FALSE(QFile::exists(QString::fromLatin1(kJournalFileName)));
        ASSERT_EQ(Aside().size(), c.aside);
        if (c.aside) {
            EXPECT_EQ(test::ReadAll(QStringLiteral("Kopia/") + Aside().first()), bytes);
        }
        ASSERT_EQ(notes.calls.size(), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(notes.calls[0].text.startsWith(QString::fromUtf8(c.warning)))
                << notes.calls[0].text.toStdString();
        }
        // Nothing was put back: no unit opened, the index as it was.
        EXPECT_EQ(w->indexState().currentEntry, -1);
        EXPECT_EQ(test::ReadAll(QStringLiteral("Dane/1_2_3_4.mero")), indexBefore);
        w->EndWithoutQuestions();
        w.reset();
        units.reset();
    }
}

TEST_F(JournalAtStart, EscMeansLaterAndTheOfferComesAgainAtTheNextStart) {
    const QByteArray bytes = JournalLine(Record(QStringLiteral("1"), 1, 1, QStringLiteral("Bartłomiej")));
    EXPECT_TRUE(Start(bytes, nullptr));
    EXPECT_TRUE(offeredText.contains(QStringLiteral("Bartłomiej")));
    EXPECT_TRUE(Aside().isEmpty());
    EXPECT_TRUE(notes.calls.isEmpty());
    EXPECT_EQ(w->indexState().currentEntry, -1);
    EXPECT_EQ(test::ReadAll(QStringLiteral("Dane/1_2_3_4.mero")), indexBefore);
    w->EndWithoutQuestions();
    w.reset();
    units.reset();

    // The next start asks again about the same text; now "Odrzuć" shelves it.
    EXPECT_TRUE(Open("cmdDiscard"));
    EXPECT_TRUE(offeredText.contains(QStringLiteral("Bartłomiej")));
    ASSERT_EQ(Aside().size(), 1);
    EXPECT_EQ(test::ReadAll(QStringLiteral("Kopia/") + Aside().first()), bytes);
    w->EndWithoutQuestions();
    w.reset();
    units.reset();

    // And the start after that has nothing to offer.
    notes.calls.clear();
    EXPECT_FALSE(Open(nullptr));
    EXPECT_TRUE(notes.calls.isEmpty());
    EXPECT_EQ(Aside().size(), 1);
    w->EndWithoutQuestions();
}

TEST_F(JournalAtStart, AJournalWithNoWholeRecordIsKeptAsideWithoutAnOffer) {
    const QByteArray cut =
        JournalLine(Record(QStringLiteral("1"), 1, 1, QStringLiteral("Zdzisław"))).left(60);
    EXPECT_FALSE(Start(cut, "cmdRestore"));
    ASSERT_EQ(Aside().size(), 1);
    EXPECT_EQ(test::ReadAll(QStringLiteral("Kopia/") + Aside().first()), cut);
    w->EndWithoutQuestions();
}

TEST_F(JournalAtStart, AnEntryNeverStoredIsMadeAgainOnItsScan) {
    // Entry 3 of scan 2 was typed after ">" twice; the file knows only the scan's entry 1.
    ASSERT_TRUE(
        Start(JournalLine(Record(QStringLiteral("1"), 2, 3, QStringLiteral("Grzegorz"))), "cmdRestore"));
    ASSERT_TRUE(notes.calls.isEmpty()) << notes.calls[0].text.toStdString();
    IndexState& s = w->indexState();
    ASSERT_TRUE(s.table.isValidIndex(s.currentEntry));
    const IndexEntry& shown = s.table.at(s.currentEntry);
    EXPECT_EQ(shown.picid, QStringLiteral("p2"));
    EXPECT_EQ(shown.wpisnum, 3);
    EXPECT_TRUE(shown.changed);
    auto* father = w->indexForm()->findChild<QLineEdit*>(QStringLiteral("txtDataA_0"));
    EXPECT_EQ(father->text(), QStringLiteral("Grzegorz"));
    EXPECT_EQ(w->indexForm()->YearBox()->text(), QStringLiteral("1888"));
    EXPECT_TRUE(w->indexForm()->BackButton()->isEnabled());
    // The journal goes on with the text shown again, and goes when it is stored.
    const auto kept = ReadJournalFile(QString::fromLatin1(kJournalFileName)).last;
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->boxes.value(0), QStringLiteral("Grzegorz"));
    w->EndWithoutQuestions();
    w->close();
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(kJournalFileName)));
    const QList<IndexEntry> read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    const auto stored =
        std::find_if(read.begin(), read.end(), [](const IndexEntry& e) { return e.wpisnum == 3; });
    ASSERT_NE(stored, read.end());
    EXPECT_EQ(stored->data[0], QStringLiteral("Grzegorz"));
    EXPECT_EQ(stored->data[1], QStringLiteral("Żak"));
}

// While saves fail (here the index's temporary file cannot be made), every entry stored since
// the last save that reached the disk stays in the journal, not only the one being typed: after
// a crash the offer brings them all back, the earlier ones into their places in the index and
// the last one into the form.
TEST_F(JournalAtStart, EntriesStoredWhileSavesFailAllComeBackAfterACrash) {
    StartWithUnit();
    ASSERT_TRUE(QDir().mkpath(QString::fromLatin1(kBlockedSave)));
    Type("txtDataA_0", QStringLiteral("Bartłomiej"));
    ASSERT_TRUE(Journalled(1, QStringLiteral("Bartłomiej")));
    w->scanViewer()->GoNextScan();
    ASSERT_EQ(w->indexState().currentEntry, 1);
    ASSERT_EQ(notes.calls.size(), 1);
    EXPECT_TRUE(
        notes.calls[0].text.startsWith(QStringLiteral("Nie udało się zapisać indeksu 1_2_3_4.mero.")));
    // The journal holds everything: the warning adds nothing about memory.
    EXPECT_FALSE(notes.calls[0].text.contains(QStringLiteral("dziennika formularza")));
    Type("txtDataA_0", QStringLiteral("Grzegorz Żak"));
    ASSERT_TRUE(Journalled(2, QStringLiteral("Grzegorz Żak")));
    // The crash: what the disk holds now is what the next start finds.
    const QByteArray atCrash = test::ReadAll(QString::fromLatin1(kJournalFileName));
    EXPECT_EQ(test::ReadAll(QStringLiteral("Dane/1_2_3_4.mero")), indexBefore);
    w->EndWithoutQuestions();
    w.reset();
    units.reset();
    ASSERT_TRUE(QDir().rmdir(QString::fromLatin1(kBlockedSave)));
    notes.calls.clear();

    QString offered;
    QPointer<QTimer> look = WhenModal([&](QWidget* dlg) {
        if (auto* text = dlg->findChild<QPlainTextEdit*>(QStringLiteral("txtJournal")))
            offered = text->toPlainText();
    });
    ASSERT_TRUE(Start(atCrash, "cmdRestore"));
    delete look.data();
    EXPECT_TRUE(offered.contains(QStringLiteral("Bartłomiej"))) << offered.toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Grzegorz Żak"))) << offered.toStdString();
    ASSERT_TRUE(notes.calls.isEmpty()) << notes.calls[0].text.toStdString();
    // Scan 1's entry is back in the index; scan 2's is shown to be checked and stored.
    IndexState& s = w->indexState();
    ASSERT_TRUE(s.table.isValidIndex(s.currentEntry));
    EXPECT_EQ(s.table.at(s.currentEntry).picnum, 2);
    auto* father = w->indexForm()->findChild<QLineEdit*>(QStringLiteral("txtDataA_0"));
    EXPECT_EQ(father->text(), QStringLiteral("Grzegorz Żak"));
    QList<IndexEntry> read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].data[0], QStringLiteral("Bartłomiej"));
    // Until the last one is stored too, the journal keeps it.
    const auto kept = ReadJournalFile(QString::fromLatin1(kJournalFileName)).last;
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->boxes.value(0), QStringLiteral("Grzegorz Żak"));
    w->EndWithoutQuestions();
    w->close();
    read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].data[0], QStringLiteral("Bartłomiej"));
    EXPECT_EQ(read[1].data[0], QStringLiteral("Grzegorz Żak"));
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(kJournalFileName)));
}

// Where even the journal cannot be written (here a folder stands in its name), the warning of
// the failed save says that the typed entries live only in memory until the disk has room.
TEST_F(JournalAtStart, WhenTheJournalCannotBeWrittenEitherTheWarningSaysTheEntriesAreOnlyInMemory) {
    StartWithUnit();
    ASSERT_TRUE(QDir().mkpath(QString::fromLatin1(kBlockedSave)));
    ASSERT_TRUE(QDir().mkpath(QString::fromLatin1(kJournalFileName)));
    Type("txtDataA_0", QStringLiteral("Bartłomiej"));
    w->scanViewer()->GoNextScan();
    ASSERT_EQ(notes.calls.size(), 1);
    const QString text = notes.calls[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Nie udało się zapisać indeksu 1_2_3_4.mero.")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Nie da się też zapisać dziennika formularza (") +
                      QDir::toNativeSeparators(QString::fromLatin1(kJournalFileName)) +
                      QStringLiteral("): wpisane dane są tylko w pamięci programu, dopóki na dysku nie "
                                     "będzie miejsca.")))
        << text.toStdString();
    // With room again, the next store saves everything and the warning is gone.
    ASSERT_TRUE(QDir().rmdir(QString::fromLatin1(kBlockedSave)));
    ASSERT_TRUE(QDir().rmdir(QString::fromLatin1(kJournalFileName)));
    notes.calls.clear();
    Type("txtDataA_0", QStringLiteral("Grzegorz"));
    w->scanViewer()->GoPrevScan();
    EXPECT_TRUE(notes.calls.isEmpty());
    const QList<IndexEntry> read = Readfile(QStringLiteral("Dane/1_2_3_4.mero"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].data[0], QStringLiteral("Bartłomiej"));
    EXPECT_EQ(read[1].data[0], QStringLiteral("Grzegorz"));
    w->EndWithoutQuestions();
}

} // namespace
