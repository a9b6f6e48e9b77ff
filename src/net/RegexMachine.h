#pragma once

#include "net/RegexProgram.h"

#include <QtGlobal>
#include <vector>

namespace mero {

// Runs a compiled program over one subject text by backtracking. The backtrack stack is an
// array of its own that grows as needed, so deep backtracking never uses the call stack. Every
// executed instruction counts against one step budget shared by all MatchAt calls of a machine.
class RegexMachine {
public:
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // The fuzz build tries millions of patterns: a smaller budget reaches the same end sooner.
    static constexpr qint64 kStepLimit = 1000000;
#else
    static constexpr qint64 kStepLimit = 50000000;
#endif

    // `lower` is the lower-case copy of the text in case-insensitive mode (else the text); both
    // must outlive the machine.
    RegexMachine(const RegexProgram& program, const char16_t* text, const char16_t* lower, qsizetype length);

    // Tries one start position; true on a match, with the slots filled. Throws RegexError
    // (StepLimit) when the step budget runs out.
    bool MatchAt(qsizetype start);

    // Slot k after a match: 0 and 1 the whole match, 2g and 2g+1 group g; -1 = not set.
    qsizetype slot(int k) const { return slots_[size_t(k)]; }
    qint64 steps() const { return steps_; }

private:
    struct Entry {
        int kind;    // 0 = a branch to try, 1 = a slot to restore
        int a;       // instruction, or slot number
        qsizetype b; // text position, or the slot's old value
    };
    void Push(int kind, int a, qsizetype b);
    bool IsWordAt(qsizetype p) const;

    const RegexProgram& prog_;
    const char16_t* text_;
    const char16_t* lower_;
    qsizetype length_;
    std::vector<qsizetype> slots_;
    std::vector<Entry> stack_;
    size_t depth_ = 0;
    qint64 steps_ = 0;
};

} // namespace mero
