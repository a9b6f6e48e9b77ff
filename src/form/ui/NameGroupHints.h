#pragma once

#include "dict/modDict.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QListWidget;
class QWidget;

namespace mero {

class DataForm;
class FieldSet;

// What the name groups add to the given-name boxes of the form: a list under the box of the
// forms that begin with the typed word, each with its Polish form ("Adalbertus → Wojciech"),
// from which only a choice inserts anything; and the Polish reading of a box's names in its
// tooltip and, while it has the focus, in the status bar ("Adalbertus = Wojciech").
class NameGroupHints : public QObject {
    Q_OBJECT
public:
    NameGroupHints(DataForm& form, const DictStore& dicts, const qint16& lastKeyCode);
    ~NameGroupHints() override;

    // The list `lstNameHints` (hidden while nothing is offered).
    QListWidget* List() const { return list_; }
    // Inserts the form of a line of the list into the box it was offered for.
    void Choose(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextChanged(QLineEdit* box, const QString& sex);
    void OnFocusChanged(QWidget* now);
    // The sex filter of a given-name box of the form; nothing for other widgets.
    std::optional<QString> SexOfBox(QWidget* w) const;
    void ShowReading(QLineEdit* box, const QString& sex, bool focused);
    void ShowList(QLineEdit* box);
    void HideList();

    DataForm& form_;
    const DictStore& dicts_;
    const qint16& lastKeyCode_;
    QListWidget* list_ = nullptr;
    QPointer<QLineEdit> listBox_;
    QString listSex_;
    bool statusShown_ = false;
};

} // namespace mero
