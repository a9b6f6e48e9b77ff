/*
 * Moves a test into a temporary current directory and back again, and reads or writes whole files
 * by path.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>

namespace mero::test {

TempProgramFolder::TempProgramFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }

// This runs in the body, before dir_ is destroyed, so the folder is left before QTemporaryDir
// removes it.
TempProgramFolder::~TempProgramFolder() { QDir::setCurrent(previous_); }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

QString TestData(const QString& rel) { return QStringLiteral(MERO_TEST_DATA "/") + rel; }

} // namespace mero::test
