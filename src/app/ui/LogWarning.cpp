/*
 * Turns a failure of the program log into a warning window. WarnWhenLogFails registers a handler
 * with the log, and the handler posts the message to the next turn of the event loop.
 */
#include "app/ui/LogWarning.h"

#include "model/LogFailure.h"
#include "model/Notifier.h"
#include "model/modLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace mero {

QString LogFailureMessage(const QString& logPath) {
    return QStringLiteral("Nie można zapisywać dziennika programu ") + QDir::toNativeSeparators(logPath) +
           QStringLiteral(".\r\nProgram działa dalej, ale opisy błędów i połączeń z serwerami nie będą "
                          "zapisywane. Sprawdź, czy na dysku jest miejsce i czy w miejscu dziennika nie ma "
                          "pliku tylko do odczytu albo katalogu o tej nazwie.");
}

void WarnWhenLogFails() {
    SetLogFailureHandler([] {
        // The path is resolved against the current directory at the moment of failure, naming
        // where the relative kLogFileName points then.
        const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(kLogFileName));
        QTimer::singleShot(0, qApp, [path] {
            Notify(LogFailureMessage(path), QStringLiteral("MERO"), Notifier::Icon::Warning);
        });
    });
}

} // namespace mero
