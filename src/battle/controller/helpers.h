#pragma once
// Small helpers used all over the battle (and by the screens above it).
#include <algorithm>
#include <memory>
#include <vector>

namespace kv {

// Wrap-around counter: (value + step) wrapped into [0, period). A period of 0 or less has
// nothing to wrap into, so the sum is returned as it is instead of dividing by zero.
double roll(double value, double step, double period);

// 1 when lo <= v <= hi, both bounds included.
template <class T>
bool between(const T& v, const T& lo, const T& hi) {
    return lo <= v && v <= hi;
}

// 1 as soon as an element equals value.
template <class List, class T>
bool contains(const List& list, const T& value) {
    for (const auto& e : list) {
        if (e == value) return true;
    }
    return false;
}

// Empties a list in place, so every holder of the same list sees it empty. A missing list
// (null) is left alone.
template <class T>
void array_cleanup(std::vector<T>& list) {
    list.clear();
}
template <class T>
void array_cleanup(const std::shared_ptr<std::vector<T>>& list) {
    if (list) list->clear();
}
template <class T>
void array_cleanup(std::vector<T>* list) {
    if (list) list->clear();
}

}  // namespace kv
