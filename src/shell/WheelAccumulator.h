#pragma once

namespace mero {

// Mouse wheels and touch pads report fractions of a notch (120 units). The fractions are summed
// so that two half notches make one step; the rest, with its sign, waits for the next turn.
class WheelAccumulator {
public:
    static constexpr int kNotch = 120;
    // Adds a delta; gives the whole notches now due (truncated toward zero) and keeps the rest.
    int add(int delta);
    int pending() const { return sum_; }
    void reset() { sum_ = 0; }

private:
    int sum_ = 0;
};

} // namespace mero
