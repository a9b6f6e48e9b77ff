#pragma once

#include <QString>
#include <QStringList>

namespace mero {

// The self-update: the version check against "downloads/wersja.json" on the indexing server,
// the download and its checks, the swap of the program file through ".new" and ".old", and the
// restart. Messages and questions go through the notifier (title "Aktualizacja").

// What "downloads/wersja.json" offers.
struct VersionRecord {
    QString wersja;     // dot-separated numbers; never empty once read
    QString plik;       // path on the server, "downloads/..."
    qint64 rozmiar = 0; // bytes; 0 = not tested
    QString md5;        // lower case
    QString zmiany;     // changes, may be empty
};

// Reads the record from the answer's text; false when it is not a JSON object, a value
// cannot be converted (a size that is not a whole number of 0 or more, a text key holding an
// array, object or boolean) or "wersja" is empty.
bool ReadVersionRecord(const QString& answer, VersionRecord& record);

// 1 when a is newer, -1 when older, 0 when equal. Four dot-separated parts, each the leading
// number of the part (0 when missing or not starting with a digit).
int CompareVersions(const QString& a, const QString& b);

// The installed version, "2.0.19".
QString InstalledVersion();

// The file beside the running program: its folder, its executable name (without ".exe" on
// Windows; the whole file name on Linux) and the suffix. ProgramPath(kProgramSuffix) is the
// program itself.
QString ProgramPath(const QString& suffix);
QString ProgramFolder();
QString ExecutableName();

// The path rule for "plik": begins with "downloads/" (any case) and holds none of "..", ":",
// "\"; nor "%" (an encoded "." or "/" would slip past the rule on the server), nor blanks
// or control characters.
bool IsUpdatePathAllowed(const QString& file);

// The menu item "Sprawdź aktualizacje...": check, ask, install. Gives the program path when
// the user chose to restart now (the caller sets it as the pending restart and closes the
// main window), else an empty text.
QString CheckForUpdate();

// Downloads, checks and installs `file`; messages and questions as above. Gives the program
// path when the user chose to restart now, else an empty text.
QString InstallUpdate(const QString& version, const QString& file, qint64 size, const QString& md5);

// Deletes the ".old" and ".new" files of an earlier swap (and a ".new" left half-written);
// every error is ignored.
void CleanUpdateLeftovers();

// The process id after "/po-aktualizacji:" (any case) on the command line, as the restart
// writes it; -1 when the switch is absent.
qint64 UpdateRestartPid(const QStringList& arguments);

// Started by the self-update ("/po-aktualizacji:" + pid, any case): waits until that process
// has ended or `waitMs` have passed and gives true. Otherwise false at once.
bool WaitForOldProcess(const QStringList& arguments, int waitMs = 20000);

// The switch to which the program answers "MERO " + its version on standard output and ends,
// before it opens any window: the self-update asks the new program for it before the swap.
inline constexpr const char* kVersionSwitch = "--version";
// How long the new program may take to answer.
inline constexpr int kProbeTimeoutMs = 15000;

// Starts the updated program for the restart (RestartArguments). When it cannot be started,
// the previous program is put back in its place and the user is told; false then.
bool RestartAfterUpdate(const QString& programPath);

// The restart: the arguments that the new program is started with (this run's own options,
// then "/po-aktualizacji:" + this process's id), and the whole command as text (the path in
// double quotes, then the arguments, each after a blank).
QStringList RestartArguments();
QString RestartCommand(const QString& programPath);
// The same for a run started with `started` (the program's path first, as argv).
QStringList RestartArguments(const QStringList& started);
QString RestartCommand(const QString& programPath, const QStringList& started);

} // namespace mero
