#pragma once

#include <QString>
#include <stdexcept>

namespace mero {

// An error raised inside a routine: its number, description and the location number (the
// step at which the routine failed where it numbers its steps, else 0).
class MeroError : public std::runtime_error {
public:
    MeroError(int number, const QString& description, int location = 0);
    int number;
    QString description;
    int location;
};

// The log file's name, in the program folder (the current directory).
inline constexpr const char* kLogFileName = "mero_http.log";

// "yyyy-mm-dd HH:MM:SS.mmm" of the local time now.
QString LogTimeStamp();

// Appends "stamp  text" + CR LF to the log in Windows-1250. Never fails towards its caller.
void LogWrite(const QString& text);

// The error report of a user-interface handler. `where` is "form.handler". Logs "BLAD: "
// + message and shows a warning box titled "MERO". Never throws.
void ReportError(const QString& where, int number, const QString& description, int location = 0);
// The same for the exception being handled (call inside a catch block).
void ReportError(const QString& where);

// "Błąd N (description) w where[, linia L]"
QString ErrorReportMessage(const QString& where, int number, const QString& description, int location);

// Number and description of the exception being handled; an unknown exception is error 5.
MeroError CurrentError();

// The other error shapes: plain boxes, not logged.
// description + CR LF + routine + CR LF + location
void ShowRoutineError(const QString& routine, const MeroError& err);
// routine + ": " + number + " (" + description + "); linia: " + location + " "
void ShowHandlerError(const QString& routine, const MeroError& err);

// The layout routine's error file "log.txt" in the current directory, rewritten whole.
void WriteLayoutLog(const MeroError& err);

// Wraps a handler body: any exception is reported with ReportError(where).
template <typename F> void Guarded(const QString& where, F&& body) {
    try {
        body();
    } catch (...) {
        ReportError(where);
    }
}

} // namespace mero
