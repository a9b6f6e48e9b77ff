#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mero {

struct UserSettings;

// "Ustawienia": autocompletion, remembering the login, and the AI reading (the API key with its
// test, the model, the prompt files, the region boxes). Nothing reaches the settings store
// before "Zastosuj"; "Anuluj" and the close box keep everything as it was.
class frmSettings : public QDialog {
    Q_OBJECT

public:
    // `user` is the program's copy of the "Settings" and "User" values, changed by "Zastosuj".
    frmSettings(UserSettings& user, QWidget* owner);

    // The address where a Gemini API key is made.
    static QString KeyPageUrl();

    // Work of other parts, set by the main window's seam; an empty one is skipped.
    struct Hooks {
        // "Obszary": stored, and a box shown on the scan goes at once when switched off.
        std::function<void(bool on)> setAiBoxesOn;
        // After the AI settings were stored: the AI menu items and the AI button appear or go.
        std::function<void()> updateAiUi;
    };
    Hooks hooks;

    std::array<QCheckBox*, 2> chkset{};
    QPushButton* cmdDict = nullptr;
    QGroupBox* fraAI = nullptr;
    QLabel* lblAiInfo = nullptr;
    QLabel* lblAiKey = nullptr;
    QLineEdit* txtAiKey = nullptr;
    QPushButton* cmdAiTest = nullptr;
    QLabel* lblAiModel = nullptr;
    QComboBox* cmbAiModel = nullptr;
    QPushButton* cmdAiPrompts = nullptr;
    QPushButton* cmdAiGetKey = nullptr;
    QCheckBox* chkAiBoxes = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApplya = nullptr;

private:
    void Form_Load();
    void cmdAiTest_Click();
    void cmdAiGetKey_Click();
    void cmdApplya_Click();

    UserSettings& user_;
};

} // namespace mero
