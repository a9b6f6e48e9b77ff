#pragma once

#include "net/RegexClassSet.h"

#include <vector>

namespace mero {

// A parsed pattern: its syntax nodes, its character classes and the number of capturing groups.
struct RegexTree {
    struct Node {
        enum Kind { Literal, Any, Class, Bol, Eol, WordB, NWordB, Sequence, Alternation, Group, Quantifier };
        Kind kind;
        int value = 0; // a code unit, a class number, or the child of a group or quantifier
        int min = 0;   // the least count of a quantifier; a group's number (0 = not capturing)
        int max = 0;   // the largest count of a quantifier, -1 = no limit
        bool lazy = false;
        int first = -1;   // first item of a sequence or alternation
        int next = -1;    // next item in the parent sequence or alternation
        int position = 0; // 1-based position in the pattern where the node begins
    };

    std::vector<Node> nodes;
    RegexClassSet classes;
    int groupCount = 0;
    int root = -1;
};

} // namespace mero
