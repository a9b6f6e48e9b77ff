#pragma once

#include <QString>

// `mero-tool index analyse FILE`: the completeness report the export window shows for an
// index, with LF line ends. Exit 0 when the index can be sent, 3 when scans without entries
// (or the lack of any scan) keep it back, 1 with the reader's message when it cannot be read.
int IndexAnalyse(const QString& path);
