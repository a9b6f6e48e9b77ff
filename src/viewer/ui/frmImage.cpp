/*
 * Builds the modeless "Obraz" dialog and keeps its controls in step with a shared FxSettings.
 * Slider moves and checkbox clicks go through Apply, which copies every control into the settings,
 * switches the effects on, refreshes the value labels and calls applied. The rotation buttons only
 * call rotate. SyncFromSettings and Defaults set the controls with syncing_ raised, so the change
 * signals do not call Apply once per control; Defaults then calls Apply a single time. Every way
 * of closing reaches done, which calls closing before the dialog shuts.
 */
#include "viewer/ui/frmImage.h"

#include "model/modLog.h"
#include "viewer/modImageFx.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace mero {

namespace {

// `small` becomes the arrow-key step and `large` the page step (Page Up/Down or a click beside the
// handle).
QSlider* MakeSlider(const char* name, int min, int max, int small, int large, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setSingleStep(small);
    s->setPageStep(large);
    s->setMinimumWidth(240);
    return s;
}

// Right alignment makes values such as "-100" and "+5" end at the same edge.
QLabel* MakeValueLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(56);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

frmImage::frmImage(FxSettings& settings, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings) {
    setObjectName(QStringLiteral("frmImage"));
    setWindowTitle(QStringLiteral("Obraz"));
    setModal(false);
    QFont f(QStringLiteral("Segoe UI"));
    // setFamilies lists the fallbacks used when Segoe UI is not installed.
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPointSize(9);
    setFont(f);

    auto* grid = new QGridLayout;
    sldBrightness_ = MakeSlider("sldBrightness", -100, 100, 5, 20, this);
    sldContrast_ = MakeSlider("sldContrast", -100, 100, 5, 20, this);
    // The range 0..3 matches the four texts of SharpenText, one step per level.
    sldSharpen_ = MakeSlider("sldSharpen", 0, 3, 1, 1, this);
    lblBrightness_ = MakeValueLabel("lblBrightness", this);
    lblContrast_ = MakeValueLabel("lblContrast", this);
    lblSharpen_ = MakeValueLabel("lblSharpen", this);
    const struct {
        const char* caption;
        QSlider* slider;
        QLabel* value;
    } rows[] = {{"Jasność", sldBrightness_, lblBrightness_},
                {"Kontrast", sldContrast_, lblContrast_},
                {"Wyostrzanie", sldSharpen_, lblSharpen_}};
    // Each row puts its caption in column 0, its slider in column 1 and its value in column 2.
    // After the three rows r is 3, so the checkbox takes row 3 across all three columns.
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.caption), this), r, 0);
        grid->addWidget(row.slider, r, 1);
        grid->addWidget(row.value, r, 2);
        ++r;
    }
    chkAuto_ = new QCheckBox(QStringLiteral("Automatyczna jasność i kontrast"), this);
    chkAuto_->setObjectName(QStringLiteral("chkAuto"));
    grid->addWidget(chkAuto_, r, 0, 1, 3);

    cmdRotL_ = new QPushButton(QStringLiteral("Obróć w lewo"), this);
    cmdRotL_->setObjectName(QStringLiteral("cmdRotL"));
    cmdRotR_ = new QPushButton(QStringLiteral("Obróć w prawo"), this);
    cmdRotR_->setObjectName(QStringLiteral("cmdRotR"));
    cmdDefault_ = new QPushButton(QStringLiteral("Domyślne"), this);
    cmdDefault_->setObjectName(QStringLiteral("cmdDefault"));
    // With autoDefault off, a focused button does not become the dialog's default, so Enter does
    // not press it.
    for (QPushButton* b : {cmdRotL_, cmdRotR_, cmdDefault_})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRotL_);
    buttons->addWidget(cmdRotR_);
    buttons->addStretch(1);
    buttons->addWidget(cmdDefault_);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addSpacing(6);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    for (QSlider* s : {sldBrightness_, sldContrast_, sldSharpen_})
        connect(s, &QSlider::valueChanged, this, [this] {
            if (!syncing_) Guarded(QStringLiteral("frmImage.sld_Change"), [this] { Apply(); });
        });
    // clicked fires only on user clicks, not on setChecked; the syncing_ check matches the
    // sliders.
    connect(chkAuto_, &QCheckBox::clicked, this, [this] {
        if (!syncing_) Guarded(QStringLiteral("frmImage.chkAuto_Click"), [this] { Apply(); });
    });
    connect(cmdRotL_, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmImage.cmdRotL_Click"), [this] {
            if (rotate) rotate(-1);
        });
    });
    connect(cmdRotR_, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmImage.cmdRotR_Click"), [this] {
            if (rotate) rotate(1);
        });
    });
    connect(cmdDefault_, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("frmImage.cmdDefault_Click"), [this] { Defaults(); }); });

    // The controls start from the settings without calling Apply, so opening the dialog does not
    // set settings.enabled.
    SyncFromSettings();
}

// Only positive values get a "+"; negative values keep the minus from QString::number.
QString frmImage::SignedText(int v) {
    return v > 0 ? QStringLiteral("+") + QString::number(v) : QString::number(v);
}

// Any level outside 1..3, including 0, reads "brak".
QString frmImage::SharpenText(int level) {
    switch (level) {
    case 1:
        return QStringLiteral("słabe");
    case 2:
        return QStringLiteral("średnie");
    case 3:
        return QStringLiteral("mocne");
    default:
        return QStringLiteral("brak");
    }
}

void frmImage::SyncFromSettings() {
    syncing_ = true;
    sldBrightness_->setValue(settings_.brightness);
    sldContrast_->setValue(settings_.contrast);
    sldSharpen_->setValue(settings_.sharpen);
    chkAuto_->setChecked(settings_.autoLevels);
    syncing_ = false;
    // The labels are refreshed here because Apply, which normally refreshes them, was skipped
    // during the sync.
    UpdateLabels();
}

void frmImage::UpdateLabels() {
    lblBrightness_->setText(SignedText(sldBrightness_->value()));
    lblContrast_->setText(SignedText(sldContrast_->value()));
    lblSharpen_->setText(SharpenText(sldSharpen_->value()));
}

void frmImage::Apply() {
    settings_.brightness = sldBrightness_->value();
    settings_.contrast = sldContrast_->value();
    settings_.sharpen = sldSharpen_->value();
    settings_.autoLevels = chkAuto_->isChecked();
    // enabled is set on every Apply, even when all values are zero, as after Defaults.
    settings_.enabled = true;
    UpdateLabels();
    if (applied) applied();
}

void frmImage::Defaults() {
    syncing_ = true;
    sldBrightness_->setValue(0);
    sldContrast_->setValue(0);
    sldSharpen_->setValue(0);
    chkAuto_->setChecked(false);
    syncing_ = false;
    // One Apply after the reset: the settings become 0, 0, 0 and no auto levels, enabled stays
    // true, and applied runs once.
    Apply();
}

void frmImage::done(int result) {
    // Every way of closing (the title bar, Escape, the main window closing) comes through here.
    Guarded(QStringLiteral("frmImage.Form_Unload"), [this] {
        // closing runs before QDialog::done hides the dialog and ends it with `result`.
        if (closing) closing();
    });
    QDialog::done(result);
}

} // namespace mero
