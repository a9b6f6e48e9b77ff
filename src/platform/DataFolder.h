#pragma once

#include <QString>
#include <QStringList>

namespace mero {

// Where the program keeps its data (Dane, Skany, Kopia, the log, the dictionary...), in this
// order: the "--data-dir DIR" (or "--data-dir=DIR") option; the MERO_DATA_DIR environment
// variable; the executable's folder when it can be written to (portable use) and the program
// was not installed; the per-user data folder (~/.local/share/MERO).
struct DataFolderInputs {
    QStringList arguments;  // the command line, program name first
    QString environment;    // MERO_DATA_DIR, empty when unset
    QString executableDir;  // the program file's folder
    QString userDataDir;    // the per-user fallback
    bool installed = false; // installed as a desktop program (its folder is the system's)
};
QString ChooseDataFolder(const DataFolderInputs& in);

// True when the program in `executableDir` was installed as a desktop program: its desktop
// entry lies in the installation's share/applications beside bin.
bool IsInstalledProgram(const QString& executableDir);

// The inputs of this process.
DataFolderInputs CurrentDataFolderInputs(const QStringList& arguments);

// True when a file can be created in `dir` (a read-only mount passes a permission test but
// fails here).
bool IsWritableFolder(const QString& dir);

// Why no file can be made in a folder, where the file system tells: it is full, or it has no free
// file entries (inodes) left while space remains. Anything else (rights, a read-only mount, a
// missing folder) is Other.
enum class WriteProblem { None, NoSpace, NoFreeInodes, Other };
WriteProblem FolderWriteProblem(const QString& dir);

// Creates the folder when missing and makes it the current directory. Failure is not fatal:
// the program then works in whatever directory it was started from. Gives the absolute path
// of the folder in force.
QString EnterDataFolder(const QString& dir);

// The data folder chosen at start (the current directory once EnterDataFolder has run).
QString DataFolder();

} // namespace mero
