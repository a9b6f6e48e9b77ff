/*
 * Runs the single AI read of the visible scan and joins the AI features to the main window.
 * AttachAi creates an AiUi owned by the main window, which Of later finds by its object name. It
 * routes the menu item and the icon bar's AI icon to AiReadScan, sets the form hooks that clear
 * and restore marks, and sets the viewer overlay that draws region boxes. AiReadScan checks its
 * preconditions and sends the image, prompt and schema while a busy indicator offers cancelling.
 * It then confirms that the same entry is still shown and asks how to merge with existing data.
 * ApplyAiToForm fills through AiFormFill and stores region boxes.
 */
#include "ai/ui/AiUi.h"

#include "ai/AiAnswer.h"
#include "ai/AiBoxStore.h"
#include "ai/AiFields.h"
#include "ai/AiPrompt.h"
#include "ai/AiSchema.h"
#include "ai/AiSettings.h"
#include "ai/ui/AiBoxView.h"
#include "ai/ui/AiBusy.h"
#include "ai/ui/AiFormFill.h"
#include "form/ui/DataForm.h"
#include "model/Notifier.h"
#include "model/modLog.h"
#include "net/WinInetModule.h"
#include "platform/SettingsStore.h"
#include "shell/ui/MainHost.h"
#include "viewer/ScanView.h"
#include "viewer/ui/FxBar.h"
#include "viewer/ui/ImageFxUi.h"
#include "viewer/ui/Viewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace mero {

namespace {

// A function-local static, so the string is built once on first use; every notice of the read
// carries this title.
const QString& Title() {
    static const QString title = QStringLiteral("Odczyt przez AI");
    return title;
}

void Tell(const QString& text, Notifier::Icon icon) {
    Notify(text, Title(), icon);
}

const QString kNothingRead = QStringLiteral("AI nie odczytało żadnych danych z tego skanu");

} // namespace

// The main window is the QObject parent and owns this object. fill_ works on the main window's
// index form, and boxes_ is parented to this object.
AiUi::AiUi(MainHost& mainWindow, Viewer& viewer)
    : QObject(&mainWindow), main_(mainWindow), viewer_(viewer),
      fill_(std::make_unique<AiFormFill>(*mainWindow.indexForm())) {
    // Of searches for this exact name among the main window's direct children, so the two must
    // match.
    setObjectName(QStringLiteral("aiUi"));
    boxes_ = new AiBoxView(mainWindow.indexState(), viewer, *mainWindow.indexForm(), this);
    // Lets the box view ask whether the main window is closing.
    boxes_->closing = [this] { return main_.isClosing(); };
    // Retry messages go to the viewer's status bar, and the wait itself is taken from
    // DefaultRetryWait.
    retryWait = GeminiRetryWait{[this](const QString& text) { viewer_.SetStatusText(text); },
                                DefaultRetryWait().wait};
}

AiUi::~AiUi() = default;

AiUi* AiUi::Of(QWidget* mainWindow) {
    // A null main window gives null. Only direct children are searched.
    return mainWindow ? mainWindow->findChild<AiUi*>(QStringLiteral("aiUi"), Qt::FindDirectChildrenOnly)
                      : nullptr;
}

void AiUi::UpdateAiUi() {
    Guarded(QStringLiteral("frmMain.UpdateAiUi"), [this] {
        const bool enabled = AiEnabled();
        const bool running = batchRunning && batchRunning();
        if (QAction* item = main_.action(QStringLiteral("mnuToolsAi"))) item->setVisible(enabled);
        StartStopBoxTimer();
        if (QAction* item = main_.action(QStringLiteral("mnuToolsAiAll"))) {
            // The batch item also stays visible while a batch runs with no key stored, and its
            // caption then offers stopping.
            item->setVisible(enabled || running);
            item->setText(running ? QStringLiteral("Zatrzymaj odczyt skanów (AI)")
                                  : QStringLiteral("Odczytaj wszystkie skany (AI)..."));
        }
        // The icon bar is laid out again because its AI icon depends on AiEnabled.
        if (ImageFxUi* fx = ImageFxUi::Of(&main_)) {
            fx->PlaceFxBar();
            if (FxBar* bar = fx->Bar()) bar->update();
        }
    });
}

void AiUi::SetAiBoxesOn(bool on) {
    // The setting is stored as "1" or "0". Switching off passes an empty string to AiShowBox to
    // drop the shown box.
    SaveSetting(QString::fromLatin1(kAiSection), QString::fromLatin1(kAiBoxesName),
                on ? QStringLiteral("1") : QStringLiteral("0"));
    if (!on) boxes_->AiShowBox(QString());
    StartStopBoxTimer();
}

void AiUi::StartStopBoxTimer() {
    boxes_->StartStopBoxTimer();
}

void AiUi::ClearAiMarks() {
    fill_->ClearAiMarks();
}

void AiUi::MarkAiFields(const IndexEntry& entry) {
    fill_->MarkAiFields(entry);
}

bool AiUi::FormHasData(FieldGroup group) const {
    return fill_->FormHasData(group);
}

void AiUi::ApplyAiToForm(FieldGroup group, const JsonValue& answer, bool replace, const AiCrop& crop) {
    // The form is filled even when no valid entry is current; only marking the entry changed and
    // storing boxes need one.
    const QString lines = fill_->Fill(group, answer, replace, crop);
    IndexState& state = main_.indexState();
    if (state.currentEntry == -1 || !state.table.isValidIndex(state.currentEntry)) return;
    state.table[state.currentEntry].changed = true;
    if (AiRegionBoxes()) {
        // The region lines go to the entry together with replace. The view's current box is then
        // reset so it reflects what was just stored.
        SaveEntryBoxes(state.table.at(state.currentEntry), lines, replace);
        boxes_->ResetAiBox();
    }
}

void AiUi::Fail(const QString& message) {
    viewer_.SetStatusText(QStringLiteral("Odczyt przez AI nie powiódł się"));
    Tell(message, Notifier::Icon::Warning);
}

void AiUi::AiReadScan() {
    DataForm& form = *main_.indexForm();
    IndexState& state = main_.indexState();
    try {
        // The checks run in this order: a stored key, a loaded scan, then "Brak danych" unticked.
        // Each failure only informs and leaves the form as it is.
        if (!AiEnabled())
            return Tell(QStringLiteral("Wpisz klucz API Gemini w Plik > Opcje."),
                        Notifier::Icon::Information);
        if (!viewer_.ScanLoaded())
            return Tell(QStringLiteral("Najpierw otwórz skan."), Notifier::Icon::Information);
        if (form.NoDataBox()->isChecked())
            return Tell(
                QStringLiteral("Zaznaczone jest \"Brak danych\" - odznacz je, aby wypełnić formularz."),
                Notifier::Icon::Information);

        const int chosen = form.TypeList()->currentIndex();
        // A type list with nothing chosen, or an index outside DocTypes, falls back to type row 0.
        const int typeRow = chosen >= 0 && chosen < DocTypes().size() ? chosen : 0;
        const FieldGroup group = DocTypes()[typeRow].field_group;

        QByteArray jpeg;
        AiCrop crop;
        // When the visible image cannot be prepared the read ends here with no message from this
        // method.
        if (!PrepareVisibleImage(viewer_.View(), viewer_.CurrentRotation(), jpeg, crop)) return;

        const bool boxes = AiRegionBoxes();
        const QString prompt = BuildPrompt(typeRow, group, false, boxes);
        const QString schema = BuildSchema(group, false, boxes);
        // The entry the answer belongs to: its place in the table and who it is, since a unit
        // opened meanwhile could put another entry at the same place.
        const int entry = state.currentEntry;
        const QString entryKey =
            state.table.isValidIndex(entry) ? AiBatchKey(state.table.at(entry)) : QString();

        // "Anuluj" stops the request out and any further attempt.
        RequestGroup requests;
        bool cancelled = false;
        // The callback captures locals by reference. This holds because the busy indicator is
        // hidden before this method returns on every path.
        ShowAiBusy(viewer_, [&requests, &cancelled] {
            cancelled = true;
            requests.Stop();
        });
        AiReadResult result;
        try {
            // The inner catch hides the busy indicator before the exception reaches the outer
            // catch, which hides it again; that second call comes after the first.
            result = AiReadImage(prompt, jpeg, schema, retryWait);
        } catch (...) {
            HideAiBusy();
            throw;
        }
        HideAiBusy();
        // Cancelling is checked before result.ok, so a cancelled request reports cancellation
        // rather than failure.
        if (cancelled) {
            LogWrite(QStringLiteral("AI: odczyt anulowany przez użytkownika"));
            return viewer_.SetStatusText(QStringLiteral("Odczyt przez AI anulowany"));
        }

        if (!result.ok) return Fail(QStringLiteral("Gemini nie odczytało skanu:\r\n\r\n") + result.text);
        // An answer that does not start with '{' is shown raw in the failure message instead of
        // being parsed.
        if (!result.text.startsWith(QLatin1Char('{')))
            return Fail(QStringLiteral("Gemini nie zwróciło danych:\r\n\r\n") + result.text);
        const JsonValue answer = ParseJson(result.text);
        // Thrown as MeroError 5 and turned into a warning by the outer catch.
        if (!answer.isObject()) throw MeroError(5, QStringLiteral("odpowiedź nie jest obiektem JSON"));

        // Both the index and the batch key must match. Example: entry 12 of another opened unit
        // has the same index but a different key, so the answer is dropped.
        const bool sameEntry =
            state.currentEntry == entry &&
            (state.table.isValidIndex(entry) ? AiBatchKey(state.table.at(entry)) : QString()) == entryKey;
        if (!sameEntry)
            return viewer_.SetStatusText(QStringLiteral("Odczyt przez AI pominięty - zmieniono skan"));

        // An answer that holds no data for the type never touches the form: what was typed
        // stays, and the entry is not marked as changed. Why is logged and said.
        const QString nothing = AiNothingReadReason(group, answer);
        if (!nothing.isEmpty()) {
            LogWrite(QStringLiteral("AI: bez danych: ") + nothing);
            viewer_.SetStatusText(QStringLiteral("Odczyt przez AI: bez danych (") + nothing +
                                  QLatin1Char(')'));
            return Tell(kNothingRead + QStringLiteral(" - ") + nothing + QLatin1Char('.'),
                        Notifier::Icon::Information);
        }

        // An empty form is filled without asking, as if replacing.
        bool replace = true;
        if (FormHasData(group)) {
            const Notifier::Answer choice =
                CurrentNotifier().Show(QStringLiteral("Formularz zawiera już dane.\r\n\r\n"
                                                      "Tak - zastąp je odczytem AI\r\n"
                                                      "Nie - uzupełnij tylko puste pola\r\n"
                                                      "Anuluj - zostaw formularz bez zmian"),
                                       Title(), Notifier::Icon::Question, Notifier::Buttons::YesNoCancel);
            // Any answer other than Yes or No, such as Cancel, leaves the form unchanged.
            if (choice != Notifier::Answer::Yes && choice != Notifier::Answer::No)
                return viewer_.SetStatusText(QStringLiteral("Odczyt przez AI anulowany"));
            // The question lets events run: the entry must still be the one read.
            if (state.currentEntry != entry)
                return viewer_.SetStatusText(QStringLiteral("Odczyt przez AI pominięty - zmieniono skan"));
            replace = choice == Notifier::Answer::Yes;
            if (replace) {
                ClearAiMarks();
                const bool before = form.FormLoading();
                // The set is emptied under the loading flag, so clearing is not taken as typing.
                // Fill then writes into blank boxes.
                form.SetFormLoading(true);
                form.ClearFieldSet(group);
                form.SetFormLoading(before);
            }
        }
        ApplyAiToForm(group, answer, replace, crop);
        viewer_.SetStatusText(QStringLiteral(
            "Formularz wypełniony przez AI - sprawdź dane (żółte pola, pomarańczowe - odczyt niepewny)"));
    } catch (...) {
        // CurrentError gives the description of whatever was thrown, including the MeroError
        // raised above.
        const MeroError e = CurrentError();
        HideAiBusy();
        viewer_.SetStatusText(QStringLiteral("Odczyt przez AI nie powiódł się"));
        LogWrite(QStringLiteral("BLAD: AiReadScan: ") + e.description);
        Tell(QStringLiteral("Nie udało się odczytać odpowiedzi Gemini: ") + e.description,
             Notifier::Icon::Warning);
    }
}

AiUi* AttachAi(MainHost& w, Viewer& v) {
    // AiUi's parent is the main window, which deletes it.
    auto* ui = new AiUi(w, v);
    w.hooks.updateAiUi = [ui] { ui->UpdateAiUi(); };
    w.Route(QStringLiteral("mnuToolsAi"), [ui] { ui->AiReadScan(); });
    // When no ImageFxUi is attached yet, the icon bar gets no AI hooks.
    if (ImageFxUi* fx = ImageFxUi::Of(&w)) {
        fx->aiEnabled = [] { return AiEnabled(); };
        fx->aiRead = [ui] {
            Guarded(QStringLiteral("frmMain.mnuToolsAi_Click"), [ui] { ui->AiReadScan(); });
        };
    }
    DataForm* form = w.indexForm();
    IndexState& state = w.indexState();
    // Assigned, not chained. AttachValueStates later wraps this hook and markAiFields, so it must
    // run after AttachAi.
    form->Hooks().clearAiMarks = [ui] {
        ui->ClearAiMarks();
        ui->Boxes().ResetAiBox();
    };
    // The state is captured by reference, so the main window's IndexState must outlive the form's
    // hooks.
    form->Hooks().markAiFields = [ui, &state] {
        if (state.table.isValidIndex(state.currentEntry))
            ui->MarkAiFields(state.table.at(state.currentEntry));
    };
    AiBoxView* boxes = &ui->Boxes();
    // Replaces any earlier overlay of the view with the drawing of the current region box.
    v.View().overlay = [boxes](QPainter& p, QSize viewport, const SourceRect& src) {
        boxes->DrawAiBox(p, viewport.width(), viewport.height(), src);
    };
    return ui;
}

} // namespace mero
