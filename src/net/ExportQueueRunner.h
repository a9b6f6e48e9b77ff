#pragma once

#include "net/AsyncServerPost.h"
#include "net/ExportQueue.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace mero {

struct LoginValues;
struct UserSettings;

// Where the queue takes its time from: a count of milliseconds that only grows, and the periodic
// calls that drive it. The program uses the system's; tests move time themselves.
class ExportQueueClock {
public:
    virtual ~ExportQueueClock() = default;
    virtual qint64 Now() const = 0;
    // Calls `tick` every `intervalMs` on the user-interface thread until StopTicks.
    virtual void StartTicks(int intervalMs, std::function<void()> tick) = 0;
    virtual void StopTicks() = 0;
};

// The program's clock: a monotonic count and a timer of the event loop ("tmrExportQueue").
class SystemQueueClock : public QObject, public ExportQueueClock {
    Q_OBJECT
public:
    explicit SystemQueueClock(QObject* parent = nullptr);
    qint64 Now() const override { return elapsed_.elapsed(); }
    void StartTicks(int intervalMs, std::function<void()> tick) override;
    void StopTicks() override { timer_.stop(); }

private:
    QElapsedTimer elapsed_;
    QTimer timer_;
    std::function<void()> tick_;
};

// Sends the queued indexes when the server answers again. A try is made at start and then after
// growing pauses (ExportRetryPauseMs); nothing waits for the network: each request runs while the
// window goes on. Tries need a login: the one of the run, or else the remembered one, which is
// then used to log in; a login the server refuses stops the tries (said once) until other
// credentials are in use. Before a try, an index whose bytes are those of its last confirmed
// upload leaves the queue unsent, and an index deleted from "Dane" leaves it too; a changed one is
// sent as it is now. Every try is recorded in the index's status file like a manual send.
class ExportQueueRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    ExportQueueRunner(LoginValues& login, const UserSettings& user, ExportQueueClock& clock,
                      QObject* parent = nullptr);
    ~ExportQueueRunner() override;

    // Reads the queue file; the first try is due at once.
    void Start();
    // Ends the ticks and drops a request still running.
    void Stop();

    const QList<QueuedIndex>& Entries() const { return entries_; }
    std::optional<QueuedIndex> Find(const QString& key) const;
    // Queues the index (again, with the given MD5, when it waits already); the next try comes
    // after the first pause. False when the queue file could not be written.
    bool Add(const QString& key, const QString& md5);
    // Takes an index out of the queue ("Nie wysyłaj", or sent by hand meanwhile).
    bool Remove(const QString& key, const QString& why);

    // While held (an upload by hand runs) no try starts.
    void SetHeld(bool held) { held_ = held; }
    // The key whose upload (or the login before it) runs now; empty when none.
    QString TryingKey() const { return post_.Running() ? tryingKey_ : QString(); }
    // A request (a login or an upload) runs.
    bool Busy() const { return post_.Running(); }
    qint64 NextTryAt() const { return nextTryAt_; }
    int Failures() const { return failures_; }
    bool StoppedByLogin() const { return refused_; }

    // One step: starts the due try, if any. Called by the clock's ticks.
    void Tick();

Q_SIGNALS:
    // The queue changed (an index added, sent or taken out).
    void changed();
    // A message for the status bar, given once per event.
    void note(const QString& text);

private:
    void StartLogin(const QString& user, const QString& pass);
    void LoginDone(const QString& user, const QString& pass);
    void TryNext();
    void UploadDone(const QString& key, qint64 size, const QString& md5, bool changedSince);
    void Failed();
    void Refused(const QString& user, const QString& pass);
    void RemoveEntry(const QString& key, const QString& why);
    bool Save();

    LoginValues& login_;
    const UserSettings& user_;
    ExportQueueClock& clock_;
    AsyncServerPost post_;
    QList<QueuedIndex> entries_;
    QString tryingKey_;
    qint64 nextTryAt_ = 0;
    int failures_ = 0;
    bool held_ = false;
    bool started_ = false;
    bool refused_ = false;
    QString refusedUser_;
    QString refusedPass_;
    bool toldNoLogin_ = false;
};

} // namespace mero
