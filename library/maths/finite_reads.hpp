// List-directed reads of values that must be numbers single precision holds.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/runtime/format.hpp"

namespace LTMD {

// The run-time's list-directed reader gives a number beyond single precision ("1e39") as an
// infinity and "nan" as NaN, both as read; a reader of a file takes neither as a value.
inline bool Finite_Value(float x) { return std::isfinite(x); }
template <std::size_t N>
bool Finite_Value(const std::array<float, N>& v) {
    for (const float x : v)
        if (!std::isfinite(x)) return false;
    return true;
}
template <class U>
bool Finite_Value(std::span<U> v) {
    for (const auto x : v)
        if (!std::isfinite(x)) return false;
    return true;
}
inline bool Finite_Value(const std::vector<float>& v) { return Finite_Value(std::span<const float>(v)); }
// Integers, texts and other items: nothing to check.
template <class T>
bool Finite_Value(const T&) {
    return true;
}

// Reads the values from a text or a unit as runtime::Read_List does; false when the read
// fails or a real value read is infinite or NaN.
template <class Source, class... Values>
bool Read_Finite(Source&& from, Values&&... values) {
    return runtime::Read_List(std::forward<Source>(from), std::forward<Values>(values)...).ok() &&
           (Finite_Value(values) && ...);
}

}  // namespace LTMD
