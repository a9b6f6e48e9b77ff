#pragma once

#include "net/RegexClassSet.h"

#include <QString>
#include <vector>

namespace mero {

// A compiled pattern: the instructions the matching machine runs, its classes, and the number of
// slots (two for the whole match, two per capturing group, one per unbounded loop).
struct RegexProgram {
    enum Op { CHAR = 1, ANY, CLASS, BOL, EOL, WORDB, NWORDB, SPLIT, JMP, SAVE, PROGRESS, MATCH };
    struct Inst {
        int op;
        int x = 0;
        int y = 0;
    };

    std::vector<Inst> code;
    RegexClassSet classes;
    int groupCount = 0;
    int slotCount = 2;
    bool ignoreCase = false;
    // The literal text every match begins with (lower case in case-insensitive mode).
    std::u16string prefix;
};

} // namespace mero
