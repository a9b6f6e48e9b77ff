// The update check and the self-update against the demo server, on a copy of a program file in a
// temporary folder: every refusal with its message and nothing downloaded or written where it
// must not be; a good swap from a plain file and from a ZIP; moves that fail.
#include "DemoServer.h"
#include "NetTestLog.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "UpdateTestUtil.h"
#include "model/Md5.h"
#include "net/UpdatePackage.h"
#include "net/WinInetModule.h"
#include "net/modUpdate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace mero;
using namespace mero::test;

namespace {

using Answer = Notifier::Answer;
using Icon = Notifier::Icon;

// Drives the update check and install against one demo server shared by the whole suite. The
// server offers a version one higher than the installed one, together with a file from its
// downloads folder. Each test works on a fresh ProgramCopy of a small system program that plays
// the installed one. The offered file is the real program plus kNewMark, so a good swap must leave
// exactly those bytes at the program path. RecordingNotifier hands out the queued answers in order
// and records every message with its title, buttons and icon. Tests check those messages, the log
// lines, the server's last request, the copy's folder and the data folder.
const QString kTitle = QStringLiteral("Aktualizacja");
// The appended bytes make the offered file differ from the built program while it still runs.
const QByteArray kNewMark = "\nMERO - nowa wersja z serwera demonstracyjnego\n";

// The installed version with its last part one higher: always newer.
QString NewerVersion() {
    // Splits on dots and adds one to the last part: a last part of 7 becomes 8, and a non-numeric
    // one reads as 0 and becomes 1.
    QStringList parts = InstalledVersion().split(QLatin1Char('.'));
    parts.last() = QString::number(parts.last().toInt() + 1);
    return parts.join(QLatin1Char('.'));
}

// A small program of this system stands for the installed one; the new version is the real
// program with a few bytes more at its end (an ELF file runs with them): it must answer the
// version query before it is swapped in.
QString SmallProgram() {
    // Looked up on PATH once. It is empty when there is no such program, which SetUp turns into a
    // failure through OldProgram.
    static const QString path = QStandardPaths::findExecutable(QStringLiteral("true"));
    return path;
}

QByteArray OldProgram() {
    static const QByteArray bytes = ReadAll(SmallProgram());
    return bytes;
}

QByteArray NewProgram() {
    // Read once and kept: the file at MERO_PROGRAM with the mark added.
    static const QByteArray bytes = ReadAll(QStringLiteral(MERO_PROGRAM)) + kNewMark;
    return bytes;
}

// Every file below the folder, hidden ones included, as sorted relative paths, so comparisons do
// not depend on the order of the walk.
QStringList Tree(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// A program that lives where nobody may write: the running test program seen through /proc.
class ReadOnlyInstall : public UpdateIo {
public:
    // Registers itself as the update I/O for as long as it lives and clears that on destruction,
    // so only the test that makes one sees the read-only program path.
    ReadOnlyInstall() { SetUpdateIo(this); }
    ~ReadOnlyInstall() override { SetUpdateIo(nullptr); }
    QString ProgramFile() override { return QStringLiteral("/proc/self/exe"); }
};

class UpdateInstall : public ::testing::Test {
protected:
    // One server for the suite, given the newer version and the offered file name on its command
    // line; the offered file is written into its downloads folder once.
    static void SetUpTestSuite() {
        server = new DemoServer({QStringLiteral("--offer-version"), NewerVersion(),
                                 QStringLiteral("--offer-file"), QStringLiteral("mero-nowy")});
        ASSERT_TRUE(server->IsRunning()) << server->Errors().toStdString();
        ASSERT_TRUE(WriteAll(server->DataDir() + QStringLiteral("/downloads/mero-nowy"), NewProgram()));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server->IsRunning());
        server->PointProgramHere();
        // Reset first, then the plain-file offer and the newer version, so an offer changed by one
        // test does not carry into the next.
        ASSERT_TRUE(server->Configure({{QStringLiteral("reset"), QStringLiteral("1")},
                                       {QStringLiteral("offer"), QStringLiteral("file")},
                                       {QStringLiteral("offer-version"), NewerVersion()}}));
        SetRetryWaitUnitMs(10);
        // Fails early when the system has no program named true, before a copy of nothing is made.
        ASSERT_FALSE(OldProgram().isEmpty()) << "no program named true";
        // A new copy for each test; TearDown drops it before the retry unit is restored.
        copy = std::make_unique<ProgramCopy>(SmallProgram());
    }
    void TearDown() override {
        copy.reset();
        SetRetryWaitUnitMs(kDefaultRetryWaitUnitMs);
    }

    // Replaces the queue; each question the code asks takes the next answer.
    void Answers(const QList<Answer>& answers) {
        notifier.answers.clear();
        for (Answer a : answers)
            notifier.answers.enqueue(a);
    }

    void Offer(const char* kind) {
        ASSERT_TRUE(server->Configure({{QStringLiteral("offer"), QString::fromLatin1(kind)}}));
    }

    // The exact offer text with CRLF line breaks, including the change notes the demo server
    // sends.
    QString OfferQuestion() const {
        return QStringLiteral("Dostępna jest nowa wersja MERO ") + NewerVersion() +
               QStringLiteral(" (masz ") + InstalledVersion() +
               QStringLiteral(").\r\n\r\nZmiany:\r\nWersja demonstracyjna.\r\n\r\n") +
               QStringLiteral("Pobrać i zainstalować ją teraz?");
    }

    // The program file and its folder exactly as before.
    void ExpectProgramUntouched() {
        EXPECT_EQ(ReadAll(copy->ProgramFile()), OldProgram());
        // Only the program file is there: no .old, .new or other leftover.
        EXPECT_EQ(copy->Files(), QStringList({"mero"}));
    }

    static DemoServer* server;
    // The program's data folder; after every update test it must hold the HTTP log alone.
    TempProgramFolder data;
    RecordingNotifier notifier;
    std::unique_ptr<ProgramCopy> copy;
};

DemoServer* UpdateInstall::server = nullptr;

} // namespace

// Each offer is refused after the Yes: first the offer question, then one warning with the reason,
// which also goes into the log. In wrong-size the server states n + 1 bytes for a file of n. The
// downloads flag marks refusals that come after the file was fetched, so the last request is not
// the version file; the other offers are refused before any download.
TEST_F(UpdateInstall, BadOffersAreRefusedAndLeaveTheProgramAlone) {
    const qint64 n = NewProgram().size();
    struct Case {
        const char* offer;
        QString error;
        bool downloads;
    } cases[] = {
        {"wrong-size", QStringLiteral("pobrany plik ma %1 B zamiast %2 B").arg(n).arg(n + 1), true},
        {"wrong-md5", QStringLiteral("niezgodna suma kontrolna MD5"), true},
        {"short-md5", QStringLiteral("brak sumy kontrolnej MD5"), false},
        {"dotdot", QStringLiteral("niepoprawna ścieżka pliku (downloads/../mero-nowy)"), false},
        {"zip-no-entry", QStringLiteral("w paczce nie ma pliku MERO"), true},
        {"zip-traversal", QStringLiteral("w paczce nie ma pliku MERO"), true},
        {"not-program", QStringLiteral("pobrany plik nie jest programem"), true},
        {"one-byte", QStringLiteral("pusty plik"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        Offer(c.offer);
        notifier.calls.clear();
        Answers({Answer::Yes});
        // CheckForUpdate returns the program path only when a restart is asked for; a refused
        // install returns an empty string.
        EXPECT_EQ(CheckForUpdate(), QString());
        ASSERT_EQ(notifier.calls.size(), 2);
        EXPECT_EQ(notifier.calls[0].text, OfferQuestion());
        EXPECT_EQ(notifier.calls[0].buttons, Notifier::Buttons::YesNo);
        EXPECT_EQ(notifier.calls[1].text, QStringLiteral("Nie udało się zainstalować wersji ") +
                                              NewerVersion() + QStringLiteral(": ") + c.error +
                                              QStringLiteral("."));
        EXPECT_EQ(notifier.calls[1].title, kTitle);
        EXPECT_EQ(notifier.calls[1].icon, Icon::Warning);
        EXPECT_TRUE(LogLines().contains(QStringLiteral("Aktualizacje: ") + NewerVersion() +
                                        QStringLiteral(" - ") + c.error));
        // The last thing asked of the server: the version file when nothing may be downloaded.
        EXPECT_EQ(server->LastRequest().contains(QStringLiteral("wersja.json")), !c.downloads)
            << server->LastRequest().toStdString();
        ExpectProgramUntouched();
    }
    // No entry of any package reached the disk: not here, not above the program's folder.
    EXPECT_EQ(Tree(data.path()), QStringList({"mero_http.log"}));
    EXPECT_FALSE(QFile::exists(copy->Folder() + QStringLiteral("/../MERO")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/MERO")));
}

TEST_F(UpdateInstall, PlainFileIsSwappedInAndTheOldOneKeptUntilTheNextStart) {
    // Yes to install and No to restarting now gives three messages: the offer, the
    // installed-and-restart question and the note about the next start.
    Answers({Answer::Yes, Answer::No});
    EXPECT_EQ(CheckForUpdate(), QString());
    ASSERT_EQ(notifier.calls.size(), 3);
    EXPECT_EQ(notifier.calls[1].text, QStringLiteral("Zainstalowano MERO ") + NewerVersion() +
                                          QStringLiteral(".\r\n\r\nUruchomić program ponownie teraz?"));
    EXPECT_EQ(notifier.calls[1].buttons, Notifier::Buttons::YesNo);
    EXPECT_EQ(notifier.calls[2].text, "Nowa wersja uruchomi się przy następnym starcie programu.");
    EXPECT_EQ(notifier.calls[2].icon, Icon::Information);

    // The new bytes now sit at the program path with the owner's execute bit, and the old bytes
    // sit beside it as .old.
    EXPECT_EQ(ReadAll(copy->ProgramFile()), NewProgram());
    EXPECT_EQ(ReadAll(copy->Path(".old")), OldProgram());
    EXPECT_EQ(copy->Files(), QStringList({"mero", "mero.old"}));
    EXPECT_TRUE(QFile::permissions(copy->ProgramFile()) & QFileDevice::ExeOwner);
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Aktualizacje: dostepna wersja ") + NewerVersion() +
                             QStringLiteral(" (zainstalowana ") + InstalledVersion() + QStringLiteral(")")));
    EXPECT_TRUE(log.contains(QStringLiteral("Aktualizacje: zainstalowano wersje ") + NewerVersion() +
                             QStringLiteral(" (poprzednia ") + InstalledVersion() + QStringLiteral(")")));
    // The program went through the safe save, but no copy of it joins the data backups.
    EXPECT_EQ(Tree(data.path()), QStringList({"mero_http.log"}));

    // The timer of this run leaves the swap alone; the next start removes ".old".
    CleanUpdateLeftovers();
    EXPECT_EQ(copy->Files(), QStringList({"mero", "mero.old"}));
    copy->installStarted = false;
    CleanUpdateLeftovers();
    EXPECT_EQ(copy->Files(), QStringList({"mero"}));
}

// Yes to install and Yes to restart: the program path comes back for the restart, only the program
// leaves the ZIP, and .old stays beside it.
TEST_F(UpdateInstall, ZipPackageGivesOnlyItsProgramAndAsksForTheRestart) {
    Offer("zip");
    Answers({Answer::Yes, Answer::Yes});
    EXPECT_EQ(CheckForUpdate(), copy->ProgramFile());
    ASSERT_EQ(notifier.calls.size(), 2);
    EXPECT_EQ(ReadAll(copy->ProgramFile()), NewProgram());
    EXPECT_EQ(copy->Files(), QStringList({"mero", "mero.old"}));
    EXPECT_EQ(Tree(data.path()), QStringList({"mero_http.log"}));
}

TEST_F(UpdateInstall, FailedSecondMovePutsTheOldProgramBack) {
    // The moves run in order. Move 1 renames the program to .old, move 2 moves .new into place,
    // and move 3 moves .old back. Here only the second fails, so the third restores the old
    // program, and .new is left for the next start to remove.
    copy->failMoves = {2};
    Answers({Answer::Yes});
    EXPECT_EQ(CheckForUpdate(), QString());
    ASSERT_EQ(notifier.calls.size(), 2);
    EXPECT_EQ(notifier.calls[1].text,
              "Nie udało się podmienić programu - poprzednia wersja pozostaje bez zmian.");
    EXPECT_EQ(notifier.calls[1].icon, Icon::Warning);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Aktualizacje: nie mozna przeniesc ") +
                                    copy->Path(".new") + QStringLiteral(" (kod 13)")));
    EXPECT_EQ(ReadAll(copy->ProgramFile()), OldProgram());
    EXPECT_EQ(copy->Files(), QStringList({"mero", "mero.new"}));
    copy->installStarted = false; // the next start
    CleanUpdateLeftovers();
    EXPECT_EQ(copy->Files(), QStringList({"mero"}));
}

TEST_F(UpdateInstall, FailedFirstMoveLeavesTheNewVersionForTheUser) {
    // With the first move failing, nothing is renamed: the program keeps its old bytes, and the
    // downloaded file stays as .new, which the message tells the user to put in place.
    copy->failMoves = {1};
    Answers({Answer::Yes});
    EXPECT_EQ(CheckForUpdate(), QString());
    ASSERT_EQ(notifier.calls.size(), 2);
    EXPECT_EQ(notifier.calls[1].text,
              QStringLiteral("Nie udało się podmienić programu.\r\nNowa wersja została "
                             "zapisana jako:\r\n") +
                  copy->Path(".new") + QStringLiteral("\r\nZamknij program i zastąp nią plik mero."));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Aktualizacje: nie mozna przemianowac ") +
                                    copy->ProgramFile() + QStringLiteral(" (kod 13)")));
    EXPECT_EQ(ReadAll(copy->ProgramFile()), OldProgram());
    EXPECT_EQ(ReadAll(copy->Path(".new")), NewProgram());
    // The timer of this run keeps it; it is the user's now.
    CleanUpdateLeftovers();
    EXPECT_EQ(copy->Files(), QStringList({"mero", "mero.new"}));
}

TEST_F(UpdateInstall, MoveBackFailingTooSaysWhereTheOldProgramIs) {
    // The second move and the move back both fail, so no file carries the program's name; the
    // message points to .old, which holds the old bytes.
    copy->failMoves = {2, 3};
    Answers({Answer::Yes});
    EXPECT_EQ(CheckForUpdate(), QString());
    ASSERT_EQ(notifier.calls.size(), 2);
    EXPECT_TRUE(notifier.calls[1].text.contains(copy->Path(".old"))) << notifier.calls[1].text.toStdString();
    EXPECT_EQ(ReadAll(copy->Path(".old")), OldProgram());
    // Even the next start keeps ".old" while it is the only program.
    copy->installStarted = false;
    CleanUpdateLeftovers();
    EXPECT_EQ(copy->Files(), QStringList({"mero.old"}));
}

// Every case ends after the version file, with one message and no download. An offered version of
// the installed one plus ".0" counts as the same version. A non-JSON answer is logged with its
// body. Two 500 statuses end the check. A No to the offer leaves the question as the only message.
TEST_F(UpdateInstall, AnswersThatStopBeforeAnyDownload) {
    struct Case {
        const char* label;
        QMap<QString, QString> config;
        Answer answer;
        QString message;
        Icon icon;
        QString logLine;
    } cases[] = {
        {"same version",
         {{QStringLiteral("offer-version"), InstalledVersion() + QStringLiteral(".0")}},
         Answer::Yes,
         QStringLiteral("Masz najnowszą wersję programu (") + InstalledVersion() + QStringLiteral(")."),
         Icon::Information,
         QStringLiteral("Aktualizacje: najnowsza wersja ") + InstalledVersion() +
             QStringLiteral(".0, zainstalowana ") + InstalledVersion()},
        {"older version",
         {{QStringLiteral("offer-version"), QStringLiteral("1.9")}},
         Answer::Yes,
         QStringLiteral("Masz najnowszą wersję programu (") + InstalledVersion() + QStringLiteral(")."),
         Icon::Information,
         QStringLiteral("Aktualizacje: najnowsza wersja 1.9, zainstalowana ") + InstalledVersion()},
        {"not json",
         {{QStringLiteral("offer"), QStringLiteral("not-json")}},
         Answer::Yes,
         QStringLiteral("Serwer zwrócił niepoprawną informację o wersji."),
         Icon::Warning,
         QStringLiteral(
             "Aktualizacje: niepoprawny plik wersji - <html><body><h1>Serwis chwilowo niedostępny</h1>"
             "</body></html>")},
        {"no answer",
         {{QStringLiteral("statuses"), QStringLiteral("500,500")}},
         Answer::Yes,
         QStringLiteral("Nie udało się sprawdzić, czy jest nowa wersja.\r\nSprawdź połączenie z internetem "
                        "(szczegóły w mero_http.log)."),
         Icon::Warning,
         QString()},
        {"user says no", {}, Answer::No, OfferQuestion(), Icon::Question, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the reset offer and then applies its own settings over it.
        ASSERT_TRUE(server->Configure({{QStringLiteral("reset"), QStringLiteral("1")},
                                       {QStringLiteral("offer"), QStringLiteral("file")},
                                       {QStringLiteral("offer-version"), NewerVersion()}}));
        ASSERT_TRUE(server->Configure(c.config));
        notifier.calls.clear();
        Answers({c.answer});
        EXPECT_EQ(CheckForUpdate(), QString());
        ASSERT_EQ(notifier.calls.size(), 1);
        EXPECT_EQ(notifier.calls[0].text, c.message);
        EXPECT_EQ(notifier.calls[0].title, kTitle);
        EXPECT_EQ(notifier.calls[0].icon, c.icon);
        if (!c.logLine.isEmpty()) EXPECT_TRUE(LogLines().contains(c.logLine)) << LogText().toStdString();
        EXPECT_TRUE(server->LastRequest().contains(QStringLiteral("wersja.json")));
        ExpectProgramUntouched();
    }
}

// A program with the offered size and sum and a valid header can still be cut short, or
// otherwise unable to run: it must answer the version query before it replaces anything.
TEST_F(UpdateInstall, AProgramThatCannotStartIsNeverSwappedIn) {
    // Each case is written as the offered file under another name. The expected reason is null
    // where the wording depends on the system.
    const QByteArray whole = NewProgram();
    const struct {
        const char* what;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        // The system may refuse to start it or end it at once: either way it does not start.
        {"cut short", whole.left(whole.size() / 2), nullptr},
        {"another program", ReadAll(QStandardPaths::findExecutable(QStringLiteral("false"))),
         "kończy się z kodem 1"},
        {"a program that answers no version", OldProgram() + kNewMark, "nie podaje swojej wersji"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteAll(server->DataDir() + QStringLiteral("/downloads/mero-zly"), c.bytes));
        ASSERT_TRUE(server->Configure({{QStringLiteral("offer-file"), QStringLiteral("mero-zly")}}));
        notifier.calls.clear();
        Answers({Answer::Yes});
        EXPECT_EQ(CheckForUpdate(), QString());
        ASSERT_EQ(notifier.calls.size(), 2);
        const QString start = QStringLiteral("Nie udało się zainstalować wersji ") + NewerVersion() +
                              QStringLiteral(": pobrany program nie uruchamia się (");
        ASSERT_TRUE(notifier.calls[1].text.startsWith(start)) << notifier.calls[1].text.toStdString();
        // "pobrany program nie uruchamia się (...)", as the log line has it.
        const QString error =
            notifier.calls[1]
                .text
                .mid(QStringLiteral("Nie udało się zainstalować wersji ").size() + NewerVersion().size() + 2)
                .chopped(1);
        // A null reason leaves only the prefix checked, since how a cut-short program fails
        // depends on the system.
        if (c.why) {
            EXPECT_EQ(notifier.calls[1].text, start + QString::fromUtf8(c.why) + QStringLiteral(")."));
        }
        EXPECT_EQ(notifier.calls[1].icon, Icon::Warning);
        EXPECT_TRUE(LogLines().contains(QStringLiteral("Aktualizacje: ") + NewerVersion() +
                                        QStringLiteral(" - ") + error))
            << LogText().toStdString();
        ExpectProgramUntouched();
    }
    // SetUp does not set offer-file, so the normal file is named again for the tests that follow.
    ASSERT_TRUE(server->Configure({{QStringLiteral("offer-file"), QStringLiteral("mero-nowy")}}));
}

// The restart that cannot start the new program puts the old one back and says so.
TEST_F(UpdateInstall, ARestartThatFailsPutsTheOldProgramBack) {
    // A plain-file install with Yes to restart returns the path to start again.
    Answers({Answer::Yes, Answer::Yes});
    ASSERT_EQ(CheckForUpdate(), copy->ProgramFile());
    ASSERT_EQ(ReadAll(copy->ProgramFile()), NewProgram());
    // Something between the swap and the restart leaves the new file unable to run.
    ASSERT_TRUE(QFile::setPermissions(copy->ProgramFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    notifier.calls.clear();
    // The failed restart returns false and puts the old bytes back under the program's name,
    // leaving no .old. It gives one warning and a log line naming the version restored.
    EXPECT_FALSE(RestartAfterUpdate(copy->ProgramFile()));
    EXPECT_EQ(ReadAll(copy->ProgramFile()), OldProgram());
    EXPECT_EQ(copy->Files(), QStringList({"mero"}));
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_TRUE(
        notifier.calls[0].text.startsWith(QStringLiteral("Nie udało się uruchomić nowej wersji programu (")))
        << notifier.calls[0].text.toStdString();
    EXPECT_TRUE(notifier.calls[0].text.endsWith(QStringLiteral(").\r\nPrzywrócono poprzednią wersję ") +
                                                InstalledVersion() +
                                                QStringLiteral(" - uruchom program ponownie.")))
        << notifier.calls[0].text.toStdString();
    EXPECT_EQ(notifier.calls[0].icon, Icon::Warning);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Aktualizacje: przywrocono poprzednia wersje ") +
                                    InstalledVersion()));
}

TEST_F(UpdateInstall, WrongCertificateStopsTheCheck) {
    // A second server whose certificate is for another name, serving the same data. Pointed at it,
    // the check ends with the could-not-check message and the program is not touched.
    DemoServer impostor({QStringLiteral("--cert"), QStringLiteral("wrong-name"),
                         QStringLiteral("--offer-version"), NewerVersion(), QStringLiteral("--offer-file"),
                         QStringLiteral("mero-nowy")},
                        server->DataDir());
    ASSERT_TRUE(impostor.IsRunning()) << impostor.Errors().toStdString();
    impostor.PointProgramHere();
    Answers({Answer::Yes});
    EXPECT_EQ(CheckForUpdate(), QString());
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_TRUE(
        notifier.calls[0].text.startsWith(QStringLiteral("Nie udało się sprawdzić, czy jest nowa wersja.")));
    ExpectProgramUntouched();
}

TEST_F(UpdateInstall, ProgramWhereTheUserCannotWriteSaysSoAndDownloadsNothing) {
    // For the life of this object the program file is /proc/self/exe, whose folder the user cannot
    // write.
    ReadOnlyInstall systemPackage;
    Answers({Answer::Yes});
    EXPECT_EQ(CheckForUpdate(), QString());
    ASSERT_EQ(notifier.calls.size(), 1);
    const QString text = notifier.calls[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Dostępna jest nowa wersja MERO ") + NewerVersion()))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nie możesz zapisywać (/proc/self)"))) << text.toStdString();
    // The offer comes with an Ok button only, since installing there is not possible, and nothing
    // past the version file is requested.
    EXPECT_EQ(notifier.calls[0].buttons, Notifier::Buttons::Ok);
    EXPECT_TRUE(server->LastRequest().contains(QStringLiteral("wersja.json")));

    // Asked to install all the same, it refuses before downloading.
    notifier.calls.clear();
    // Called directly with size 0 and the real MD5, the install still refuses on the folder's
    // write permission, before any request.
    EXPECT_EQ(InstallUpdate(NewerVersion(), QStringLiteral("downloads/mero-nowy"), 0, Md5Hex(NewProgram())),
              QString());
    ASSERT_EQ(notifier.calls.size(), 1);
    EXPECT_EQ(notifier.calls[0].text,
              QStringLiteral("Nie udało się zainstalować wersji ") + NewerVersion() +
                  QStringLiteral(": brak prawa zapisu w folderze programu (/proc/self)."));
    EXPECT_TRUE(server->LastRequest().contains(QStringLiteral("wersja.json")));
}

TEST_F(UpdateInstall, SizesInTheMessageUnderEitherLocale) {
    const qint64 n = NewProgram().size();
    ASSERT_GT(n, 1000); // a size that a Polish number format would split
    const QString expected = QStringLiteral("Nie udało się zainstalować wersji ") + NewerVersion() +
                             QStringLiteral(": pobrany plik ma %1 B zamiast %2 B.").arg(n).arg(n + 1);
    Offer("wrong-size");
    // Each locale is set for one check and put back before the assertions, so a failing assertion
    // never leaves the Polish locale set for later tests.
    for (const char* locale : {"C.UTF-8", "pl_PL.UTF-8"}) {
        const std::string previous = std::setlocale(LC_ALL, nullptr);
        // The test fails here when the system lacks the locale.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        notifier.calls.clear();
        Answers({Answer::Yes});
        CheckForUpdate();
        std::setlocale(LC_ALL, previous.c_str());
        ASSERT_EQ(notifier.calls.size(), 2) << locale;
        EXPECT_EQ(notifier.calls[1].text, expected) << locale;
    }
}
