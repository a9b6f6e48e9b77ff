#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace mero {

struct FxSettings;

// "Obraz": brightness, contrast and sharpening sliders, automatic levels, the rotations and
// "Domyślne". Modeless, owned by the main window. Every change takes effect at once; the
// settings are saved when it closes.
class frmImage : public QDialog {
    Q_OBJECT
public:
    frmImage(FxSettings& settings, QWidget* mainWindow);

    // The settings were changed here: drop the preview, redraw, redraw the icon bar.
    std::function<void()> applied;
    // "Obróć w lewo" (-1) and "Obróć w prawo" (+1).
    std::function<void(int turn)> rotate;
    // Closing saves the "Obraz" settings.
    std::function<void()> closing;

    // The controls set from the settings without reacting to their own change events.
    void SyncFromSettings();

    // "+20", "-15", "0".
    static QString SignedText(int v);
    static QString SharpenText(int level);

protected:
    void done(int result) override;

private:
    void Apply();
    void UpdateLabels();
    void Defaults();

    FxSettings& settings_;
    bool syncing_ = false;
    QSlider* sldBrightness_ = nullptr;
    QSlider* sldContrast_ = nullptr;
    QSlider* sldSharpen_ = nullptr;
    QLabel* lblBrightness_ = nullptr;
    QLabel* lblContrast_ = nullptr;
    QLabel* lblSharpen_ = nullptr;
    QCheckBox* chkAuto_ = nullptr;
    QPushButton* cmdRotL_ = nullptr;
    QPushButton* cmdRotR_ = nullptr;
    QPushButton* cmdDefault_ = nullptr;
};

} // namespace mero
