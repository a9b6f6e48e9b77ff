#pragma once

#include "net/Login.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mero {

struct UserSettings;

// "Logowanie": user name, password, "Zapamiętaj" and "Zaloguj". Accepted once the server
// has logged the user in; the login values are then set for the rest of the run.
class frmLogin : public QDialog {
    Q_OBJECT

public:
    frmLogin(LoginValues& values, UserSettings& user, QWidget* owner);

    // Shows the window modally; when somebody is logged in already it is not shown at all and
    // the answer is Accepted at once.
    int exec() override;

    QLabel* lblUser = nullptr;
    QLineEdit* txtUser = nullptr;
    QLabel* lblPass = nullptr;
    QLineEdit* txtPass = nullptr;
    QCheckBox* chkLogin = nullptr;
    QPushButton* cmdLogin = nullptr;
    // The demo account, shown in demo mode only.
    QLabel* lblDemo = nullptr;

public Q_SLOTS:
    // Closing is refused while the server is being asked.
    void reject() override;

private:
    void cmdLogin_Click();
    void SetControlsEnabled(bool enabled);

    LoginValues& values_;
    UserSettings& user_;
    bool waiting_ = false;
};

// Opening a window that needs the server ("Z serwera...", "Eksport indeksów..."): when nobody
// is logged in, the login target is set and the login window shown modally over the main
// window; once somebody is logged in, `showTarget` opens the target window (an empty hook
// opens nothing).
void OpenServerWindow(QWidget* mainWindow, LoginValues& values, UserSettings& user, LoginTarget target,
                      const std::function<void(LoginTarget)>& showTarget);

} // namespace mero
