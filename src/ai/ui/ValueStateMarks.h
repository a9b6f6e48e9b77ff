#pragma once

#include "model/ValueStates.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace mero {

class AiFormFill;
class DataForm;
class MainHost;

// Where each value of the shown entry came from, followed in the form: typing makes a value
// typed (or, in a box the AI filled, checked: a correction is a check), Enter in a box the AI
// filled confirms it, a box cleared loses its state. AI values nobody checked keep the AI
// reading's yellow; a confirmed one turns a quiet green for a moment. The states of the shown
// entry reach the program's book when the form is stored, and its file at every save.
class ValueStateMarks : public QObject {
    Q_OBJECT
public:
    ValueStateMarks(MainHost& w, AiFormFill& fill);

    static ValueStateMarks* Of(QWidget* mainWindow);

    static QColor CheckedColor() { return QColor(220, 240, 220); }
    // How long a confirmed box stays green.
    static constexpr int kCheckedFlashMs = 1200;

    // The state of a box of the shown entry (None for a box that is not a value's box).
    ValueState StateOfBox(QWidget* box) const;
    // The value in the box is confirmed: an AI value becomes checked. False when the box held
    // no unchecked AI value.
    bool Confirm(QWidget* box);
    // The box's value was typed over by the user.
    void Typed(QWidget* box);
    // The AI reading put its value into the box.
    void Filled(QWidget* box);
    // The form shows a new entry: its states come from the book (and the AI ones are painted).
    void Shown();
    // The form is cleared for another entry.
    void Forget();
    // The form was stored into the entry at `index`: the shown entry's states go to the book.
    void Stored(int index);
    // The place of a tag of the shown entry in the form: its box, or nullptr.
    QWidget* BoxOfTag(const QString& tag) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A box as "y", "s<group>.<slot>" or "p<group>.<row>.<column>" (form rows); empty when the
    // widget is no value's box.
    QString IdOf(const QWidget* box) const;
    QWidget* BoxOf(const QString& id) const;
    // The tag a box id has in the entry as stored now; empty when it has none.
    QString TagOf(const QString& id, const IndexEntry& entry) const;
    void Flash(QWidget* box);
    IndexEntry* ShownEntry();
    // Follows the entry the form shows when no entry is followed yet; false without one.
    bool FollowShownEntry();

    MainHost& main_;
    DataForm& form_;
    AiFormFill& fill_;
    // The entry whose states are followed (its key), and each box's state.
    QString shownKey_;
    QHash<QString, ValueState> live_;
    int flashes_ = 0;
};

// Joins the states of the values to the main window's form, scan list and saves.
// Needs the AI reading attached first.
ValueStateMarks* AttachValueStates(MainHost& w);

} // namespace mero
