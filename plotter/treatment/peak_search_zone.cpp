// The simple peak search of an x zone: twice-smoothed intensities, the sign change of their
// five-point derivative and a counting-statistics test of the peak over its sides.
#include "plotter/treatment/peak_search.hpp"

#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Plotter {
namespace {

// One pass of the five-point smoothing (-3, 12, 17, 12, -3) / 35 (Savitzky and Golay, 1964,
// quadratic over five points); the two points at each end keep their values.
void Five_Point_Pass(const std::vector<float>& from, std::vector<float>& to) {
    const std::size_t n = from.size();
    to = from;
    for (std::size_t i = 2; i + 2 < n; ++i)
        to[i] = (-3.0f * from[i - 2] + 12.0f * from[i - 1] + 17.0f * from[i] + 12.0f * from[i + 1] -
                 3.0f * from[i + 2]) /
                35.0f;
}

}  // namespace

void Search_Peaks_In_Zone(const Diffraction_Pattern& pattern, float x1, float x2, int& status, std::string& message) {
    status = -1;
    const int n = std::max(0, std::min({pattern.Point_Count, static_cast<int>(pattern.X.size()),
                                        static_cast<int>(pattern.Y.size())}));
    const auto x = [&](int i) { return pattern.X[static_cast<std::size_t>(i - 1)]; };
    const auto y = [&](int i) { return pattern.Y[static_cast<std::size_t>(i - 1)]; };
    if (n == 0 || x1 > x(n) || x2 < x(1)) {
        message = "Zone of peak detection out of range";
        return;
    }
    int c = 1;
    while (c <= n && !(x(c) >= x1)) ++c;
    int b = n;
    while (b >= 1 && !(x(b) <= x2)) --b;
    if (!(b - c > 8)) {
        message = "Number of points < 10";
        return;
    }

    std::vector<float> once(pattern.Y.begin(), pattern.Y.begin() + n), twice;
    Five_Point_Pass(once, twice);
    Five_Point_Pass(twice, once);
    const auto s = [&](int i) { return once[static_cast<std::size_t>(i - 1)]; };
    const auto d = [&](int i) { return (8.0f * (s(i + 1) - s(i - 1)) + s(i - 2) - s(i + 2)) / 12.0f; };

    // Every point the test reads (j - 2 to j + 2, and the derivative at j + 1) lies in the zone.
    for (int j = c + 2; j <= b - 3; ++j) {
        if (!(d(j) > 0.0f && d(j + 1) <= 0.0f)) continue;
        const float Z = s(j - 2) + s(j - 1) + s(j) + s(j + 1) + s(j + 2);
        if (!(Z - 2.5f * (s(j - 2) + s(j + 2)) > std::sqrt(Z))) continue;
        if (Shared_State().Peak_Count >= Max_Peaks) {
            message = "Max num. peaks";
            return;
        }
        const int top = y(j + 1) > y(j) && y(j + 1) > y(j + 2) ? j + 1 : j;
        // The zone search measures no background: its peaks carry 0.
        Shared_State().Peak_List[static_cast<std::size_t>(Shared_State().Peak_Count++)] = {x(top), y(top), 0.0f};
    }
    status = 0;
}

}  // namespace Plotter
