#pragma once

#include <QPlainTextEdit>

namespace mero {

// The multi-line comment box of a field set. Tab moves on to the next box, and a tab pasted
// into it becomes a space: the index file separates its columns by tabs.
class CommentBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CommentBox(QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace mero
