#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace mero::test {

// A fresh program folder for one test: made the current directory, removed afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& rel) const { return dir_.filePath(rel); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& bytes);
// A file of tests/data.
QString TestData(const QString& rel);

} // namespace mero::test
