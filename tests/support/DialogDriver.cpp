#include "DialogDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace mero::test {

namespace {

// Each poll owns the step and hands it to the next one; nothing refers to itself, so nothing
// is left behind once the modal window came. An empty name takes any modal window.
void PollForModal(int delayMs, QString name, std::function<void(QWidget*)> step) {
    QTimer::singleShot(delayMs, [name = std::move(name), step = std::move(step)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && (name.isEmpty() || modal->objectName() == name))
            step(modal);
        else
            PollForModal(10, std::move(name), std::move(step));
    });
}

} // namespace

void WhenModalOpens(std::function<void(QWidget*)> step) {
    PollForModal(0, QString(), std::move(step));
}

void WhenModalOpens(const QString& name, std::function<void(QWidget*)> step) {
    PollForModal(10, name, std::move(step));
}

void ChooseFolderInNextPicker(const QString& folder) {
    WhenModalOpens([folder](QWidget* modal) {
        auto* picker = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(picker, nullptr);
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Pasted, as users do with paths: typed key by key, the picker's completer jumps
        // into every folder as soon as its "/" is typed.
        name->setText(folder);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128 && c.unicode() >= 32) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void SelectByKeys(QComboBox* combo, const QString& text) {
    const int target = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(target, 0) << text.toStdString();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    if (combo->currentIndex() < 0) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() < target)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), target);
}

} // namespace mero::test
