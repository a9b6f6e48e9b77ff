#pragma once

#include "net/UpdateIo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure messages for Qt strings in these tests.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace mero::test {

// A ZIP package in memory with these entries (name, bytes), deflated.
QByteArray MakeZip(const std::vector<std::pair<QByteArray, QByteArray>>& entries);

// The self-update working on a copy of a program file in a folder of its own, never on the
// test program itself. Installs itself for its lifetime. Moves can be made to fail by number
// (1 = the first move of the swap, 2 = the second, 3 = the move back).
class ProgramCopy : public UpdateIo {
public:
    // Copies `source` to <temporary folder>/<name>.
    ProgramCopy(const QString& source, const QString& name = QStringLiteral("mero"));
    ~ProgramCopy() override;

    QString ProgramFile() override { return program_; }
    bool Move(const QString& from, const QString& to) override;
    int LastError() override { return failed_ ? 13 : UpdateIo::LastError(); }

    QString Folder() const { return dir_.path(); }
    QString Path(const QString& suffix) const { return program_ + suffix; }
    // The names in the program's folder, sorted.
    QStringList Files() const;

    QList<int> failMoves;
    int moves = 0;

private:
    QTemporaryDir dir_;
    QString program_;
    bool failed_ = false;
};

} // namespace mero::test
