#pragma once

#include "model/EntryTable.h"
#include "model/IndexEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mero {

// The index file of a portal unit: a plain UTF-8 header, then tab-separated lines each coded
// by EncodeIndexLine.

// Fixed columns of the lines this program writes.
inline constexpr int kIndexFixedColumns = 16;
// Data slots written per record for each field set (B and REG carry one column more than their
// column header names).
int IndexDataSlots(FieldGroup group);

// One line of text to the bytes appended to the file: UTF-8, MulBytes with the writer's
// exponent, Base64, CR LF, ComplementBytes.
QByteArray EncodeIndexLine(const QString& line);
// The body of a file back to its lines; blank pieces are skipped. Throws MeroError on a Base64
// error.
QStringList DecodeIndexLine(const QByteArray& body);

// arch_zespol_seria_jedn.mero, from the entry's own fields.
QString IndexFileName(const IndexEntry& e);
// The header, ending in CR LF CR LF; `appVer` as "2000019".
QByteArray IndexFileHeader(const IndexEntry& representative, const QString& appVer);
// The column header line of a field set: "# 16 arch<TAB>...<TAB>other_names<TAB>tags".
QString IndexColumnHeader(FieldGroup group);
// A record line: the sixteen fixed fields, then `slots` data slots.
QString IndexRecordLine(const IndexEntry& e, int slots);

// The whole file of the unit of `representative` from the entries of `table`. `scans` gets the
// number of the unit's scans (entries 1); a unit without scans is not written.
QByteArray BuildIndexFile(const EntryTable& table, const IndexEntry& representative, const QString& appVer,
                          int* scans = nullptr);

// Writes the file of every changed portal unit of `table` into `folder`, through the safe save.
// First hands the table to the saver of units from disk (SaveHooks). Failures are told to the
// user; other units are still written. False when a unit's file could not be written.
bool SaveIndexData(const EntryTable& table, const QString& folder = QStringLiteral("Dane"));

// What reading one index file gave.
struct IndexReadResult {
    // Never empty: a missing, empty or unreadable file gives one blank entry.
    QList<IndexEntry> entries;
    // Messages that do not stop the reading (a first line that is no column header).
    QStringList warnings;
    // The reader's error message when the file was abandoned, else empty.
    QString error;
};
IndexReadResult ReadIndexFile(const QString& path);

// ReadIndexFile with its messages shown through the notifier.
QList<IndexEntry> Readfile(const QString& path);

// Where the header of an index file ends: the offset of the body, 0 when no header is found.
qsizetype IndexBodyStart(const QByteArray& bytes);

} // namespace mero
