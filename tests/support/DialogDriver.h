#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QWidget;

namespace mero::test {

// Picks `folder` in the next folder picker that opens (pasted into its name box, Enter).
void ChooseFolderInNextPicker(const QString& folder);
// Runs `step` once the next modal window is up (for dialogs shown with exec()).
void WhenModalOpens(std::function<void(QWidget*)> step);
// Runs `step` once a modal window called `name` is up.
void WhenModalOpens(const QString& name, std::function<void(QWidget*)> step);
// Types the text key by key; letters beyond ASCII arrive as key events carrying their text,
// as a Polish keyboard layout sends them.
void TypeText(QWidget* widget, const QString& text);
// Selects the item with exactly this text by keyboard, as a user would.
void SelectByKeys(QComboBox* combo, const QString& text);
// The child called `name`, failing the test when it is missing.
template <typename T> T* Child(QWidget* parent, const char* name);

} // namespace mero::test

#include <QWidget>
#include <gtest/gtest.h>

template <typename T> T* mero::test::Child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
