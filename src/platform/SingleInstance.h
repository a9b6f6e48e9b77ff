#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace mero {

// One running program per data folder: a lock file there, held while the program runs. A lock
// left behind by a crashed program is recognised (its process is gone) and taken over.
class SingleInstance {
public:
    // `folder` is the data folder; the lock is folder + "/mero.lock".
    explicit SingleInstance(const QString& folder);
    ~SingleInstance();

    // True when this process now holds the lock (or already did).
    bool tryAcquire();
    // After a failed tryAcquire: true only when another running program holds the lock. A
    // lock that cannot be made at all (a folder that cannot be written) says nothing about
    // other programs.
    bool heldByAnother() const { return heldByAnother_; }
    // After a failed tryAcquire: something else than a lock file stands at the lock's place (a
    // folder, say). No program holds it, and none can take it over.
    bool blocked() const { return blocked_; }
    bool isHeld() const { return held_; }
    // The holder has begun to end (its window is gone, its closing steps run): written into a
    // note beside the lock, removed when the lock goes.
    void MarkClosing();
    // After a failed tryAcquire: true when the program holding the lock has marked itself as
    // closing.
    bool holderIsClosing() const;
    QString path() const { return path_; }
    void release();

private:
    QString closingPath() const;

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
    bool heldByAnother_ = false;
    bool blocked_ = false;
    bool markedClosing_ = false;
};

// The message box text shown by a second start.
QString SecondInstanceMessage();

} // namespace mero
