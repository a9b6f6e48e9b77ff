#pragma once

#include "check/IndexChecks.h"
#include "check/NameSexes.h"
#include "dict/modDict.h"
#include "model/IndexEntry.h"

#include <QList>
#include <QStringList>

namespace mero::test {

// A mistake put into a clean book on purpose, and where a check should find it.
struct PlantedMistake {
    int picnum = 0;
    int wpisnum = 0;
    QString code;
    QString what; // how the entry was spoiled, for messages
};

// Spoils `perKind` entries of a clean sample book for every kind, as indexers get things wrong:
// a mistyped or missing year, an impossible age, a record typed again instead of the next one,
// a type chosen by accident, a surname left out, a name of the other sex. Each mistake lies
// inside a stretch of unspoiled entries (`gap` entries on each side), where a reader of the whole
// book could see it; with a gap of 0 mistakes may lie side by side.
QList<PlantedMistake> PlantMistakes(QList<IndexEntry>& book, quint64 seed, int perKind,
                                    const DictStore& dicts, int gap = 3);

// The built-in names as the program loads them.
DictStore DefaultNames();

// Findings as the tool prints them: "picnum<TAB>wpisnum<TAB>code<TAB>message".
QStringList FindingLines(const QList<CheckFinding>& findings);

} // namespace mero::test
