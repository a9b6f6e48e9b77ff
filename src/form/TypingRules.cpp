/*
 * Turns Qt key events into the form's virtual-key numbers and shift bits, then decides which
 * main-window shortcut applies and whether the key is withheld from the focused control. The
 * functions fit together in one order. VirtualKeyCode and ShiftState feed DecideKeyDown together
 * with the current KeyConditions, and the action it returns feeds KeyKeptFromControl. The rest are
 * fixed per-set tables and small rules for data boxes: given-name slots and their sex filters,
 * surname-capital slots, scrolling of other-persons rows, and which boxes become the last data
 * box.
 */
#include "form/TypingRules.h"

#include <QList>
#include <QPair>

namespace mero {

int VirtualKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey; // the same numbers
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    // F1 maps to 112 and later keys follow in order, so F5 gives 112 + 4 = 116; this relies on
    // Qt's F1..F24 codes being consecutive.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return vk::Backspace;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Key_Backtab; it maps to plain Tab because the Shift is carried
    // separately in the shift state.
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return vk::Space;
    case Qt::Key_PageUp:
        return vk::PageUp;
    case Qt::Key_PageDown:
        return vk::PageDown;
    case Qt::Key_End:
        return vk::End;
    case Qt::Key_Home:
        return vk::Home;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return vk::Delete;
    // Unmapped keys give 0, which matches no shortcut row and no navigation key below.
    default:
        return 0;
    }
}

// Each modifier sets its own bit, so Ctrl+Shift gives 3; any other modifier, such as Meta, is
// ignored.
int ShiftState(Qt::KeyboardModifiers modifiers) {
    int s = 0;
    if (modifiers & Qt::ShiftModifier) s |= kShift;
    if (modifiers & Qt::ControlModifier) s |= kCtrl;
    if (modifiers & Qt::AltModifier) s |= kAlt;
    return s;
}

KeyDecision DecideKeyDown(int keyCode, int shift, const KeyConditions& c) {
    // The shift state must equal one bit exactly: Ctrl+Shift+Left (3) matches neither branch and
    // gives no action.
    if (shift == kCtrl) {
        switch (keyCode) {
        case vk::A:
            if (c.textBoxFocused) return {KeyAction::SelectAll};
            break;
        case vk::Left:
            // Panning moves against the arrow: Ctrl+Left gives dx = +50 and Ctrl+Right dx = -50.
            if (c.scanLoaded) return {KeyAction::Pan, kPanStep, 0};
            break;
        case vk::Up:
            if (c.scanLoaded) return {KeyAction::Pan, 0, kPanStep};
            break;
        case vk::Right:
            if (c.scanLoaded) return {KeyAction::Pan, -kPanStep, 0};
            break;
        case vk::Down:
            if (c.scanLoaded) return {KeyAction::Pan, 0, -kPanStep};
            break;
        case vk::PageUp:
            if (c.scanLoaded) return {KeyAction::ZoomIn};
            break;
        case vk::PageDown:
            if (c.scanLoaded) return {KeyAction::ZoomOut};
            break;
        default:
            break;
        }
    } else if (shift == kShift) {
        switch (keyCode) {
        case vk::Left:
            if (c.backEnabled) return {KeyAction::PreviousEntry};
            break;
        case vk::Right:
            if (c.nextEnabled) return {KeyAction::NextEntry};
            break;
        case vk::Up:
            if (c.prevScanEnabled) return {KeyAction::PreviousScan};
            break;
        case vk::Down:
            if (c.nextScanEnabled) return {KeyAction::NextScan};
            break;
        default:
            break;
        }
    }
    // A key with no row, or whose condition is false, gets the default: action None with zero
    // offsets.
    return {};
}

bool KeyKeptFromControl(int keyCode, int shift, KeyAction action, bool listFocused) {
    if (action == KeyAction::PreviousScan || action == KeyAction::NextScan) return true;
    // A focused list also keeps a navigation key when Alt is held alongside Shift or Ctrl
    // (Ctrl+Alt is 6), because the test masks bits rather than comparing them.
    if (!listFocused || !(shift & (kShift | kCtrl))) return false;
    switch (keyCode) {
    case vk::PageUp:
    case vk::PageDown:
    case vk::End:
    case vk::Home:
    case vk::Left:
    case vk::Up:
    case vk::Right:
    case vk::Down:
        return true;
    default:
        return false;
    }
}

namespace {

// (slot, sex) of the data boxes that complete given names, per set; set D completes only in
// its person rows.
const QList<QPair<int, const char*>>& GivenNameSlots(FieldGroup group) {
    static const QList<QPair<int, const char*>> a = {{0, "m"}, {2, "k"}, {4, ""}};
    static const QList<QPair<int, const char*>> b = {{0, "m"}, {3, "m"}, {9, "m"},
                                                     {4, "k"}, {6, "k"}, {10, "k"}};
    static const QList<QPair<int, const char*>> c = {{0, ""}, {3, ""}, {5, "m"}, {7, "k"}};
    static const QList<QPair<int, const char*>> reg = {{0, ""}, {3, "m"}, {5, "k"}};
    static const QList<QPair<int, const char*>> none;
    // Any group without its own table, GroupD included, gets the empty list.
    switch (group) {
    case GroupA:
        return a;
    case GroupB:
        return b;
    case GroupC:
        return c;
    case GroupREG:
        return reg;
    default:
        return none;
    }
}

} // namespace

std::optional<QString> GivenNameSex(FieldGroup group, int slot) {
    // The first pair with a matching slot wins. In set B, slot 9 gives "m" and slot 1 gives
    // nothing.
    for (const auto& p : GivenNameSlots(group))
        if (p.first == slot) return QString::fromLatin1(p.second);
    return std::nullopt;
}

bool GetsSurnameCapital(FieldGroup group, int slot) {
    static const QList<int> a = {1, 3};
    static const QList<int> b = {1, 5, 7, 11, 13, 14};
    static const QList<int> c = {1, 4, 6, 8};
    static const QList<int> reg = {1, 4, 6};
    switch (group) {
    case GroupA:
        return a.contains(slot);
    case GroupB:
        return b.contains(slot);
    case GroupC:
        return c.contains(slot);
    case GroupREG:
        return reg.contains(slot);
    default:
        return false;
    }
}

std::optional<QString> FirstLetterCapital(const QString& text) {
    // "a" gives "A"; "ab" and "" give nothing.
    if (text.size() != 1) return std::nullopt;
    return text.toUpper();
}

int ScrollForGivenNamesFocus(int rowTop, int value, int h) {
    // With h 300 and value 0, a row at 450 gives 150 and a row at 200 keeps 0.
    return rowTop > value + h ? rowTop - h : value;
}

int ScrollForDescriptionFocus(int rowTop, int value) {
    // With value 600, a row at 400 gives 400; a row at or below the value leaves it unchanged.
    return value > rowTop ? rowTop : value;
}

bool SurnameFocusSetsLastBox(FieldGroup group) {
    return group != GroupREG;
}

bool DescriptionFocusSetsLastBox(FieldGroup group) {
    return group == GroupA || group == GroupB || group == GroupREG;
}

bool DescriptionChangeSetsLastBox(FieldGroup group) {
    // The groups here and those in DescriptionFocusSetsLastBox do not overlap: each set updates
    // the last box either on focus or on change, never both.
    return group == GroupC || group == GroupD;
}

bool UnitListFocusSetsLastBox(FieldGroup group) {
    return group == GroupB || group == GroupC;
}

} // namespace mero
