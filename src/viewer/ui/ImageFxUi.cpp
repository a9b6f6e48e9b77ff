/*
 * Links the image enhancement settings to the viewer, the icon bar on it and the "Obraz" dialog.
 * The FxSettings object is the one held by the viewer's ImageFx. The bar and dialog get references
 * to it, so each change is made in place and then pushed out: saved, preview possibly dropped,
 * view redrawn, bar repainted, dialog synced. AttachImageFx wires the object into the main host's
 * and viewer's hooks. bar_ and dialog_ are QPointers, so they read null once their widget is
 * deleted.
 */
#include "viewer/ui/ImageFxUi.h"

#include "model/modLog.h"
#include "shell/ui/MainHost.h"
#include "viewer/ImageFx.h"
#include "viewer/ScanView.h"
#include "viewer/ui/FxBar.h"
#include "viewer/ui/ScanViewport.h"
#include "viewer/ui/Viewer.h"
#include "viewer/ui/frmImage.h"

namespace mero {

ImageFxUi::ImageFxUi(Viewer& viewer, QWidget* mainWindow)
    : QObject(mainWindow), viewer_(viewer), main_(mainWindow) {
    setObjectName(QStringLiteral("imageFx"));
}

FxBar* ImageFxUi::Bar() const {
    return bar_;
}

frmImage* ImageFxUi::Dialog() const {
    return dialog_;
}

ImageFx& ImageFxUi::Fx() const {
    return viewer_.View().Fx();
}

// Looks only at direct children with the object name "imageFx", which the constructor sets with
// the main window as parent.
ImageFxUi* ImageFxUi::Of(QWidget* mainWindow) {
    return mainWindow
               ? mainWindow->findChild<ImageFxUi*>(QStringLiteral("imageFx"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void ImageFxUi::ReadSettings() {
    // Overwrites the existing settings object rather than replacing it, so the references held by
    // the bar and dialog stay valid.
    Fx().Settings() = ReadFxSettings();
}

void ImageFxUi::CreateFxBar() {
    try {
        // A second call does nothing.
        if (bar_) return;
        auto* bar = new FxBar(Fx().Settings(), viewer_.Viewport());
        // aiEnabled is checked on every call, so it can be set after the bar is created.
        bar->aiShown = [this] { return aiEnabled && aiEnabled(); };
        connect(bar, &FxBar::iconClicked, this, &ImageFxUi::OnIcon);
        bar_ = bar;
        PlaceFxBar();
    } catch (...) {
        LogWrite(QStringLiteral("Pasek ikon na skanie niedostepny: ") + CurrentError().description);
    }
}

void ImageFxUi::PlaceFxBar() {
    if (bar_) bar_->Place();
}

void ImageFxUi::OnIcon(int icon, Qt::MouseButton button) {
    FxSettings& s = Fx().Settings();
    switch (icon) {
    case FxBar::Sun:
        ToggleFxEnabled(s);
        // Switching the enhancement changes the tones, so the preview is always dropped.
        ApplyFxSettings(true);
        break;
    case FxBar::Sharpen: {
        const bool wasEnabled = s.enabled;
        // The right button steps down; any other button steps up.
        StepSharpen(s, button == Qt::RightButton ? -1 : 1);
        // The preview holds no sharpening, but it does hold the tones of the enhancement as it
        // was: one made while the enhancement was off must go when sharpening switches it on.
        ApplyFxSettings(s.enabled != wasEnabled);
        break;
    }
    case FxBar::RotateLeft:
        viewer_.RotateScan(-1);
        break;
    case FxBar::RotateRight:
        viewer_.RotateScan(1);
        break;
    case FxBar::Center:
        viewer_.CenterView();
        break;
    case FxBar::Ai:
        if (aiEnabled && aiEnabled() && aiRead) aiRead();
        break;
    default:
        // Unknown icons skip the highlight refresh and the focus return below.
        return;
    }
    // Rebuilds the tool tip, whose text may have just changed, then returns focus to the last data
    // box.
    if (bar_) bar_->RecomputeHighlight();
    if (viewer_.hooks.focusLastDataBox) viewer_.hooks.focusLastDataBox();
}

void ImageFxUi::ApplyFxSettings(bool dropPreview) {
    SaveFxSettings(Fx().Settings());
    // Only whether the preview is dropped varies; the settings are always saved first and the view
    // always redrawn.
    if (dropPreview) Fx().ResetPreview();
    viewer_.View().RedrawView();
    if (bar_) bar_->update();
    if (dialog_) dialog_->SyncFromSettings();
}

// The dialog made the change itself, so it is not synced back. The settings are saved when it
// closes.
void ImageFxUi::AfterDialogChange() {
    Fx().ResetPreview();
    viewer_.View().RedrawView();
    if (bar_) bar_->update();
}

void ImageFxUi::OpenDialog() {
    if (!dialog_) {
        auto* d = new frmImage(Fx().Settings(), main_);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->applied = [this] { AfterDialogChange(); };
        d->rotate = [this](int turn) { viewer_.RotateScan(turn); };
        d->closing = [this] { SaveFxSettings(Fx().Settings()); };
        dialog_ = d;
    } else {
        dialog_->SyncFromSettings();
    }
    dialog_->adjustSize();
    // The size is fixed to the laid-out hint, so the dialog cannot be resized.
    dialog_->setFixedSize(dialog_->sizeHint());
    // Only a dialog that is not visible is centred on the main window; a visible one keeps its
    // place.
    if (!dialog_->isVisible()) {
        const QRect m = main_->frameGeometry();
        dialog_->move(m.center() - QPoint(dialog_->width() / 2, dialog_->height() / 2));
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void ImageFxUi::CloseDown() {
    // Drawing is stopped before the settings are saved.
    viewer_.View().StopDrawing();
    SaveFxSettings(Fx().Settings());
}

// The returned object is owned by the main window as its QObject child.
ImageFxUi* AttachImageFx(MainHost& w, Viewer& v) {
    auto* ui = new ImageFxUi(v, &w);
    w.hooks.readImageSettings = [ui] { ui->ReadSettings(); };
    w.hooks.createIconBar = [ui] { ui->CreateFxBar(); };
    w.hooks.placeIconBar = [ui] { ui->PlaceFxBar(); };
    w.hooks.saveImageSettings = [ui] { ui->CloseDown(); };
    // When the pointer leaves the bar for the viewport, the bar's highlight is cleared.
    v.hooks.pointerOverViewport = [ui] {
        if (ui->Bar()) ui->Bar()->ClearHighlight();
    };
    w.Route(QStringLiteral("mnuToolsImage"), [ui] { ui->OpenDialog(); });
    return ui;
}

} // namespace mero
