/*
 * Ends a file load by closing its units and printing what the shared arrays and counters now hold:
 * totals, index ranges, scan number, intensity averages and, where the cell is known, the
 * resolution limits. It computes ranges and averages itself but takes the 2 sigma, 3 sigma and
 * negative counts as they stand in KEYWORD_FLAGS, so those must be complete before the call. A
 * list with no reflections stops after the total. Otherwise the report on the SHELX copy and the
 * CIF requests follow.
 */
#include "calculator/reflections/reflection_summary.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/reflections/reflection_readers.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::F;
using Cif_Lines::I;
using LTMD_Text_Utilities::Trim_Right;

// Close works by unit number, so this must stay the number the data file is opened on.
inline constexpr int DATA_FILE_UNIT = 12;

void Line(const std::string& text) { WRITE_INFO(Trim_Right(text)); }

// Finds the smallest and largest of the first n values, or of the whole vector if it is shorter,
// leaving out NaN. Values 2, -5 and 7 give -5 and 7. When no value is usable, low keeps the type's
// largest value and high its lowest.
template <typename T>
void Range(const std::vector<T>& v, int n, T& low, T& high) {
    low = std::numeric_limits<T>::max();
    // For a floating type min() is the smallest positive normal number, not the most negative, so
    // lowest() is needed to find a maximum among negative values.
    high = std::numeric_limits<T>::lowest();
    for (int i = 0; i < n && i < static_cast<int>(v.size()); ++i) {
        const T x = v[static_cast<std::size_t>(i)];
        // The NaN test is compiled only for floating types; the int instantiations for the indices
        // and codes do without it.
        if constexpr (std::is_floating_point_v<T>)
            if (std::isnan(x)) continue;
        low = std::min(low, x);
        high = std::max(high, x);
    }
}

}  // namespace

void END_READ_DATA_FILE(bool& data_ok) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    (void)runtime::Close(DATA_FILE_UNIT);
    (void)runtime::Close(HKL_COPY_UNIT);

    const int n = A.hkl_count;
    WRITE_INFO("");
    Line("  >> Total number of reflections:          " + I(n, 8));
    // Returning here also keeps n above 0 for the averages below, which divide by it.
    if (n <= 0) {
        data_ok = false;
        return;
    }
    Line("  >> Number of reflections with I > 2sig.: " + I(K.n_ref_2sig, 8));
    Line("  >> Number of reflections with I > 3sig.: " + I(K.n_ref_3sig, 8));
    Line("  >> Number of reflections with I < 0.   : " + I(K.n_ref_neg, 8));
    WRITE_INFO("");

    const char* index_labels[3] = {"                           . h_min, h_max: ",
                                   "                           . k_min, k_max: ",
                                   "                           . l_min, l_max: "};
    // Labels and arrays are paired by position, so both lists must keep the order h, k, l.
    const std::vector<int>* indices[3] = {&A.h, &A.k, &A.l};
    for (int j = 0; j < 3; ++j) {
        int low = 0, high = 0;
        Range(*indices[j], n, low, high);
        Line(std::string(index_labels[j]) + I(low, 4) + "  " + I(high, 4));
    }
    WRITE_INFO("");

    int code_low = 0, code_high = 0;
    Range(A.code, n, code_low, code_high);
    // The highest code is printed as the number of scans: codes 1, 1, 2, 3 give 3. A highest code
    // of 0 prints no line.
    if (code_high != 0) {
        Line("                           . number of scans: " + I(code_high, 3));
        WRITE_INFO("");
    }

    float f2_low = 0.0f, f2_high = 0.0f;
    Range(A.F2, n, f2_low, f2_high);
    float sum_f2 = 0.0f, sum_sig = 0.0f, sum_ratio = 0.0f;
    int ratio_count = 0;
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // A missing F2 or sigma counts as 0, and the reflection still counts in n, the divisor of
        // <F2> and <sig>.
        const float f2 = u < A.F2.size() ? A.F2[u] : 0.0f;
        const float sig = u < A.sig_F2.size() ? A.sig_F2[u] : 0.0f;
        sum_f2 += f2;
        sum_sig += sig;
        // A zero sigma has no ratio: it is left out of <F2/sig> instead of making it infinite.
        if (sig != 0.0f) {
            sum_ratio += f2 / sig;
            ++ratio_count;
        }
    }
    const float count = static_cast<float>(n);
    Line("                           . Max. of intensity: " + F(f2_high, 15, 2));
    Line("                           . Min. of intensity: " + F(f2_low, 15, 2));
    Line("                           . <F2>             : " + F(sum_f2 / count, 15, 2));
    Line("                           . <sig>            : " + F(sum_sig / count, 15, 2));
    // The mean of the ratios differs from the ratio of the means printed next. F2 of 100 and 10
    // with sigmas 2 and 1 give (50 + 10) / 2 = 30 here, but 110 / 3 = 36.67 there. In the second
    // value n cancels, so the plain sums are divided.
    Line("                           . <F2/sig>         : " +
         F(ratio_count > 0 ? sum_ratio / static_cast<float>(ratio_count) : 0.0f, 15, 2));
    Line("                           . <F2>/<sig>       : " + F(sum_sig != 0.0f ? sum_f2 / sum_sig : 0.0f, 15, 2));
    WRITE_INFO("");

    // The sin(theta)/lambda and d limits are printed only with a cell, and the theta limits only
    // if a wavelength is given as well. Range resets low and high on each call, so the two
    // variables can be reused.
    if (K.KEYWORD_CELL) {
        float low = 0.0f, high = 0.0f;
        Range(A.sinTheta_lambda, n, low, high);
        Line("                           . STL_min, STL_max (A-1)     :  " + F(low, 6, 3) + "  " + F(high, 6, 3));
        Range(A.d_hkl, n, low, high);
        Line("                           . d_min, d_max (A)           :  " + F(low, 6, 3) + "  " + F(high, 6, 3));
        if (K.KEYWORD_WAVE) {
            Range(A.Theta_hkl, n, low, high);
            Line("                           . theta_min, theta_max (deg.):  " + F(low, 6, 2) + "  " + F(high, 6, 2));
            WRITE_INFO("");
        }
    }

    if (!K.HKL_FILE_HKL) {
        WRITE_INFO("");
        Line("   ==> " + std::string(Trim_Right(K.HKL_FILE_SHELX)) + " FILE has been created (SHELX format)");
        // DIV_10 is an exponent: a value of 2 reports a division by 100, and 0 means there is no
        // scaling to report.
        if (K.HKL_FILE_RAW && K.DIV_10 != 0) Line(" >> F2 and sigmas have been divided by 10**" + I(K.DIV_10, 2));
        if (K.COPY_DIV_10 != 0) Line(Copy_Scaling_Message(K.COPY_DIV_10));
        WRITE_INFO("");
    }

    // Both requests come after the early return for an empty list, so they are made only when at
    // least one reflection is stored.
    if (K.KEYWORD_CREATE_CIF) {
        WRITE_CIF_FILE("DATA_LIMITS");
        WRITE_CIF_FILE("HKL_DATA");
    }
}

}  // namespace Calculator
