#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace mero {

// The separate window of the data form: a small tool window (not in the task bar) owned by
// the main window, titled "Formularz danych", with a close box and no resizing border. Its
// close box does not close it: it asks for the form to be docked back. It gives the focus back
// to the control that last had it inside the window whenever the window is activated again.
class DataWindow : public QWidget {
    Q_OBJECT
public:
    explicit DataWindow(QWidget* owner);

    // Called for the close box, instead of closing.
    std::function<void()> onCloseRequest;

    // The child that had the focus when the window was last left.
    QWidget* RememberedFocus() const { return remembered_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool RestoreFocus();

    QPointer<QWidget> remembered_;
};

} // namespace mero
