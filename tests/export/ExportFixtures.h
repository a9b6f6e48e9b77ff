#pragma once

#include "net/modExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace mero::test {

// Writes "Dane/<arch>_1_2_<jedn>.mero" in the current folder and gives its key. Each letter of
// `scans` is one scan, numbered from 1: 'E' a record, '2' two records, 'N' marked "brak
// danych", 'P' only other persons, '.' nothing typed. An empty text writes an index of
// header and column lines only.
QString WriteIndex(const QString& jedn, const QString& scans, const QString& arch = QStringLiteral("39"));
// `scans` with `count` copies of a letter.
QString Repeat(QChar letter, int count);

// A status line with the given time, code and MD5; the size and file time those of the index.
ExportRecord Record(const QString& key, const QString& time, const QString& code, const QString& md5,
                    bool confirmed = false);
// Writes these records as the status file of `key` (CR LF lines in Windows-1250).
void WriteExportLog(const QString& key, const QList<ExportRecord>& records);
// Sets the modification time of a file.
bool SetFileTime(const QString& path, const QDateTime& time);

} // namespace mero::test
