#pragma once

#include "ai/AiBatch.h"
#include "ai/AiBatchClock.h"

#include <QObject>

namespace mero {

class MainHost;

// The background reading joined to the main window: "Odczytaj wszystkie skany (AI)..." starts
// it (or offers to stop it), its progress and end go to the status bar, the filled scans to the
// scan list and the form, and closing the window ends it silently.
class AiBatchCommand : public QObject {
    Q_OBJECT
public:
    explicit AiBatchCommand(MainHost& window);
    ~AiBatchCommand() override;

    AiBatch& Batch() { return batch_; }
    // The scan list, its selection and the form's document type as the batch sees them now.
    AiBatchScans CurrentScans() const;

private:
    MainHost& window_;
    SystemBatchClock clock_;
    AiBatch batch_;
};

// Makes the command a child of the window (objectName "aiBatch") and routes the menu item.
void AttachAiBatch(MainHost& w);
// The command of a window, nullptr before AttachAiBatch.
AiBatchCommand* AiBatchOf(const MainHost& w);

} // namespace mero
