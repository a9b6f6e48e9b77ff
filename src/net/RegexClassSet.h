#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mero {

// The character classes of one pattern: "[...]" classes and the predefined "\d", "\w", "\s" and
// their negations. A class is a run of items, each a range of code units or a predefined class.
class RegexClassSet {
public:
    enum Predefined { Digit = 1, NonDigit = 2, Word = 3, NonWord = 4, Space = 5, NonSpace = 6 };

    RegexClassSet();

    // Starts a new class; the items added next belong to it. Gives its number.
    int AddClass(bool negated);
    void AddRange(int low, int high);
    void AddPredefined(Predefined kind);
    int count() const { return int(classes_.size()); }

    // Readies Accepts for the mode. In case-insensitive mode a unit that is not in the class is
    // tried again as its lower case and then as its upper case.
    void Prepare(bool ignoreCase);

    // Whether class k accepts the unit, negation applied.
    bool Accepts(int k, char16_t c) const {
        if (c < 256) return (tables_[std::size_t(k)][c >> 6] >> (c & 63)) & 1;
        return Decide(k, c);
    }

    static bool IsWordUnit(char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    }
    static bool IsSpaceUnit(char16_t c) { return (c >= 9 && c <= 13) || c == 32 || c == 160 || c == 65279; }
    static bool IsDigitUnit(char16_t c) { return c >= u'0' && c <= u'9'; }

private:
    struct Item {
        int low; // -1: a predefined class, its kind in `high`
        int high;
    };
    struct Class {
        int firstItem;
        int itemCount;
        bool negated;
    };

    bool Contains(int k, char16_t c) const;
    bool Decide(int k, char16_t c) const;

    std::vector<Class> classes_;
    std::vector<Item> items_;
    // Accepts for the units below 256, one bit each.
    std::vector<std::array<std::uint64_t, 4>> tables_;
    bool ignoreCase_ = false;
};

} // namespace mero
