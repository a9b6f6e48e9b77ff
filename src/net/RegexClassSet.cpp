/*
 * Keeps every character class of one pattern as runs in one flat item list. AddClass opens a
 * class, and AddRange and AddPredefined always extend the class opened last, so items must follow
 * their class directly. Prepare must run after all classes are added and before Accepts, because
 * it builds a 256-bit table per class. Units of 256 and above skip the tables and go through
 * Decide.
 */
#include "net/RegexClassSet.h"

#include "net/RegexCase.h"

namespace mero {

RegexClassSet::RegexClassSet() {
    classes_.reserve(8);
    items_.reserve(32);
}

int RegexClassSet::AddClass(bool negated) {
    // The new class starts where the item list ends, so the items added next form its run.
    classes_.push_back({int(items_.size()), 0, negated});
    return int(classes_.size()) - 1;
}

// At least one class must exist, because the item is counted on the last class.
void RegexClassSet::AddRange(int low, int high) {
    items_.push_back({low, high});
    ++classes_.back().itemCount;
}

void RegexClassSet::AddPredefined(Predefined kind) {
    // A low of -1 marks a predefined class and stores its kind in high.
    items_.push_back({-1, int(kind)});
    ++classes_.back().itemCount;
}

// Tests plain membership, without negation or case folding.
bool RegexClassSet::Contains(int k, char16_t c) const {
    const Class& cls = classes_[size_t(k)];
    for (int i = cls.firstItem; i < cls.firstItem + cls.itemCount; ++i) {
        const Item& it = items_[size_t(i)];
        if (it.low >= 0) {
            if (c >= it.low && c <= it.high) return true;
            continue;
        }
        bool in = false;
        switch (it.high) {
        case Digit:
            in = IsDigitUnit(c);
            break;
        case NonDigit:
            in = !IsDigitUnit(c);
            break;
        case Word:
            in = IsWordUnit(c);
            break;
        case NonWord:
            in = !IsWordUnit(c);
            break;
        case Space:
            in = IsSpaceUnit(c);
            break;
        case NonSpace:
            in = !IsSpaceUnit(c);
            break;
        }
        if (in) return true;
    }
    return false;
}

bool RegexClassSet::Decide(int k, char16_t c) const {
    bool in = Contains(k, c);
    // With ignoreCase, 'Q' against [a-z] fails as is and then matches as 'q'.
    if (!in && ignoreCase_) in = Contains(k, RegexLowerUnit(c)) || Contains(k, RegexUpperUnit(c));
    // Negation applies after case folding, so [^a-z] ignoring case rejects 'Q'.
    return in != classes_[size_t(k)].negated;
}

void RegexClassSet::Prepare(bool ignoreCase) {
    ignoreCase_ = ignoreCase;
    tables_.assign(classes_.size(), {});
    for (int k = 0; k < count(); ++k)
        for (char16_t c = 0; c < 256; ++c)
            if (Decide(k, c)) tables_[size_t(k)][c >> 6] |= std::uint64_t(1) << (c & 63);
}

} // namespace mero
