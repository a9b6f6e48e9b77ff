#pragma once

#include "model/IndexEntry.h"

#include <QString>
#include <Qt>
#include <optional>

namespace mero {

// Key codes of the keyboard handler: the Windows virtual-key numbers, which the form's rules
// are written in (Backspace 8, Delete 46, arrows 37 to 40, letters 65 to 90).
namespace vk {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
inline constexpr int A = 65;
} // namespace vk

// The virtual-key number of a Qt key; 0 for keys without one.
int VirtualKeyCode(int qtKey);
// Shift state as the handler sees it: 1 Shift, 2 Ctrl, 4 Alt, added up.
int ShiftState(Qt::KeyboardModifiers modifiers);
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;

// What a key pressed in the main window does; the key is passed on to its control unless
// KeyKeptFromControl says otherwise.
enum class KeyAction {
    None,
    SelectAll,
    Pan,
    ZoomIn,
    ZoomOut,
    PreviousEntry,
    NextEntry,
    PreviousScan,
    NextScan
};
struct KeyConditions {
    bool textBoxFocused = false;
    bool scanLoaded = false;
    bool backEnabled = false;     // the "<" entry button
    bool nextEnabled = false;     // the ">" entry button
    bool prevScanEnabled = false; // the tools panel's previous-scan button
    bool nextScanEnabled = false; // the tools panel's next-scan button
};
struct KeyDecision {
    KeyAction action = KeyAction::None;
    int dx = 0; // pan offsets in pixels
    int dy = 0;
    bool operator==(const KeyDecision&) const = default;
};
// The shortcut table: a row needs exactly its shift state and its condition.
KeyDecision DecideKeyDown(int keyCode, int shift, const KeyConditions& c);
// Keys kept from the control that has the focus. A scan switched by Shift+Up or Shift+Down has
// moved the focus to the scan button, so the key is done with; and a navigation key (an arrow,
// Page Up/Down, Home or End with Shift or Ctrl) never reaches a list, whose value it would
// otherwise step as if the user had chosen another document type or age unit.
bool KeyKeptFromControl(int keyCode, int shift, KeyAction action, bool listFocused);
inline constexpr int kPanStep = 50;
inline constexpr int kZoomSteps = 2;

// Sex filter of a data box that completes given names ("m", "k" or "" for any), or nothing when
// the slot of that set is not a given-name box.
std::optional<QString> GivenNameSex(FieldGroup group, int slot);
// Whether a data box is a surname box that gets its first letter upper-cased.
bool GetsSurnameCapital(FieldGroup group, int slot);
// The first-letter capital: a text of exactly one character upper-cased, else nothing.
std::optional<QString> FirstLetterCapital(const QString& text);

// Other-persons rows. h is the row height, value the scroll value, rowTop the row's top in the
// inner panel; each gives the new scroll value.
// Given names focused: a row below the window becomes the lower visible row.
int ScrollForGivenNamesFocus(int rowTop, int value, int h);
// Description focused: a row above the window becomes the upper visible row.
int ScrollForDescriptionFocus(int rowTop, int value);
// Which person boxes become the last data box: surnames on focus except in REG, descriptions on
// focus in A, B and REG and on every change in C and D.
bool SurnameFocusSetsLastBox(FieldGroup group);
bool DescriptionFocusSetsLastBox(FieldGroup group);
bool DescriptionChangeSetsLastBox(FieldGroup group);
// Age-unit lists that become the last data box when focused (those of sets B and C).
bool UnitListFocusSetsLastBox(FieldGroup group);

} // namespace mero
