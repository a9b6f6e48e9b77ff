#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace mero {

class FxBar;
class ImageFx;
class Viewer;
class frmImage;
class MainHost;

// The image enhancement's part of the main window: the "Obraz" settings read at start and
// saved at closing, the icon bar on the viewer and the dialog "Obraz".
class ImageFxUi : public QObject {
    Q_OBJECT
public:
    ImageFxUi(Viewer& viewer, QWidget* mainWindow);

    // The AI reading of the visible part: whether it can be used (the bar then shows its icon)
    // and the reading itself. Until the AI part sets them, the icon stays hidden.
    std::function<bool()> aiEnabled;
    std::function<void()> aiRead;

    void ReadSettings();
    // At start; a failure is logged and the viewer works without the bar.
    void CreateFxBar();
    // At every layout of the window, and when the AI's availability changes.
    void PlaceFxBar();
    // After a change on the icon bar: save, drop the preview if asked, redraw the view and the
    // bar, and bring the open dialog up to date.
    void ApplyFxSettings(bool dropPreview);
    // "Obraz (jasność, kontrast)...": the dialog, opened once and brought forward after that.
    void OpenDialog();
    // Closing: both timers stopped, caches dropped, settings saved.
    void CloseDown();

    FxBar* Bar() const;
    frmImage* Dialog() const;
    ImageFx& Fx() const;

    // The one of a main window.
    static ImageFxUi* Of(QWidget* mainWindow);

private:
    void OnIcon(int icon, Qt::MouseButton button);
    void AfterDialogChange();

    Viewer& viewer_;
    QWidget* main_;
    QPointer<FxBar> bar_;
    QPointer<frmImage> dialog_;
};

// Joins the enhancement to the main window: the start-up, layout and closing steps and the menu
// item "Obraz (jasność, kontrast)...".
ImageFxUi* AttachImageFx(MainHost& w, Viewer& v);

} // namespace mero
