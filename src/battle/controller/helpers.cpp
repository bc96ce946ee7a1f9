/*
 * Steps a counter round a ring: with period 4, 0 minus 1 gives 3.
 */
#include "battle/controller/helpers.h"

#include <cmath>

namespace kv {

double roll(double value, double step, double period) {
    if (!(period > 0)) return value + step;
    const double sum = value + step;
    if (sum >= 0) return std::fmod(sum, period);
    return period + value + std::fmod(step, period);
}

}  // namespace kv
