/*
 * Runs one match attempt of a compiled program by backtracking. MatchAt walks the instructions
 * with a program counter and a text position. Each SPLIT or SAVE pushes an entry on the machine's
 * own stack, so a failing step can return to the latest branch with the slots put back. The step
 * budget carries over across all calls on one machine.
 */
#include "net/RegexMachine.h"

#include "net/RegexClassSet.h"
#include "net/RegexError.h"

namespace mero {

// Slots start unset (-1), and the backtrack stack begins with 256 entries and only grows.
RegexMachine::RegexMachine(const RegexProgram& program, const char16_t* text, const char16_t* lower,
                           qsizetype length)
    : prog_(program), text_(text), lower_(lower), length_(length), slots_(size_t(program.slotCount), -1),
      stack_(256) {}

void RegexMachine::Push(int kind, int a, qsizetype b) {
    // Doubles the stack when it is full, so a push never writes past its end; depth_ counts the
    // entries in use.
    if (depth_ == stack_.size()) stack_.resize(stack_.size() * 2);
    stack_[depth_++] = {kind, a, b};
}

bool RegexMachine::IsWordAt(qsizetype p) const {
    // Positions outside the text count as non-word, so the text's start and end act as edges. In
    // "ab" at position 0, position -1 is non-word and position 0 is word, so WORDB passes.
    return p >= 0 && p < length_ && RegexClassSet::IsWordUnit(text_[p]);
}

bool RegexMachine::MatchAt(qsizetype start) {
    std::fill(slots_.begin(), slots_.end(), qsizetype(-1));
    depth_ = 0;
    const RegexProgram::Inst* code = prog_.code.data();
    const RegexClassSet& classes = prog_.classes;
    const char16_t* text = text_;
    const char16_t* subject = lower_;
    const qsizetype n = length_;
    qsizetype* slots = slots_.data();
    // Counted down locally and written back on every way out.
    qint64 budget = kStepLimit - steps_;
    int pc = 0;
    qsizetype sp = start;
    for (;;) {
        if (--budget < 0) {
            // Pinning the count at the limit makes every later call on this machine throw at its
            // first step.
            steps_ = kStepLimit;
            throw RegexError::StepLimit();
        }
        const RegexProgram::Inst& in = code[pc];
        bool ok = true;
        switch (in.op) {
        case RegexProgram::CHAR:
            ok = sp < n && subject[sp] == in.x;
            // The position advances even on failure; backtracking replaces it before it is read
            // again.
            ++sp;
            ++pc;
            break;
        case RegexProgram::ANY:
            ok = sp < n && text[sp] != 10;
            ++sp;
            ++pc;
            break;
        case RegexProgram::CLASS:
            ok = sp < n && classes.Accepts(in.x, text[sp]);
            ++sp;
            ++pc;
            break;
        case RegexProgram::BOL:
            ok = sp == 0;
            ++pc;
            break;
        case RegexProgram::EOL:
            ok = sp == n;
            ++pc;
            break;
        case RegexProgram::WORDB:
        case RegexProgram::NWORDB:
            ok = (IsWordAt(sp - 1) != IsWordAt(sp)) == (in.op == RegexProgram::WORDB);
            ++pc;
            break;
        case RegexProgram::SPLIT:
            Push(0, in.y, sp);
            pc = in.x;
            break;
        case RegexProgram::JMP:
            pc = in.x;
            break;
        case RegexProgram::SAVE:
            Push(1, in.x, slots[in.x]);
            slots[in.x] = sp;
            ++pc;
            break;
        case RegexProgram::PROGRESS:
            ok = sp != slots[in.x];
            ++pc;
            break;
        case RegexProgram::MATCH:
            steps_ = kStepLimit - budget;
            return true;
        }
        if (ok) continue;
        // Back to the latest branch, putting back every slot changed since it was pushed.
        for (;;) {
            if (depth_ == 0) {
                steps_ = kStepLimit - budget;
                return false;
            }
            const Entry& e = stack_[--depth_];
            if (e.kind == 1) {
                slots[e.a] = e.b;
                continue;
            }
            pc = e.a;
            sp = e.b;
            break;
        }
    }
}

} // namespace mero
