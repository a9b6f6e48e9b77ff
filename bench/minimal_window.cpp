// The floor of the program's start-up: a process that shows a bare main window of the program's
// size and ends right after its first paint, as MERO_EXIT_AFTER_SHOW=1 makes the program end.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>

namespace {

class EndAfterPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, [] { std::_Exit(0); });
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("MERO"));
    w.resize(1100, 760);
    w.installEventFilter(new EndAfterPaint(&w));
    w.show();
    return app.exec();
}
