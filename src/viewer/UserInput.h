#pragma once

namespace mero {

// Whether the user is doing something that a long drawing pass should give way to: a mouse
// button (left or right) held down, or a key, button, wheel or shortcut event waiting.
//
// Waiting events can only be seen by letting the event loop read them. Inside an
// InputHoldScope this is done without running them: input events read meanwhile are held back
// and posted again, in their order, when the scope ends. Outside a scope only the buttons are
// looked at.
bool UserInputPending();

// Marks a pass that may ask UserInputPending. Scopes nest; the held events go out when the
// outermost one ends.
class InputHoldScope {
public:
    InputHoldScope();
    ~InputHoldScope();
    InputHoldScope(const InputHoldScope&) = delete;
    InputHoldScope& operator=(const InputHoldScope&) = delete;
};

} // namespace mero
