#pragma once

#include <QDialog>

namespace mero {

class DataForm;

// The palette "Znaki specjalne": one square button per German and Polish letter. A click puts
// the letter into the data box the user was typing in, in place of its selection (at the caret
// when nothing is selected), and gives that box the focus back. The palette keeps no state: it
// follows whatever box the form names as the last data box at the moment of the click.
class frmLetters : public QDialog {
    Q_OBJECT
public:
    explicit frmLetters(DataForm& form, QWidget* owner);

    // Inserts a letter as a click on its button does; nothing happens when the last data box
    // is missing, is a list or is disabled.
    void InsertLetter(const QString& letter);

protected:
    bool event(QEvent* event) override;

private:
    void AddButton(const QString& name, const QString& letter, int x, int y);

    DataForm& form_;
};

} // namespace mero
