/*
 * Test helpers for AI batches. ManualBatchClock replaces the batch's timer so that the test
 * decides when each step runs. AwaitAnswer and SendAndAnswer tick it until the demo server has
 * answered, and ScriptGemini and GeminiServed talk to the scripted model. ScanWithFile writes a
 * plain scan file for a new entry.
 */
#include "BatchTestDriver.h"

#include "DemoServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

namespace mero::test {

// The tick function is only stored; it runs when the test calls Tick.
void ManualBatchClock::StartTicks(int intervalMs, std::function<void()> tick) {
    interval_ = intervalMs;
    tick_ = std::move(tick);
    ticking_ = true;
}

void ManualBatchClock::Tick() {
    if (ticking_ && tick_) tick_();
    // Events are processed for up to 20 ms, so that a reply from the server can arrive.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool AwaitAnswer(ManualBatchClock& clock, const AiBatch& batch) {
    QElapsedTimer guard;
    guard.start();
    // The loop gives up after 30 s of real time. If the batch is still waiting then, the result is
    // false.
    while (batch.Running() && batch.Waiting() && guard.elapsed() < 30000) {
        clock.Tick();
        QTest::qWait(5);
    }
    return !batch.Waiting();
}

bool SendAndAnswer(ManualBatchClock& clock, const AiBatch& batch) {
    clock.Tick();
    // False when the tick sent nothing, because nothing is then waiting for an answer.
    return batch.Waiting() && AwaitAnswer(clock, batch);
}

bool ScriptGemini(DemoServer& server, const QString& steps) {
    return server.ConfigureAt(QStringLiteral("/_demo/gemini/script"), {{QStringLiteral("steps"), steps}});
}

int GeminiServed(DemoServer& server) {
    // Takes the text after the first space on the first line of the reply; when there is no number
    // there, toInt gives 0.
    return QString::fromUtf8(server.Fetch(QStringLiteral("/_demo/gemini/script")))
        .section(QLatin1Char('\n'), 0, 0)
        .section(QLatin1Char(' '), 1)
        .toInt();
}

IndexEntry ScanWithFile(int picnum) {
    IndexEntry e = MakeScanEntry("1", "2", "3", "4", "77", QStringLiteral("p%1").arg(picnum), picnum, "ala");
    QDir().mkpath(QStringLiteral("Skany/") + e.unit_key);
    QImage image(300, 420, QImage::Format_RGB32);
    image.fill(QColor(235, 225, 195));
    image.save(ScanAbsPath(e), "JPEG");
    return e;
}

} // namespace mero::test
