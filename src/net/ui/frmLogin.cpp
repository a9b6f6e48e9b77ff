/*
 * Builds the modal login dialog, fills it from the remembered user settings and, on a click, runs
 * the login through RunLogin with the trimmed name and password. While RunLogin runs, waiting_ is
 * set: further clicks and closing are ignored and the inputs stay disabled, and all of this is
 * undone afterwards, even when RunLogin throws. exec skips the dialog when the values already
 * report a login. OpenServerWindow shows the dialog only when nobody is logged in, then passes the
 * possibly changed target to the hook.
 */
#include "net/ui/frmLogin.h"

#include "model/modLog.h"
#include "net/DemoAccount.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mero {

frmLogin::frmLogin(LoginValues& values, UserSettings& user, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      values_(values), user_(user) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Logowanie"));
    setModal(true);

    lblUser = new QLabel(QStringLiteral("Nazwa użytkownika"), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    lblUser->setBuddy(txtUser);

    lblPass = new QLabel(QStringLiteral("Hasło"), this);
    lblPass->setObjectName(QStringLiteral("lblPass"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    // One "*" per character, whatever the style would draw.
    txtPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    lblPass->setBuddy(txtPass);

    chkLogin = new QCheckBox(QStringLiteral("Zapamiętaj"), this);
    chkLogin->setObjectName(QStringLiteral("chkLogin"));
    cmdLogin = new QPushButton(QStringLiteral("Zaloguj"), this);
    cmdLogin->setObjectName(QStringLiteral("cmdLogin"));
    cmdLogin->setDefault(true);
    cmdLogin->setAutoDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblUser, 0, 0);
    grid->addWidget(txtUser, 0, 1);
    grid->addWidget(lblPass, 1, 0);
    grid->addWidget(txtPass, 1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(chkLogin);
    row->addStretch(1);
    row->addWidget(cmdLogin);
    grid->addLayout(row, 2, 0, 1, 2);
    lblDemo = new QLabel(DemoAccountHint(), this);
    lblDemo->setObjectName(QStringLiteral("lblDemo"));
    // An empty hint, as DemoAccountHint gives outside demo mode, leaves the label hidden and its
    // grid row without content.
    lblDemo->setVisible(!lblDemo->text().isEmpty());
    grid->addWidget(lblDemo, 3, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 180);
    // The dialog takes the layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The click goes through Guarded under a fixed name, so a failure in the handler is handled
    // there.
    connect(cmdLogin, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmLogin.cmdLogin_Click"), [this] { cmdLogin_Click(); }); });

    // The remembered credentials, ready for another login.
    chkLogin->setChecked(user_.rememUser);
    txtUser->setText(user_.userName);
    txtPass->setText(RememberedPassword(user_));
}

int frmLogin::exec() {
    // setResult keeps result() consistent with the Accepted returned without showing anything.
    if (values_.LoggedIn()) {
        setResult(Accepted);
        return Accepted;
    }
    return QDialog::exec();
}

void frmLogin::reject() {
    // Escape and the close button both end in reject, so neither can close the dialog while
    // RunLogin is still answering.
    if (waiting_) return;
    QDialog::reject();
}

void frmLogin::SetControlsEnabled(bool enabled) {
    for (QWidget* w :
         {static_cast<QWidget*>(lblUser), static_cast<QWidget*>(txtUser), static_cast<QWidget*>(lblPass),
          static_cast<QWidget*>(txtPass), static_cast<QWidget*>(chkLogin), static_cast<QWidget*>(cmdLogin)})
        w->setEnabled(enabled);
}

void frmLogin::cmdLogin_Click() {
    // A second click that arrives while RunLogin is still running is dropped.
    if (waiting_) return;
    SetControlsEnabled(false);
    // The trimmed text is written back, so the fields show exactly what is sent.
    txtUser->setText(txtUser->text().trimmed());
    txtPass->setText(txtPass->text().trimmed());
    waiting_ = true;
    bool loggedIn = false;
    try {
        // RunLogin also gets a hook that re-enables the controls.
        loggedIn = RunLogin(values_, user_, txtUser->text(), txtPass->text(), chkLogin->isChecked(),
                            [this] { SetControlsEnabled(true); });
    } catch (...) {
        // The state is restored before rethrowing, so Guarded gets the failure and the dialog
        // stays usable.
        waiting_ = false;
        SetControlsEnabled(true);
        throw;
    }
    waiting_ = false;
    SetControlsEnabled(true);
    if (loggedIn) accept();
}

void OpenServerWindow(QWidget* mainWindow, LoginValues& values, UserSettings& user, LoginTarget target,
                      const std::function<void(LoginTarget)>& showTarget) {
    if (!values.LoggedIn()) {
        values.target = target;
        frmLogin login(values, user, mainWindow);
        // A cancelled login opens nothing; otherwise the login may have changed values.target, and
        // that value is used.
        if (login.exec() != QDialog::Accepted) return;
        target = values.target;
    }
    if (showTarget) showTarget(target);
}

} // namespace mero
