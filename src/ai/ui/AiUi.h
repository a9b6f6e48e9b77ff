#pragma once

#include "ai/AiImage.h"
#include "ai/GeminiClient.h"
#include "model/EntryTable.h"
#include "model/modJson.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

namespace mero {

class AiBoxView;
class AiFormFill;
class Viewer;
class MainHost;

// The AI reading's part of the main window: "Odczytaj dane ze skanu (AI)" (Ctrl+G) and the
// "AI" icon of the scan's icon bar, the filling of the form with its colour marks, and the
// region boxes drawn on the scan while the focus is in a filled box.
class AiUi : public QObject {
    Q_OBJECT
public:
    AiUi(MainHost& mainWindow, Viewer& viewer);
    ~AiUi() override;

    // The one of a main window.
    static AiUi* Of(QWidget* mainWindow);

    // Whether the background batch runs (false while unset); decides the batch item's caption.
    std::function<bool()> batchRunning;
    // How a single read waits between its attempts; the program shows the retry in the status
    // bar and waits with the window alive.
    GeminiRetryWait retryWait;

    // The AI menu items and the icon bar after the key and the batch: "Odczytaj dane ze skanu
    // (AI)" while a key is stored, the batch item while a key is stored or a batch runs, the
    // focus timer started or stopped, the bar laid out again.
    void UpdateAiUi();
    // The region boxes setting ("Obszary"); switched off, the shown box goes.
    void SetAiBoxesOn(bool on);
    void StartStopBoxTimer();
    void ClearAiMarks();
    void MarkAiFields(const IndexEntry& entry);
    // The single read of the visible part of the scan into the form.
    void AiReadScan();

    // Steps of the read, for the batch and for tests.
    bool FormHasData(FieldGroup group) const;
    // Fills the form from an answer (see AiFormFill), marks the current entry changed and, while
    // region boxes are on, stores the boxes of what was filled.
    void ApplyAiToForm(FieldGroup group, const JsonValue& answer, bool replace, const AiCrop& crop);

    AiBoxView& Boxes() const { return *boxes_; }
    AiFormFill& Fill() const { return *fill_; }

private:
    void Fail(const QString& message);

    MainHost& main_;
    Viewer& viewer_;
    std::unique_ptr<AiFormFill> fill_;
    AiBoxView* boxes_ = nullptr;
};

// Joins the AI reading to the main window: the menu item, the icon bar's AI icon, the form's
// marks and the drawing of region boxes on the scan.
AiUi* AttachAi(MainHost& w, Viewer& v);

} // namespace mero
