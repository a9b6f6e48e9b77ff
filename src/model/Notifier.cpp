/*
 * Holds the notifier in force as a file-level pointer. It starts at a silent notifier that shows
 * nothing: it answers Yes to yes/no choices, Cancel to retry/cancel, and Ok otherwise.
 */
#include "model/Notifier.h"

namespace mero {
namespace {

class SilentNotifier final : public Notifier {
public:
    Answer Show(const QString&, const QString&, Icon, Buttons buttons) override {
        switch (buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::Yes;
        case Buttons::RetryCancel:
            return Answer::Cancel;
        default:
            return Answer::Ok;
        }
    }
};

SilentNotifier silent;
Notifier* current = &silent;

} // namespace

Notifier& CurrentNotifier() { return *current; }

// A null pointer restores the silent notifier, so CurrentNotifier always has an object to return.
void SetNotifier(Notifier* notifier) { current = notifier ? notifier : &silent; }

void Notify(const QString& text, const QString& title, Notifier::Icon icon) {
    CurrentNotifier().Show(text, title, icon, Notifier::Buttons::Ok);
}

} // namespace mero
