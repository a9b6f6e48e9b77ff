/*
 * Shows one of the core's messages as a modal QMessageBox over the active window. It turns the
 * core's icon and button choice into Qt's, puts the program's own captions on the buttons, runs
 * the box's event loop, and maps the clicked button back to a Notifier answer. For example,
 * Buttons::RetryCancel shows "Ponów" and "Anuluj", and a click on "Ponów" returns Answer::Retry.
 */
#include "app/ui/MessageBoxNotifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace mero {

Notifier::Answer MessageBoxNotifier::Show(const QString& text, const QString& title, Icon icon,
                                          Buttons buttons) {
    // Icon::None keeps this value, so the box shows no icon.
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::Information:
        qicon = QMessageBox::Information;
        break;
    case Icon::Warning:
        qicon = QMessageBox::Warning;
        break;
    case Icon::Critical:
        qicon = QMessageBox::Critical;
        break;
    case Icon::Question:
        qicon = QMessageBox::Question;
        break;
    case Icon::None:
        break;
    }
    // Each case below sets this again, so this value only gives the variable a start.
    QMessageBox::StandardButtons std = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok:
        std = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        std = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        std = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Buttons::RetryCancel:
        std = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    // An empty title shows the program's name, as message boxes without one always did.
    QMessageBox box(qicon, title.isEmpty() ? QStringLiteral("MERO") : title, text, std,
                    QApplication::activeWindow());
    // Texts come from files and servers too (an answer page, an alert): never render them as markup.
    box.setTextFormat(Qt::PlainText);
    // The program's own captions, whatever Qt's translations say.
    static const struct {
        QMessageBox::StandardButton button;
        const char16_t* caption;
    } kCaptions[] = {
        {QMessageBox::Ok, u"OK"},  {QMessageBox::Cancel, u"Anuluj"}, {QMessageBox::Yes, u"Tak"},
        {QMessageBox::No, u"Nie"}, {QMessageBox::Retry, u"Ponów"},
    };
    // box.button gives null for a button that is not on the box, so only the shown buttons get
    // captions: for YesNo only "Tak" and "Nie" are set.
    for (const auto& c : kCaptions)
        if (QAbstractButton* b = box.button(c.button)) b->setText(QString::fromUtf16(c.caption));
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    // Any other result, Ok among them, is reported as Answer::Ok.
    default:
        return Answer::Ok;
    }
}

} // namespace mero
