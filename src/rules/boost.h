#pragma once
// A timed effect on a unit. Duration 999 lasts the battle.
#include <string>

namespace kv {

constexpr int kBoostForever = 999;

struct Boost {
    std::string effect;
    int duration = 0;
    int from_buffing_unit = 0;  // unit id of the giver; 0 = none
    friend bool operator==(const Boost&, const Boost&) = default;
};

}  // namespace kv
