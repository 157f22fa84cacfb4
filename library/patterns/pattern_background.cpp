// Pattern background: estimated by iterated clipping, or read from a file of points or
// polynomial coefficients.
#include "library/patterns/pattern_background.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_background_internal.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Background_Line_Width = 132;

bool Is_Data_Line(std::string_view line) {
    return !LTMD_Text_Utilities::Trim_Blanks(line).empty() && line.find_first_of("!#") == std::string_view::npos;
}

// Closes the unit on every return of the reader.
struct Unit_Closer {
    int unit;
    ~Unit_Closer() {
        if (unit > 0) runtime::Close(unit);
    }
};

}  // namespace

void Estimate_Background_In_Range(Diffraction_Pattern& pattern, int iterations, int half_width,
                                  std::optional<float> lower, std::optional<float> upper) {
    Clear_Pattern_Error();
    const int np = pattern.Point_Count;
    if (np < 1) return Set_Pattern_Error("No Pattern points are defined");
    if (pattern.X.size() < std::size_t(np) || pattern.Y.size() < std::size_t(np))
        return Set_Pattern_Error("No Pattern points are defined");
    const float lo = lower.value_or(pattern.X_Min);
    const float hi = upper.value_or(pattern.X_Max);

    int in_range = 0, first_in = 0, last_in = 0;  // 1-based
    for (int i = 1; i <= np; ++i) {
        const float x = pattern.X[std::size_t(i - 1)];
        if (lo <= x && x <= hi) {
            ++in_range;
            if (first_in == 0) first_in = i;
            last_in = i;
        }
    }
    if (in_range == 0) return Set_Pattern_Error("No background points was determined into the range");
    const int first = std::fabs(lo - pattern.X_Min) <= 1.0e-4f ? 1 : first_in;
    const int last = std::fabs(hi - pattern.X_Max) <= 1.0e-4f ? np : last_in;
    if (first == last) return Set_Pattern_Error("Lower and Upper index for Xmin and Xmax are the same");
    if (last - first + 1 != in_range) return Set_Pattern_Error("Error in total numbers of points into the defined range");

    const int n = last - first + 1;
    const int N = std::max(half_width, 0);
    const auto* y = pattern.Y.data() + (first - 1);

    // The work row: N copies of the first value, the range, N copies of the last.
    std::vector<float> row(std::size_t(n + 2 * N));
    std::fill(row.begin(), row.begin() + N, y[0]);
    std::copy(y, y + n, row.begin() + N);
    std::fill(row.begin() + N + n, row.end(), y[n - 1]);

    double sum = 0.0;
    float ymin = y[0];
    for (int i = 0; i < n; ++i) {
        sum += y[i];
        ymin = std::min(ymin, y[i]);
    }
    const float m = static_cast<float>(sum / n);
    const float t = m + 2.0f * (m - ymin);
    for (float& v : row) v = std::min(v, t);

    // Each pass lowers a value to its neighbours' mean, from the row as the pass found it.
    // Without neighbours (half-width below 1) there is no mean to take.
    if (N >= 1) {
        std::vector<float> previous(row.size());
        for (int pass = 0; pass < iterations; ++pass) {
            previous = row;
            for (int i = N; i < N + n; ++i) {
                double s = 0.0;
                for (int k = 1; k <= N; ++k) s += double(previous[std::size_t(i - k)]) + double(previous[std::size_t(i + k)]);
                const float mean = static_cast<float>(s / (2.0 * N));
                row[std::size_t(i)] = std::min(previous[std::size_t(i)], mean);
            }
            std::fill(row.begin(), row.begin() + N, row[std::size_t(N)]);
            std::fill(row.begin() + N + n, row.end(), row[std::size_t(N + n - 1)]);
        }
    }

    background_detail::Ensure_Background(pattern);
    std::fill(pattern.Background.begin(), pattern.Background.begin() + np, 0.0f);
    std::copy(row.begin() + N, row.begin() + N + n, pattern.Background.begin() + (first - 1));
}

void Read_Background_File(std::string_view file_name, std::string_view mode, Diffraction_Pattern& pattern) {
    Clear_Pattern_Error();
    const std::string name(LTMD_Text_Utilities::Trim_Blanks(file_name));
    if (!runtime::File_Exists(name)) return Set_Pattern_Error(" The file " + name + " doesn't exist");
    const int unit = runtime::Free_Unit();
    if (unit < 1 || !runtime::Open(unit, name).ok()) return Set_Pattern_Error(" Error opening the file: " + name);
    Unit_Closer closer{unit};

    // The data lines, each read as 132 characters.
    // A number that single precision cannot hold (1e39, nan) is refused with its line, as the
    // pattern readers refuse it, instead of giving an infinite or NaN background.
    std::vector<float> first, second;
    int line_number = 0;
    for (std::string line; runtime::Read_Line(unit, line).ok();) {
        ++line_number;
        if (line.size() > Background_Line_Width) line.resize(Background_Line_Width);
        if (!Is_Data_Line(line)) continue;
        float a = 0.0f, b = 0.0f;
        std::vector<bool> nulls;
        if (!runtime::Read_List_Nulls(line, nulls, a, b).ok() || nulls.size() < 2 || nulls[0] || nulls[1])
            return Set_Pattern_Error(" Error reading background file!");
        if (!std::isfinite(a) || !std::isfinite(b))
            return Set_Pattern_Error(" Error in background file, line " + std::to_string(line_number) +
                                     " holds a value that single precision cannot hold");
        first.push_back(a);
        second.push_back(b);
    }
    if (first.empty()) return Set_Pattern_Error(" No background points in the file: " + name);

    // The mode is a text of three characters.
    // Finite numbers can still give a background beyond single precision (a polynomial of large
    // coefficients, an interpolation between values of opposite sign near the limit): such a
    // background is refused and the one held before is kept.
    const auto beyond = [&name] {
        Set_Pattern_Error(" The background from the file " + name + " holds values that single precision cannot hold");
    };
    const auto finite = [](const std::vector<float>& b, int n) {
        return std::all_of(b.begin(), b.begin() + std::min(std::max(n, 0), static_cast<int>(b.size())),
                           [](float v) { return std::isfinite(v); });
    };
    const std::string word = LTMD_Text_Utilities::Upper_Case_Copy(Trim_Right(mode.substr(0, 3)));
    if (word == "POL") {
        const int n = std::max(pattern.Point_Count, 0);
        std::vector<float> background(std::size_t(n), 0.0f);
        const int known = std::min(n, static_cast<int>(pattern.X.size()));
        for (int i = 0; i < known; ++i)
            background[std::size_t(i)] =
                background_detail::Polynomial_Value(first, pattern.X[std::size_t(i)] / 50.0f - 1.0f);
        if (!finite(background, n)) return beyond();
        background.swap(pattern.Background);
        pattern.Background_Allocated = n > 0;
    } else if (word == "INT") {
        for (std::size_t k = 1; k < first.size(); ++k) {
            if (first[k] < first[k - 1])
                return Set_Pattern_Error(" Background points are not in increasing order of abscissa in the file: " + name);
        }
        if (pattern.Point_Count < 1) return;
        const std::vector<float> kept = pattern.Background;
        const bool kept_allocated = pattern.Background_Allocated;
        background_detail::Ensure_Background(pattern);
        background_detail::Interpolate_Points(pattern, std::move(first), std::move(second));
        if (!finite(pattern.Background, pattern.Point_Count)) {
            pattern.Background = kept;
            pattern.Background_Allocated = kept_allocated;
            return beyond();
        }
    } else {
        Set_Pattern_Error(" Not a valid mode");
    }
    closer.unit = -1;
    if (!runtime::Close(unit).ok()) Set_Pattern_Error(" Problems closing data file");
}

}  // namespace LTMD_Diffraction_Patterns
