/*
 * Prepares one process for the fuzz targets: a single Qt core application, the C locale, and a
 * scratch temporary folder made current, with a folder created under the log file's name.
 * Scratch() creates that folder lazily on first use and hands the same one to every caller; Fail
 * prints its message and aborts.
 */
#include "FuzzSupport.h"

#include "model/modLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace mero::fuzz {

namespace {

QTemporaryDir* Scratch() {
    static QTemporaryDir* dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/mero-fuzz-XXXXXX"));
    return dir;
}

} // namespace

void Setup() {
    // Each input calls Setup, so only the first call does any work.
    static bool done = false;
    if (done) return;
    done = true;
    // Static because QCoreApplication keeps a reference to argc and uses argv for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "mero-fuzz";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    QLocale::setDefault(QLocale::c());
    if (!Scratch()->isValid()) Fail("no scratch folder");
    QDir::setCurrent(Scratch()->path());
    // A folder in place of the log file: the readers' log lines go nowhere instead of piling
    // up over millions of runs.
    QDir().mkdir(QString::fromLatin1(kLogFileName));
}

QString ScratchFolder() {
    return Scratch()->path();
}

QString WriteScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = Scratch()->filePath(name);
    QFile f(path);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail("cannot write the scratch file", path);
    return path;
}

void Fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "FUZZ FAILURE: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace mero::fuzz
