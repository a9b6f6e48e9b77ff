/*
 * Drives widgets with the mouse and keyboard as a user would, and asserts that focus arrived
 * before it types or steps through a list.
 */
#include "TypingDriver.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace mero::test {

void TypeInto(QWidget* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    QWidget* target = box;
    // A plain text edit takes mouse clicks on its viewport rather than on its frame.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) target = plain->viewport();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(target->width() - 4, target->height() / 2));
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
    TypeText(box, text);
}

void ChooseInList(QComboBox* list, int position) {
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    // Home starts from the first item, so position equals the number of Down presses.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < position; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), position);
}

} // namespace mero::test
