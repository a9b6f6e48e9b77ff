/*
 * Tests of the message-box notifier and of Qt's Polish translations. Show blocks until the box is
 * answered, so each test first queues a zero-delay timer that finds the open modal box, reads it,
 * clicks a button and so lets Show return. The tests check that text is shown as plain text, the
 * title, the answer returned, the Polish button captions, and that after InstallPolishTranslations
 * the standard dialog texts come out in Polish.
 */
#include "app/PolishTranslations.h"
#include "app/ui/MessageBoxNotifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mero;

// Server answers and file texts reach message boxes: markup in them must show as typed.
TEST(MessageBoxNotifier, ShowsTextAsPlainTextWithTitleAndAnswer) {
    MessageBoxNotifier notifier;
    Qt::TextFormat format = Qt::RichText;
    QString shownText, shownTitle;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        shownText = box->text();
        shownTitle = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    const auto answer =
        notifier.Show("<b>200</b><script>x</script>", "", Notifier::Icon::Question, Notifier::Buttons::YesNo);
    EXPECT_EQ(answer, Notifier::Answer::No);
    // Plain text, so the tags come out literally instead of being rendered or run.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shownText, "<b>200</b><script>x</script>");
    EXPECT_EQ(shownTitle, "MERO");
}

// The program's own boxes carry Polish captions on every button.
TEST(MessageBoxNotifier, ButtonsHavePolishCaptions) {
    struct Case {
        Notifier::Buttons buttons;
        QStringList captions;
    };
    const Case cases[] = {
        {Notifier::Buttons::Ok, {"OK"}},
        {Notifier::Buttons::OkCancel, {"OK", "Anuluj"}},
        {Notifier::Buttons::YesNo, {"Tak", "Nie"}},
        {Notifier::Buttons::YesNoCancel, {"Tak", "Nie", "Anuluj"}},
        {Notifier::Buttons::RetryCancel, {"Ponów", "Anuluj"}},
    };
    MessageBoxNotifier notifier;
    for (const Case& c : cases) {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            // Any button ends the box; only the captions are checked.
            box->buttons().constFirst()->click();
        });
        notifier.Show(QStringLiteral("Pytanie"), QString(), Notifier::Icon::Question, c.buttons);
        // Both lists are sorted because the order of buttons in a message box varies with the
        // platform's style.
        shown.sort();
        QStringList want = c.captions;
        want.sort();
        EXPECT_EQ(shown, want) << c.captions.join(' ').toStdString();
    }
}

// Qt's standard dialogs (the folder picker above all) speak Polish once the program has
// loaded Qt's translations.
TEST(PolishTranslations, StandardDialogTextsArePolish) {
    ASSERT_TRUE(InstallPolishTranslations(*QCoreApplication::instance()));
    EXPECT_FALSE(PolishTranslationsFolder().isEmpty());
    struct Case {
        const char* context;
        const char* english;
    };
    const Case cases[] = {
        {"QFileDialog", "Look in:"},       {"QFileDialog", "Directory:"}, {"QFileDialog", "&Choose"},
        {"QFileDialog", "Files of type:"}, {"QPlatformTheme", "Cancel"},  {"QPlatformTheme", "&Yes"},
    };
    for (const Case& c : cases) {
        // translate returns the source text when no translation is loaded, so a result that
        // differs from the English proves a Polish entry exists.
        const QString polish = QCoreApplication::translate(c.context, c.english);
        EXPECT_FALSE(polish.isEmpty()) << c.english;
        EXPECT_NE(polish, QString::fromLatin1(c.english)) << c.english;
    }
    // A folder picker made now shows its labels in Polish.
    QFileDialog picker(nullptr, QStringLiteral("Wybierz katalog ze skanami"));
    // A non-native dialog is built from Qt widgets, so its labels can be found with findChildren.
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setFileMode(QFileDialog::Directory);
    QStringList labels;
    for (const QLabel* l : picker.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:"))) << labels.join('|').toStdString();
    // The label must carry exactly the Polish text loaded for "Look in:".
    EXPECT_TRUE(labels.contains(QCoreApplication::translate("QFileDialog", "Look in:")))
        << labels.join('|').toStdString();
}
