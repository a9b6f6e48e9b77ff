#pragma once

#include "form/TypingJournal.h"
#include "model/EntryTable.h"

#include <QObject>

class QTimer;

namespace mero {

class DataForm;

// Keeps the journal of typing for the data form: a change the user makes in the form is
// written to the journal at most `kJournalDelayMs` after it, and the journal is removed once
// the form was stored into its entry and the entry saved. Changes the program makes while it
// shows an entry are not journalled.
class FormJournal : public QObject {
    Q_OBJECT
public:
    static constexpr int kJournalDelayMs = 700;

    FormJournal(DataForm& form, IndexState& state,
                const QString& path = QString::fromLatin1(kJournalFileName), QObject* parent = nullptr);
    ~FormJournal() override;

    // The form as it is now, for the current entry; nothing without one.
    std::optional<JournalRecord> Capture() const;
    // Writes the form now when something was typed since the last record.
    void Flush();
    // The form was stored into its entry: the journal goes unless the save failed; then it keeps
    // this entry with the others stored since the last save that reached the disk.
    void Stored();
    // A save failed: writes what was typed and not yet journalled. False when the journal
    // cannot be written either, so that typed entries live only in memory.
    bool Secure();
    // The end of a failed save's warning when even the journal cannot be written (empty while it
    // holds everything typed).
    QString UnsavedNote();
    // The newest record of each entry the journal holds since it was last removed.
    QList<JournalRecord> Kept() const { return journal_.Kept(); }
    // Nothing is written while a journal left by an earlier run waits for the user's answer.
    void SetHeld(bool held) { held_ = held; }
    // A change was made: the record follows within the delay.
    void Touched();
    const QString& path() const { return journal_.path(); }

    // Puts the boxes of a record back into the form showing its entry, as typed, and marks the
    // entry changed.
    static void PutBack(DataForm& form, const JournalRecord& record);

private:
    void Watch();

    DataForm& form_;
    IndexState& state_;
    TypingJournal journal_;
    QTimer* timer_ = nullptr;
    bool dirty_ = false;
    bool held_ = false;
    bool written_ = false;
    int failuresAtWrite_ = 0;
    std::optional<JournalRecord> last_;
};

} // namespace mero
