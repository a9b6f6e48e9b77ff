/*
 * Builds the settings dialog in code, fills it from the caller's UserSettings and the stored AI
 * values, and writes anything back only when the apply button is pressed. The constructor creates
 * the widgets, lays them out and connects the buttons, then runs Form_Load, so the fields hold
 * their values before the dialog's height is fixed. The test button asks the AI service for its
 * model list with the typed key and refills the model box without losing the typed name. Applying
 * updates the shared UserSettings, the settings store, the AI key and model, calls whichever hooks
 * are set, and closes the dialog only when the key was stored.
 */
#include "ai/ui/frmSettings.h"

#include "ai/AiPromptFolder.h"
#include "ai/AiSettings.h"
#include "ai/GeminiClient.h"
#include "form/ui/DictEditorCommands.h"
#include "model/Notifier.h"
#include "model/WaitCursor.h"
#include "model/modLog.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace mero {

namespace {

// Title shared by every message about the API key, from the test and from applying.
QString KeyTitle() {
    return QStringLiteral("Klucz API");
}

// Sets the object name and returns the same pointer, so each widget is created and named in one
// assignment.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

QString frmSettings::KeyPageUrl() {
    return QStringLiteral("https://aistudio.google.com/app/apikey");
}

// CustomizeWindowHint turns off the default decorations, so only the listed ones appear: a title
// bar, a system menu and a close box, with no minimize or maximize buttons.
frmSettings::frmSettings(UserSettings& user, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      user_(user) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Ustawienia"));
    setModal(true);

    chkset[0] = Named(new QCheckBox(QStringLiteral("Autouzupełnianie"), this), "chkset_0");
    cmdDict = Named(new QPushButton(QStringLiteral("Edytuj słownik..."), this), "cmdDict");
    chkset[1] = Named(new QCheckBox(QStringLiteral("Pamiętaj nazwę użytkownika i hasło"), this), "chkset_1");
    fraAI = Named(new QGroupBox(QStringLiteral("Odczyt skanów przez AI (Google Gemini)"), this), "fraAI");
    lblAiInfo =
        Named(new QLabel(QStringLiteral("Przycisk \"AI\" na skanie odczyta widoczny fragment i wypełni "
                                        "formularz. Potrzebny jest własny klucz API z Google AI Studio "
                                        "(jest darmowy limit dzienny). Bez klucza przycisk jest ukryty."),
                         fraAI),
              "lblAiInfo");
    lblAiInfo->setWordWrap(true);
    lblAiKey = Named(new QLabel(QStringLiteral("Klucz API:"), fraAI), "lblAiKey");
    txtAiKey = Named(new QLineEdit(fraAI), "txtAiKey");
    // Password echo only hides the key on screen; text() still returns it in full.
    txtAiKey->setEchoMode(QLineEdit::Password);
    lblAiKey->setBuddy(txtAiKey);
    cmdAiTest = Named(new QPushButton(QStringLiteral("Sprawdź"), fraAI), "cmdAiTest");
    lblAiModel = Named(new QLabel(QStringLiteral("Model:"), fraAI), "lblAiModel");
    cmbAiModel = Named(new QComboBox(fraAI), "cmbAiModel");
    // Editable, so a model missing from the list can be typed; Apply stores the edit text, not a
    // chosen item.
    cmbAiModel->setEditable(true);
    // A typed name is the model; Enter must not add it to the list.
    cmbAiModel->setInsertPolicy(QComboBox::NoInsert);
    lblAiModel->setBuddy(cmbAiModel);
    cmdAiPrompts = Named(new QPushButton(QStringLiteral("Polecenia dla AI..."), fraAI), "cmdAiPrompts");
    cmdAiGetKey = Named(new QPushButton(QStringLiteral("Utwórz klucz..."), fraAI), "cmdAiGetKey");
    chkAiBoxes = Named(
        new QCheckBox(QStringLiteral("Zaznaczaj na skanie miejsca odczytu (ramka po wejściu w pole)"), fraAI),
        "chkAiBoxes");
    cmdCancel = Named(new QPushButton(QStringLiteral("Anuluj"), this), "cmdCancel");
    cmdApplya = Named(new QPushButton(QStringLiteral("Zastosuj"), this), "cmdApplya");
    // Only Apply may take Enter; an auto-default button would become the default while it has
    // focus.
    for (QPushButton* b : {cmdDict, cmdAiTest, cmdAiPrompts, cmdAiGetKey, cmdCancel})
        b->setAutoDefault(false);
    cmdApplya->setDefault(true);

    // The info text spans all three columns; the key and model rows put labels in column 0, fields
    // in column 1 and the test button in column 2.
    auto* ai = new QGridLayout(fraAI);
    ai->addWidget(lblAiInfo, 0, 0, 1, 3);
    ai->addWidget(lblAiKey, 1, 0);
    ai->addWidget(txtAiKey, 1, 1);
    ai->addWidget(cmdAiTest, 1, 2);
    ai->addWidget(lblAiModel, 2, 0);
    ai->addWidget(cmbAiModel, 2, 1);
    auto* aiButtons = new QHBoxLayout;
    aiButtons->addWidget(cmdAiPrompts);
    aiButtons->addWidget(cmdAiGetKey);
    aiButtons->addStretch(1);
    ai->addLayout(aiButtons, 3, 0, 1, 3);
    ai->addWidget(chkAiBoxes, 4, 0, 1, 3);
    // Only the field column grows, so the labels and the test button keep their width.
    ai->setColumnStretch(1, 1);

    auto* dictRow = new QHBoxLayout;
    dictRow->addWidget(chkset[0]);
    dictRow->addStretch(1);
    dictRow->addWidget(cmdDict);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApplya);
    auto* box = new QVBoxLayout(this);
    box->addLayout(dictRow);
    box->addWidget(chkset[1]);
    box->addWidget(fraAI);
    box->addLayout(buttons);
    // Only the width is fixed here; the height is fixed at the end of the constructor, once the
    // fields are filled.
    setFixedWidth(520);

    // Each handler runs inside Guarded under a name made of the dialog and the handler; the prompt
    // folder button is connected without it.
    connect(cmdAiTest, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmSettings.cmdAiTest_Click"), [this] { cmdAiTest_Click(); });
    });
    connect(cmdAiGetKey, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmSettings.cmdAiGetKey_Click"), [this] { cmdAiGetKey_Click(); });
    });
    connect(cmdAiPrompts, &QPushButton::clicked, this, [this] { AiOpenPromptFolder(windowTitle()); });
    connect(cmdDict, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmSettings.cmdDict_Click"), [this] { ShowDictEditor(this); });
    });
    connect(cmdApplya, &QPushButton::clicked, this, [this] {
        Guarded(QStringLiteral("frmSettings.cmdApplya_Click"), [this] { cmdApplya_Click(); });
    });
    // Cancel only rejects: nothing has been written yet, so user_ and the store stay as they were.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Runs before adjustSize, so the height is measured with the real contents, including the
    // wrapped info label.
    Guarded(QStringLiteral("frmSettings.Form_Load"), [this] { Form_Load(); });
    adjustSize();
    setFixedHeight(sizeHint().height());
}

// The three model names go in first and the stored model is then set as the edit text, so a stored
// name missing from the list still shows.
void frmSettings::Form_Load() {
    chkset[0]->setChecked(user_.autoFill);
    chkset[1]->setChecked(user_.rememUser);
    txtAiKey->setText(AiKey());
    cmbAiModel->addItems({QStringLiteral("gemini-2.5-flash"), QStringLiteral("gemini-2.5-pro"),
                          QStringLiteral("gemini-2.5-flash-lite")});
    cmbAiModel->setEditText(AiModel());
    chkAiBoxes->setChecked(AiRegionBoxes());
}

// On failure the error is shown and the model list is left as it was; on success the list becomes
// the returned names. For example, 12 returned names give a message with the count 12.
void frmSettings::cmdAiTest_Click() {
    // Trimmed only for this test; Apply passes the untrimmed text to SaveAiKey.
    const QString key = txtAiKey->text().trimmed();
    if (key.isEmpty()) {
        Notify(QStringLiteral("Wpisz klucz API."), KeyTitle(), Notifier::Icon::Information);
        return;
    }
    QStringList names;
    QString error;
    bool ok = false;
    {
        WaitCursor wait;
        // The request keeps the window alive while it waits: nothing here may be clicked again.
        setEnabled(false);
        // Its destructor enables the dialog again when this block ends, even if ListGeminiModels
        // throws.
        struct Enable {
            QDialog* d;
            ~Enable() { d->setEnabled(true); }
        } enable{this};
        ok = ListGeminiModels(key, names, error);
    }
    if (!ok) {
        Notify(QStringLiteral("Klucz nie działa:\r\n\r\n") + error, KeyTitle(), Notifier::Icon::Warning);
        return;
    }
    // clear() empties an editable combo's edit text, so the typed name is read first and put back
    // after the new items.
    const QString typed = cmbAiModel->currentText();
    cmbAiModel->clear();
    cmbAiModel->addItems(names);
    cmbAiModel->setEditText(typed);
    Notify(QStringLiteral("Klucz działa. Dostępne modele Gemini: ") + QString::number(names.size()) +
               QStringLiteral("."),
           KeyTitle(), Notifier::Icon::Information);
}

// When openUrl reports failure, the address goes into the message so it can still be reached by
// hand.
void frmSettings::cmdAiGetKey_Click() {
    // Without a web browser the system opens nothing and says nothing: the program says it.
    if (QDesktopServices::openUrl(QUrl(KeyPageUrl()))) return;
    Notify(QStringLiteral("Nie udało się otworzyć strony w przeglądarce internetowej.\r\nAdres strony: ") +
               KeyPageUrl(),
           windowTitle(), Notifier::Icon::Warning);
}

// When the key cannot be stored, the flags, login wipe, model and hooks have already been applied,
// and the dialog stays open so the key can be tried again.
void frmSettings::cmdApplya_Click() {
    user_.autoFill = chkset[0]->isChecked();
    SaveSettingFlag(QStringLiteral("Settings"), QStringLiteral("AutoFill"), user_.autoFill);
    user_.rememUser = chkset[1]->isChecked();
    SaveSettingFlag(QStringLiteral("Settings"), QStringLiteral("RememUser"), user_.rememUser);
    // Turning remembering off also clears the name and password in memory and writes empty values
    // for both to the User section.
    if (!user_.rememUser) {
        user_.userName.clear();
        user_.storedPassword.clear();
        SaveSetting(QStringLiteral("User"), QStringLiteral("UserSet"), QString());
        SaveSetting(QStringLiteral("User"), QStringLiteral("PassSet"), QString());
    }
    // Saved first but checked only after the model and hooks, so those are applied whether or not
    // the key was stored.
    const bool keyStored = SaveAiKey(txtAiKey->text());
    SaveAiModel(cmbAiModel->currentText());
    // An unset hook is skipped, so the dialog also works when no hook is set.
    if (hooks.setAiBoxesOn) hooks.setAiBoxesOn(chkAiBoxes->isChecked());
    if (hooks.updateAiUi) hooks.updateAiUi();
    if (!keyStored) {
        // The key typed stays in the box, so that it is not lost.
        Notify(QStringLiteral("Nie udało się bezpiecznie zapisać klucza API - klucz nie został zapisany."),
               KeyTitle(), Notifier::Icon::Warning);
        return;
    }
    accept();
}

} // namespace mero
