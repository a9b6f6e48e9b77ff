#include "shell/WheelAccumulator.h"

namespace mero {

int WheelAccumulator::add(int delta) {
    sum_ += delta;
    const int notches = sum_ / kNotch; // C++ division truncates toward zero
    sum_ %= kNotch;                    // and the remainder keeps the sign of the sum
    return notches;
}

} // namespace mero
