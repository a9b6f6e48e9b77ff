#pragma once

#include "net/RegexTree.h"

#include <QString>

namespace mero {

// Reads a pattern into its syntax tree by recursive descent: alternation, sequence, quantified
// atom, atom. Throws RegexError (Syntax) at the first fault.
class RegexParser {
public:
    // Deeper nesting of groups and quantifiers is refused: the descent and the compiler recurse
    // once per level and must not run out of call stack on a hostile pattern.
    static constexpr int kMaxDepth = 200;
    // A larger count in "{n}", "{n,}" or "{n,m}" is read as this many (the compiler then refuses
    // the program as too large) so that the digits cannot overflow.
    static constexpr int kCountCeiling = 100000000;

    static RegexTree Parse(const QString& pattern);

private:
    explicit RegexParser(const QString& pattern);

    // One class item: a code unit, or a predefined class (negative kind).
    struct ClassAtom {
        int unit = 0;
        int predefined = 0;
    };

    int Alternation(int depth);
    int Sequence(int depth);
    int Quantified(int depth);
    int Atom(int depth);
    int Group(int depth);
    int Escape();
    int CharClass();
    ClassAtom ClassItem();
    bool ReadHexEscape(int digits, int& value);
    bool ReadBraces(int& min, int& max, int& closeIndex) const;

    int NewNode(RegexTree::Node::Kind kind, int position);
    [[noreturn]] void Fail(const char* what, int index) const;
    bool AtEnd() const { return pos_ >= len_; }
    char16_t Peek() const { return text_[pos_]; }

    RegexTree tree_;
    const char16_t* text_;
    int len_;
    int pos_ = 0;
};

} // namespace mero
