/*
 * Prints statistics of the reflection list as text tables: counts per F2/sigma class and per tenth
 * of the largest F2, and counts with intensities in ten equal shells of sin(theta)/lambda, theta
 * or d. Each public routine first cuts the number of entries to what the arrays can hold, then
 * hands over to a table helper. The first three read the shared HKL_ARRAYS, while the d routine
 * works on arrays its caller passes. I_sigma, the angles and sin(theta)/lambda are read as stored,
 * so they must be filled before the call. The list itself is not changed, and its order does not
 * matter.
 */
#include "calculator/reflections/reflection_statistics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "calculator/reflections/sorted_records.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr int Shell_Count = 10;

// Number of entries that can be indexed in each of the arrays: the smallest of n and the sizes. A
// negative n becomes 0 before the conversion, which would otherwise turn it into a huge unsigned
// value. With n = 500 and sizes 500 and 480 the result is 480.
std::size_t Used(int n, std::initializer_list<std::size_t> sizes) {
    std::size_t m = static_cast<std::size_t>(std::max(n, 0));
    for (std::size_t s : sizes) m = std::min(m, s);
    return m;
}

// "   n ( pc %)": a count and its share of the total (0 % of an empty total).
std::string Count_And_Share(int count, int total) {
    const float share = total > 0 ? 100.0f * static_cast<float>(count) / static_cast<float>(total) : 0.0f;
    return runtime::Format("(I9,' (',F6.2,' %)')", count, share);
}

// One class line: its label, the class count and the cumulative count from the first class.
void Class_Line(std::string_view label, int count, int cumulated, int total) {
    WRITE_INFO(std::string(label) + Count_And_Share(count, total) + "     " + Count_And_Share(cumulated, total));
}

// Puts each reflection in exactly one of eight classes, so the last cumulated count equals n. For
// F2 = 50 and I_sigma = 4.2 the limits 10 and 5 fail and 4 holds, which gives class 2, "4 <=
// F2/sig < 5".
void Ratio_Classes(std::size_t n) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    // Lower limits of the F2/sigma classes among the reflections with F2 not below 0.
    static constexpr std::array<float, 6> limits = {10.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f};
    // The first six labels follow the order of the limits; entries 6 and 7 are the classes that
    // have no limit of their own.
    static constexpr std::array<std::string_view, 8> labels = {
        "     F2/sig >= 10       :", "     5  <= F2/sig < 10  :", "     4  <= F2/sig < 5   :",
        "     3  <= F2/sig < 4   :", "     2  <= F2/sig < 3   :", "     1  <= F2/sig < 2   :",
        "     F2/sig < 1         :", "     F2 < 0             :"};
    std::array<int, 8> count{};
    for (std::size_t i = 0; i < n; ++i) {
        const float F2 = A.F2[i];
        // The sign is tested before the ratio, so a negative F2 lands in class 7 whatever its
        // I_sigma is.
        if (F2 < 0.0f) {
            ++count[7];
            continue;
        }
        const float ratio = A.I_sigma[i];
        // Class 6 is what remains when no limit is reached: ratios below 1, and also a NaN ratio,
        // for which each comparison is false.
        std::size_t c = 6;
        // The limits must stay in descending order, because the first one reached decides the
        // class. In ascending order each ratio of 1 or more would stop at the limit 1.
        for (std::size_t j = 0; j < limits.size(); ++j)
            if (ratio >= limits[j]) {
                c = j;
                break;
            }
        ++count[c];
    }
    const int total = static_cast<int>(n);
    WRITE_INFO("");
    WRITE_INFO("   ---- Number of reflections in F2/sigma classes:");
    WRITE_INFO("");
    WRITE_INFO("                                 class              cumulated");
    int cumulated = 0;
    for (std::size_t c = 0; c < count.size(); ++c) {
        cumulated += count[c];
        Class_Line(labels[c], count[c], cumulated, total);
    }
}

// Works in two passes: the first finds the largest finite F2, the second counts the reflections by
// their fraction of it.
void Maximum_Classes(std::size_t n) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    // Starting from 0 leaves the maximum at 0 when no intensity is positive; the function then
    // returns before it would divide by it.
    float F2_max = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(A.F2[i])) F2_max = std::max(F2_max, A.F2[i]);
    WRITE_INFO("");
    WRITE_INFO("   ---- Number of reflections in F2/F2_max classes:");
    WRITE_INFO("");
    if (!(F2_max > 0.0f)) {
        WRITE_INFO("     No reflection with F2 above 0.");
        return;
    }
    // Class 0 holds 0.9 <= F2/F2_max <= 1, class 9 everything below 0.1 (negative F2 included).
    std::array<int, 10> count{};
    for (std::size_t i = 0; i < n; ++i) {
        const float ratio = A.F2[i] / F2_max;
        // A ratio that is not finite counts as tenth 0, since converting it to int would be
        // undefined. F2 = 45 with a maximum of 100 gives 0.45, tenth 4 and so class 5, labelled
        // 0.4 to 0.5.
        const int tenth = std::isfinite(ratio) ? static_cast<int>(std::floor(10.0f * ratio)) : 0;
        // The clamp takes in both ends: the strongest reflection has tenth 10 and joins class 0,
        // and a negative F2 has a negative tenth and joins class 9.
        ++count[static_cast<std::size_t>(9 - std::clamp(tenth, 0, 9))];
    }
    WRITE_INFO("                                 class              cumulated");
    int cumulated = 0;
    for (std::size_t c = 0; c < count.size(); ++c) {
        cumulated += count[c];
        const float low = 0.1f * static_cast<float>(9 - static_cast<int>(c));
        const std::string label = c == 9 ? std::string("     F2/F2_max < 0.1        :")
                                         : runtime::Format("('     ',F3.1,' <= F2/F2_max < ',F3.1,' :')", low, low + 0.1f);
        Class_Line(label, count[c], cumulated, static_cast<int>(n));
    }
}

// The shell table of one quantity X: ten shells of equal width between its extremes, the last
// shell closed at the top. Values that are not numbers are left out.
void Shell_Table(std::string_view title, std::string_view quantity, std::span<const float> X,
                 std::span<const float> F2, std::size_t n) {
    WRITE_INFO("");
    WRITE_INFO(title);
    WRITE_INFO("");
    float low = 0.0f, high = 0.0f;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        // An entry needs both a finite X and a finite F2. The filling pass repeats this test, so
        // the extremes and the counts rest on the same entries.
        if (!std::isfinite(X[i]) || !std::isfinite(F2[i])) continue;
        // The first usable value seeds both extremes, so the initial 0 never enters the range.
        // Theta values from 5 to 25 give low = 5, not 0.
        low = any ? std::min(low, X[i]) : X[i];
        high = any ? std::max(high, X[i]) : X[i];
        any = true;
    }
    if (!any) {
        WRITE_INFO("     No reflection.");
        return;
    }
    // min and max mean something only once n is above 0.
    struct Shell {
        int n = 0;
        double sum = 0.0;
        float min = 0.0f, max = 0.0f;
    };
    std::array<Shell, Shell_Count> shells{};
    const float width = (high - low) / Shell_Count;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(X[i]) || !std::isfinite(F2[i])) continue;
        // With low = 5 and high = 25 the width is 2, so X = 12 gives 3.5 and shell 3, from 11 to
        // 13. X = 25 gives 10, which the clamp brings back to shell 9. A zero width skips the
        // division and uses shell 0.
        int s = width > 0.0f ? static_cast<int>((X[i] - low) / width) : 0;
        Shell& shell = shells[static_cast<std::size_t>(std::clamp(s, 0, Shell_Count - 1))];
        shell.min = shell.n == 0 ? F2[i] : std::min(shell.min, F2[i]);
        shell.max = shell.n == 0 ? F2[i] : std::max(shell.max, F2[i]);
        // The sum is kept in double so that small intensities are not lost when added to a large
        // running total.
        shell.sum += F2[i];
        ++shell.n;
    }
    WRITE_INFO(std::string(quantity) + "            n          <F2>        F2_min        F2_max");
    for (int s = 0; s < Shell_Count; ++s) {
        const Shell& shell = shells[static_cast<std::size_t>(s)];
        // The last shell ends at the largest value itself, whatever the rounding of the steps.
        const float from = low + width * static_cast<float>(s);
        const float to = s == Shell_Count - 1 ? high : low + width * static_cast<float>(s + 1);
        // An empty shell shows its limits and a count of 0 but no intensity columns, which also
        // avoids dividing by zero for the mean.
        std::string line = runtime::Format("(3X,F9.4,' - ',F9.4,I10)", from, to, shell.n);
        if (shell.n > 0)
            line += Widening_F(static_cast<float>(shell.sum / shell.n), 14, 2) + Widening_F(shell.min, 14, 2) +
                    Widening_F(shell.max, 14, 2);
        WRITE_INFO(line);
        if (width <= 0.0f) break;  // all values equal: one shell holds them
    }
}

}  // namespace

void TEST_RATIO_I_SIG() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "TEST_RATIO_I_SIG");
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    // Both tables use the same n, so their shares refer to the same total even if one of the
    // arrays is shorter than hkl_count.
    const std::size_t n = Used(A.hkl_count, {A.F2.size(), A.I_sigma.size()});
    if (n == 0) {
        WRITE_INFO_FRAMED("  ... No reflection loaded: no F2/sigma statistics.");
        return;
    }
    Ratio_Classes(n);
    Maximum_Classes(n);
}

void STAT_REPARTITION_SINTHETA_LAMBDA() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "STAT_REPARTITION_SINTHETA_LAMBDA");
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    // An empty list needs no test here: Shell_Table finds no usable value and prints "No
    // reflection."
    Shell_Table("   ---- Number of reflections in sintheta/lambda ranges:", "     sinTheta/lambda (A-1)",
                A.sinTheta_lambda, A.F2, Used(A.hkl_count, {A.sinTheta_lambda.size(), A.F2.size()}));
}

void STAT_REPARTITION_THETA() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "STAT_REPARTITION_THETA");
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    Shell_Table("   ---- Number of reflections in theta ranges:", "     Theta (deg)          ", A.Theta_hkl, A.F2,
                Used(A.hkl_count, {A.Theta_hkl.size(), A.F2.size()}));
}

void STAT_REPARTITION_D_HKL(std::span<const float> F2, std::span<const float> sig_F2, std::span<const float> d_hkl,
                            int n) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "STAT_REPARTITION_D_HKL");
    (void)sig_F2;  // the d shells report intensities only, as the other shell tables do
    Shell_Table("   ---- Number of reflections in d_hkl ranges:", "     d_hkl (A)            ", d_hkl, F2,
                Used(n, {F2.size(), d_hkl.size()}));
}

}  // namespace Calculator
