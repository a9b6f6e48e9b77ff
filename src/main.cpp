#include "app/ui/RunMero.h"
#include "model/AppVersion.h"
#include "net/modUpdate.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // The version query, answered before anything else starts: the self-update asks a new
    // program for it to see that the program loads and runs before it replaces the old one.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], mero::kVersionSwitch) == 0) {
            std::printf("MERO %s\n", mero::AppVersionDotted().toUtf8().constData());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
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
