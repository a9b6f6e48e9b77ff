/*
 * Watches every key press in the application and acts only on those aimed at the main window or at
 * the data form, including when the form floats in its own window. The filter turns the Qt key and
 * modifiers into a key code and a shift state and calls HandleKeyDown. That call records the code,
 * reads the current conditions from the focus, the form's buttons and the hooks, and lets
 * DecideKeyDown choose one action. lastAction_ carries that action back to the filter, which then
 * asks KeyKeptFromControl whether the control still gets the key.
 */
#include "form/ui/FormKeyboard.h"

#include "form/TypingRules.h"
#include "form/ui/DataForm.h"
#include "model/modLog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mero {

FormKeyboard::FormKeyboard(QWidget* mainWindow, DataForm& form)
    : QObject(mainWindow), mainWindow_(mainWindow), form_(form) {
    // Shift+Left and Shift+Right are rows of this table now.
    form_.SetEntryKeysWatched(false);
    qApp->installEventFilter(this);
}

FormKeyboard::~FormKeyboard() {
    qApp->removeEventFilter(this);
}

bool FormKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    // A key travels up the parents when a control ignores it; act once, where it arrives.
    QWidget* focus = QApplication::focusWidget();
    // An application filter sees the same press again at each parent it travels up to, so only the
    // focused widget counts, or the window itself when nothing has the focus.
    if (focus ? w != focus : w != w->window()) return false;
    // Keys for other windows, such as dialogs, pass untouched unless they land inside the data
    // form.
    if (w->window() != mainWindow_ && w != &form_ && !form_.isAncestorOf(w)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = VirtualKeyCode(key->key());
    const int shift = ShiftState(key->modifiers());
    // Reset before handling, so a press whose handling throws is judged as None rather than with
    // the previous key's action.
    lastAction_ = KeyAction::None;
    try {
        HandleKeyDown(code, shift);
    } catch (...) {
        ReportError(QStringLiteral("frmMain.Form_KeyDown"));
    }
    // The parent test also catches a child of a combo box, such as the line edit of an editable
    // one.
    const bool list = qobject_cast<QComboBox*>(w) || qobject_cast<QComboBox*>(w->parentWidget());
    // Returning true stops Qt from delivering the key to the control.
    return KeyKeptFromControl(code, shift, lastAction_, list);
}

void FormKeyboard::HandleKeyDown(int keyCode, int shift) {
    // Recorded before anything can fail, so the completion code that reads this value sees every
    // key, shortcut or not.
    lastKeyCode_ = qint16(keyCode);
    Guarded(QStringLiteral("frmMain.HandleKeyDown"), [&] {
        QWidget* focus = QApplication::focusWidget();
        // The same scope as in eventFilter, applied to the focus; text-box shortcuts such as
        // select-all need the focus inside it.
        const bool inWindow =
            focus && (focus->window() == mainWindow_ || focus == &form_ || form_.isAncestorOf(focus));

        KeyConditions c;
        c.textBoxFocused =
            inWindow && (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus));
        // An unset hook reads as false, so scan shortcuts are treated as unavailable.
        c.scanLoaded = hooks_.scanLoaded && hooks_.scanLoaded();
        c.backEnabled = form_.BackButton()->isEnabled();
        c.nextEnabled = form_.NextButton()->isEnabled();
        c.prevScanEnabled = hooks_.previousScanEnabled && hooks_.previousScanEnabled();
        c.nextScanEnabled = hooks_.nextScanEnabled && hooks_.nextScanEnabled();

        const KeyDecision d = DecideKeyDown(keyCode, shift, c);
        lastAction_ = d.action;
        switch (d.action) {
        case KeyAction::SelectAll:
            if (auto* line = qobject_cast<QLineEdit*>(focus))
                line->selectAll();
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
                plain->selectAll();
            break;
        case KeyAction::Pan:
            if (hooks_.movePic) hooks_.movePic(d.dx, d.dy);
            break;
        case KeyAction::ZoomIn:
            if (hooks_.zoomAboutCentre) hooks_.zoomAboutCentre(kZoomSteps);
            break;
        case KeyAction::ZoomOut:
            if (hooks_.zoomAboutCentre) hooks_.zoomAboutCentre(-kZoomSteps);
            break;
        case KeyAction::PreviousEntry:
            // Entry stepping goes through the form's own Back and Next click handlers, the same
            // path a press of those buttons takes.
            form_.cmdNoteBack_Click();
            break;
        case KeyAction::NextEntry:
            form_.cmdNoteNext_Click();
            break;
        case KeyAction::PreviousScan:
            if (hooks_.previousScan) hooks_.previousScan();
            break;
        case KeyAction::NextScan:
            if (hooks_.nextScan) hooks_.nextScan();
            break;
        case KeyAction::None:
            break;
        }
    });
}

} // namespace mero
