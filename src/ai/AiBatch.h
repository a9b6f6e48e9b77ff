#pragma once

#include "ai/AiBatchRules.h"
#include "model/EntryTable.h"
#include "model/modJson.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace mero {

class AiBatchClock;
class GeminiAsyncRequest;

// What the main window does for the background reading.
struct AiBatchHooks {
    // The status bar's text.
    std::function<void(const QString& text)> setStatus;
    // The AI menu items (the batch item's caption follows Running()).
    std::function<void()> updateAiUi;
    // Stores the form into the current entry (called only when that entry is changed).
    std::function<void()> storeCurrent;
    // The scan list's progress marks after entries were filled.
    std::function<void()> refreshScanList;
    // Shows the current entry in the form again after its scan was filled.
    std::function<void(int entry)> showEntry;
    // A year of birth read for an entry without a year: the form keeps it for that entry's age
    // box until the year is given.
    std::function<void(int entry, int slot, const QString& text)> keepBirthYear;
    // Whether the form holds, for the current entry, something typed that a reading of its scan
    // would write over: data in the boxes or persons of the shown field set, or "Brak danych"
    // ticked. A type chosen alone is none. Without the hook the entry's `changed` tells.
    std::function<bool()> formTyped;
};

// The scan list as the batch sees it when it starts.
struct AiBatchScans {
    QList<int> rows;      // the table index of each row's entry 1, in list order
    int selectedRow = -1; // the selected row, -1 when none
    int typeRow = -1;     // the form's document type, -1 when none is chosen
};

// The background reading of every scan without entries: one whole scan per request, sent
// without waiting and polled by a periodic tick, the answer's records written into entries 1,
// 2, 3 ... of the scan and saved at once. Overloaded and rate-limited answers are asked again
// after a pause. Everything runs on the user-interface thread.
class AiBatch {
public:
    AiBatch(IndexState& state, AiBatchClock& clock);
    ~AiBatch();
    AiBatch(const AiBatch&) = delete;
    AiBatch& operator=(const AiBatch&) = delete;

    AiBatchHooks hooks;

    // Another clock (only while no batch runs).
    void UseClock(AiBatchClock& clock);

    // The menu command: asks and starts a batch over the scans, or offers to stop the one
    // running.
    void Start(const AiBatchScans& scans);
    bool Running() const { return running_; }
    // Ends the batch and drops a request in flight; an empty reason ends it silently.
    void Stop(const QString& reason);
    // The periodic step: sends the next scan when its time has come, or looks at the answer.
    void Tick();

    const AiBatchCounts& Counts() const { return counts_; }
    // The ScanIdentity of each scan to read.
    const QStringList& Scans() const { return scans_; }
    // Whether a request is out.
    bool Waiting() const;

private:
    void SendNext();
    void Poll();
    void Finished(int status, const QByteArray& body, qint64 elapsedMs);
    // Another request for the scan after a pause, or the scan given up; `why` tells what
    // happened when no answer came (status 0).
    void BackOff(int status, AiNoAnswer why = AiNoAnswer::Connection);
    // What became of an answer.
    enum class Applied {
        Read,    // records written into the scan's entries
        NoData,  // the answer held no data for the type: nothing written
        NotHere, // nothing applied: the scan is gone (other units opened) or was typed into
    };
    Applied ApplyAnswer(const QString& identity, const JsonValue& answer);
    // Whether the scan of `entryOne` is the one shown and typed into (see formTyped): the batch
    // neither sends it nor writes an answer over it.
    bool ShownAndTyped(int entryOne) const;
    void DropRequest();
    void ShowProgress(const QString& suffix = QString());
    void SetStatus(const QString& text);

    IndexState& state_;
    AiBatchClock* clock_;
    QStringList scans_;
    AiBatchCounts counts_;
    int typeRow_ = 0;
    qint64 nextTime_ = 0;
    qint64 sentAt_ = 0;
    std::unique_ptr<GeminiAsyncRequest> request_;
    bool running_ = false;
    bool inTick_ = false;
};

} // namespace mero
