#pragma once

#include <QString>
#include <QStringList>

namespace mero {

// The background reading's pace: a tick every 250 ms; an answer not complete after 240 s is
// given up; at most five requests per scan; 5 s of rest after a scan given up.
inline constexpr int kAiBatchTickMs = 250;
inline constexpr qint64 kAiBatchAnswerLimitMs = 240000;
inline constexpr int kAiBatchRequestsPerScan = 5;
inline constexpr int kAiBatchRestAfterGivingUpMs = 5000;

// Why a batch ended.
inline constexpr const char* kBatchDone = "zakończony";
inline constexpr const char* kBatchStoppedByUser = "zatrzymany";
inline constexpr const char* kBatchStoppedForQuota = "zatrzymany (limit zapytań)";
inline constexpr const char* kBatchFailed = "przerwany (błąd)";
inline constexpr const char* kBatchUnitsChanged = "przerwany (zmieniono jednostkę)";

// How far a batch has come.
struct AiBatchCounts {
    int total = 0;    // scans to read
    int position = 0; // the scan being read, from 0
    int read = 0;     // scans whose answer was applied
    int entries = 0;  // records written into entries
    int noData = 0;   // scans whose answer held no data for the type ("bez danych")
    int skipped = 0;  // scans passed over
    int errors = 0;   // scans that failed
    int retries = 0;  // retries made for the current scan
    // The scans ("skan 3 (j. 12)") with a year of birth that waits for its record's year.
    QStringList waitingBirthYears;
};

// "Odczyt AI w tle: skan 3 z 12 (wpisy: 4, bez danych: 2, błędy: 1)" and the suffix.
QString BatchProgressText(const AiBatchCounts& c, const QString& suffix = QString());

// Why a request got no answer (HTTP status 0).
enum class AiNoAnswer {
    Connection,  // no connection to the server, or it closed before answering
    Certificate, // the server's certificate was refused
    Timeout,     // the answer did not come in time
};

// Statuses after which the same scan is asked again: rate limits and overloaded servers.
bool IsBatchRetryStatus(int status);
// The wait before the next request for a scan that has had `retriesSoFar` retries and now
// failed with `status` (0: no answer): 60 s for 429, else 15 s per retry; -1 when the scan has
// had its five requests and is given up.
int BatchRetryDelayMs(int retriesSoFar, int status);
// " - serwer przeciążony, ponowienie za 30 s"; for status 0 what happened instead of the server's
// state (" - brak połączenia, ponowienie za 15 s").
QString BatchRetrySuffix(int status, int delayMs, AiNoAnswer why = AiNoAnswer::Connection);

// The log line and the status bar text when a batch ends; both name the scans whose years of
// birth wait for the record's year.
QString BatchStopLogLine(const QString& reason, const AiBatchCounts& c);
QString BatchStopStatusText(const QString& reason, const AiBatchCounts& c);

// The question at the start: all scans without entries, or from the selected one.
QString BatchStartQuestion(const QString& typeLabel, int allCandidates, int fromSelected);

} // namespace mero
