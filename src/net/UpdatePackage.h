#pragma once

#include <QByteArray>
#include <QString>

namespace mero {

// The platform's program file: its own extension (none on Linux), the names the swap gives
// the new and the previous program beside it, the entry that an update package holds, and
// the bytes every program file of the platform begins with.
#ifdef Q_OS_WIN
inline constexpr const char* kProgramSuffix = ".exe";
inline constexpr const char* kNewProgramSuffix = ".new.exe";
inline constexpr const char* kOldProgramSuffix = ".old.exe";
inline constexpr const char* kPackageEntry = "MERO.exe";
inline constexpr char kProgramMagic[] = "MZ";
#else
inline constexpr const char* kProgramSuffix = "";
inline constexpr const char* kNewProgramSuffix = ".new";
inline constexpr const char* kOldProgramSuffix = ".old";
inline constexpr const char* kPackageEntry = "MERO";
inline constexpr char kProgramMagic[] = "\x7f"
                                        "ELF";
#endif

// The largest program a package may unpack to; a package that claims more is refused
// before anything is read.
inline constexpr qint64 kMaxProgramBytes = 512LL * 1024 * 1024;

// Reads the entry `name` of a ZIP package held in memory into `out`. Only that entry is read
// and nothing is written to the disk: an entry with another name (a path that climbs out of
// the folder included) is never touched. Gives an empty text on success, else the reason:
// "nie można otworzyć pobranej paczki ZIP", "w paczce nie ma pliku " + name, "nie udało się
// wypakować " + name + " z paczki", "błąd wypakowania paczki: " + description.
QString UnpackPackage(const QByteArray& bytes, const QString& name, QByteArray& out);

// Whether downloaded bytes can be this platform's program: more than one byte ("pusty plik
// programu"), the platform's magic ("pobrany plik nie jest programem") and, when the installed
// program's own header can be read, the same kind of program for the same processor
// ("pobrany program jest przeznaczony dla innego systemu albo procesora"). Empty when usable.
QString CheckProgramBytes(const QByteArray& program, const QString& installedProgramFile);

} // namespace mero
