#pragma once

#include "dict/modDict.h"

class QLineEdit;

namespace mero {

// Key codes of the keys after which nothing is completed or capitalised, so that deleting text
// never brings it back.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyDelete = 46;

// Shows a completion in a box: the whole text, the caret after what was typed and the completed
// tail selected, so that typing on replaces it.
void ApplyCompletion(QLineEdit* box, const Completion& c);

// Complete the word before the caret of a box; true when the box was changed.
bool CompleteName(const DictStore& d, QLineEdit* box, const QString& sex);
bool CompleteWord(const DictStore& d, QLineEdit* box);

// Whether a change of a box may complete: AutoFill on, text non-empty, the program not writing
// into the form, and the last key neither Backspace nor Delete.
bool CompletionAllowed(const QString& text, bool formLoading, int lastKeyCode);

// The change handlers' step: completes under the conditions above with formLoading raised
// while the completion writes the box. sex: "m", "k" or "" for any.
bool CompleteNameOnChange(const DictStore& d, QLineEdit* box, const QString& sex, bool& formLoading,
                          int lastKeyCode);
bool CompleteWordOnChange(const DictStore& d, QLineEdit* box, bool& formLoading, int lastKeyCode);

} // namespace mero
