/*
 * Chooses the data folder from the given inputs in a fixed order, tests whether folders are
 * writable by creating a probe file, and explains write failures through statvfs. EnterDataFolder
 * makes the chosen folder the current directory and records its absolute path, which DataFolder
 * then returns. CurrentDataFolderInputs collects the real values, so ChooseDataFolder reads only
 * its argument.
 */
#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <sys/statvfs.h>

namespace mero {
namespace {
QString g_dataFolder;
}

QString ChooseDataFolder(const DataFolderInputs& in) {
    const QString opt = QStringLiteral("--data-dir");
    // Index 0 is the program name. "--data-dir /x" and "--data-dir=/x" both give "/x"; an empty
    // value, or the option as the last argument, is skipped and the search goes on.
    for (qsizetype i = 1; i < in.arguments.size(); ++i) {
        const QString& a = in.arguments[i];
        if (a == opt && i + 1 < in.arguments.size() && !in.arguments[i + 1].isEmpty())
            return in.arguments[i + 1];
        if (a.startsWith(opt + QLatin1Char('=')) && a.size() > opt.size() + 1) return a.mid(opt.size() + 1);
    }
    if (!in.environment.isEmpty()) return in.environment;
    // An installed program's folder belongs to the system, even where it can be written (as root).
    if (!in.installed && !in.executableDir.isEmpty() && IsWritableFolder(in.executableDir))
        return in.executableDir;
    return in.userDataDir;
}

DataFolderInputs CurrentDataFolderInputs(const QStringList& arguments) {
    DataFolderInputs in;
    in.arguments = arguments;
    in.environment = qEnvironmentVariable("MERO_DATA_DIR");
    in.executableDir = QCoreApplication::applicationDirPath();
    in.userDataDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/MERO");
    in.installed = IsInstalledProgram(in.executableDir);
    return in;
}

bool IsInstalledProgram(const QString& executableDir) {
    return !executableDir.isEmpty() &&
           QFileInfo(executableDir + QStringLiteral("/../share/applications/mero.desktop")).isFile();
}

bool IsWritableFolder(const QString& dir) {
    if (!QFileInfo(dir).isDir()) return false;
    QTemporaryFile probe(dir + QStringLiteral("/.mero-probe-XXXXXX"));
    // The probe file is removed again when it goes out of scope.
    return probe.open();
}

WriteProblem FolderWriteProblem(const QString& dir) {
    if (IsWritableFolder(dir)) return WriteProblem::None;
    struct statvfs fs {};
    // A missing folder or a failed statvfs gives no grounds for a finer answer.
    if (!QFileInfo(dir).isDir() || statvfs(QFile::encodeName(dir).constData(), &fs) != 0)
        return WriteProblem::Other;
    // Some file systems make inodes on demand and report none at all.
    if (fs.f_files > 0 && fs.f_favail == 0) return WriteProblem::NoFreeInodes;
    if (fs.f_bavail == 0) return WriteProblem::NoSpace;
    return WriteProblem::Other;
}

QString EnterDataFolder(const QString& dir) {
    QDir().mkpath(dir);
    QDir::setCurrent(dir);
    // If setCurrent failed, this records the directory the program started in.
    g_dataFolder = QDir::currentPath();
    return g_dataFolder;
}

QString DataFolder() {
    return g_dataFolder.isEmpty() ? QDir::currentPath() : g_dataFolder;
}

} // namespace mero
