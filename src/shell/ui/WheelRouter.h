#pragma once

#include <QObject>
#include <functional>

class QWheelEvent;
class QWidget;

namespace mero {

// Qt gives a wheel turn to the control under the pointer, so a type list, an age-unit list or
// the language list would change its value under a wheel meant for the scan. Every wheel turn
// over a control that `routed` accepts goes to `handle` instead (the main window zooms the
// scan there) and never reaches the control. Installed on the application.
class WheelRouter : public QObject {
    Q_OBJECT
public:
    WheelRouter(std::function<bool(QWidget*)> routed, std::function<void(QWheelEvent*)> handle,
                QObject* parent = nullptr);
    ~WheelRouter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QWidget*)> routed_;
    std::function<void(QWheelEvent*)> handle_;
};

} // namespace mero
