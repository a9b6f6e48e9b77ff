/*
 * Holds the update's file and process operations and the switch between them: CurrentUpdateIo
 * returns the UpdateIo set by SetUpdateIo when there is one, else a built-in default whose methods
 * hand the work to Qt or the platform file helpers.
 */
#include "net/UpdateIo.h"

#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

namespace mero {

namespace {

UpdateIo g_defaultIo;
// Null until SetUpdateIo installs a replacement; CurrentUpdateIo then falls back to g_defaultIo.
UpdateIo* g_io = nullptr;

} // namespace

QString UpdateIo::ProgramFile() {
    return QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
}

bool UpdateIo::Move(const QString& from, const QString& to) {
    return ReplaceFileDurably(from, to);
}

int UpdateIo::LastError() {
    return LastSystemError();
}

// Gives a fixed text when Qt reports a failure with an empty reason, so the caller always has one.
bool UpdateIo::StartDetached(const QString& program, const QStringList& arguments, QString& error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached()) return true;
    error = process.errorString();
    if (error.isEmpty()) error = QStringLiteral("program się nie uruchomił");
    return false;
}

// open() replaces the XXXXXX with a unique name, so an earlier probe left in the folder never
// clashes.
bool UpdateIo::CanWriteFolder(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mero-zapis-XXXXXX")));
    return probe.open();
}

UpdateIo& CurrentUpdateIo() {
    return g_io ? *g_io : g_defaultIo;
}

void SetUpdateIo(UpdateIo* io) {
    g_io = io;
}

} // namespace mero
