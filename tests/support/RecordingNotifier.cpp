/*
 * Installs itself as the notifier while it lives and logs every Show call before it answers.
 */
#include "RecordingNotifier.h"

namespace mero::test {

RecordingNotifier::RecordingNotifier() { SetNotifier(this); }
RecordingNotifier::~RecordingNotifier() { SetNotifier(nullptr); }

Notifier::Answer RecordingNotifier::Show(const QString& text, const QString& title, Icon icon, Buttons buttons) {
    calls.append({text, title, icon, buttons});
    if (!answers.isEmpty()) return answers.dequeue();
    // With the queue empty, YesNo and YesNoCancel get Yes, RetryCancel gets Retry, and any other
    // button set gets Ok.
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    default:
        return Answer::Ok;
    }
}

} // namespace mero::test
