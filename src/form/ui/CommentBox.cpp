#include "form/ui/CommentBox.h"

#include <QKeyEvent>
#include <QMimeData>

namespace mero {

CommentBox::CommentBox(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void CommentBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    QString text = source->text();
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    insertPlainText(text);
}

void CommentBox::keyPressEvent(QKeyEvent* event) {
    // The main window acts on a key before the box gets it: Shift+arrows step to another entry
    // or scan and take the focus elsewhere. The key then is no longer the box's; taken here it
    // would move the new text's cursor and leave that cursor drawn in a box without the focus.
    if (!hasFocus()) {
        event->accept();
        return;
    }
    // Ctrl+Tab would otherwise put a tab into the text.
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        insertPlainText(QStringLiteral(" "));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace mero
