/*
 * Parses a pattern into a RegexTree by recursive descent over UTF-16 code units. Alternation
 * splits on "|", Sequence gathers items up to "|" or ")", Quantified wraps an atom in quantifier
 * nodes, and Atom hands groups, escapes and classes to their readers. Nodes live in one vector and
 * link by index, with children created before their parents. Each fault throws at once with a
 * 1-based position, and depth is passed down and counted per group and per quantifier.
 */
#include "net/RegexParser.h"

#include "net/RegexError.h"

namespace mero {

namespace {

using Node = RegexTree::Node;

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The code unit of a one-letter escape ("\t", "\n", ...), or -1.
int ControlEscape(char16_t c) {
    switch (c) {
    case u't':
        return 9;
    case u'n':
        return 10;
    case u'v':
        return 11;
    case u'f':
        return 12;
    case u'r':
        return 13;
    // "\0" gives code unit 0, so callers test for -1 rather than for zero.
    case u'0':
        return 0;
    default:
        return -1;
    }
}

// A result of 0 means not a predefined class, which lets callers use the result directly as a
// condition.
int PredefinedEscape(char16_t c) {
    switch (c) {
    case u'd':
        return RegexClassSet::Digit;
    case u'D':
        return RegexClassSet::NonDigit;
    case u'w':
        return RegexClassSet::Word;
    case u'W':
        return RegexClassSet::NonWord;
    case u's':
        return RegexClassSet::Space;
    case u'S':
        return RegexClassSet::NonSpace;
    default:
        return 0;
    }
}

} // namespace

RegexParser::RegexParser(const QString& pattern)
    : text_(reinterpret_cast<const char16_t*>(pattern.utf16())), len_(int(pattern.size())) {
    tree_.nodes.reserve(64);
}

RegexTree RegexParser::Parse(const QString& pattern) {
    RegexParser p(pattern);
    p.tree_.root = p.Alternation(0);
    // The top level stops only at the end or at a ")" that no group opened.
    if (!p.AtEnd()) p.Fail("Nadmiarowy nawias )", p.pos_);
    return std::move(p.tree_);
}

void RegexParser::Fail(const char* what, int index) const {
    throw RegexError::Syntax(QString::fromLatin1(what), index + 1);
}

int RegexParser::NewNode(Node::Kind kind, int position) {
    Node n;
    n.kind = kind;
    n.position = position + 1;
    // Positions are stored 1-based. push_back may move the vector, so callers look nodes up by
    // index after each NewNode rather than holding references across it.
    tree_.nodes.push_back(n);
    return int(tree_.nodes.size()) - 1;
}

int RegexParser::Alternation(int depth) {
    const int start = pos_;
    const int first = Sequence(depth);
    if (AtEnd() || Peek() != u'|') return first;
    // The alternation node is made only when a "|" follows, so a pattern without one returns its
    // single sequence. Branches are chained through next: "a|b|" gives three sequences, the last
    // of them empty.
    const int alt = NewNode(Node::Alternation, start);
    tree_.nodes[size_t(alt)].first = first;
    int last = first;
    while (!AtEnd() && Peek() == u'|') {
        ++pos_;
        const int s = Sequence(depth);
        tree_.nodes[size_t(last)].next = s;
        last = s;
    }
    return alt;
}

int RegexParser::Sequence(int depth) {
    // A sequence node exists even with no items (first stays -1), as for "()" or an empty pattern.
    const int seq = NewNode(Node::Sequence, pos_);
    int last = -1;
    while (!AtEnd() && Peek() != u'|' && Peek() != u')') {
        const int item = Quantified(depth);
        if (last < 0)
            tree_.nodes[size_t(seq)].first = item;
        else
            tree_.nodes[size_t(last)].next = item;
        last = item;
    }
    return seq;
}

int RegexParser::Quantified(int depth) {
    const char16_t c = Peek();
    // A leading "*", "+" or "?" has nothing to repeat and is refused.
    if (c == u'*' || c == u'+' || c == u'?') Fail("Kwantyfikator bez elementu", pos_);
    int node = Atom(depth);
    bool quantified = false;
    while (!AtEnd()) {
        const int at = pos_;
        int min = 0, max = 0, close = 0;
        const char16_t q = Peek();
        if (q == u'*' || q == u'+' || q == u'?') {
            if (quantified) Fail("Podwojny kwantyfikator", pos_);
            min = q == u'+' ? 1 : 0;
            max = q == u'?' ? 1 : -1;
            ++pos_;
        } else if (q == u'{' && ReadBraces(min, max, close)) {
            // A max of -1 means no limit, so "{3,}" passes, while "{5,2}" fails at its closing
            // brace.
            if (max >= 0 && max < min) Fail("Niepoprawny kwantyfikator {n,m}", close);
            pos_ = close + 1;
        } else {
            break;
        }
        quantified = true;
        // Each quantifier read wraps the node so far in a new Quantifier node and costs one depth
        // level.
        if (++depth > kMaxDepth) Fail("Zbyt gleboko zagniezdzone wyrazenie", at);
        const int qn = NewNode(Node::Quantifier, at);
        Node& n = tree_.nodes[size_t(qn)];
        n.value = node;
        n.min = min;
        n.max = max;
        // A "?" right after the quantifier makes it lazy, as in "a*?".
        if (!AtEnd() && Peek() == u'?') {
            n.lazy = true;
            ++pos_;
        }
        node = qn;
    }
    return node;
}

// "{n}", "{n,}" or "{n,m}" at the position; false when the brace begins no quantifier.
bool RegexParser::ReadBraces(int& min, int& max, int& closeIndex) const {
    int p = pos_ + 1;
    auto number = [&](int& out) {
        if (p >= len_ || !IsDigit(text_[p])) return false;
        long long v = 0;
        for (; p < len_ && IsDigit(text_[p]); ++p)
            v = std::min<long long>(v * 10 + (text_[p] - u'0'), kCountCeiling);
        out = int(v);
        return true;
    };
    // No digit after "{" (as in "{,5}") means the brace is no quantifier.
    if (!number(min)) return false;
    if (p >= len_) return false;
    if (text_[p] == u'}') {
        max = min;
    } else if (text_[p] == u',') {
        ++p;
        if (p < len_ && IsDigit(text_[p])) {
            number(max);
        } else {
            max = -1;
        }
        if (p >= len_ || text_[p] != u'}') return false;
    } else {
        return false;
    }
    closeIndex = p;
    return true;
}

int RegexParser::Atom(int depth) {
    const int at = pos_;
    const char16_t c = Peek();
    switch (c) {
    case u'.':
        ++pos_;
        return NewNode(Node::Any, at);
    case u'^':
        ++pos_;
        return NewNode(Node::Bol, at);
    case u'$':
        ++pos_;
        return NewNode(Node::Eol, at);
    case u'[':
        return CharClass();
    case u'(':
        return Group(depth);
    case u'\\':
        return Escape();
    default: {
        ++pos_;
        const int n = NewNode(Node::Literal, at);
        tree_.nodes[size_t(n)].value = c;
        return n;
    }
    }
}

int RegexParser::Group(int depth) {
    const int at = pos_;
    ++pos_;
    int number = 0;
    if (!AtEnd() && Peek() == u'?') {
        // After "(?" only ":" is accepted; "(?:" makes a group without a number.
        if (pos_ + 1 >= len_ || text_[pos_ + 1] != u':') Fail("Nieobslugiwana konstrukcja (?", pos_);
        pos_ += 2;
    } else {
        // Numbers are given at the opening parenthesis, before the inner part is parsed, so in
        // "((a)b)" the outer group is 1 and the inner one is 2.
        number = ++tree_.groupCount;
    }
    if (++depth > kMaxDepth) Fail("Zbyt gleboko zagniezdzone wyrazenie", at);
    const int inner = Alternation(depth);
    if (AtEnd() || Peek() != u')') Fail("Brak nawiasu )", pos_);
    ++pos_;
    const int g = NewNode(Node::Group, at);
    tree_.nodes[size_t(g)].value = inner;
    tree_.nodes[size_t(g)].min = number;
    return g;
}

// "\x" with two or "\u" with four hexadecimal digits after the letter at the position.
bool RegexParser::ReadHexEscape(int digits, int& value) {
    // All digits must lie within the pattern. On any shortfall or non-hex digit, value and pos_
    // are left untouched.
    if (pos_ + digits >= len_) return false;
    int v = 0;
    for (int i = 1; i <= digits; ++i) {
        const int h = HexValue(text_[pos_ + i]);
        if (h < 0) return false;
        v = v * 16 + h;
    }
    value = v;
    // pos_ ends on the last digit, and the caller's step past the escape then passes it. For
    // "\x41", pos_ moves from x to 1, and the caller's ++pos_ leaves the escape.
    pos_ += digits;
    return true;
}

int RegexParser::Escape() {
    const int at = pos_;
    ++pos_;
    if (AtEnd()) Fail("Znak \\ na koncu wzorca", pos_);
    const char16_t c = Peek();
    // \d, \w, \s and their negations become a class node that holds a fresh, non-negated class
    // with that one predefined set.
    if (const int kind = PredefinedEscape(c)) {
        ++pos_;
        const int n = NewNode(Node::Class, at);
        tree_.nodes[size_t(n)].value = tree_.classes.AddClass(false);
        tree_.classes.AddPredefined(RegexClassSet::Predefined(kind));
        return n;
    }
    if (c == u'b' || c == u'B') {
        ++pos_;
        return NewNode(c == u'b' ? Node::WordB : Node::NWordB, at);
    }
    if (c >= u'1' && c <= u'9') Fail("Odwolania wsteczne \\1..\\9 nie sa obslugiwane", pos_);
    int unit = ControlEscape(c);
    if (unit < 0) {
        unit = c;
        if (c == u'x') ReadHexEscape(2, unit);
        if (c == u'u') ReadHexEscape(4, unit);
    }
    ++pos_;
    const int n = NewNode(Node::Literal, at);
    tree_.nodes[size_t(n)].value = unit;
    return n;
}

RegexParser::ClassAtom RegexParser::ClassItem() {
    ClassAtom a;
    const char16_t c = Peek();
    if (c != u'\\') {
        a.unit = c;
        ++pos_;
        return a;
    }
    ++pos_;
    if (AtEnd()) Fail("Znak \\ na koncu wzorca", pos_);
    const char16_t e = Peek();
    if (const int kind = PredefinedEscape(e)) {
        a.predefined = kind;
    } else if (e == u'b') {
        a.unit = 8; // backspace inside a class
    } else if (e == u'B') {
        Fail("\\B w klasie znakow", pos_);
    } else if (e >= u'1' && e <= u'9') {
        Fail("Odwolania wsteczne \\1..\\9 nie sa obslugiwane", pos_);
    } else if (const int control = ControlEscape(e); control >= 0) {
        a.unit = control;
    } else {
        a.unit = e;
        if (e == u'x') ReadHexEscape(2, a.unit);
        if (e == u'u') ReadHexEscape(4, a.unit);
    }
    ++pos_;
    return a;
}

int RegexParser::CharClass() {
    const int at = pos_;
    ++pos_;
    bool negated = false;
    if (!AtEnd() && Peek() == u'^') {
        negated = true;
        ++pos_;
    }
    RegexClassSet& set = tree_.classes;
    // The class number is taken before the items are read; the tree node that refers to it is made
    // after the closing "]".
    const int cls = set.AddClass(negated);
    bool first = true;
    for (;;) {
        if (AtEnd()) Fail("Brak nawiasu ]", pos_);
        // A "]" right after "[" or "[^" is a member, not the end: "[]a]" holds "]" and "a".
        if (Peek() == u']' && !first) {
            ++pos_;
            break;
        }
        first = false;
        const ClassAtom low = ClassItem();
        if (low.predefined) {
            set.AddPredefined(RegexClassSet::Predefined(low.predefined));
            continue;
        }
        // A "-" makes a range unless it stands last before "]" or at the end of the pattern.
        if (pos_ + 1 < len_ && Peek() == u'-' && text_[pos_ + 1] != u']') {
            ++pos_;
            const ClassAtom high = ClassItem();
            if (high.predefined) {
                // A range that ends in a predefined class, as in "[a-\d]", is read as the unit, a
                // literal "-" and the class.
                set.AddRange(low.unit, low.unit);
                set.AddRange(u'-', u'-');
                set.AddPredefined(RegexClassSet::Predefined(high.predefined));
            } else if (high.unit < low.unit) {
                // Reversed bounds, as in "[z-a]", are refused.
                Fail("Odwrocony zakres w klasie znakow", pos_);
            } else {
                set.AddRange(low.unit, high.unit);
            }
            continue;
        }
        set.AddRange(low.unit, low.unit);
    }
    const int n = NewNode(Node::Class, at);
    tree_.nodes[size_t(n)].value = cls;
    return n;
}

} // namespace mero
