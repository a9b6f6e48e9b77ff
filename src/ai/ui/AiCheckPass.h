#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace mero {

class MainHost;
class ValueStateMarks;

// "Sprawdź pola AI" (menu Narzędzia, Ctrl+Shift+G): a walk over only the values the AI read
// that nobody has checked, in the open units, scan by scan in the scan list's order and entry
// by entry. Each is shown in its box with the scan moved to where it was read; Enter confirms
// it (or, after typing, keeps the correction) and goes on, Tab leaves it for later, Esc ends.
// The status bar counts ("Sprawdzanie AI: 7 z 41"); the end tells what was done.
class AiCheckPass : public QObject {
    Q_OBJECT
public:
    AiCheckPass(MainHost& w, ValueStateMarks& marks);
    ~AiCheckPass() override;

    void Start();
    bool Running() const { return at_ >= 0; }
    int Position() const { return at_; }
    int Total() const { return int(items_.size()); }
    // The box of the value shown now.
    QWidget* Box() const { return box_; }

    static QString SummaryText(int confirmed, int corrected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QString scan; // ScanIdentity
        int wpisnum = 0;
        QString tag;
    };
    void Collect();
    // Goes on to the next value still waiting; ends after the last.
    void ShowNext();
    bool ShowItem(const Item& item);
    void Finish();

    MainHost& main_;
    ValueStateMarks& marks_;
    QList<Item> items_;
    int at_ = -1;
    int confirmed_ = 0;
    int corrected_ = 0;
    QPointer<QWidget> box_;
    QString shownText_;
};

// Adds "Sprawdź pola AI" to the menu Narzędzia of the main window.
AiCheckPass* AttachAiCheckPass(MainHost& w);

} // namespace mero
