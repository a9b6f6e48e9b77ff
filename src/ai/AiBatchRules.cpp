/*
 * Builds the Polish texts the background batch shows and logs from AiBatchCounts, and holds its
 * retry policy. Progress and status texts leave out counts that are zero. The stop log line always
 * lists skipped scans and errors. The retry functions decide which HTTP statuses lead to another
 * request for the same scan and how long to wait before it.
 */
#include "ai/AiBatchRules.h"

#include <QtGlobal>

namespace mero {

namespace {

QString N(qint64 n) {
    return QString::number(n);
}

// Empty when no scan waits; otherwise the scans are joined with ", " after the fixed lead text.
QString WaitingNote(const AiBatchCounts& c) {
    if (c.waitingBirthYears.isEmpty()) return QString();
    return QStringLiteral("; rok urodzenia czeka na rok wpisu: ") +
           c.waitingBirthYears.join(QStringLiteral(", "));
}

} // namespace

QString BatchProgressText(const AiBatchCounts& c, const QString& suffix) {
    // position counts from 0, so it is shown plus one and capped at total; position 12 of total 12
    // still shows "skan 12 z 12".
    QString s = QStringLiteral("Odczyt AI w tle: skan ") + N(qMin(c.position + 1, c.total)) +
                QStringLiteral(" z ") + N(c.total) + QStringLiteral(" (wpisy: ") + N(c.entries);
    if (c.noData > 0) s += QStringLiteral(", bez danych: ") + N(c.noData);
    if (c.errors > 0) s += QStringLiteral(", błędy: ") + N(c.errors);
    return s + QLatin1Char(')') + suffix;
}

bool IsBatchRetryStatus(int status) {
    // 429 (too many requests) and 500, 502, 503, 504 (server errors) are retried. Any other
    // status, such as 400, is not.
    return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

int BatchRetryDelayMs(int retriesSoFar, int status) {
    // Worked values: retriesSoFar 0 gives retry 1 and 15000 ms; retriesSoFar 3 gives 60000 ms
    // either way; retriesSoFar 4 gives retry 5, which reaches the limit, so -1. That makes four
    // retries, five requests in all.
    const int retry = retriesSoFar + 1;
    if (retry >= kAiBatchRequestsPerScan) return -1;
    return status == 429 ? 60000 : 15000 * retry;
}

QString BatchRetrySuffix(int status, int delayMs, AiNoAnswer why) {
    // The status is checked first, so any non-zero status other than 429 reads as overloaded;
    // `why` matters only for status 0. delayMs is divided as an integer, so 1500 shows as "1 s".
    QString what;
    if (status == 429) {
        what = QStringLiteral("serwer ogranicza zapytania");
    } else if (status != 0) {
        what = QStringLiteral("serwer przeciążony");
    } else if (why == AiNoAnswer::Certificate) {
        what = QStringLiteral("certyfikat serwera odrzucony");
    } else if (why == AiNoAnswer::Timeout) {
        what = QStringLiteral("przekroczony czas odpowiedzi");
    } else {
        what = QStringLiteral("brak połączenia");
    }
    return QStringLiteral(" - ") + what + QStringLiteral(", ponowienie za ") + N(delayMs / 1000) +
           QStringLiteral(" s");
}

QString BatchStopLogLine(const QString& reason, const AiBatchCounts& c) {
    // The log line always has skipped and errors, even at 0, but shows noData only when positive.
    return QStringLiteral("AI: odczyt w tle ") + reason + QStringLiteral(" - odczytane skany ") + N(c.read) +
           QStringLiteral(", wpisy ") + N(c.entries) +
           (c.noData > 0 ? QStringLiteral(", bez danych ") + N(c.noData) : QString()) +
           QStringLiteral(", pominięte ") + N(c.skipped) + QStringLiteral(", błędy ") + N(c.errors) +
           WaitingNote(c);
}

QString BatchStopStatusText(const QString& reason, const AiBatchCounts& c) {
    // Unlike the log line, the status text shows only non-zero noData, skipped and errors.
    QString s = QStringLiteral("Odczyt AI ") + reason + QStringLiteral(": odczytano ") + N(c.read) +
                QStringLiteral(" z ") + N(c.total) + QStringLiteral(" skanów (wpisy: ") + N(c.entries);
    if (c.noData > 0) s += QStringLiteral(", bez danych: ") + N(c.noData);
    if (c.skipped > 0) s += QStringLiteral(", pominięte: ") + N(c.skipped);
    if (c.errors > 0) s += QStringLiteral(", błędy: ") + N(c.errors);
    return s + QStringLiteral(") - sprawdź wpisy") + WaitingNote(c);
}

QString BatchStartQuestion(const QString& typeLabel, int allCandidates, int fromSelected) {
    // Lines end with CR LF; the Tak and Nie answers map to the two counts given.
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("AI odczyta w tle skany bez wpisów - w tym czasie można normalnie pracować.") + br +
           QStringLiteral("Rodzaj dokumentu: ") + typeLabel + br +
           QStringLiteral("Kilka aktów na skanie - kolejne wpisy. Wypełnione pola trzeba sprawdzić.") + br +
           br + QStringLiteral("Tak - wszystkie skany bez wpisów (") + N(allCandidates) +
           QStringLiteral(")") + br + QStringLiteral("Nie - od bieżącego skanu do końca (") +
           N(fromSelected) + QStringLiteral(")") + br + br +
           QStringLiteral(
               "Przy wielu skanach może skończyć się dzienny limit klucza - odczyt zatrzyma się wtedy, "
               "a dokończysz go później.");
}

} // namespace mero
