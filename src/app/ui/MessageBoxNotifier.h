#pragma once

#include "model/Notifier.h"

namespace mero {

// The program's answer to the core's messages: a modal message box over the active window.
class MessageBoxNotifier : public Notifier {
public:
    Answer Show(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
};

} // namespace mero
