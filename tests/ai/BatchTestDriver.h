#pragma once

#include "ai/AiBatch.h"
#include "ai/AiBatchClock.h"
#include "model/IndexEntry.h"

#include <QString>

namespace mero::test {

class DemoServer;

// Time as the test moves it: Now() changes only by Advance, and the batch's periodic step runs
// only when the test calls Tick.
class ManualBatchClock : public AiBatchClock {
public:
    qint64 Now() const override { return now_; }
    void StartTicks(int intervalMs, std::function<void()> tick) override;
    void StopTicks() override { ticking_ = false; }
    bool Ticking() const override { return ticking_; }

    void Advance(qint64 ms) { now_ += ms; }
    // One step of the batch, when it runs; then the events waiting (an answer arriving).
    void Tick();
    int Interval() const { return interval_; }

private:
    qint64 now_ = 1000000;
    bool ticking_ = false;
    int interval_ = 0;
    std::function<void()> tick_;
};

// Ticks until the request out has been answered and taken, or the batch ended.
bool AwaitAnswer(ManualBatchClock& clock, const AiBatch& batch);
// One tick that sends the next scan, then its answer.
bool SendAndAnswer(ManualBatchClock& clock, const AiBatch& batch);

// The demo's scripted Gemini model (see tools/demo-server/ScriptedGemini.h): the steps of its
// next answers, and how many requests it has answered since.
bool ScriptGemini(DemoServer& server, const QString& steps);
int GeminiServed(DemoServer& server);

// Scan `picnum` of unit 1/2/3/4 with its file in "Skany".
IndexEntry ScanWithFile(int picnum);

} // namespace mero::test
