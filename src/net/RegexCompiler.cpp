/*
 * Turns a parsed pattern tree into a flat instruction program. The whole match is bracketed by
 * slots 0 and 1, and group g by slots 2g and 2g+1. Alternations and quantifiers become SPLIT and
 * JMP instructions, and a quantifier's element is emitted again for each copy it needs. The tree's
 * classes move into the program and are prepared for the case mode. Last, the literal characters
 * at the program's start are collected as a prefix.
 */
#include "net/RegexCompiler.h"

#include "net/RegexCase.h"
#include "net/RegexError.h"

namespace mero {

using Kind = RegexTree::Node::Kind;

RegexProgram RegexCompiler::Compile(RegexTree tree, bool ignoreCase) {
    RegexProgram prog;
    prog.code.reserve(128);
    prog.ignoreCase = ignoreCase;
    prog.groupCount = tree.groupCount;
    // Two groups give six slots; each unbounded quantifier later adds one more.
    prog.slotCount = 2 + 2 * tree.groupCount;
    RegexCompiler c(tree, prog);
    c.Emit(RegexProgram::SAVE, 0);
    c.Node(tree.root);
    c.Emit(RegexProgram::SAVE, 1);
    c.Emit(RegexProgram::MATCH);
    prog.classes = std::move(tree.classes);
    prog.classes.Prepare(ignoreCase);
    c.FindPrefix();
    return prog;
}

int RegexCompiler::Emit(int op, int x, int y) {
    // The limit is checked before each emit and reported at position_, the place in the pattern
    // being compiled.
    if (int(prog_.code.size()) >= kMaxInstructions)
        throw RegexError::Syntax(QStringLiteral("Wzorzec zbyt duzy"), position_);
    prog_.code.push_back({op, x, y});
    return int(prog_.code.size()) - 1;
}

void RegexCompiler::Node(int n) {
    const RegexTree::Node node = tree_.nodes[size_t(n)];
    // While a quantifier is copying its element, the position stays at that outermost quantifier.
    if (expanding_ == 0) position_ = node.position;
    switch (node.kind) {
    case Kind::Literal:
        // Under ignoreCase the literal is stored in lower case.
        Emit(RegexProgram::CHAR, prog_.ignoreCase ? RegexLowerUnit(char16_t(node.value)) : node.value);
        break;
    case Kind::Any:
        Emit(RegexProgram::ANY);
        break;
    case Kind::Class:
        Emit(RegexProgram::CLASS, node.value);
        break;
    case Kind::Bol:
        Emit(RegexProgram::BOL);
        break;
    case Kind::Eol:
        Emit(RegexProgram::EOL);
        break;
    case Kind::WordB:
        Emit(RegexProgram::WORDB);
        break;
    case Kind::NWordB:
        Emit(RegexProgram::NWORDB);
        break;
    case Kind::Sequence:
        Sequence(node.first);
        break;
    case Kind::Alternation:
        Alternation(node.first);
        break;
    case Kind::Group:
        // For a group, min holds the group number; 0 emits no SAVE and captures nothing.
        if (node.min > 0) Emit(RegexProgram::SAVE, 2 * node.min);
        Node(node.value);
        if (node.min > 0) Emit(RegexProgram::SAVE, 2 * node.min + 1);
        break;
    case Kind::Quantifier:
        Quantifier(node);
        break;
    }
}

void RegexCompiler::Sequence(int first) {
    for (int n = first; n >= 0; n = tree_.nodes[size_t(n)].next)
        Node(n);
}

// A1 | A2 | ... | An: each but the last behind a SPLIT whose other way is the next alternative,
// and followed by a jump to the end; so alternatives are tried from left to right.
void RegexCompiler::Alternation(int first) {
    std::vector<int> jumps;
    int n = first;
    // A|B|C becomes SPLIT (A, next); A; JMP end; SPLIT (B, C); B; JMP end; C. Every jump target is
    // patched once the end is known.
    for (; tree_.nodes[size_t(n)].next >= 0; n = tree_.nodes[size_t(n)].next) {
        const int split = Emit(RegexProgram::SPLIT);
        prog_.code[size_t(split)].x = split + 1;
        Node(n);
        jumps.push_back(Emit(RegexProgram::JMP));
        prog_.code[size_t(split)].y = int(prog_.code.size());
    }
    Node(n);
    for (int j : jumps)
        prog_.code[size_t(j)].x = int(prog_.code.size());
}

void RegexCompiler::Quantifier(const RegexTree::Node& q) {
    // A program too large is blamed on the outermost quantifier that copies its element.
    ++expanding_;
    // The destructor lowers the depth on every exit, including the early return and a thrown
    // error.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{expanding_};
    // The required copies are emitted in full, one after another.
    for (int i = 0; i < q.min; ++i)
        Node(q.value);
    // A greedy SPLIT tries the element first and a lazy one tries skipping it first.
    auto setSplit = [&](int split, int into, int past) {
        prog_.code[size_t(split)].x = q.lazy ? past : into;
        prog_.code[size_t(split)].y = q.lazy ? into : past;
    };
    if (q.max < 0) {
        // A loop whose turn must consume something: its slot remembers where the turn began.
        const int slot = prog_.slotCount++;
        const int split = Emit(RegexProgram::SPLIT);
        Emit(RegexProgram::SAVE, slot);
        Node(q.value);
        Emit(RegexProgram::PROGRESS, slot);
        Emit(RegexProgram::JMP, split);
        // The SPLIT is patched only now, because the exit address is known only after the body and
        // the JMP are in.
        setSplit(split, split + 1, int(prog_.code.size()));
        return;
    }
    std::vector<int> splits;
    // a{1,3} becomes a; SPLIT; a; SPLIT; a, and each SPLIT's exit jumps past the last copy.
    for (int i = q.min; i < q.max; ++i) {
        splits.push_back(Emit(RegexProgram::SPLIT));
        Node(q.value);
    }
    for (int s : splits)
        setSplit(s, s + 1, int(prog_.code.size()));
}

// SAVE instructions are skipped and the first instruction other than CHAR ends the prefix. For
// "ab(c|d)" the prefix is "ab", and under ignoreCase it is in lower case.
void RegexCompiler::FindPrefix() {
    for (const RegexProgram::Inst& in : prog_.code) {
        if (in.op == RegexProgram::SAVE) continue;
        if (in.op != RegexProgram::CHAR) break;
        prog_.prefix += char16_t(in.x);
    }
}

} // namespace mero
