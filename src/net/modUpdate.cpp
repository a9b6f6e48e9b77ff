/*
 * Checks the server for a newer version and replaces the running program with it. CheckForUpdate
 * fetches and reads the version record, compares it with the installed version and asks the user.
 * InstallUpdate then checks the path, the MD5 and write access, downloads and checks the bytes,
 * writes them beside the program and runs that copy once with the version switch. Only then does
 * Swap rename the program to its old name and the new file to the program's name. A non-empty
 * result is the program path to restart; RestartAfterUpdate starts it with this run's arguments
 * plus a switch carrying this process's id, which the new run reads through WaitForOldProcess.
 */
#include "net/modUpdate.h"

#include "model/AppVersion.h"
#include "model/Md5.h"
#include "model/Notifier.h"
#include "model/modJson.h"
#include "model/modLog.h"
#include "model/modSafeSave.h"
#include "net/UpdateIo.h"
#include "net/UpdatePackage.h"
#include "net/WinInetModule.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <charconv>
#include <cmath>

namespace mero {

namespace {

const QString kTitle = QStringLiteral("Aktualizacja");
const QString kCrLf = QStringLiteral("\r\n");
const QString kLogName = QString::fromLatin1(kLogFileName);

// The hourglass pointer while the program waits; normal again before any message.
class WaitPointer {
public:
    WaitPointer() {
        // The pointer is changed only when a GUI application exists; in a console run the object
        // does nothing.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            on_ = true;
        }
    }
    ~WaitPointer() { Stop(); }
    // Stop may be called early so that a message shows the normal pointer; the destructor's second
    // call then does nothing because on_ is already false.
    void Stop() {
        if (on_) QGuiApplication::restoreOverrideCursor();
        on_ = false;
    }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    bool on_ = false;
};

// A text key: missing or null is empty, a number becomes its text; an array, object or
// boolean cannot be converted.
bool ReadTextKey(const JsonValue& record, const char* key, QString& out) {
    const JsonValue v = JsonGet(record, QString::fromLatin1(key));
    if (v.isNull()) {
        out.clear();
        return true;
    }
    if (v.isString()) {
        // Texts are trimmed, so " 2.1 " is read as "2.1".
        out = v.toString().trimmed();
        return true;
    }
    if (v.isNumber()) {
        // A number is written in the C locale with up to 17 significant digits, so a version given
        // as the number 2 is read as "2".
        out = QLocale::c().toString(v.toNumber(), 'g', 17);
        return true;
    }
    return false;
}

// A missing or null size is 0. A number must be whole, non-negative and at most 2^53. A text must
// be decimal digits after trimming, and an empty text is 0. Any other type fails.
bool ReadSizeKey(const JsonValue& record, qint64& out) {
    const JsonValue v = JsonGet(record, QStringLiteral("rozmiar"));
    out = 0;
    if (v.isNull()) return true;
    if (v.isNumber()) {
        const double d = v.toNumber();
        // Whole bytes, and no more than a double holds exactly.
        if (!std::isfinite(d) || d < 0 || d != std::floor(d) || d > 9007199254740992.0) return false;
        out = qint64(d);
        return true;
    }
    if (v.isString()) {
        const QByteArray digits = v.toString().trimmed().toLatin1();
        if (digits.isEmpty()) return true;
        const auto [end, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), out);
        // The whole text must be used: "1024" gives 1024, while "12 kB" stops at the blank and
        // fails. A value too large for qint64 fails through the error code, and "-5" fails through
        // the sign test.
        return ec == std::errc() && end == digits.constData() + digits.size() && out >= 0;
    }
    return false;
}

// Upper-case letters fail, so the text must be lower-cased first, as InstallUpdate does. An empty
// text passes.
bool IsHexDigits(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))) return false;
    return true;
}

// The bytes downloaded for `file`, checked; the program they hold in `program`. Empty on
// success, else the reason.
QString FetchProgram(const QString& file, qint64 size, const QString& md5, QByteArray& program) {
    QByteArray body;
    qint64 length = 0;
    if (!DownloadUpdateFile(file, body, length))
        return QStringLiteral("nie udało się pobrać pliku (szczegóły w ") + kLogName + QStringLiteral(")");
    // The body is cut to the reported length, held between 0 and its size: 1000 bytes with a
    // length of 800 keep 800, and a length of -1 keeps none, which then fails as an empty file.
    body.truncate(qsizetype(qMax<qint64>(0, qMin<qint64>(length, body.size()))));
    const qint64 n = body.size();
    // A size of 0, as from a record without "rozmiar", skips the size check.
    if (size > 0 && size != n)
        return QStringLiteral("pobrany plik ma ") + QString::number(n) + QStringLiteral(" B zamiast ") +
               QString::number(size) + QStringLiteral(" B");
    if (n <= 1) return QStringLiteral("pusty plik");
    // The comparison is of exact text, so md5 must be in the same letter case as Md5Hex's result.
    if (Md5Hex(body) != md5) return QStringLiteral("niezgodna suma kontrolna MD5");
    // A name ending in ".zip" in any case is unpacked and its kPackageEntry entry becomes the
    // program; any other download is used as it is.
    if (file.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)) {
        const QString error = UnpackPackage(body, QString::fromLatin1(kPackageEntry), program);
        if (!error.isEmpty()) return error;
    } else {
        program = body;
    }
    // The result of this last check, empty or a reason, is the result of the whole fetch.
    return CheckProgramBytes(program, CurrentUpdateIo().ProgramFile());
}

// Writes the new program beside the old one, with the old one's permissions (so it can be run).
bool WriteNewProgram(const QString& newPath, const QByteArray& program) {
    // The ".tmp" beside the ".new" file is also removed; CleanUpdateLeftovers removes the same
    // pair.
    QFile::remove(newPath + QStringLiteral(".tmp"));
    // A ".new" of an earlier attempt goes first: the safe save would otherwise keep a copy of
    // that program among the backups of the data files.
    QFile::remove(newPath);
    if (!SafeSaveBytes(newPath, program)) return false;
    const QFileDevice::Permissions own = QFile::permissions(CurrentUpdateIo().ProgramFile());
    // Owner read, write and execute are added to whatever the running program's file allows.
    const QFileDevice::Permissions wanted =
        own | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The written file is removed when the rights cannot be set, so no ".new" file that cannot be
    // run is left behind.
    if (!QFile::setPermissions(newPath, wanted)) {
        LogWrite(QStringLiteral("Aktualizacje: nie mozna nadac praw wykonania ") + newPath);
        QFile::remove(newPath);
        return false;
    }
    return true;
}

// The written program must prove that it starts before it replaces the running one: a file
// cut short can still have the offered size and sum and a valid header. Empty when it answered
// the version query as MERO does; else the reason.
QString ProbeNewProgram(const QString& path, const QString& version) {
    QProcess probe;
    // The standard input comes from the null device, so a program that reads input cannot wait on
    // it until the timeout.
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(path, {QString::fromLatin1(kVersionSwitch)});
    QElapsedTimer clock;
    clock.start();
    // The window stays alive while the program starts (it takes well under a second).
    while (probe.state() != QProcess::NotRunning && clock.elapsed() < kProbeTimeoutMs) {
        probe.waitForFinished(50);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QString why;
    // The checks run in order: still running means killed, then failed to start, then crashed,
    // then nonzero exit code. The output is judged only when all of these pass.
    if (probe.state() != QProcess::NotRunning) {
        probe.kill();
        probe.waitForFinished(2000);
        why = QStringLiteral("nie odpowiada");
    } else if (probe.error() == QProcess::FailedToStart) {
        why = QStringLiteral("nie daje się uruchomić");
    } else if (probe.exitStatus() != QProcess::NormalExit) {
        why = QStringLiteral("przerywa pracę zaraz po starcie");
    } else if (probe.exitCode() != 0) {
        why = QStringLiteral("kończy się z kodem ") + QString::number(probe.exitCode());
    }
    const QString answer = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    if (why.isEmpty() && !answer.startsWith(QStringLiteral("MERO ")))
        why = QStringLiteral("nie podaje swojej wersji");
    if (!why.isEmpty())
        return QStringLiteral("pobrany program nie uruchamia się (") + why + QStringLiteral(")");
    LogWrite(QStringLiteral("Aktualizacje: nowy program odpowiada: ") + FlattenForLog(answer, 80) +
             (answer.mid(5) == version ? QString() : QStringLiteral(" (oferowana wersja ") + version + ")"));
    return {};
}

// Gives the program path when the user agrees to restart now, and an empty text otherwise.
// Failures are logged and shown here, so they also give an empty text.
QString Swap(const QString& version) {
    UpdateIo& io = CurrentUpdateIo();
    const QString program = io.ProgramFile();
    const QString newPath = ProgramPath(QString::fromLatin1(kNewProgramSuffix));
    const QString oldPath = ProgramPath(QString::fromLatin1(kOldProgramSuffix));
    // An ".old" file from an earlier update is removed so that the running program can take its
    // name.
    QFile::remove(oldPath);
    // When the first move fails nothing has changed; the new program stays under its ".new" name
    // and the user is told that path.
    if (!io.Move(program, oldPath)) {
        const int code = io.LastError();
        LogWrite(QStringLiteral("Aktualizacje: nie mozna przemianowac ") + program +
                 QStringLiteral(" (kod ") + QString::number(code) + QStringLiteral(")"));
        Notify(QStringLiteral("Nie udało się podmienić programu.") + kCrLf +
                   QStringLiteral("Nowa wersja została zapisana jako:") + kCrLf + newPath + kCrLf +
                   QStringLiteral("Zamknij program i zastąp nią plik ") + ExecutableName() +
                   QString::fromLatin1(kProgramSuffix) + QStringLiteral("."),
               kTitle, Notifier::Icon::Warning);
        return {};
    }
    if (!io.Move(newPath, program)) {
        const int code = io.LastError();
        LogWrite(QStringLiteral("Aktualizacje: nie mozna przeniesc ") + newPath + QStringLiteral(" (kod ") +
                 QString::number(code) + QStringLiteral(")"));
        // When the second move fails, the old program is moved back under its own name.
        if (!io.Move(oldPath, program)) {
            // Neither program is where the user starts it: say where the old one is.
            LogWrite(QStringLiteral("Aktualizacje: nie mozna przywrocic ") + oldPath +
                     QStringLiteral(" (kod ") + QString::number(io.LastError()) + QStringLiteral(")"));
            Notify(QStringLiteral("Nie udało się podmienić programu ani przywrócić poprzedniej wersji.") +
                       kCrLf + QStringLiteral("Poprzednia wersja jest w pliku:") + kCrLf + oldPath + kCrLf +
                       QStringLiteral("Zamknij program i nadaj temu plikowi z powrotem nazwę ") +
                       ExecutableName() + QString::fromLatin1(kProgramSuffix) + QStringLiteral("."),
                   kTitle, Notifier::Icon::Warning);
            return {};
        }
        Notify(QStringLiteral("Nie udało się podmienić programu - poprzednia wersja pozostaje bez zmian."),
               kTitle, Notifier::Icon::Warning);
        return {};
    }
    // InstalledVersion still gives the running process's version, which is now the previous one.
    LogWrite(QStringLiteral("Aktualizacje: zainstalowano wersje ") + version +
             QStringLiteral(" (poprzednia ") + InstalledVersion() + QStringLiteral(")"));
    const Notifier::Answer answer =
        CurrentNotifier().Show(QStringLiteral("Zainstalowano MERO ") + version + QStringLiteral(".") + kCrLf +
                                   kCrLf + QStringLiteral("Uruchomić program ponownie teraz?"),
                               kTitle, Notifier::Icon::Question, Notifier::Buttons::YesNo);
    if (answer == Notifier::Answer::Yes) return program;
    Notify(QStringLiteral("Nowa wersja uruchomi się przy następnym starcie programu."), kTitle,
           Notifier::Icon::Information);
    return {};
}

QString NoWriteAccessText(const QString& folder) {
    return QStringLiteral("Program jest zainstalowany w folderze, w którym nie możesz zapisywać (") + folder +
           QStringLiteral("), więc nie może sam się zaktualizować.") + kCrLf +
           QStringLiteral("Zainstaluj nową wersję tak, jak zainstalowano program (na przykład menedżerem "
                          "pakietów systemu), albo poproś o to administratora komputera.");
}

} // namespace

// The record is emptied first, so every false result leaves it empty. A parse error, a root that
// is not an object, a key that cannot be converted or an empty "wersja" all give false. The MD5 is
// lower-cased.
bool ReadVersionRecord(const QString& answer, VersionRecord& record) {
    record = VersionRecord();
    JsonValue root;
    try {
        root = ParseJson(answer);
    } catch (const MeroError&) {
        return false;
    }
    if (!root.isObject()) return false;
    VersionRecord r;
    if (!ReadTextKey(root, "wersja", r.wersja) || !ReadTextKey(root, "plik", r.plik) ||
        !ReadTextKey(root, "md5", r.md5) || !ReadTextKey(root, "zmiany", r.zmiany) ||
        !ReadSizeKey(root, r.rozmiar))
        return false;
    if (r.wersja.isEmpty()) return false;
    r.md5 = r.md5.toLower();
    record = r;
    return true;
}

// Up to four dotted parts are compared as numbers, with a missing part counted as 0 and only a
// part's leading digits read. "1.10" is newer than "1.9", "2.0" equals "2", "3a" reads as 3, and a
// fifth part is ignored.
int CompareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    const auto part = [](const QStringList& parts, int i) -> qint64 {
        if (i >= parts.size()) return 0;
        const QString& p = parts.at(i);
        qint64 n = 0;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
            // Absurdly long numbers stop growing instead of wrapping round.
            if (n < 1000000000000LL) n = n * 10 + (c.unicode() - '0');
        }
        return n;
    };
    for (int i = 0; i < 4; ++i) {
        const qint64 x = part(pa, i);
        const qint64 y = part(pb, i);
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

QString InstalledVersion() {
    return AppVersionDotted();
}

QString ProgramFolder() {
    return QFileInfo(CurrentUpdateIo().ProgramFile()).absolutePath();
}

QString ExecutableName() {
    // The suffix is cut only when it is non-empty and ends the name in any letter case.
    const QString name = QFileInfo(CurrentUpdateIo().ProgramFile()).fileName();
    const QString suffix = QString::fromLatin1(kProgramSuffix);
    if (!suffix.isEmpty() && name.endsWith(suffix, Qt::CaseInsensitive))
        return name.left(name.size() - suffix.size());
    return name;
}

// A folder "/opt/mero", the name "mero" and the suffix ".new" give "/opt/mero/mero.new".
QString ProgramPath(const QString& suffix) {
    QString folder = ProgramFolder();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + ExecutableName() + suffix;
}

// Only names starting with "downloads/" in any case pass, without "..", colons, backslashes,
// percent signs, blanks, control characters or DEL. "downloads/mero.zip" passes, while
// "downloads/../x" and "downloads/a b.zip" fail.
bool IsUpdatePathAllowed(const QString& file) {
    if (!file.startsWith(QStringLiteral("downloads/"), Qt::CaseInsensitive)) return false;
    if (file.contains(QStringLiteral(".."))) return false;
    for (QChar c : file)
        if (c == QLatin1Char(':') || c == QLatin1Char('\\') || c == QLatin1Char('%') || c.unicode() <= 0x20 ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

QString CheckForUpdate() {
    // One check at a time: handlers run while a request waits.
    static bool running = false;
    // A second call made while a check runs gives an empty text at once. The Done object clears
    // the flag on every way out of the function.
    if (running) return {};
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;
    QString answer;
    {
        WaitPointer wait;
        // An empty answer is taken as failure.
        answer = ServerGetStrict(QStringLiteral("downloads/wersja.json"));
    }
    if (answer.isEmpty()) {
        Notify(QStringLiteral("Nie udało się sprawdzić, czy jest nowa wersja.") + kCrLf +
                   QStringLiteral("Sprawdź połączenie z internetem (szczegóły w ") + kLogName +
                   QStringLiteral(")."),
               kTitle, Notifier::Icon::Warning);
        return {};
    }
    const QString text = Utf8FromByteText(answer);
    VersionRecord record;
    if (!ReadVersionRecord(text, record)) {
        // One log line whatever the server sent.
        LogWrite(QStringLiteral("Aktualizacje: niepoprawny plik wersji - ") +
                 FlattenForLog(text.left(200), 200));
        Notify(QStringLiteral("Serwer zwrócił niepoprawną informację o wersji."), kTitle,
               Notifier::Icon::Warning);
        return {};
    }
    const QString installed = InstalledVersion();
    // A server version equal to or older than the installed one counts as up to date.
    if (CompareVersions(record.wersja, installed) <= 0) {
        LogWrite(QStringLiteral("Aktualizacje: najnowsza wersja ") + record.wersja +
                 QStringLiteral(", zainstalowana ") + installed);
        Notify(QStringLiteral("Masz najnowszą wersję programu (") + installed + QStringLiteral(")."), kTitle,
               Notifier::Icon::Information);
        return {};
    }
    LogWrite(QStringLiteral("Aktualizacje: dostepna wersja ") + record.wersja +
             QStringLiteral(" (zainstalowana ") + installed + QStringLiteral(")"));
    QString offer = QStringLiteral("Dostępna jest nowa wersja MERO ") + record.wersja +
                    QStringLiteral(" (masz ") + installed + QStringLiteral(").") + kCrLf + kCrLf;
    const QString folder = ProgramFolder();
    // Write access is checked before the user is asked, so a download that could not be installed
    // is never offered; the list of changes is shown only when the update is offered.
    if (!CurrentUpdateIo().CanWriteFolder(folder)) {
        // A system package: replacing the program is the package manager's work.
        LogWrite(QStringLiteral("Aktualizacje: brak prawa zapisu w folderze programu ") + folder);
        Notify(offer + NoWriteAccessText(folder), kTitle, Notifier::Icon::Information);
        return {};
    }
    if (!record.zmiany.isEmpty()) offer += QStringLiteral("Zmiany:") + kCrLf + record.zmiany + kCrLf + kCrLf;
    offer += QStringLiteral("Pobrać i zainstalować ją teraz?");
    if (CurrentNotifier().Show(offer, kTitle, Notifier::Icon::Question, Notifier::Buttons::YesNo) !=
        Notifier::Answer::Yes)
        return {};
    // The result of InstallUpdate, the path to restart or an empty text, is the result of the
    // check.
    return InstallUpdate(record.wersja, record.plik, record.rozmiar, record.md5);
}

QString InstallUpdate(const QString& version, const QString& file, qint64 size, const QString& md5In) {
    // The checks run in order: the path, an MD5 of 32 lower-case hexadecimal digits, write access,
    // then the download. Any failure up to this point gives one log line and one message.
    const QString md5 = md5In.trimmed().toLower();
    const QString folder = ProgramFolder();
    QString error;
    QByteArray program;
    if (!IsUpdatePathAllowed(file)) {
        error = QStringLiteral("niepoprawna ścieżka pliku (") + file + QStringLiteral(")");
    } else if (md5.size() != 32 || !IsHexDigits(md5)) {
        error = QStringLiteral("brak sumy kontrolnej MD5");
    } else if (!CurrentUpdateIo().CanWriteFolder(folder)) {
        error = QStringLiteral("brak prawa zapisu w folderze programu (") + folder + QStringLiteral(")");
    } else {
        WaitPointer wait;
        error = FetchProgram(file, size, md5, program);
    }
    if (!error.isEmpty()) {
        LogWrite(QStringLiteral("Aktualizacje: ") + version + QStringLiteral(" - ") + error);
        Notify(QStringLiteral("Nie udało się zainstalować wersji ") + version + QStringLiteral(": ") + error +
                   QStringLiteral("."),
               kTitle, Notifier::Icon::Warning);
        return {};
    }
    // The flag is set before anything is written, so CleanUpdateLeftovers run later in this
    // process leaves the new and old files alone.
    CurrentUpdateIo().installStarted = true;
    const QString newPath = ProgramPath(QString::fromLatin1(kNewProgramSuffix));
    if (!WriteNewProgram(newPath, program)) {
        Notify(QStringLiteral("Nie udało się zapisać nowej wersji w folderze programu (") + folder +
                   QStringLiteral(").") + kCrLf +
                   QStringLiteral("Sprawdź, czy masz prawo zapisu w tym folderze."),
               kTitle, Notifier::Icon::Warning);
        return {};
    }
    {
        WaitPointer wait;
        error = ProbeNewProgram(newPath, version);
    }
    if (!error.isEmpty()) {
        // A program that fails the probe is removed, and the running program stays untouched.
        QFile::remove(newPath);
        LogWrite(QStringLiteral("Aktualizacje: ") + version + QStringLiteral(" - ") + error);
        Notify(QStringLiteral("Nie udało się zainstalować wersji ") + version + QStringLiteral(": ") + error +
                   QStringLiteral("."),
               kTitle, Notifier::Icon::Warning);
        return {};
    }
    return Swap(version);
}

void CleanUpdateLeftovers() {
    // Removes the old, new and ".tmp" files left by an earlier run, unless an install started in
    // this run.
    if (CurrentUpdateIo().installStarted) return;
    const QString oldPath = ProgramPath(QString::fromLatin1(kOldProgramSuffix));
    const QString newPath = ProgramPath(QString::fromLatin1(kNewProgramSuffix));
    // When the program file itself is missing, ".old" is the only program left: kept.
    if (QFileInfo::exists(CurrentUpdateIo().ProgramFile())) QFile::remove(oldPath);
    QFile::remove(newPath);
    QFile::remove(newPath + QStringLiteral(".tmp"));
}

qint64 UpdateRestartPid(const QStringList& arguments) {
    const QString sw = QStringLiteral("/po-aktualizacji:");
    for (const QString& a : arguments) {
        const qsizetype at = a.indexOf(sw, 0, Qt::CaseInsensitive);
        // The first argument that contains the switch anywhere, in any letter case, gives the
        // number after it: "/po-aktualizacji:4321" gives 4321. Without the switch the result is
        // -1.
        if (at >= 0) return qint64(ParseLeadingNumber(a.mid(at + sw.size())));
    }
    return -1;
}

bool WaitForOldProcess(const QStringList& arguments, int waitMs) {
    const qint64 oldPid = UpdateRestartPid(arguments);
    if (oldPid < 0) return false;
    // True whenever the switch is present, whether or not the old process ended within waitMs.
    WaitForProcessEnd(oldPid, waitMs);
    return true;
}

QStringList RestartArguments() {
    return RestartArguments(QCoreApplication::arguments());
}

QStringList RestartArguments(const QStringList& started) {
    // The options this run was started with go on (a "--data-dir" above all: without it the
    // restarted program would open another data folder and seem to have lost the user's work);
    // a switch of an earlier restart is replaced by this process's own.
    QStringList out;
    // The first argument, the program itself, is skipped. Started as "mero --data-dir /d
    // /po-aktualizacji:12" in process 34, the result is "--data-dir", "/d", "/po-aktualizacji:34".
    for (qsizetype i = 1; i < started.size(); ++i)
        if (!started[i].contains(QStringLiteral("/po-aktualizacji:"), Qt::CaseInsensitive)) out << started[i];
    out << QStringLiteral("/po-aktualizacji:") + QString::number(CurrentProcessId());
    return out;
}

bool RestartAfterUpdate(const QString& programPath) {
    UpdateIo& io = CurrentUpdateIo();
    QString error;
    if (io.StartDetached(programPath, RestartArguments(), error)) return true;
    LogWrite(QStringLiteral("Aktualizacje: nie mozna uruchomic ") + programPath + QStringLiteral(" (") +
             error + QStringLiteral(")"));
    const QString oldPath = ProgramPath(QString::fromLatin1(kOldProgramSuffix));
    // When the new program cannot be started, the old one is moved back to programPath;
    // InstalledVersion then names the running version as the one restored.
    if (QFileInfo::exists(oldPath) && io.Move(oldPath, programPath)) {
        LogWrite(QStringLiteral("Aktualizacje: przywrocono poprzednia wersje ") + InstalledVersion());
        Notify(QStringLiteral("Nie udało się uruchomić nowej wersji programu (") + error +
                   QStringLiteral(").") + kCrLf + QStringLiteral("Przywrócono poprzednią wersję ") +
                   InstalledVersion() + QStringLiteral(" - uruchom program ponownie."),
               kTitle, Notifier::Icon::Warning);
    } else {
        LogWrite(QStringLiteral("Aktualizacje: nie mozna przywrocic ") + oldPath + QStringLiteral(" (kod ") +
                 QString::number(io.LastError()) + QStringLiteral(")"));
        Notify(QStringLiteral("Nie udało się uruchomić nowej wersji programu (") + error +
                   QStringLiteral(") ani przywrócić poprzedniej.") + kCrLf +
                   QStringLiteral("Poprzednia wersja jest w pliku:") + kCrLf + oldPath + kCrLf +
                   QStringLiteral("Nadaj temu plikowi z powrotem nazwę ") + ExecutableName() +
                   QString::fromLatin1(kProgramSuffix) + QStringLiteral("."),
               kTitle, Notifier::Icon::Warning);
    }
    return false;
}

QString RestartCommand(const QString& programPath) {
    return RestartCommand(programPath, QCoreApplication::arguments());
}

QString RestartCommand(const QString& programPath, const QStringList& started) {
    // The program path is always quoted, and each argument is quoted only when it holds a blank:
    // "C:/mero/mero.exe" --data-dir "D:/my data" /po-aktualizacji:34.
    QString command = QLatin1Char('"') + programPath + QLatin1Char('"');
    for (const QString& a : RestartArguments(started))
        command +=
            QLatin1Char(' ') + (a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return command;
}

} // namespace mero
