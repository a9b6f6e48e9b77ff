#pragma once

#include "dict/modDict.h"
#include "model/EntryTable.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

namespace mero {

class DataForm;
class FieldSet;

// The typing aids of the data form: completion of given names and descriptions, the capital at
// the start of surnames, the growth and scrolling of the other-persons rows, the box that last
// had the focus, and the completion language list `cmbLang`.
class FormTyping : public QObject {
    Q_OBJECT
public:
    // lastKeyCode: the main window's last key (Backspace 8 and Delete 46 stop completion).
    FormTyping(DataForm& form, IndexState& state, DictStore& dicts, const qint16& lastKeyCode);

    // Selects the language of CurrentDictLang in `cmbLang` when it shows another one.
    void SyncDictLangCombo();
    // After units were opened: the language remembered for the first unit, then the list.
    void LoadUnitLanguage();
    void LoadUnitLanguage(const QString& unitKey);

private:
    void OnDataChanged(FieldSet* set, int slot);
    void OnPersonChanged(FieldSet* set, QLineEdit* box, int row, int column);
    void OnFocusChanged(QWidget* now);
    void OnLanguageChosen(int index);
    // Upper-cases a one-letter text with the form's loading flag raised.
    void Capitalise(QLineEdit* box);
    bool DeletingKey() const;

    DataForm& form_;
    IndexState& state_;
    DictStore& dicts_;
    const qint16& lastKeyCode_;
};

} // namespace mero
