#pragma once

#include "net/RegexProgram.h"
#include "net/RegexTree.h"

namespace mero {

// Turns a syntax tree into the instruction program: SAVE 0, the pattern, SAVE 1, MATCH.
class RegexCompiler {
public:
    // A program may not grow past this many instructions: "{n,m}" copies its element, so a short
    // pattern ("(a{1000}){1000}") could otherwise ask for more memory than the machine has.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // The fuzz build compiles millions of patterns: a smaller program reaches the same refusal.
    static constexpr int kMaxInstructions = 20000;
#else
    static constexpr int kMaxInstructions = 1000000;
#endif

    // Throws RegexError (Syntax) when the program would be too large.
    static RegexProgram Compile(RegexTree tree, bool ignoreCase);

private:
    RegexCompiler(RegexTree& tree, RegexProgram& program) : tree_(tree), prog_(program) {}
    void Node(int n);
    void Sequence(int first);
    void Alternation(int first);
    void Quantifier(const RegexTree::Node& q);
    int Emit(int op, int x = 0, int y = 0);
    void FindPrefix();

    RegexTree& tree_;
    RegexProgram& prog_;
    int position_ = 0;  // the pattern position blamed when the program grows too large
    int expanding_ = 0; // quantifiers being written out around the current node
};

} // namespace mero
