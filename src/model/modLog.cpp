/*
 * Writes the program's log and shows its error boxes. MeroError carries a number, description and
 * location; CurrentError turns whatever exception is being handled into one, and ReportError
 * formats it with ErrorReportMessage, appends it to the log through LogWrite and shows a warning
 * box. LogWrite opens the log afresh for each line and, when opening or writing fails, calls the
 * handler set by SetLogFailureHandler at most once until a handler is set again. ShowRoutineError
 * and ShowHandlerError only show boxes, and WriteLayoutLog rewrites its own file.
 */
#include "model/modLog.h"

#include "model/LogFailure.h"
#include "model/Notifier.h"
#include "platform/CodePage.h"

#include <QDateTime>
#include <QFile>
#include <new>

namespace mero {

// The runtime_error message is the description converted to std::string, so what() carries the
// same text.
MeroError::MeroError(int number_, const QString& description_, int location_)
    : std::runtime_error(description_.toStdString()), number(number_), description(description_),
      location(location_) {}

QString LogTimeStamp() {
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    // Seconds and milliseconds since midnight give the time of day.
    const int msecs = t.msecsSinceStartOfDay();
    // Example: 13:05:09.042 is 47109042 ms, so secs is 47109, giving hour 13, minute 785 % 60 = 5,
    // second 9 and millisecond 42.
    const int secs = msecs / 1000;
    return now.date().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" %1:%2:%3.%4")
               .arg(secs / 3600, 2, 10, QLatin1Char('0'))
               .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
               .arg(secs % 60, 2, 10, QLatin1Char('0'))
               .arg(msecs % 1000, 3, 10, QLatin1Char('0'));
}

namespace {
// Only the user-interface thread logs.
std::function<void()> g_logFailed;
bool g_logFailureTold = false;

// The flag is set before the call, so a handler that logs and fails again does not call itself;
// the copy keeps the handler alive if it replaces itself while running.
void LogFailed() {
    if (!g_logFailed || g_logFailureTold) return;
    g_logFailureTold = true;
    const std::function<void()> tell = g_logFailed;
    tell();
}
} // namespace

// Clearing the flag lets the new handler hear the next failure.
void SetLogFailureHandler(std::function<void()> handler) {
    g_logFailed = std::move(handler);
    g_logFailureTold = false;
}

void LogWrite(const QString& text) {
    try {
        QFile f(QString::fromLatin1(kLogFileName));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            LogFailed();
            return;
        }
        const QByteArray line = ToAnsi(LogTimeStamp() + QStringLiteral("  ") + text + QStringLiteral("\r\n"));
        // The flush is only tried after a full write; a short write or failed flush both count as
        // a failure.
        const bool written = f.write(line) == line.size() && f.flush();
        f.close();
        if (!written) LogFailed();
    } catch (...) {
        // The line is lost; logging never fails its caller.
    }
}

QString ErrorReportMessage(const QString& where, int number, const QString& description, int location) {
    QString msg = QStringLiteral("Błąd ") + QString::number(number) + QStringLiteral(" (") + description +
                  QStringLiteral(") w ") + where;
    // Location 0 leaves out the line part: number 5, description "x", where "Form.Click", location
    // 3 gives "Błąd 5 (x) w Form.Click, linia 3".
    if (location != 0) msg += QStringLiteral(", linia %1").arg(location);
    return msg;
}

void ReportError(const QString& where, int number, const QString& description, int location) {
    try {
        const QString msg = ErrorReportMessage(where, number, description, location);
        LogWrite(QStringLiteral("BLAD: ") + msg);
        Notify(msg + QStringLiteral("\r\n\r\nProgram działa dalej. Szczegóły zapisano w pliku ") +
                   QString::fromLatin1(kLogFileName) + QStringLiteral("."),
               QStringLiteral("MERO"), Notifier::Icon::Warning);
    } catch (...) {
    }
}

// Must run inside a catch block, since the bare throw rethrows the exception being handled.
MeroError CurrentError() {
    try {
        throw;
    } catch (const MeroError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        // Out of memory becomes number 7; other standard exceptions keep their what() text under
        // number 5.
        return MeroError(7, QStringLiteral("Brak pamięci"));
    } catch (const std::exception& e) {
        return MeroError(5, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return MeroError(5, QStringLiteral("Nieznany błąd"));
    }
}

// The try block keeps a failing report from escaping a catch block.
void ReportError(const QString& where) {
    try {
        const MeroError e = CurrentError();
        ReportError(where, e.number, e.description, e.location);
    } catch (...) {
    }
}

void ShowRoutineError(const QString& routine, const MeroError& err) {
    Notify(err.description + QStringLiteral("\r\n") + routine + QStringLiteral("\r\n") +
               QString::number(err.location),
           QString(), Notifier::Icon::Critical);
}

void ShowHandlerError(const QString& routine, const MeroError& err) {
    Notify(routine + QStringLiteral(": ") + QString::number(err.number) + QStringLiteral(" (") +
               err.description + QStringLiteral("); linia: ") + QString::number(err.location) +
               QStringLiteral(" "),
           QString(), Notifier::Icon::Critical);
}

void WriteLayoutLog(const MeroError& err) {
    QFile f(QStringLiteral("log.txt"));
    // Truncate makes each call replace the file's earlier content; a failed open writes nothing
    // and says nothing.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    // Number and description are separated by " - " on the second line.
    const QString text = QStringLiteral("Form_Resize\r\n") + QString::number(err.number) +
                         QStringLiteral(" - ") + err.description + QStringLiteral("\r\nLinia: ") +
                         QString::number(err.location) + QStringLiteral("\r\n");
    f.write(ToAnsi(text));
}

} // namespace mero
