// "Ustawienia" through the main window's "Opcje": what it shows, "Zastosuj" storing each setting
// (and nothing before it), the key test against the demo server's Gemini, the key page, the
// prompt folder and forgetting the login.
#include "DemoServer.h"
#include "DialogDriver.h"
#include "OpenedUrls.h"
#include "RecordingNotifier.h"
#include "TestEnv.h"
#include "ai/AiSettings.h"
#include "ai/ui/AiBoxView.h"
#include "ai/ui/AiUi.h"
#include "ai/ui/SettingsCommands.h"
#include "ai/ui/frmSettings.h"
#include "app/ui/frmMain.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace mero;
using namespace mero::test;

namespace {

const QString kKey = QStringLiteral("demo-gemini-key");

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Replaces a text box's or an editable combo's text as a user does: select all, type.
void Retype(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        TypeText(box, text);
}

// Every key of the settings store with its value.
QMap<QString, QVariant> Stored() {
    QSettings s;
    QMap<QString, QVariant> all;
    for (const QString& k : s.allKeys())
        all.insert(k, s.value(k));
    return all;
}

// A button in its middle; a check box on its box, where its wide row still reacts.
void Click(QWidget* button) {
    if (qobject_cast<QCheckBox*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings().clear();
        AttachSettings(win);
        win.Load();
    }
    void TearDown() override { QSettings().clear(); }

    // "Opcje" from the menu; `steps` drive the window while it is open.
    void Open(std::function<void(frmSettings&)> steps) {
        bool opened = false;
        WhenModalOpens([&](QWidget* modal) {
            auto* dlg = qobject_cast<frmSettings*>(modal);
            ASSERT_NE(dlg, nullptr);
            opened = true;
            steps(*dlg);
            // Whatever the steps did, the window goes.
            if (dlg->isVisible()) dlg->reject();
        });
        win.action(QStringLiteral("mnuPlikOpcje"))->trigger();
        EXPECT_TRUE(opened);
    }

    TempProgramFolder folder;
    RecordingNotifier notes;
    frmMain win;
};

TEST_F(SettingsTest, ShowsTheSettingsInForce) {
    win.userSettings().autoFill = false;
    win.userSettings().rememUser = true;
    ASSERT_TRUE(SaveAiKey(kKey));
    SaveAiModel(QStringLiteral("gemini-exp-1206"));
    SaveSettingFlag(QStringLiteral("AI"), QStringLiteral("Obszary"), false);
    Open([&](frmSettings& d) {
        EXPECT_EQ(d.windowTitle(), "Ustawienia");
        EXPECT_FALSE(d.chkset[0]->isChecked());
        EXPECT_TRUE(d.chkset[1]->isChecked());
        EXPECT_EQ(d.txtAiKey->text(), kKey);
        EXPECT_EQ(d.txtAiKey->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Items(d.cmbAiModel),
                  QStringList({"gemini-2.5-flash", "gemini-2.5-pro", "gemini-2.5-flash-lite"}));
        EXPECT_EQ(d.cmbAiModel->currentText(), "gemini-exp-1206");
        EXPECT_FALSE(d.chkAiBoxes->isChecked());
        EXPECT_TRUE(d.cmdApplya->isDefault());
    });
}

// "Anuluj", Esc and the close box leave the store and the program's values as they were.
TEST_F(SettingsTest, NothingIsStoredBeforeApply) {
    win.userSettings().userName = QStringLiteral("jan");
    ASSERT_TRUE(SaveAiKey(kKey));
    const struct {
        const char* how;
        std::function<void(frmSettings&)> close;
    } closings[] = {
        {"Anuluj", [](frmSettings& d) { Click(d.cmdCancel); }},
        {"Esc", [](frmSettings& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](frmSettings& d) { d.close(); }},
    };
    for (const auto& c : closings) {
        SCOPED_TRACE(c.how);
        const QMap<QString, QVariant> before = Stored();
        Open([&](frmSettings& d) {
            Click(d.chkset[0]);
            Click(d.chkset[1]);
            Click(d.chkAiBoxes);
            Retype(d.txtAiKey, "inny-klucz");
            Retype(d.cmbAiModel, "gemini-x");
            c.close(d);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(Stored(), before);
        EXPECT_TRUE(win.userSettings().autoFill);
        EXPECT_TRUE(win.userSettings().rememUser);
        EXPECT_EQ(win.userSettings().userName, "jan");
        EXPECT_EQ(AiKey(), kKey);
    }
}

TEST_F(SettingsTest, ApplyStoresTheSwitchesAndForgetsTheLoginAtOnce) {
    win.userSettings().userName = QStringLiteral("jan");
    win.userSettings().storedPassword = QStringLiteral("dpapi:00");
    SaveSetting(QStringLiteral("User"), QStringLiteral("UserSet"), QStringLiteral("jan"));
    SaveSetting(QStringLiteral("User"), QStringLiteral("PassSet"), QStringLiteral("dpapi:00"));
    Open([&](frmSettings& d) {
        Click(d.chkset[0]);
        Click(d.chkset[1]);
        Click(d.chkAiBoxes);
        Click(d.cmdApplya);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(win.userSettings().autoFill);
    EXPECT_FALSE(win.userSettings().rememUser);
    EXPECT_EQ(win.userSettings().userName, "");
    EXPECT_EQ(win.userSettings().storedPassword, "");
    EXPECT_EQ(GetSetting("Settings", "AutoFill"), "0");
    EXPECT_EQ(GetSetting("Settings", "RememUser"), "0");
    EXPECT_TRUE(HasSetting("User", "UserSet"));
    EXPECT_EQ(GetSetting("User", "UserSet"), "");
    EXPECT_EQ(GetSetting("User", "PassSet"), "");
    EXPECT_FALSE(AiRegionBoxes());

    // Switched on again, nothing is forgotten.
    win.userSettings().userName = QStringLiteral("ewa");
    Open([&](frmSettings& d) {
        Click(d.chkset[0]);
        Click(d.chkset[1]);
        Click(d.chkAiBoxes);
        QTest::keyClick(d.txtAiKey, Qt::Key_Return); // the default button
    });
    EXPECT_TRUE(win.userSettings().autoFill);
    EXPECT_EQ(win.userSettings().userName, "ewa");
    EXPECT_EQ(GetSetting("Settings", "AutoFill"), "1");
    EXPECT_EQ(GetSetting("Settings", "RememUser"), "1");
    EXPECT_TRUE(AiRegionBoxes());
}

TEST_F(SettingsTest, TheModelIsStoredAsTypedWithoutModelsPrefix) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"models/gemini-2.5-pro", "gemini-2.5-pro"},
        {"Models/gemini-exp-1206", "gemini-exp-1206"},
        {"  mój-model-ąę  ", "mój-model-ąę"},
        {"gemini-2.5-flash-lite", "gemini-2.5-flash-lite"},
    };
    for (const auto& c : cases) {
        Open([&](frmSettings& d) {
            Retype(d.cmbAiModel, QString::fromUtf8(c.typed));
            // Enter applies without adding the text to the list.
            QTest::keyClick(d.cmbAiModel, Qt::Key_Return);
        });
        EXPECT_EQ(AiModel(), QString::fromUtf8(c.stored)) << c.typed;
        Open([&](frmSettings& d) {
            EXPECT_EQ(d.cmbAiModel->currentText(), QString::fromUtf8(c.stored));
            EXPECT_EQ(d.cmbAiModel->count(), 3);
        });
    }
}

TEST_F(SettingsTest, KeyTestAgainstTheDemoServer) {
    DemoServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Errors().toStdString();
    server.PointProgramHere();
    ASSERT_TRUE(SaveAiKey(QStringLiteral("stary-klucz")));
    Open([&](frmSettings& d) {
        // Blank.
        Retype(d.txtAiKey, "   ");
        Click(d.cmdAiTest);
        ASSERT_EQ(notes.calls.size(), 1);
        EXPECT_EQ(notes.calls[0].text, "Wpisz klucz API.");
        EXPECT_EQ(notes.calls[0].title, "Klucz API");
        EXPECT_EQ(notes.calls[0].icon, Notifier::Icon::Information);

        // A wrong key: the server's refusal, the list as it was.
        Retype(d.txtAiKey, "AIza-zly-klucz");
        Click(d.cmdAiTest);
        ASSERT_EQ(notes.calls.size(), 2);
        EXPECT_TRUE(notes.calls[1].text.startsWith("Klucz nie działa:\r\n\r\n"))
            << notes.calls[1].text.toStdString();
        EXPECT_GT(notes.calls[1].text.size(), QString("Klucz nie działa:\r\n\r\n").size());
        EXPECT_EQ(notes.calls[1].icon, Notifier::Icon::Warning);
        EXPECT_EQ(d.cmbAiModel->count(), 3);

        // The working key, with a model typed by hand that the server does not list.
        Retype(d.txtAiKey, " " + kKey + " ");
        Retype(d.cmbAiModel, "moj-model");
        Click(d.cmdAiTest);
        ASSERT_EQ(notes.calls.size(), 3);
        EXPECT_EQ(notes.calls[2].text, "Klucz działa. Dostępne modele Gemini: 4.");
        EXPECT_EQ(notes.calls[2].icon, Notifier::Icon::Information);
        EXPECT_EQ(Items(d.cmbAiModel), QStringList({"gemini-2.5-flash", "gemini-2.5-pro",
                                                    "Gemini-2.5-Flash-Lite", "gemini-exp-1206"}));
        EXPECT_EQ(d.cmbAiModel->currentText(), "moj-model");
        EXPECT_TRUE(d.isEnabled());
        // Tested, not stored.
        EXPECT_EQ(AiKey(), "stary-klucz");
        Click(d.cmdApplya);
    });
    EXPECT_EQ(AiKey(), kKey);
    EXPECT_EQ(AiModel(), "moj-model");
}

// The AI items follow the key as soon as the settings are applied, and switched-off region boxes
// stop following the focus at once.
TEST_F(SettingsTest, TheAiItemsAndBoxesFollowTheAppliedSettingsAtOnce) {
    AiUi* ai = AiUi::Of(&win);
    ASSERT_NE(ai, nullptr);
    QAction* read = win.action(QStringLiteral("mnuToolsAi"));
    EXPECT_FALSE(read->isVisible());
    Open([&](frmSettings& d) {
        Retype(d.txtAiKey, kKey);
        Click(d.cmdApplya);
    });
    EXPECT_EQ(AiKey(), kKey);
    EXPECT_TRUE(read->isVisible());
    EXPECT_TRUE(win.action(QStringLiteral("mnuToolsAiAll"))->isVisible());
    EXPECT_TRUE(ai->Boxes().TimerRunning());

    Open([&](frmSettings& d) {
        Click(d.chkAiBoxes);
        Click(d.cmdApplya);
    });
    EXPECT_FALSE(ai->Boxes().TimerRunning());
    EXPECT_EQ(ai->Boxes().CurrentBox(), "");

    // Clearing the key removes it: the items go at once.
    Open([&](frmSettings& d) {
        Retype(d.txtAiKey, "");
        Click(d.cmdApplya);
    });
    EXPECT_EQ(AiKey(), "");
    EXPECT_FALSE(AiEnabled());
    EXPECT_FALSE(read->isVisible());
    EXPECT_FALSE(win.action(QStringLiteral("mnuToolsAiAll"))->isVisible());
}

TEST_F(SettingsTest, TheDictionaryEditorOpensOverTheSettings) {
    Open([&](frmSettings& d) {
        QWidget* editorOwner = nullptr;
        WhenModalOpens([&](QWidget* modal) {
            EXPECT_EQ(modal->objectName(), "frmDict");
            editorOwner = modal->parentWidget();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Click(d.cmdDict);
        EXPECT_EQ(editorOwner, &d);
        EXPECT_TRUE(d.isVisible());
    });
}

TEST_F(SettingsTest, KeyPageAndPromptFolderOpenOutside) {
    OpenedUrls browser(QStringLiteral("https"));
    OpenedUrls files(QStringLiteral("file"));
    Open([&](frmSettings& d) {
        Click(d.cmdAiGetKey);
        Click(d.cmdAiPrompts);
    });
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls[0], QUrl(frmSettings::KeyPageUrl()));
    EXPECT_EQ(browser.urls[0].scheme(), "https");
    ASSERT_EQ(files.urls.size(), 1);
    EXPECT_EQ(files.urls[0], QUrl::fromLocalFile(QDir("Prompty").absolutePath()));
    EXPECT_TRUE(QFileInfo::exists("Prompty/urodzenia.txt"));
    EXPECT_TRUE(notes.calls.isEmpty());
}

// Without a browser or a file browser nothing opens: both commands say so, naming what they
// tried to open, as the other commands that open a folder or a page do.
TEST_F(SettingsTest, KeyPageAndPromptFolderWithoutABrowserSaySo) {
    Open([&](frmSettings& d) {
        Click(d.cmdAiGetKey);
        Click(d.cmdAiPrompts);
    });
    ASSERT_EQ(notes.calls.size(), 2);
    EXPECT_EQ(notes.calls[0].text,
              QStringLiteral("Nie udało się otworzyć strony w przeglądarce internetowej.\r\nAdres strony: ") +
                  frmSettings::KeyPageUrl());
    EXPECT_EQ(notes.calls[1].text,
              QStringLiteral("Nie udało się otworzyć folderu: ") +
                  QDir::toNativeSeparators(QDir(QStringLiteral("Prompty")).absolutePath()));
    for (const auto& call : notes.calls) {
        EXPECT_EQ(call.title, QStringLiteral("Ustawienia"));
        EXPECT_EQ(call.icon, Notifier::Icon::Warning);
    }
    // The folder is made all the same, for the user to find.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("Prompty/urodzenia.txt")));
}

} // namespace
