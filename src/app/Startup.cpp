/*
 * Decides whether this start may go on. PassSingleInstance works through the data folder's lock:
 * the wait after an update, a free lock, a holder that is closing, another holder, an object in
 * the way, and a lock that cannot be made. CheckDataFolder tests that the chosen folder can be
 * written. Each refusal shows one Polish message through Notify and returns false. FullDiskCause
 * supplies the full-disk sentence that both messages share with kFreeSomeFiles.
 */
#include "app/Startup.h"

#include "model/Notifier.h"
#include "platform/DataFolder.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace mero {

namespace {

// The cause of a folder that takes no file, as one sentence; empty when the file system names none.
QString FullDiskCause(WriteProblem problem) {
    // Only the two full-disk problems get a sentence; None and Other give an empty string, so
    // callers fall back to their general advice.
    switch (problem) {
    case WriteProblem::NoFreeInodes:
        return QStringLiteral(
            "Na dysku z katalogiem danych skończyło się miejsce na nowe pliki (brak wolnych "
            "i-węzłów), choć mogą tam być jeszcze wolne bajty.");
    case WriteProblem::NoSpace:
        return QStringLiteral("Na dysku z katalogiem danych nie ma wolnego miejsca.");
    case WriteProblem::None:
    case WriteProblem::Other:
        break;
    }
    return QString();
}

const QString kFreeSomeFiles = QStringLiteral("Usuń zbędne pliki z tego dysku albo wskaż inny katalog");

// Waits while the holder of the lock is closing; true once this start holds the lock.
bool WaitWhileClosing(SingleInstance& lock, const StartNote& note, int limitMs) {
    if (note)
        note(QStringLiteral(
                 "Poprzednie uruchomienie programu MERO 2.0 jeszcze się zamyka.\r\nProgram uruchomi "
                 "się, gdy tamto się zakończy (najdłużej za ") +
             QString::number((limitMs + 999) / 1000) + QStringLiteral(" s)."));
    QElapsedTimer waited;
    waited.start();
    bool acquired = false;
    while (waited.elapsed() < limitMs) {
        // Each round waits 100 ms inside a local event loop, so the note keeps being drawn, then
        // tries the lock again.
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
        acquired = lock.tryAcquire();
        // Ended, or the lock is now held by a program that runs.
        if (acquired || !lock.holderIsClosing()) break;
    }
    // The empty text hides the note whether or not the lock was got.
    if (note) note(QString());
    return acquired;
}

} // namespace

bool PassSingleInstance(SingleInstance& lock, const QStringList& arguments, int waitMs, const StartNote& note,
                        int closingWaitMs) {
    // After an update, a lock still held by another program counts as passed; a lock neither got
    // nor held falls through to the blocked and cannot-create checks below.
    if (WaitForOldProcess(arguments, waitMs)) {
        // After an update the test is skipped: an old program that has not ended in time
        // still holds the lock.
        if (lock.tryAcquire() || lock.heldByAnother()) return true;
    } else if (lock.tryAcquire()) {
        return true;
    } else if (lock.holderIsClosing()) {
        if (WaitWhileClosing(lock, note, closingWaitMs)) return true;
        // A holder still closing after closingWaitMs gets its own warning; if it ended but another
        // program took the lock meanwhile, control falls through to the second-instance message.
        if (lock.holderIsClosing()) {
            Notify(QStringLiteral("Poprzednie uruchomienie programu MERO 2.0 wciąż się zamyka.\r\nPoczekaj "
                                  "chwilę i uruchom program ponownie."),
                   QStringLiteral("MERO"), Notifier::Icon::Warning);
            return false;
        }
    }
    if (lock.heldByAnother()) {
        Notify(SecondInstanceMessage(), QStringLiteral("MERO"), Notifier::Icon::Critical);
        return false;
    }
    // An unreadable object at the lock path is told apart from a lock file that simply could not
    // be created.
    if (lock.blocked()) {
        Notify(QStringLiteral("W miejscu pliku blokady ") + QDir::toNativeSeparators(lock.path()) +
                   QStringLiteral(" jest katalog albo inny obiekt, którego nie można odczytać ani usunąć.\r\n"
                                  "To nie jest działający program MERO, ale bez pliku blokady drugi program "
                                  "mógłby pracować na tych samych danych, więc MERO się nie uruchomi. Usuń "
                                  "albo przenieś ten obiekt i uruchom program ponownie."),
               QStringLiteral("MERO"), Notifier::Icon::Critical);
        return false;
    }
    // The full-disk cause is looked up in the folder meant to hold the lock file.
    const QString cause = FullDiskCause(FolderWriteProblem(QFileInfo(lock.path()).absolutePath()));
    Notify(QStringLiteral("Nie można utworzyć pliku blokady ") + lock.path() +
               QStringLiteral(".\r\nBez niego drugi program mógłby pracować na tych samych danych, więc "
                              "MERO się nie uruchomi. ") +
               (cause.isEmpty() ? QStringLiteral("Sprawdź, czy w katalogu danych można zapisywać.")
                                : cause + QLatin1Char(' ') + kFreeSomeFiles + QLatin1Char('.')),
           QStringLiteral("MERO"), Notifier::Icon::Critical);
    return false;
}

bool CheckDataFolder(const QString& chosen, const QString& entered) {
    const QString wanted = QDir(chosen).absolutePath();
    // Canonical paths make a link or another spelling of the same folder count as equal; a folder
    // that does not exist has an empty canonical path and always fails.
    const QString canonical = QFileInfo(wanted).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(entered).canonicalFilePath() &&
        IsWritableFolder(entered))
        return true;
    // A full-disk cause is sought only when the entered folder exists as a directory.
    const QString cause = QFileInfo(entered).isDir() ? FullDiskCause(FolderWriteProblem(entered)) : QString();
    Notify(QStringLiteral("Nie można zapisywać w katalogu danych:\r\n") + QDir::toNativeSeparators(wanted) +
               QStringLiteral("\r\n\r\n") +
               (cause.isEmpty()
                    ? QStringLiteral("MERO trzyma tam indeksy, skany i kopie, więc bez prawa zapisu "
                                     "nie może pracować. Nadaj prawo zapisu albo wskaż inny katalog")
                    : cause + QLatin1Char(' ') + kFreeSomeFiles) +
               QStringLiteral(" opcją --data-dir albo zmienną MERO_DATA_DIR."),
           QStringLiteral("MERO"), Notifier::Icon::Critical);
    return false;
}

} // namespace mero
