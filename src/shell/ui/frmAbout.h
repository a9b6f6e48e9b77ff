#pragma once

#include <QDialog>

namespace mero {

// "O programie": name, version, what the program is for, and a button that shows what support
// asks for first (Qt version, operating system, data folder).
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    static QString SystemInformation();

private:
    void cmdSysInfo_Click();
};

} // namespace mero
