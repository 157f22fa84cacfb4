// Pattern operations: peak width at half maximum, merging of patterns, removal of spikes.
#include "library/patterns/pattern_operations.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_splines.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using LTMD_Text_Utilities::Trim_Right;

std::size_t at(int i) { return static_cast<std::size_t>(i - 1); }  // 1-based point to element

// True when the arrays the operations read hold Point_Count points.
bool Holds_Points(const Diffraction_Pattern& p, bool with_variance) {
    const auto n = static_cast<std::size_t>(std::max(p.Point_Count, 0));
    return p.X.size() >= n && p.Y.size() >= n && (!with_variance || p.Variance.size() >= n);
}

// Abscissa where the line through (x1, y1), (x2, y2) reaches level h; the middle of the
// segment when the two intensities are equal and the line has no crossing.
float Crossing(float x1, float y1, float x2, float y2, float h) {
    if (y2 == y1) return 0.5f * (x1 + x2);
    return x1 + (x2 - x1) * (h - y1) / (y2 - y1);
}

// Nearest integer of a count for the report, halves away from zero, held inside I6's reach.
long long Report_Count(float v) {
    constexpr double limit = 1.0e9;
    const double d = static_cast<double>(v);
    if (!(std::fabs(d) < limit)) return d < 0.0 ? -static_cast<long long>(limit) : static_cast<long long>(limit);
    return std::llround(d);
}

}  // namespace

float Peak_FWHM_In_Pattern(const Diffraction_Pattern& pattern, float x, float top, float background,
                           [[maybe_unused]] std::optional<float> half_range) {
    Clear_Pattern_Error();
    const int n = pattern.Point_Count;
    const auto& X = pattern.X;
    const auto& Y = pattern.Y;
    if (n < 1 || !Holds_Points(pattern, false)) {
        Set_Pattern_Error("The index for X(i1) <= x < X(i1+1) was zero!");
        return -1.0f;
    }
    if (n < 2) {
        Set_Pattern_Error("A peak width needs at least two points in the pattern");
        return -1.0f;
    }
    const int k = LTMD_Numerics::Table_Interval_Index_N(X, n, x);
    if (k < 1 || k > n) {
        Set_Pattern_Error("The index for X(i1) <= x < X(i1+1) was zero!");
        return -1.0f;
    }
    const float h = background + (top - background) / 2.0f;

    // The first point below the half level on each side, searched from the point at x outward.
    // The search goes on past the half-range (it only says where the crossings are expected):
    // a peak wider than the range is measured all the same, never from a segment of its top.
    int i = 0;
    for (int m = k; m >= 1; --m)
        if (Y[at(m)] < h) {
            i = m;
            break;
        }
    int j = 0;
    for (int m = k; m <= n; ++m)
        if (Y[at(m)] < h) {
            j = m;
            break;
        }
    // The left crossing lies between i and i + 1, the right one between j - 1 and j.
    if (i == 0 || j == 0 || i + 1 > n || j - 1 < 1) {
        Set_Pattern_Error("The peak does not fall to its half level inside the pattern: no width");
        return -1.0f;
    }
    const float xl = Crossing(X[at(i)], Y[at(i)], X[at(i + 1)], Y[at(i + 1)], h);
    const float xr = Crossing(X[at(j - 1)], Y[at(j - 1)], X[at(j)], Y[at(j)], h);
    // A position whose own intensity is below the half level lies on no peak.
    if (!(xr > xl)) {
        Set_Pattern_Error("The intensity at the position is below the half level: no peak width");
        return -1.0f;
    }
    return xr - xl;
}

void Merge_Patterns(std::span<const Diffraction_Pattern> patterns, int count, std::span<const bool> selected,
                    Diffraction_Pattern& result, std::optional<float> normalisation) {
    result = Diffraction_Pattern{};
    Clear_Pattern_Error();
    result.Point_Count = 0;

    const int n_patterns = std::min({count, static_cast<int>(patterns.size()), static_cast<int>(selected.size())});
    std::vector<int> chosen;
    for (int p = 0; p < n_patterns; ++p)
        if (selected[std::size_t(p)]) chosen.push_back(p);
    if (chosen.empty()) return;

    float xmin = 0.0f, xmax = 0.0f, step = 0.0f, ymax = 0.0f;
    int npoints = 0;
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        const Diffraction_Pattern& p = patterns[std::size_t(chosen[c])];
        if (c == 0 || p.X_Min < xmin) xmin = p.X_Min;
        if (c == 0 || p.X_Max > xmax) xmax = p.X_Max;
        if (c == 0 || p.Step < step) step = p.Step;
        if (c == 0 || p.Y_Max > ymax) ymax = p.Y_Max;
        npoints = std::max(npoints, p.Point_Count);
    }
    if (npoints < 1) return Set_Pattern_Error("Number of Points in the new Pattern was zero! ");
    if (std::fabs(step) <= 1.0e-5f) return Set_Pattern_Error("Step size in the new Pattern was close to zero! ");
    for (const int c : chosen) {
        if (!Holds_Points(patterns[std::size_t(c)], true))
            return Set_Pattern_Error("The arrays of a selected pattern hold fewer points than its Point_Count");
    }

    std::vector<std::vector<float>> second(chosen.size());
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        const Diffraction_Pattern& p = patterns[std::size_t(chosen[c])];
        if (p.Point_Count >= 2) LTMD_Numerics::Spline_Second_Derivatives_Fixed_Ends(p.X, p.Y, p.Point_Count, second[c]);
    }

    // A grid that runs backwards (a negative step) or beyond the integers has no points.
    const double intervals = std::round(static_cast<double>((xmax - xmin) / step));
    if (!(intervals >= 0.0 && intervals < 2.0e9)) return Set_Pattern_Error("Number of Points in the new Pattern was zero! ");
    const int n = static_cast<int>(intervals) + 1;
    Allocate_Pattern_Arrays(result, n);
    if (Pattern_Error_Flag) {
        result = Diffraction_Pattern{};
        return;
    }
    const float T = normalisation.value_or(ymax);
    const float end_tolerance = 1.0e-3f * std::fabs(step);

    for (int j = 1; j <= n; ++j) {
        const float x = xmin + static_cast<float>(j - 1) * step;
        result.X[at(j)] = x;
        int c_count = 0;
        float y = 0.0f, variance = 0.0f;
        for (std::size_t c = 0; c < chosen.size(); ++c) {
            const Diffraction_Pattern& p = patterns[std::size_t(chosen[c])];
            const int m = p.Point_Count;
            // The grid abscissa is a float sum and may miss a pattern's end point by a rounding
            // error; within a thousandth of a step it is taken at that end.
            if (m < 1 || p.X[0] > x + end_tolerance || p.X[at(m)] < x - end_tolerance) continue;
            const float xp = std::clamp(x, p.X[0], p.X[at(m)]);
            ++c_count;
            float value = p.Y[0];
            if (m >= 2) LTMD_Numerics::Evaluate_Cubic_Spline(p.X, p.Y, second[c], m, xp, value);
            // A pattern without a maximum has no scale to T: it is taken as it stands.
            const float scale = p.Y_Max != 0.0f ? T / p.Y_Max : 1.0f;
            y += scale * value;
            // the variance of the scaled intensity
            variance += scale * scale * p.Variance[at(LTMD_Numerics::Table_Interval_Index_N(p.X, m, xp))];
        }
        if (c_count == 0) {
            result.Y[at(j)] = 0.0f;
            result.Variance[at(j)] = 1.0f;
            result.Contribution_Count[at(j)] = 0;
        } else {
            const float c = static_cast<float>(c_count);
            result.Y[at(j)] = y / c;
            result.Variance[at(j)] = std::fabs(variance) / (c * c);
            result.Contribution_Count[at(j)] = c_count;
        }
    }

    result.Monitor = T;
    result.X_Min = xmin;
    result.X_Max = xmax;
    result.Step = step;
    const auto [lo, hi] = std::minmax_element(result.Y.begin(), result.Y.begin() + n);
    result.Y_Min = *lo;
    result.Y_Max = *hi;
}

void Correct_Noisy_Points(Diffraction_Pattern& pattern, int& corrected, std::optional<bool> report) {
    Clear_Pattern_Error();
    corrected = 0;
    const int n = pattern.Point_Count;
    if (n < 1) return Set_Pattern_Error("No Pattern points are defined");
    if (pattern.Y.size() < static_cast<std::size_t>(n))
        return Set_Pattern_Error("The intensities hold fewer points than Point_Count");

    const bool write = report.value_or(false);
    runtime::Whole_File file;
    const std::string report_name = "NoisyPoints.inf";
    if (write) {
        if (!file.Open(report_name)) {
            Set_Pattern_Error(" Error opening the file: " + report_name + " for writing!");
        } else {
            static constexpr const char* heading[] = {
                " => A Noisy point means the following:",
                "        NoMono .and. Iosci = .true. ",
                " where:",
                "     ci2 : counts at          left-left position",
                "     ci1 : counts at               left position",
                "     cc  : counts at            current position",
                "     cd1 : counts at              right position",
                "     cd2 : counts at              right position",
                "     sc  : 8.0*sqrt((ci1+ci2+cd1+cd2)/4.0)",
                "     dif1: cc -2.0*ci1+ci2",
                "     dif2: cc -2.0*cd1+cd2",
                "    Iosci: .not.(dif1 < sc .or. dif2 < sc)",
                "   NoMono: Non monotonic ci2,ci1,cc,cd1,cd2",
                "  cc(new): 0.5*(ci1+cd1)",
            };
            file.Check(runtime::Write_Line(file.Unit(), " => Analysis of Noisy points of Pattern " +
                                                            std::string(Trim_Right(pattern.Title))));
            for (const char* line : heading) file.Check(runtime::Write_Line(file.Unit(), line));
        }
    }
    const bool writing = write && file.Unit() > 0;

    std::vector<float> w(pattern.Y.begin(), pattern.Y.begin() + n);
    for (int i = 3; i <= n - 2; ++i) {
        const float ci2 = w[at(i - 2)], ci1 = w[at(i - 1)], cc = w[at(i)], cd1 = w[at(i + 1)], cd2 = w[at(i + 2)];
        if (ci2 <= 0.0f || ci1 <= 0.0f || cc <= 0.0f || cd1 <= 0.0f || cd2 <= 0.0f) continue;
        const bool rising = ci2 < ci1 && ci1 < cc && cc < cd1 && cd1 < cd2;
        const bool falling = ci2 > ci1 && ci1 > cc && cc > cd1 && cd1 > cd2;
        if (rising || falling) continue;
        const float sc = 4.0f * std::sqrt(ci2 + ci1 + cd1 + cd2);
        const float dif1 = cc - 2.0f * ci1 + ci2;
        const float dif2 = cc - 2.0f * cd1 + cd2;
        if (!(dif1 > sc && dif2 > sc)) continue;
        const float value = 0.5f * (ci1 + cd1);
        if (writing) {
            file.Check(runtime::Write(file.Unit(), "(A,2I6,2(A,I6),A,A,2I6)", "   Counts-left: ", Report_Count(ci2),
                                      Report_Count(ci1), " Counts: ", Report_Count(cc), " (", Report_Count(value), ")",
                                      " Counts-right: ", Report_Count(cd1), Report_Count(cd2)));
        }
        w[at(i)] = value;
        ++corrected;
    }
    std::copy(w.begin(), w.end(), pattern.Y.begin());

    if (writing) {
        if (corrected == 0) {
            file.Check(runtime::Write_Line(file.Unit(), " => No noisy points were found for this Pattern!"));
        } else if (corrected == 1) {
            file.Check(runtime::Write_Line(file.Unit(), " => Only one noisy point was found for this Pattern!"));
        } else {
            file.Check(runtime::Write(file.Unit(), "(A,I3,A)", " => A ", corrected,
                                      " noisy points were found for this Pattern!"));
        }
        if (!file.Commit()) Set_Pattern_Error(" Error writing the file: " + report_name);
    }
}

}  // namespace LTMD_Diffraction_Patterns
