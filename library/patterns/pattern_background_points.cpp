// Pattern background from points or from a polynomial given by the caller.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "library/patterns/pattern_background.hpp"
#include "library/patterns/pattern_background_internal.hpp"

namespace LTMD_Diffraction_Patterns {

namespace background_detail {

// Background is grown but not shortened, so entries beyond Point_Count stay as they were.
// Interpolate_Points needs this call first, because it limits its work to the entries Background
// already holds.
void Ensure_Background(Diffraction_Pattern& pattern) {
    const auto n = static_cast<std::size_t>(std::max(pattern.Point_Count, 0));
    if (pattern.Background.size() < n) pattern.Background.resize(n, 0.0f);
    if (n > 0) pattern.Background_Allocated = true;
}

// The tables are taken by value because the closing point is appended to them. One pass over the
// pattern then finds the interval of each point, resuming near the previous one, so both X and bx
// must be in increasing order.
void Interpolate_Points(Diffraction_Pattern& pattern, std::vector<float> bx, std::vector<float> by) {
    const int n = std::min(pattern.Point_Count, static_cast<int>(std::min(pattern.X.size(), pattern.Background.size())));
    if (n < 1 || bx.empty() || bx.size() != by.size()) return;
    auto& X = pattern.X;
    auto& B = pattern.Background;

    // The pattern point at the first background point; the background is flat before it.
    int first = 1;
    if (bx.front() >= pattern.X_Min) {
        if (pattern.Constant_Step && pattern.Step != 0.0f) {
            // The 1.5 is one for the 1-based index and a half for rounding to the nearest point.
            // With X_Min 10, Step 0.5 and a first abscissa of 11, q is 3.5 and first is 3, the
            // point at 11. The comparison with n is made before the conversion so that a large q
            // does not overflow the integer.
            const double q = static_cast<double>((bx.front() - pattern.X_Min) / pattern.Step) + 1.5;
            first = q >= double(n) ? n : static_cast<int>(q);
        } else {
            first = std::max(LTMD_Numerics::Table_Interval_Index_N(X, n, bx.front()), 1);
        }
        first = std::clamp(first, 1, n);
    }
    // This fill includes the point at first, which the loop visits again: rounding may have put it
    // just above the first abscissa, where it needs an interpolated value.
    std::fill(B.begin(), B.begin() + first, by.front());
    if (bx.back() <= pattern.X_Max) {
        bx.push_back(pattern.X_Max);
        by.push_back(by.back());
    }
    // A table of one point does not reach the search below, since its front and back are the same
    // abscissa.
    const std::size_t table = bx.size();
    std::size_t start = 1;  // 0-based: the search begins at the second point
    for (int i = first; i <= n; ++i) {
        const float x = X[std::size_t(i - 1)];
        // Flat at the end values outside the table: the point found by the index search just
        // before the first abscissa, and the last pattern point at the closing point X_Max,
        // which has no table abscissa above it.
        if (x <= bx.front() || x >= bx.back()) {
            B[std::size_t(i - 1)] = x <= bx.front() ? by.front() : by.back();
            continue;
        }
        for (std::size_t j = start; j < table; ++j) {
            if (bx[j] > x) {
                const float dx = bx[j] - bx[j - 1];
                // An interval of at most 1e-4 gets slope 0, so its points take the value at its
                // left end instead of a quotient by almost nothing.
                const float slope = std::fabs(dx) > 1.0e-4f ? (by[j] - by[j - 1]) / dx : 0.0f;
                B[std::size_t(i - 1)] = by[j - 1] + (x - bx[j - 1]) * slope;
                // Going back one interval is enough while X does not decrease, and the floor of 1
                // keeps bx[j - 1] inside the table.
                start = std::max<std::size_t>(j - 1, 1);
                break;
            }
        }
    }
}

// No coefficients give 0. For c = {2, 3, 4} and t = 0.5 the sum is 2 + 1.5 + 1 = 4.5.
float Polynomial_Value(std::span<const float> c, float t) {
    float sum = 0.0f;
    float power = 1.0f;
    for (std::size_t k = 0; k < c.size(); ++k) {
        sum += c[k] * power;
        power *= t;
    }
    return sum;
}

}  // namespace background_detail

void Set_Background_From_Points(Diffraction_Pattern& pattern, std::span<const float> values,
                                std::span<const float> abscissae, int n) {
    const int points = std::min({n, static_cast<int>(values.size()), static_cast<int>(abscissae.size())});
    if (points < 1 || pattern.Point_Count < 1) return;
    background_detail::Ensure_Background(pattern);
    // The order changes here: the caller passes values first, the interpolation takes abscissae
    // first.
    background_detail::Interpolate_Points(pattern, std::vector<float>(abscissae.begin(), abscissae.begin() + points),
                                          std::vector<float>(values.begin(), values.begin() + points));
}

void Set_Background_Polynomial(Diffraction_Pattern& pattern, float x0, std::span<const float> coefficients, int m) {
    if (x0 == 0.0f) return Set_Pattern_Error(" The reference abscissa of the background polynomial is zero");
    const int n = std::max(pattern.Point_Count, 0);
    // A negative m is taken as 0, which leaves no terms and a background of zeros.
    const auto terms = coefficients.first(static_cast<std::size_t>(std::clamp(m, 0, static_cast<int>(coefficients.size()))));
    // The swap discards the old values and their storage, so entries without an abscissa in X stay
    // 0.
    std::vector<float>(static_cast<std::size_t>(n), 0.0f).swap(pattern.Background);
    pattern.Background_Allocated = n > 0;
    const int known = std::min(n, static_cast<int>(pattern.X.size()));
    for (int i = 0; i < known; ++i)
        pattern.Background[std::size_t(i)] = background_detail::Polynomial_Value(terms, pattern.X[std::size_t(i)] / x0 - 1.0f);
}

}  // namespace LTMD_Diffraction_Patterns
