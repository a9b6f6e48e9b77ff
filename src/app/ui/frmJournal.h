#pragma once

#include "form/TypingJournal.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mero {

// The offer made at start when the journal of typing holds text that never reached its
// entry: it names the unit, the scan and the entry, shows the text, and lets the user put it
// back ("Przywróć") or drop it ("Odrzuć"). Closed any other way, it decides nothing. Entries
// stored while saves failed come before the last one; the text of each is shown under its scan
// and entry, and the last one is named above.
class frmJournal : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Undecided, Restore, Discard };

    frmJournal(const JournalRecord& record, QWidget* parent = nullptr);
    // The records in order, the one typed last at the end; never empty.
    frmJournal(const QList<JournalRecord>& records, QWidget* parent = nullptr);

    Choice choice() const { return choice_; }
    // The lines naming the unit, the scan and the entry.
    static QString Description(const JournalRecord& record);

private:
    QLabel* lblJournal = nullptr;
    QLabel* lblEntry = nullptr;
    QPlainTextEdit* txtJournal = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdDiscard = nullptr;
    Choice choice_ = Choice::Undecided;
};

} // namespace mero
