#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mero {

// Decoded scans held beside the shown one, so that stepping to the next scan or back to the one
// just left needs no decoding: the scan the viewer leaves is kept, and the next one in the
// direction of travel is decoded on a worker thread while the user types. At most two buffers
// are held (decoded, being decoded or waiting for reuse) and together they stay within the
// memory budget; a scan larger than the whole budget is neither kept nor decoded ahead.
// Everything is dropped when the unit changes. All calls come from one thread, the viewer's.
class ScanPrefetch {
public:
    static constexpr qint64 kDefaultBudgetBytes = qint64(512) << 20;
    static constexpr int kMaxHeld = 2;

    ScanPrefetch();
    ~ScanPrefetch();
    ScanPrefetch(const ScanPrefetch&) = delete;
    ScanPrefetch& operator=(const ScanPrefetch&) = delete;

    void SetBudgetBytes(qint64 bytes);
    qint64 BudgetBytes() const { return budget_; }

    // The unit whose scans are held; another one drops all and abandons a decode under way.
    void SetUnit(const QString& unitKey);
    const QString& Unit() const { return unit_; }

    // The decoded scan of `path`, taken out of the cache: at once when it is held, after the
    // wait when the worker is decoding it. A decode of another scan is abandoned, so that the
    // caller's own decode has the processor to itself. Null when it is not at hand, or when the
    // file changed since it was decoded.
    // With `prepared`, what the request's `prepare` made of the scan comes along (null if none).
    QImage Take(const QString& path, QImage* prepared = nullptr);

    // Keeps the decoded scan of `path` that the viewer leaves, within the budget.
    void Keep(const QString& path, QImage image);

    // Starts decoding `path` on the worker unless it is held already, keeping the scan of
    // `keepPath` (the one just left) when room has to be made.
    // `prepare`, when given, runs on the worker after the decode (the view drawn ahead), and
    // its result is held with the scan.
    using Prepare = std::function<QImage(const QImage&)>;
    void Request(const QString& path, const QString& keepPath = QString(), Prepare prepare = nullptr);

    // A held buffer of `size` given up for the caller's own decode: one kept for reuse first,
    // else the oldest scan other than `keepPath`. Null when there is none of that size.
    QImage Recycle(QSize size, const QString& keepPath = QString());

    // Drops everything; a decode under way is abandoned.
    void Clear();

    // Waits until the worker has nothing to decode.
    void WaitIdle();

    // What is held, decoded or being decoded, as paths (a buffer kept for reuse has none).
    QStringList HeldPaths() const;

private:
    enum class State { Spare, Queued, Decoding, Ready };
    struct Slot {
        quint64 id = 0;
        QString path;
        QImage image;
        Prepare prepare;
        QImage prepared;
        qint64 bytes = 0;
        State state = State::Spare;
        // The file as it was when the decode began: a changed file is not shown from memory.
        qint64 fileSize = -1;
        qint64 fileTime = 0;
        quint64 age = 0;
    };

    void Run();
    void StartWorker();
    // Removes slot i; a decode under way in it is abandoned (its buffer then dies with it).
    void Drop(size_t i, std::unique_lock<std::mutex>& lock);
    // Makes room for `bytes` more, never dropping `keep`; false when there is none.
    bool MakeRoom(qint64 bytes, const QString& keep, std::unique_lock<std::mutex>& lock);
    void AbandonDecode(std::unique_lock<std::mutex>& lock);
    qint64 HeldBytes() const;
    int Find(const QString& path) const;

    qint64 budget_ = kDefaultBudgetBytes;
    QString unit_;
    std::vector<Slot> slots_;
    quint64 nextId_ = 1;
    quint64 clock_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::thread worker_;
    bool stop_ = false;
    // The slot the worker is decoding into (0: none) and the order to give it up.
    quint64 decoding_ = 0;
    std::atomic<bool> abandon_{false};
};

} // namespace mero
