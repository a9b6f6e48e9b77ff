#pragma once

#include <QString>
#include <QStringList>

namespace mero {

// Where the self-update finds the running program and how it moves files. The program uses
// the default one; tests install their own to work on a copy of a program file or to make a
// move fail.
class UpdateIo {
public:
    virtual ~UpdateIo() = default;
    // The running program's file (absolute).
    virtual QString ProgramFile();
    // Moves `from` onto `to`, replacing it, durably (the folder is flushed too).
    virtual bool Move(const QString& from, const QString& to);
    // The system's code of the last failed call.
    virtual int LastError();
    // Starts a program that outlives this one; on failure the reason goes to `error`.
    virtual bool StartDetached(const QString& program, const QStringList& arguments, QString& error);
    // Whether new files can be made in the folder: tried for real with a file of its own that
    // is removed again, so read-only mounts and access lists count as well as permissions.
    virtual bool CanWriteFolder(const QString& folder);

    // Set once this run has begun to install: from then on the files beside the program are
    // this run's own (a ".new" kept for the user after a failed swap), and the cleaning on the
    // timer leaves them.
    bool installStarted = false;
};

UpdateIo& CurrentUpdateIo();
// Not owned; nullptr puts the default back.
void SetUpdateIo(UpdateIo* io);

} // namespace mero
