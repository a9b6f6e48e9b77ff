#pragma once

#include "viewer/ViewMath.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QPainter;
class QWidget;

namespace mero {

class DataForm;
class Viewer;
struct IndexState;

// The region boxes on the scan: while they are on, a 150 ms timer follows the keyboard focus
// through the data form, and the place where the focused box's value was read is drawn as a
// red rectangle over the scan, the view moving to it when it lies out of sight.
class AiBoxView : public QObject {
    Q_OBJECT
public:
    AiBoxView(IndexState& state, Viewer& viewer, DataForm& form, QObject* parent);

    // Whether the main window is closing (the timer then does nothing).
    std::function<bool()> closing;

    // Runs the timer while region boxes are on in the settings, else stops it.
    void StartStopBoxTimer();
    bool TimerRunning() const { return timer_.isActive(); }
    // One tick of the timer: the focused control's field key, when it changed since the last
    // tick, decides the box shown.
    void FollowFocus();
    // The field key of a control: "rok", "t" + slot, "o" + row; "-" for another control of the
    // data form (no box); empty for anything else or while no type is chosen (box kept).
    QString FieldKeyOf(const QWidget* control) const;

    // Shows the box of a field of the current entry (an empty key hides it).
    void AiShowBox(const QString& fieldKey);
    // No box shown, no focus remembered. A box on the screen is taken off it.
    void ResetAiBox();
    QString CurrentBox() const { return current_; }

    // Draws the shown box over the part `src` of the viewer's buffer drawn onto a target of
    // targetWidth x targetHeight pixels.
    void DrawAiBox(QPainter& painter, int targetWidth, int targetHeight, const SourceRect& src) const;

private:
    QString ShownEntryKey() const;

    IndexState& state_;
    Viewer& viewer_;
    DataForm& form_;
    QTimer timer_;
    QString current_;
    // The entry the current box belongs to: the scan shown before the form follows a switch
    // never gets the box of the entry left.
    QString currentEntryKey_;
    QPointer<QWidget> lastFocus_;
    bool focusSeen_ = false;
};

} // namespace mero
