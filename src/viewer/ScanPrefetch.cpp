/*
 * Holds up to kMaxHeld decoded scans or reusable buffers in slots_, guarded by mutex_ and shared
 * between the viewer thread and one worker thread. Request queues a slot. Run picks the first
 * Queued slot, marks it Decoding, publishes its id in decoding_ and decodes with the lock
 * released, then turns it Ready or Spare and signals done_. Keep stores a scan the viewer leaves,
 * and Take and Recycle hand images back out. AbandonDecode sets abandon_, which the decode is
 * given, and waits on done_ until decoding_ is 0. MakeRoom evicts Spare slots first, then the
 * lowest age from clock_, within budget_ and kMaxHeld.
 */
#include "viewer/ScanPrefetch.h"

#include "viewer/ScanImage.h"

#include <QFileInfo>
#include <QImageReader>

namespace mero {

namespace {

struct FileStamp {
    qint64 size = -1;
    qint64 time = 0;
};

FileStamp StampOf(const QString& path) {
    const QFileInfo fi(path);
    // A path that is not a regular file stamps as size -1, time 0.
    if (!fi.isFile()) return {};
    return {fi.size(), fi.lastModified().toMSecsSinceEpoch()};
}

} // namespace

ScanPrefetch::ScanPrefetch() = default;

// stop_ ends Run's wait, and abandon_ is the flag the running decode was given. Joining then waits
// for the worker to leave Run.
ScanPrefetch::~ScanPrefetch() {
    {
        std::unique_lock lock(mutex_);
        stop_ = true;
        abandon_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Drops from the back of slots_ until the held bytes fit. With slots of 300 MB then 200 MB and a
// 400 MB budget, the 200 MB slot goes and the 300 MB one stays.
void ScanPrefetch::SetBudgetBytes(qint64 bytes) {
    budget_ = std::max<qint64>(0, bytes);
    std::unique_lock lock(mutex_);
    for (size_t i = slots_.size(); i-- > 0;)
        if (HeldBytes() > budget_) Drop(i, lock);
}

void ScanPrefetch::SetUnit(const QString& unitKey) {
    if (unitKey == unit_) return;
    unit_ = unitKey;
    Clear();
}

void ScanPrefetch::Clear() {
    std::unique_lock lock(mutex_);
    while (!slots_.empty())
        Drop(slots_.size() - 1, lock);
}

void ScanPrefetch::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Run notifies done_ after each decode, so this re-checks once per finished job.
    done_.wait(lock, [this] {
        for (const Slot& s : slots_)
            if (s.state == State::Queued || s.state == State::Decoding) return false;
        return true;
    });
}

QStringList ScanPrefetch::HeldPaths() const {
    std::unique_lock lock(mutex_);
    QStringList out;
    for (const Slot& s : slots_)
        if (s.state != State::Spare) out << s.path;
    return out;
}

// Must be called with mutex_ held. Spare slots have no path and never match, and the index holds
// only while the lock stays held.
int ScanPrefetch::Find(const QString& path) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].state != State::Spare && slots_[i].path == path) return int(i);
    return -1;
}

// Spare buffers count too, so buffers kept for reuse use up budget.
qint64 ScanPrefetch::HeldBytes() const {
    qint64 sum = 0;
    for (const Slot& s : slots_)
        sum += s.bytes;
    return sum;
}

// The wait releases the lock, so Run can clear decoding_ and notify. abandon_ is reset so the next
// decode is not cut short.
void ScanPrefetch::AbandonDecode(std::unique_lock<std::mutex>& lock) {
    if (decoding_ == 0) return;
    abandon_ = true;
    done_.wait(lock, [this] { return decoding_ == 0; });
    abandon_ = false;
}

void ScanPrefetch::Drop(size_t i, std::unique_lock<std::mutex>& lock) {
    const quint64 id = slots_[i].id;
    if (decoding_ == id) AbandonDecode(lock);
    // The slot may have moved while the lock was released for the wait.
    for (size_t k = 0; k < slots_.size(); ++k)
        if (slots_[k].id == id) {
            slots_.erase(slots_.begin() + qsizetype(k));
            break;
        }
}

// A scan bigger than the whole budget is refused at once. The loop also runs when kMaxHeld slots
// exist, even if the bytes would fit.
bool ScanPrefetch::MakeRoom(qint64 bytes, const QString& keep, std::unique_lock<std::mutex>& lock) {
    if (bytes > budget_) return false;
    auto full = [&] { return int(slots_.size()) >= kMaxHeld || HeldBytes() + bytes > budget_; };
    // Buffers kept for reuse go first, then the oldest scans, never the one to keep.
    while (full()) {
        int victim = -1;
        for (size_t i = 0; i < slots_.size(); ++i) {
            const Slot& s = slots_[i];
            if (s.state != State::Spare && s.path == keep) continue;
            // Spare beats non-Spare, and among equals the lower age wins: [Ready age 5, Spare age
            // 7] drops the Spare one.
            if (victim < 0 || (s.state == State::Spare && slots_[size_t(victim)].state != State::Spare) ||
                ((s.state == State::Spare) == (slots_[size_t(victim)].state == State::Spare) &&
                 s.age < slots_[size_t(victim)].age))
                victim = int(i);
        }
        // Only the kept scan is left, so there is no room.
        if (victim < 0) return false;
        Drop(size_t(victim), lock);
    }
    return true;
}

QImage ScanPrefetch::Take(const QString& path, QImage* prepared) {
    // Cleared first so every early return leaves it null.
    if (prepared) *prepared = QImage();
    std::unique_lock lock(mutex_);
    int i = Find(path);
    if (i >= 0 && (slots_[size_t(i)].state == State::Decoding || slots_[size_t(i)].state == State::Queued)) {
        const quint64 id = slots_[size_t(i)].id;
        // Ends when that slot is Ready, Spare (abandoned or failed) or gone.
        done_.wait(lock, [&] {
            for (const Slot& s : slots_)
                if (s.id == id) return s.state == State::Ready || s.state == State::Spare;
            return true;
        });
        i = Find(path);
    }
    // Whatever else the worker is decoding now would compete with the caller's decode.
    AbandonDecode(lock);
    // Queued slots are emptied so the worker starts nothing new. A reuse buffer stays as a Spare
    // slot, and a slot without one is removed.
    for (size_t k = slots_.size(); k-- > 0;) {
        Slot& s = slots_[k];
        if (s.state != State::Queued) continue;
        if (s.image.isNull()) {
            slots_.erase(slots_.begin() + qsizetype(k));
            continue;
        }
        s.state = State::Spare;
        s.path.clear();
        // The estimate from Request is replaced by the buffer's real size.
        s.bytes = s.image.sizeInBytes();
    }
    i = Find(path);
    if (i < 0 || slots_[size_t(i)].state != State::Ready) return QImage();
    // The slot leaves the cache even when the stamp check below rejects it.
    Slot s = std::move(slots_[size_t(i)]);
    slots_.erase(slots_.begin() + i);
    const FileStamp now = StampOf(path);
    if (now.size != s.fileSize || now.time != s.fileTime) return QImage();
    if (prepared) *prepared = std::move(s.prepared);
    return std::move(s.image);
}

void ScanPrefetch::Keep(const QString& path, QImage image) {
    if (image.isNull()) return;
    const qint64 bytes = image.sizeInBytes();
    std::unique_lock lock(mutex_);
    const int old = Find(path);
    // A slot for the same path is replaced, not duplicated.
    if (old >= 0) Drop(size_t(old), lock);
    // An empty keep path protects no slot, so any may be evicted.
    if (!MakeRoom(bytes, QString(), lock)) return;
    const FileStamp stamp = StampOf(path);
    Slot s;
    s.id = nextId_++;
    s.path = path;
    s.image = std::move(image);
    s.bytes = bytes;
    s.state = State::Ready;
    s.fileSize = stamp.size;
    s.fileTime = stamp.time;
    s.age = ++clock_;
    slots_.push_back(std::move(s));
}

void ScanPrefetch::Request(const QString& path, const QString& keepPath, Prepare prepare) {
    if (path.isEmpty()) return;
    std::unique_lock lock(mutex_);
    // A path already held in any non-Spare state is not queued again.
    if (Find(path) >= 0) return;
    const QSize size = QImageReader(path).size();
    if (!size.isValid() || size.isEmpty()) return;
    // Four bytes per pixel: 4000 by 3000 gives 48,000,000 bytes.
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    // A spare buffer of the right size is decoded into; it leaves its slot to the new scan.
    QImage reuse;
    // Taken out before MakeRoom so the reused buffer's bytes are not counted twice. If MakeRoom
    // then fails, the buffer is released with `reuse`.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].state == State::Spare && slots_[i].image.size() == size) {
            reuse = std::move(slots_[i].image);
            slots_.erase(slots_.begin() + qsizetype(i));
            break;
        }
    if (!MakeRoom(bytes, keepPath, lock)) return;
    Slot s;
    s.id = nextId_++;
    s.path = path;
    s.image = std::move(reuse);
    s.prepare = std::move(prepare);
    s.bytes = bytes;
    s.state = State::Queued;
    s.age = ++clock_;
    slots_.push_back(std::move(s));
    // Unlocked first so the woken worker can take the lock.
    lock.unlock();
    StartWorker();
    wake_.notify_all();
}

QImage ScanPrefetch::Recycle(QSize size, const QString& keepPath) {
    std::unique_lock lock(mutex_);
    int best = -1;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.image.size() != size || s.image.isNull()) continue;
        // Buffers the worker may be decoding into are never handed out, nor the scan to keep.
        if (s.state == State::Queued || s.state == State::Decoding) continue;
        if (s.state == State::Ready && s.path == keepPath) continue;
        const Slot* b = best < 0 ? nullptr : &slots_[size_t(best)];
        if (!b || (s.state == State::Spare && b->state != State::Spare) ||
            ((s.state == State::Spare) == (b->state == State::Spare) && s.age < b->age))
            best = int(i);
    }
    if (best < 0) return QImage();
    QImage img = std::move(slots_[size_t(best)].image);
    slots_.erase(slots_.begin() + best);
    return img;
}

void ScanPrefetch::StartWorker() {
    // Started on the first request only and joined in the destructor. Only the viewer thread calls
    // this, so worker_ is not guarded.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
}

void ScanPrefetch::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot* job = nullptr;
        // `job` points into slots_ and is valid only while the lock is held, so its fields are
        // copied out below before unlocking.
        wake_.wait(lock, [&] {
            if (stop_) return true;
            for (Slot& s : slots_)
                if (s.state == State::Queued) {
                    job = &s;
                    return true;
                }
            return false;
        });
        if (stop_) return;
        const quint64 id = job->id;
        const QString path = job->path;
        QImage buffer = std::move(job->image);
        const Prepare prepare = std::move(job->prepare);
        job->state = State::Decoding;
        // The stamp is taken before decoding, so a file that changes during the decode differs
        // from it when Take compares.
        const FileStamp stamp = StampOf(path);
        // Set before unlocking so Drop and AbandonDecode see which slot is busy.
        decoding_ = id;
        lock.unlock();
        QImage result;
        QImage prepared;
        // An exception is treated as a failed decode: the result is null.
        try {
            result = LoadScanPicture(path, &buffer, &abandon_);
            if (prepare && !result.isNull() && !abandon_) prepared = prepare(result);
        } catch (...) {
            result = QImage();
            prepared = QImage();
        }
        lock.lock();
        // Read under the lock so it agrees with the decoding_ reset that follows.
        const bool abandoned = abandon_;
        decoding_ = 0;
        // Looked up by id because slots_ may have changed while unlocked.
        for (Slot& s : slots_) {
            if (s.id != id) continue;
            if (abandoned || result.isNull()) {
                // Half-decoded pixels are only good as a buffer to decode into.
                s.state = State::Spare;
                s.path.clear();
                // An abandoned decode keeps its partly written image as the buffer, else the
                // original buffer is kept. Bytes may be 0 when both are null.
                s.image = abandoned ? std::move(result) : QImage();
                if (s.image.isNull()) s.image = std::move(buffer);
                s.bytes = s.image.sizeInBytes();
            } else {
                s.state = State::Ready;
                s.image = std::move(result);
                s.prepared = std::move(prepared);
                s.bytes = s.image.sizeInBytes();
                s.fileSize = stamp.size;
                s.fileTime = stamp.time;
            }
            break;
        }
        // Wakes Take, WaitIdle and AbandonDecode waiting for a decode to end.
        done_.notify_all();
    }
}

} // namespace mero
