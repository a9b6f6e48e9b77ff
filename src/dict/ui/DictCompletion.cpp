/*
 * Connects the dictionary's text completion to line edit boxes. The change handlers first check
 * CompletionAllowed, then raise the form-loading flag through a guard. CompleteName and
 * CompleteWord read the box's text and caret, ask CompleteNameText or CompleteWordText, and write
 * any result back with ApplyCompletion. While the completion writes the box, a change signal it
 * fires finds the flag raised, so it does not complete a second time.
 */
#include "dict/ui/DictCompletion.h"

#include "dict/DictSettings.h"

#include <QLineEdit>

namespace mero {

namespace {

// Raises the flag for the lifetime of the guard and restores it even when a write throws.
class RaisedFlag {
public:
    // Keeps the flag's previous value, so a nested guard restores that value rather than clearing
    // the flag.
    explicit RaisedFlag(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~RaisedFlag() { flag_ = old_; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& flag_;
    bool old_;
};

} // namespace

void ApplyCompletion(QLineEdit* box, const Completion& c) {
    box->setText(c.text);
    // The caret stays just after the typed letters, the tail selected after it.
    box->setCursorPosition(c.caret + c.selLength);
    // Moving left with the mark on selects the tail and leaves the caret before it. For example,
    // caret 3 and tail 4: the cursor is set to 7, then moved 4 back, so positions 3 to 7 are
    // selected with the caret at 3.
    box->cursorBackward(true, c.selLength);
}

bool CompleteName(const DictStore& d, QLineEdit* box, const QString& sex) {
    const auto c = CompleteNameText(d, box->text(), box->cursorPosition(), sex);
    if (!c) return false;
    ApplyCompletion(box, *c);
    return true;
}

bool CompleteWord(const DictStore& d, QLineEdit* box) {
    const auto c = CompleteWordText(d, box->text(), box->cursorPosition());
    if (!c) return false;
    ApplyCompletion(box, *c);
    return true;
}

bool CompletionAllowed(const QString& text, bool formLoading, int lastKeyCode) {
    if (text.isEmpty() || formLoading) return false;
    if (lastKeyCode == kKeyBackspace || lastKeyCode == kKeyDelete) return false;
    return AutoFillEnabled();
}

bool CompleteNameOnChange(const DictStore& d, QLineEdit* box, const QString& sex, bool& formLoading,
                          int lastKeyCode) {
    if (!CompletionAllowed(box->text(), formLoading, lastKeyCode)) return false;
    RaisedFlag loading(formLoading);
    return CompleteName(d, box, sex);
}

bool CompleteWordOnChange(const DictStore& d, QLineEdit* box, bool& formLoading, int lastKeyCode) {
    if (!CompletionAllowed(box->text(), formLoading, lastKeyCode)) return false;
    RaisedFlag loading(formLoading);
    return CompleteWord(d, box);
}

} // namespace mero
