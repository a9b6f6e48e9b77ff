#pragma once

#include "model/Notifier.h"

#include <QList>
#include <QQueue>

namespace mero::test {

// Records every message the core shows; answers from a queue, else with the first button.
// Installs itself for its lifetime.
class RecordingNotifier : public Notifier {
public:
    struct Call {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };

    RecordingNotifier();
    ~RecordingNotifier() override;

    Answer Show(const QString& text, const QString& title, Icon icon, Buttons buttons) override;

    QList<Call> calls;
    QQueue<Answer> answers;
};

} // namespace mero::test
