#pragma once

#include <QString>

namespace mero {

// Core code never opens a window. Where a routine has to tell the user something or ask a
// question, it goes through this interface: the program answers with message boxes, tests
// record the calls, the command-line tool prints the text.
class Notifier {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    virtual ~Notifier() = default;
    virtual Answer Show(const QString& text, const QString& title, Icon icon, Buttons buttons) = 0;
};

// The notifier in force; a silent one that answers with the first button until the program
// or a test installs its own. Not owned.
Notifier& CurrentNotifier();
void SetNotifier(Notifier* notifier);

// Shorthand for a plain message with one OK button.
void Notify(const QString& text, const QString& title, Notifier::Icon icon);

} // namespace mero
