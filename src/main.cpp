#include "app/ui/RunMero.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Without a display there is nothing to show: say so instead of failing deep in Qt.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "MERO potrzebuje ekranu: uruchom program na pulpicie albo przez xvfb-run.\n"
                             "MERO needs a display: run it on a desktop or under xvfb-run.\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("MERO"));
    QApplication::setApplicationName(QStringLiteral("MERO"));
    return mero::RunMero(app);
}
