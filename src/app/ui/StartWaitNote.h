#pragma once

#include <QString>
#include <memory>

class QLabel;
class QWidget;

namespace mero {

// The small window a start shows while it waits for an earlier program to end (`frmStartWait`
// with its text in `lblStartWait`). Show gives it a text, an empty text hides it.
class StartWaitNote {
public:
    StartWaitNote();
    ~StartWaitNote();
    void Show(const QString& text);

private:
    std::unique_ptr<QWidget> window_;
    QLabel* label_ = nullptr;
};

} // namespace mero
