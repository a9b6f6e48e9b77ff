#pragma once

#include "form/TypingRules.h"

#include <QObject>
#include <functional>

class QWidget;

namespace mero {

class DataForm;

// What the shortcuts drive outside the form. An empty hook counts as "not available".
struct KeyboardHooks {
    std::function<bool()> scanLoaded;
    std::function<void(int dx, int dy)> movePic;
    // Zoom by a number of steps about the viewport's centre (positive zooms in).
    std::function<void(int steps)> zoomAboutCentre;
    // Whether the tools panel's previous-scan (`cmd1`) and next-scan (`Command1`) buttons are
    // enabled, and their presses by key (the focus goes to the button unless the data form
    // lives in its own window, then the scan changes).
    std::function<bool()> previousScanEnabled;
    std::function<bool()> nextScanEnabled;
    std::function<void()> previousScan;
    std::function<void()> nextScan;
};

// The main window's key preview: every key pressed in the window (or in the data form, also
// when it floats) is seen here before its control gets it. It notes the last key for
// completion and runs the window's shortcuts; the key goes on to its control, except a scan
// switch (the focus has gone to the scan button) and a navigation key in a list.
class FormKeyboard : public QObject {
    Q_OBJECT
public:
    FormKeyboard(QWidget* mainWindow, DataForm& form);
    ~FormKeyboard() override;

    KeyboardHooks& Hooks() { return hooks_; }
    // The key code (Backspace 8, Delete 46, ...) of the last key pressed.
    const qint16& LastKeyCode() const { return lastKeyCode_; }
    void HandleKeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mainWindow_;
    DataForm& form_;
    KeyboardHooks hooks_;
    qint16 lastKeyCode_ = 0;
    // What the key being handled did.
    KeyAction lastAction_ = KeyAction::None;
};

} // namespace mero
