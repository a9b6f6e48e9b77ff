/*
 * Keeps one small top-level note window, built on the first non-empty text and reused after that.
 * An empty text only hides it.
 */
#include "app/ui/StartWaitNote.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace mero {

StartWaitNote::StartWaitNote() = default;
StartWaitNote::~StartWaitNote() = default;

void StartWaitNote::Show(const QString& text) {
    // Before any text there is no window, so an empty text does nothing.
    if (text.isEmpty()) {
        if (window_) window_->hide();
        return;
    }
    if (!window_) {
        // The window has no Qt parent and is owned by the unique_ptr; the label and the layout are
        // its children and go with it.
        window_ = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::WindowTitleHint);
        window_->setObjectName(QStringLiteral("frmStartWait"));
        window_->setWindowTitle(QStringLiteral("MERO"));
        label_ = new QLabel(window_.get());
        label_->setObjectName(QStringLiteral("lblStartWait"));
        label_->setWordWrap(true);
        label_->setMinimumWidth(360);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(18, 14, 18, 14);
        layout->addWidget(label_);
    }
    label_->setText(text);
    // The size is fitted again because each new text may wrap to a different height.
    window_->adjustSize();
    window_->show();
    window_->raise();
    // Drawn before the start goes on waiting.
    QApplication::processEvents();
}

} // namespace mero
