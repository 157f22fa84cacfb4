// Test helpers: reading coordinate-triplet texts and the failing allocator (tests/support/failing_allocator.hpp).
#pragma once

#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

namespace triplet_test {

// x' = M x + t as read from a triplet such as "x,-x+1/2,1/4" or "-2x+y,-x-y,3z".
struct Affine {
    std::array<std::array<int, 3>, 3> m{};
    std::array<double, 3> t{};
    std::array<int, 3> numerator{};     // constant of each component as written, n/d
    std::array<int, 3> denominator{1, 1, 1};
};

// Reads the restricted grammar of the tables: per component, letter terms with an
// optional one-digit factor, then at most one constant "n/d" or integer; no blanks.
inline std::optional<Affine> Parse(const std::string& text) {
    Affine a;
    std::size_t p = 0;
    for (int c = 0; c < 3; ++c) {
        bool any = false, constant_seen = false;
        while (p < text.size() && text[p] != ',') {
            int sign = 1;
            if (text[p] == '+' || text[p] == '-') {
                sign = text[p] == '-' ? -1 : 1;
                ++p;
            } else if (any) {
                return std::nullopt;  // terms after the first need a sign
            }
            if (p >= text.size()) return std::nullopt;
            int number = 0;
            bool digits = false;
            while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
                number = 10 * number + (text[p] - '0');
                digits = true;
                ++p;
            }
            if (p < text.size() && (text[p] == 'x' || text[p] == 'y' || text[p] == 'z')) {
                if (constant_seen) return std::nullopt;  // the constant stands last
                a.m[static_cast<std::size_t>(c)][static_cast<std::size_t>(text[p] - 'x')] += sign * (digits ? number : 1);
                ++p;
            } else if (digits) {
                int den = 1;
                if (p < text.size() && text[p] == '/') {
                    ++p;
                    den = 0;
                    bool d = false;
                    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
                        den = 10 * den + (text[p] - '0');
                        d = true;
                        ++p;
                    }
                    if (!d || den == 0) return std::nullopt;
                }
                if (constant_seen) return std::nullopt;
                constant_seen = true;
                a.numerator[static_cast<std::size_t>(c)] = sign * number;
                a.denominator[static_cast<std::size_t>(c)] = den;
                a.t[static_cast<std::size_t>(c)] = sign * static_cast<double>(number) / den;
            } else {
                return std::nullopt;
            }
            any = true;
        }
        if (!any) return std::nullopt;
        if (c < 2) {
            if (p >= text.size()) return std::nullopt;
            ++p;  // the comma
        }
    }
    if (p != text.size()) return std::nullopt;
    return a;
}

inline int Determinant(const Affine& a) {
    const auto& m = a.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}


}  // namespace triplet_test

#include "tests/support/failing_allocator.hpp"
