#pragma once

#include <QStringList>

// `mero-tool index checks FILE`: the whole-book checks of an index, one finding a line: scan
// number, entry number, kind and message separated by tabs, sorted by scan and entry. Exit 0
// without findings, 3 with findings, 1 when the file cannot be read (message on stderr).
// Given names are judged with the program's built-in name list.
int IndexChecks(const QString& path);

// `mero-tool index sample --scans N --seed S OUT`: writes a made-up realistic index file of N
// scans; the same N and S give the same file. Exit 0 done, 1 when OUT could not be written,
// 2 wrong usage.
int IndexSample(const QStringList& args);
