#pragma once

#include <QObject>
#include <memory>

namespace mero {

class EndSignals;
class frmMain;

// Ends the program as its own closing does when the system asks it to end (a logout or a
// shutdown's SIGTERM, Ctrl+C, a closed terminal), and stores the typed entry when the desktop
// session asks the program to save its data: the form stored, the units saved, and, with the
// event loop left, the lock released by the start-up code.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(frmMain& window, QObject* parent = nullptr);
    ~SessionEnd() override;

    // Whether the system's end requests are caught.
    bool active() const;

private:
    void EndRequested(int signal);

    frmMain& window_;
    std::unique_ptr<EndSignals> signals_;
    bool ending_ = false;
};

} // namespace mero
