#include "app/ui/SessionEnd.h"

#include "app/ui/frmMain.h"
#include "model/modLog.h"
#include "platform/EndSignals.h"

#include <QApplication>
#include <QSessionManager>

namespace mero {

SessionEnd::SessionEnd(frmMain& window, QObject* parent)
    : QObject(parent), window_(window),
      signals_(std::make_unique<EndSignals>([this](int signal) { EndRequested(signal); })) {
    // The session manager asks for the data before it ends the session; the program may be
    // killed right after, so the entry is stored now.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        Guarded(QStringLiteral("frmMain.commitData"), [this] {
            if (window_.hooks.storeBoxes) window_.hooks.storeBoxes();
        });
    });
}

SessionEnd::~SessionEnd() = default;

bool SessionEnd::active() const {
    return signals_->active();
}

void SessionEnd::EndRequested(int signal) {
    if (ending_) return;
    ending_ = true;
    LogWrite(QStringLiteral("Zamkniecie na zadanie systemu (sygnal ") + QString::number(signal) +
             QStringLiteral(")"));
    // Closing runs the program's own closing steps and closes every other window with it;
    // leaving every event loop (a dialog's too) then ends the program.
    window_.EndWithoutQuestions();
    window_.close();
    QCoreApplication::quit();
}

} // namespace mero
