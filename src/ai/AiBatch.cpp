/*
 * Runs the background reading over a list of scans, one request at a time. Start collects the
 * candidate scans as ScanIdentity texts and starts the clock's ticks. Each Tick either sends the
 * next scan through SendNext once nextTime_ has come, or polls the request in flight, and Poll
 * hands a complete answer to Finished. Finished writes the records through ApplyAnswer and moves
 * counts_.position on, backs off to ask again, or stops. request_ is set only while a request is
 * out, and Stop ends the ticks and drops that request.
 */
#include "ai/AiBatch.h"

#include "ai/AiAnswer.h"
#include "ai/AiBatchClock.h"
#include "ai/AiBatchFill.h"
#include "ai/AiFields.h"
#include "ai/AiImage.h"
#include "ai/AiPrompt.h"
#include "ai/AiSchema.h"
#include "ai/AiSettings.h"
#include "ai/GeminiAsyncRequest.h"
#include "ai/GeminiClient.h"
#include "model/IndexFile.h"
#include "model/Notifier.h"
#include "model/modLog.h"
#include "net/WinInetModule.h"
#include "net/modBusy.h"

namespace mero {

namespace {

const QString kTitle = QStringLiteral("Odczyt przez AI");
// Line breaks in notifier texts are CRLF.
const QString kBr = QStringLiteral("\r\n");

QString N(qint64 n) {
    return QString::number(n);
}

const DocType& TypeOfRow(int row) {
    const QList<DocType>& types = DocTypes();
    // A row outside the list of types falls back to the first type.
    return types.at(row >= 0 && row < types.size() ? row : 0);
}

// Keeps ticks from overlapping while one pumps messages (a message box, a saving warning).
class TickGuard {
public:
    // The flag stays set for the guard's lifetime and the destructor clears it even when the tick
    // throws. A tick reached while a message box pumps messages therefore returns at once.
    explicit TickGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TickGuard() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace

// The clock is held by pointer so UseClock can put another in its place.
AiBatch::AiBatch(IndexState& state, AiBatchClock& clock) : state_(state), clock_(&clock) {}

AiBatch::~AiBatch() {
    // The ticks call Tick on this object, so they are stopped before it goes away.
    if (running_) clock_->StopTicks();
}

void AiBatch::UseClock(AiBatchClock& clock) {
    // While running, the ticks, nextTime_ and sentAt_ belong to the current clock, and Stop must
    // reach the clock that started them.
    if (!running_) clock_ = &clock;
}

bool AiBatch::Waiting() const {
    return request_ != nullptr;
}

void AiBatch::SetStatus(const QString& text) {
    if (hooks.setStatus) hooks.setStatus(text);
}

void AiBatch::ShowProgress(const QString& suffix) {
    if (running_) SetStatus(BatchProgressText(counts_, suffix));
}

void AiBatch::Start(const AiBatchScans& in) {
    // While a batch runs, the same menu command offers to stop it instead.
    if (running_) {
        const auto answer =
            CurrentNotifier().Show(QStringLiteral("Zatrzymać odczyt skanów przez AI?") + kBr +
                                       QStringLiteral("Odczytane skany zostają zapisane."),
                                   kTitle, Notifier::Icon::Question, Notifier::Buttons::YesNo);
        if (answer == Notifier::Answer::Yes) Stop(QString::fromUtf8(kBatchStoppedByUser));
        return;
    }
    if (!AiEnabled()) return;
    if (in.rows.isEmpty()) {
        Notify(QStringLiteral("Najpierw otwórz skany."), kTitle, Notifier::Icon::Information);
        return;
    }
    const int typeRow = in.typeRow >= 0 && in.typeRow < DocTypes().size() ? in.typeRow : 0;
    EntryTable& table = state_.table;
    // What is typed in the form counts: a scan typed into is no longer without entries.
    if (table.isValidIndex(state_.currentEntry) && table[state_.currentEntry].changed && hooks.storeCurrent)
        hooks.storeCurrent();

    const int startRow = in.selectedRow >= 0 && in.selectedRow < in.rows.size() ? in.selectedRow : 0;
    QList<bool> candidate;
    int all = 0;
    int fromStart = 0;
    // For example, if rows 0, 2 and 4 are candidates and row 2 is selected, all is 3 and fromStart
    // is 2. Yes reads all three from the top, and No reads the two from the selected row on.
    for (int row = 0; row < in.rows.size(); ++row) {
        candidate.append(IsBatchCandidate(table, in.rows[row]));
        if (!candidate.last()) continue;
        ++all;
        if (row >= startRow) ++fromStart;
    }
    if (all == 0) {
        Notify(QStringLiteral("Wszystkie skany mają już wpisy albo oznaczenie \"Brak danych\"."), kTitle,
               Notifier::Icon::Information);
        return;
    }
    const DocType& type = TypeOfRow(typeRow);
    const auto answer = CurrentNotifier().Show(BatchStartQuestion(type.label, all, fromStart),
                                               QStringLiteral("Odczyt wszystkich skanów przez AI"),
                                               Notifier::Icon::Question, Notifier::Buttons::YesNoCancel);
    // Any other answer, such as Cancel, starts nothing.
    if (answer != Notifier::Answer::Yes && answer != Notifier::Answer::No) return;

    QStringList scans;
    for (int row = answer == Notifier::Answer::Yes ? 0 : startRow; row < in.rows.size(); ++row)
        if (candidate[row]) scans.append(ScanIdentity(table.at(in.rows[row])));
    if (scans.isEmpty()) return;

    scans_ = scans;
    typeRow_ = typeRow;
    counts_ = AiBatchCounts{};
    counts_.total = int(scans_.size());
    // Set to now so the first tick sends at once.
    nextTime_ = clock_->Now();
    request_.reset();
    LogWrite(QStringLiteral("AI: odczyt w tle - ") + N(counts_.total) + QStringLiteral(" skanów, ") +
             type.code + QStringLiteral(", model ") + AiModel());
    // running_ is set before the ticks start and the menu is updated, so the first tick and the
    // batch item's caption both see a running batch.
    running_ = true;
    clock_->StartTicks(kAiBatchTickMs, [this] { Tick(); });
    if (hooks.updateAiUi) hooks.updateAiUi();
    ShowProgress();
}

void AiBatch::Stop(const QString& reason) {
    // The ticks stop first so none arrives while the batch is torn down.
    clock_->StopTicks();
    running_ = false;
    DropRequest();
    // An empty reason leaves the log, the menu and the status bar untouched.
    if (reason.isEmpty()) return;
    LogWrite(BatchStopLogLine(reason, counts_));
    if (hooks.updateAiUi) hooks.updateAiUi();
    SetStatus(BatchStopStatusText(reason, counts_));
}

bool AiBatch::ShownAndTyped(int entryOne) const {
    const EntryTable& table = state_.table;
    const int current = state_.currentEntry;
    if (!table.isValidIndex(current) || !table.isValidIndex(entryOne) ||
        !SameScan(table.at(current), table.at(entryOne)))
        return false;
    // When the hook is set, it decides; otherwise the current entry's changed flag does.
    return hooks.formTyped ? hooks.formTyped() : table.at(current).changed;
}

void AiBatch::DropRequest() {
    if (!request_) return;
    request_->Abort();
    request_.reset();
}

void AiBatch::Tick() {
    // Nothing happens while the program is busy, while a tick is already running or after the
    // batch stopped; a later tick tries again.
    if (inTick_ || !running_ || IsBusy()) return;
    TickGuard guard(inTick_);
    try {
        if (!request_) {
            if (clock_->Now() >= nextTime_) SendNext();
        } else {
            Poll();
        }
    } catch (...) {
        LogWrite(QStringLiteral("BLAD: AiBatchTimer: ") + CurrentError().description);
        DropRequest();
        ++counts_.errors;
        ++counts_.position;
        // The next scan starts with its own count of retries.
        counts_.retries = 0;
    }
}

void AiBatch::SendNext() {
    const EntryTable& table = state_.table;
    int one = -1;
    for (;;) {
        // The loop skips scans that already have entries, or are shown and typed into, counting
        // each as skipped, until it finds one to send or the list ends.
        if (counts_.position >= counts_.total) {
            Stop(QString::fromUtf8(kBatchDone));
            return;
        }
        one = FindScanEntryOne(table, scans_.at(counts_.position));
        // -1 means the scan is no longer in the table, so the list the batch started on is gone.
        if (one < 0) {
            Stop(QString::fromUtf8(kBatchUnitsChanged));
            return;
        }
        if (IsBatchCandidate(table, one)) {
            if (!ShownAndTyped(one)) break;
            // Decided before sending: the answer would be thrown away, and the request would
            // cost the user's quota for nothing.
            LogWrite(QStringLiteral("AI:  skan otwarty i edytowany - nie wysłany"));
        }
        ++counts_.skipped;
        ++counts_.position;
    }
    ShowProgress();

    const IndexEntry scan = table.at(one);
    const QString path = ScanAbsPath(scan);
    QByteArray jpeg;
    AiCrop crop;
    // A scan that cannot be read counts as an error, and the batch moves on without a pause.
    if (!PrepareScanFileImage(path, jpeg, crop)) {
        LogWrite(QStringLiteral("AI: nie można wczytać skanu ") + path);
        ++counts_.errors;
        ++counts_.position;
        return;
    }
    const FieldGroup group = TypeOfRow(typeRow_).field_group;
    const bool boxes = AiRegionBoxes();
    // The prompt and the schema follow the type chosen at Start and whether region boxes are asked
    // for.
    const QString body =
        BuildRequestBody(BuildPrompt(typeRow_, group, true, boxes), jpeg, BuildSchema(group, true, boxes));
    // position is zero-based, so the log shows "[1/N]" for the first scan.
    LogWrite(QStringLiteral("AI: [") + N(counts_.position + 1) + QLatin1Char('/') + N(counts_.total) +
             QStringLiteral("] ") + scan.scan_file + QStringLiteral(" (wysyłane ") + N(body.size()) +
             QStringLiteral(" B)"));
    request_ = std::make_unique<GeminiAsyncRequest>();
    // sentAt_ is used for the answer time limit in Poll and for the elapsed time logged in
    // Finished.
    sentAt_ = clock_->Now();
    // A true result means the request is out, and Poll takes over on later ticks.
    if (request_->Send(body.toUtf8())) return;
    // No usable Gemini address: asking again would not help.
    const QString why = request_->ErrorText();
    DropRequest();
    Stop(QString::fromUtf8(kBatchFailed));
    Notify(QStringLiteral("Odczyt w tle przerwany:") + kBr + kBr + why, kTitle, Notifier::Icon::Warning);
}

void AiBatch::Poll() {
    const qint64 elapsed = clock_->Now() - sentAt_;
    if (!request_->IsDone()) {
        // The answer is still awaited within the limit, so a later tick looks again.
        if (elapsed <= kAiBatchAnswerLimitMs) return;
        DropRequest();
        LogWrite(QStringLiteral("AI: przekroczony czas oczekiwania"));
        BackOff(0, AiNoAnswer::Timeout);
        return;
    }
    const int status = request_->Status();
    // Status 0 is handled as no HTTP answer at all, and the request's own failure kind goes to
    // BackOff.
    if (status == 0) {
        const QString why = request_->ErrorText();
        const AiNoAnswer failure = request_->Failure();
        DropRequest();
        LogWrite(QStringLiteral("AI: błąd połączenia: ") + why);
        BackOff(0, failure);
        return;
    }
    // The body is copied out before DropRequest destroys the request.
    const QByteArray body = request_->ResponseBody();
    DropRequest();
    Finished(status, body, elapsed);
}

void AiBatch::Finished(int status, const QByteArray& body, qint64 elapsedMs) {
    SetLastHttpStatus(status);
    LogWrite(QStringLiteral("AI:  <- HTTP ") + N(status) + QStringLiteral(", ") + N(body.size()) +
             QStringLiteral(" B, ") + N(elapsedMs) + QStringLiteral(" ms"));
    if (status == 200) {
        const QString answer = ExtractAnswerText(QString::fromUtf8(body));
        // An answer that is not a JSON object, such as plain text, counts as an error, but the
        // batch still moves on.
        if (!answer.startsWith(QLatin1Char('{'))) {
            LogWrite(QStringLiteral("AI:  brak danych: ") + answer);
            ++counts_.errors;
        } else {
            // NotHere adds to neither count; ApplyAnswer itself counts a scan that was typed into
            // as skipped.
            const Applied applied = ApplyAnswer(scans_.at(counts_.position), ParseJson(answer));
            if (applied == Applied::Read) ++counts_.read;
            if (applied == Applied::NoData) ++counts_.noData;
        }
        // Any 200 answer ends the scan: the retries reset, and since nextTime_ is already past,
        // the next scan goes out on the next tick.
        counts_.retries = 0;
        ++counts_.position;
        ShowProgress();
        return;
    }
    const QString text = GeminiErrorText(body, status, AiModel());
    // retries counts the back-offs already taken for this scan. Two 429 answers back off with
    // retries 0 and 1; a third finds 2 and stops the batch.
    if (status == 429 && counts_.retries > 1) {
        Stop(QString::fromUtf8(kBatchStoppedForQuota));
        Notify(QStringLiteral("Odczyt w tle zatrzymany - przekroczony limit zapytań klucza:") + kBr + kBr +
                   text + kBr + kBr +
                   QStringLiteral("Uruchom go ponownie później - odczytane skany zostały zapisane."),
               kTitle, Notifier::Icon::Warning);
        return;
    }
    // Other statuses that allow a retry wait and ask again; every remaining status stops the
    // batch.
    if (IsBatchRetryStatus(status)) {
        BackOff(status);
        return;
    }
    Stop(QString::fromUtf8(kBatchFailed));
    Notify(QStringLiteral("Odczyt w tle przerwany:") + kBr + kBr + text, kTitle, Notifier::Icon::Warning);
}

void AiBatch::BackOff(int status, AiNoAnswer why) {
    // k is the number of retries already taken for this scan; BatchRetryDelayMs turns it and the
    // status into a pause.
    const int k = counts_.retries;
    counts_.retries = k + 1;
    const int delay = BatchRetryDelayMs(k, status);
    // A negative delay means the scan is given up.
    if (delay >= 0) {
        nextTime_ = clock_->Now() + delay;
        ShowProgress(BatchRetrySuffix(status, delay, why));
        return;
    }
    LogWrite(QStringLiteral("AI:  skan pominięty po ") + N(k) + QStringLiteral(" ponowieniach"));
    ++counts_.errors;
    counts_.retries = 0;
    ++counts_.position;
    // After giving up, the batch rests for a fixed time before the next scan.
    nextTime_ = clock_->Now() + kAiBatchRestAfterGivingUpMs;
    ShowProgress();
}

AiBatch::Applied AiBatch::ApplyAnswer(const QString& identity, const JsonValue& answer) {
    EntryTable& table = state_.table;
    // The entry is looked up again because the table may have changed while the request was out.
    const int one = FindScanEntryOne(table, identity);
    if (one < 0) return Applied::NotHere;
    const auto records = JsonGet(answer, QStringLiteral("akty")).array();
    // An answer without an "akty" list holds no data.
    if (!records) {
        LogWrite(QStringLiteral("AI:  bez danych: odpowiedź bez listy \"akty\""));
        return Applied::NoData;
    }
    if (records->count() == 0) {
        LogWrite(QStringLiteral("AI:  na skanie brak aktów"));
        return Applied::NoData;
    }
    const int current = state_.currentEntry;
    // This is computed before anything is written, so the form can show the entry again at the
    // end.
    const bool shownHere = table.isValidIndex(current) && SameScan(table.at(current), table.at(one));
    // Whatever was typed meanwhile stays: into the scan shown (not stored yet), or into any
    // scan of the list (stored when the user moved on).
    if (ShownAndTyped(one) || !IsBatchCandidate(table, one)) {
        LogWrite(QStringLiteral("AI:  skan otwarty i edytowany - wynik pominięty"));
        ++counts_.skipped;
        return Applied::NotHere;
    }
    // Only records with data become entries, numbered in the order they come: a record of empty
    // values, of a year alone or of another type's keys would make an entry without data (and
    // the scan would still wait for a reading).
    const FieldGroup group = TypeOfRow(typeRow_).field_group;
    // number counts every record for the log, and written counts only the kept ones. Since written
    // goes to BatchEntryFor, records [empty, filled] log "akt 1" as empty and fill the scan's
    // first entry.
    int number = 0;
    int written = 0;
    bool waits = false;
    for (const JsonValue& record : *records) {
        ++number;
        const QString nothing = AiNothingReadReason(group, record);
        if (!nothing.isEmpty()) {
            LogWrite(QStringLiteral("AI:  akt ") + N(number) + QStringLiteral(" bez danych: ") + nothing);
            continue;
        }
        ++written;
        const int index = BatchEntryFor(table, one, written);
        QList<WaitingBirthYear> waiting;
        FillEntryFromRecord(table[index], record, typeRow_, &waiting);
        // A birth year read without a record year goes to the form through keepBirthYear, keyed by
        // entry index and slot.
        for (const WaitingBirthYear& w : waiting)
            if (hooks.keepBirthYear) hooks.keepBirthYear(index, w.slot, w.text);
        waits = waits || !waiting.isEmpty();
        ++counts_.entries;
    }
    // Nothing is saved when no record held data.
    if (written == 0) return Applied::NoData;
    if (waits) {
        const IndexEntry& scan = table.at(one);
        // The scan is listed once, however many of its entries wait.
        counts_.waitingBirthYears.append(QStringLiteral("skan ") + N(scan.picnum) + QStringLiteral(" (j. ") +
                                         scan.jedn + QLatin1Char(')'));
        LogWrite(QStringLiteral("AI:  rok urodzenia bez roku wpisu - czeka w formularzu"));
    }
    // The table is saved once per scan, after all its entries are filled.
    SaveIndexData(table);
    if (hooks.refreshScanList) hooks.refreshScanList();
    // The form shows the current entry again only when its scan was the one filled.
    if (shownHere && hooks.showEntry) hooks.showEntry(current);
    return Applied::Read;
}

} // namespace mero
