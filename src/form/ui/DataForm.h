#pragma once

#include "form/AgeKeeper.h"
#include "model/EntryTable.h"

#include <QFrame>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mero {

class FieldSet;

// What the form asks of the rest of the main window. Every hook may be left empty.
struct DataFormHooks {
    // After the changed units were saved: refresh the scan list's progress marks.
    std::function<void()> refreshScanList;
    // Show the scan of an entry again (joined with the next scan or single, after its merge).
    std::function<void(int entry)> showScan;
    // The check mark of "Połącz z kolejnym": on for 1, off for 0, left alone otherwise.
    std::function<void(qint16 merge)> setMergeCheck;
    // A hint in the status bar.
    std::function<void(const QString& text)> setStatusText;
    // The form lives in its own window.
    std::function<bool()> isFloating;
    // The AI uncertainty marks of the previous entry go, those of the shown entry's scan come.
    std::function<void()> clearAiMarks;
    std::function<void()> markAiFields;
    // The form was stored into this entry and the changed units saved.
    std::function<void(int entry)> stored;
};

// The data form `frmIndeks`: the header row (document type, year, "Brak danych", language,
// entry on the scan) and the five field sets, bound to one entry of the table at a time.
class DataForm : public QFrame {
    Q_OBJECT
public:
    explicit DataForm(IndexState& state, QWidget* parent = nullptr);
    ~DataForm() override;

    DataFormHooks& Hooks() { return hooks_; }

    // Shows an entry; the caller made it the current entry first.
    void UpdateBoxes(IndexEntry& entry);
    // Stores the form into the entry at `index`, then saves the changed units. A store that
    // finds the entry as it was when shown or last stored leaves it as it is (no new
    // `lastmod`), so that a command that stores the form first rewrites no file.
    void StoreBoxes(int index);
    // Years of birth typed without the record's year, waiting to be converted.
    int UnconvertedAges() const { return ages_.PendingCount(); }
    // A year of birth read for an entry without a year (the background reading): kept for the
    // entry's age box as if typed there, until the year is given.
    void KeepBirthYear(int entry, int slot, const QString& text) {
        ages_.SetPendingBirthYear(entry, slot, text);
    }
    void ClearFieldSet(int set);
    void FillFieldSet(const IndexEntry& entry, int set);
    void SyncNoDataFields();
    void SafeSetFocus(QWidget* box);
    static bool HasFocus(const QWidget* control);
    // The designed size of the horizontal form in pixels.
    static QSize UnitsToPixelsSize();

    bool FormLoading() const { return formLoading_; }
    void SetFormLoading(bool on) { formLoading_ = on; }
    QWidget* LastDataBox() const { return lastDataBox_; }
    void SetLastDataBox(QWidget* box) { lastDataBox_ = box; }
    void ForgetLastDataBox() { lastDataBox_ = nullptr; }
    // Marks the shown entry changed.
    void MarkCurrentChanged();

    // Entries on the scan: ">", "<" and "Połącz z kolejnym".
    void cmdNoteNext_Click();
    void cmdNoteBack_Click();
    void mnuPopMerge_Click();
    // Shift+Right and Shift+Left act as ">" and "<" while those are enabled; gives whether the
    // key was one of them. The key still reaches the focused control.
    bool HandleEntryKey(int key, Qt::KeyboardModifiers modifiers);
    // The form watches the keys typed anywhere in its window for Shift+Right and Shift+Left;
    // off when the main window's own key handling takes this over.
    void SetEntryKeysWatched(bool on) { watchEntryKeys_ = on; }

    // Opening of units: the four age-unit lists back to "lat", the header controls enabled.
    void ResetAgeUnits();
    // Opening of units: nothing of the entry shown before carries over into them.
    void ForgetShownUnit() { unitShown_ = false; }
    void EnableUnitControls();

    FieldSet* Set(int group) const { return sets_[group]; }
    // The set shown for the type chosen, or nullptr.
    FieldSet* VisibleSet() const;
    QComboBox* TypeList() const { return cmbType_; }
    QLineEdit* YearBox() const { return txtYear_; }
    QCheckBox* NoDataBox() const { return chkNone_; }
    QComboBox* LanguageList() const { return cmbLang_; }
    QPushButton* BackButton() const { return cmdNoteBack_; }
    QPushButton* NextButton() const { return cmdNoteNext_; }
    QLabel* NoteLabel() const { return lblNote_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowSetOfRow(int row);
    void BuildTabOrder();
    void OnTypeChosen(int row);
    // The values typed into set `from` go into the boxes of set `to` with the same tags; when
    // some would be lost, the user is asked first. False when the answer was Nie.
    bool CarryToSet(FieldGroup from, FieldGroup to);
    // A set other than the shown one that still holds typed values: the one the type list
    // has just left.
    std::optional<FieldGroup> SetLeftWithValues() const;
    void OnDataTextChanged(FieldSet* set, int slot);
    void OnYearLostFocus();
    void OnAgeLeft(FieldSet* set, int slot);
    void ClearYearHint();
    void TellYearMissing(int entry, int slot, const QString& text);
    IndexEntry* Current();

    IndexState& state_;
    DataFormHooks hooks_;
    QComboBox* cmbType_ = nullptr;
    QLineEdit* txtYear_ = nullptr;
    QCheckBox* chkNone_ = nullptr;
    QComboBox* cmbLang_ = nullptr;
    QPushButton* cmdNoteBack_ = nullptr;
    QLabel* lblNote_ = nullptr;
    QPushButton* cmdNoteNext_ = nullptr;
    std::array<FieldSet*, 5> sets_{};
    bool formLoading_ = false;
    // Person rows from the third on are destroyed when a set is cleared (also by AI reading,
    // which does not change the entry); the reference then simply lapses.
    QPointer<QWidget> lastDataBox_;
    bool watchEntryKeys_ = true;
    AgeKeeper ages_;
    // The entry last shown, and the text and unit shown in each of its age boxes.
    int shownEntry_ = -1;
    QHash<int, QPair<QString, int>> shownAges_;
    // The shown entry as it was shown or last stored: a choice written straight into the entry
    // (its type, "Połącz z kolejnym") is an edit as much as a typed box is.
    IndexEntry shownAsStored_;
    // The type list's last known choice, which carries over past an entry of an unknown type.
    int lastKnownRow_ = -1;
    // The unit of the entry last shown; its year, type and age units carry over to its entries.
    QString shownUnitKey_;
    bool unitShown_ = false;
    // The type list's row before its latest change, where a refused change goes back to.
    int typeRow_ = -1;
    int rowBeforeChange_ = -1;
    // The shown entry's type is unknown: a type the user chooses gets the entry's fields.
    bool unknownTypeShown_ = false;
    // The year hint is in the status bar.
    bool hintShown_ = false;
};

} // namespace mero
