#pragma once

#include <QLineEdit>

namespace mero {

// A one-line data box: a tab typed or pasted into it becomes a space, since the index file
// separates its columns by tabs and has no escape for them.
class DataLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DataLineEdit(QWidget* parent = nullptr);
};

} // namespace mero
