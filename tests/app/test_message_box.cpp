#include "app/ui/MessageBoxNotifier.h"

#include <QAbstractButton>
#include <QApplication>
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
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shownText, "<b>200</b><script>x</script>");
    EXPECT_EQ(shownTitle, "MERO");
}
