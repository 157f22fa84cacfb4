/*
 * Carries out one sort or shell request on the loaded reflection list. CLASSEMENT sorts the shared
 * arrays if asked, finds the range of each quantity, takes the wanted range from stored limits or
 * from the user, and passes the ranges on to WRITE_REQUEST_RECORDS, which writes the reflections
 * inside them with their report and plot. Sorting must come first, because records are written in
 * the order of the list. That order lasts: a later request starts from the one an earlier sort
 * left behind.
 */
#include "calculator/reflections/sort_shells.hpp"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/reflections/reflection_checks.hpp"
#include "calculator/reflections/reflection_readers.hpp"
#include "calculator/reflections/reflection_statistics.hpp"
#include "calculator/reflections/reorder_arrays.hpp"
#include "calculator/reflections/sorted_records.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cgf_plot_file.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::F;
using Cif_Lines::I;
using LTMD_Text_Utilities::Trim_Right;

void Line(const std::string& text) { WRITE_INFO(Trim_Right(text)); }

bool Ends_With(std::string_view text, std::string_view end) {
    // The size test comes first: for a text shorter than end the subtraction would wrap round and
    // substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Smallest and largest of the first n values, numbers only; with none, +max and -max.
void Range(const std::vector<float>& v, int n, float& low, float& high) {
    // The starting pair is reversed, so the first number replaces both ends. If there is none, low
    // stays above high and no value can lie between them.
    low = std::numeric_limits<float>::max();
    // The negated maximum is needed because numeric_limits<float>::min() is the smallest positive
    // normal value, not the most negative one.
    high = -std::numeric_limits<float>::max();
    for (int i = 0; i < n && i < static_cast<int>(v.size()); ++i) {
        const float x = v[static_cast<std::size_t>(i)];
        if (std::isnan(x)) continue;
        low = std::min(low, x);
        high = std::max(high, x);
    }
}

// Two reals in free form (blanks or a comma between them).
bool Two_Reals(std::string text, float& a, float& b) {
    // "1.5,3" and "1.5 3" are read alike, and text after the second number is ignored. a and b may
    // have been changed even when the result is false.
    for (char& c : text)
        if (c == ',') c = ' ';
    std::istringstream in(text);
    double x = 0.0, y = 0.0;
    if (!(in >> x >> y)) return false;
    a = static_cast<float>(x);
    b = static_cast<float>(y);
    return std::isfinite(a) && std::isfinite(b);
}

// Texts for one quantity: the label of the range found, the label of a range given beforehand, the
// question, and the complaint about a reversed pair.
struct Range_Row {
    const char* experimental_label;
    const char* expected_label;
    const char* prompt;
    const char* order_message;
};

// Asks for the expected range until it is usable. Two values below 1.0E-6 keep the experimental
// range, as does the end of the input. A reversed pair (or an answer that is not two numbers)
// is asked again at the keyboard; read from a file, it gives the request up (false).
bool Ask_Range(const Range_Row& row, float exp_min, float exp_max, float& low, float& high) {
    for (;;) {
        WRITE_INFO(row.prompt);
        std::string answer;
        // At the end of the input no further answer can come, so asking again would loop for ever;
        // the experimental range ends the question.
        if (!READ_INPUT_LINE(answer)) {
            low = exp_min;
            high = exp_max;
            return true;
        }
        if (!Two_Reals(answer, low, high)) {
            WRITE_INFO("");
            WRITE_INFO("  >> Two numbers are expected: min. and max. values.");
            // Asking again would read the next line. At the keyboard that is a new answer, but in
            // an input file it is whatever follows the bad one.
            if (Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE) continue;
            WRITE_INFO("  >> The request is given up.");
            return false;
        }
        // Both values must be below the limit: "0 0" takes the experimental range, while "0 0.5"
        // is kept and selects from 0 to 0.5.
        if (low < 1.0e-6f && high < 1.0e-6f) {
            low = exp_min;
            high = exp_max;
        }
        // Equal values pass and select just the reflections with that one key.
        if (low > high) {
            WRITE_INFO("");
            WRITE_INFO(row.order_message);
            if (Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE) continue;
            WRITE_INFO("  >> The request is given up.");
            return false;
        }
        return true;
    }
}

// The position in this table is the number q used throughout CLASSEMENT: 0 sinTheta/lambda, 1
// d_hkl, 2 theta, 3 intensity, 4 I/sigma. A row that moves must move in the range arrays and
// request lists there too.
const Range_Row Rows[5] = {
    {"  Experimental (sinTheta/lambda) shell: ", "  >> Expected (sinTheta/lambda) min. and max. values: ",
     " > Enter expected (sinTheta/lambda) min. and max. values [0. 0.: exp. values]: ",
     " !!! Min_value > Max_value !!!"},
    {"  Experimental d_hkl(A) shell:          ", "  >> Expected d_hkl min. and max. values: ",
     "  > Enter expected d_hkl min. and max. values [0. 0.: exp. values]: ", " !!! Min_value > Max_value !!!"},
    {"  Experimental theta(deg) shell:        ", "  >>  Expected theta min. and max. values: ",
     " > Enter expected theta min. and max. values [0. 0.: exp. values]: ", " !!! Min_value > Max_value !!!"},
    {"  Experimental Intensities shell:        ", "  >>  Expected Intensity cut-off min. and max. values: ",
     " > Enter expected Intensity cut-off min. and max. values [0. 0.: exp. values]: ",
     " !!! Min_value > Max_value !!!"},
    {"  Experimental (I/sig) shell:           ", "  >> Expected I/sig cut-off min. and max. values: ",
     " > Enter expected I/sig cut-off min. and max. values [0. 0.: exp. values]: ",
     "!!! Min_value > Max_value !!!"},
};

// The decimals follow the quantity: five for sinTheta/lambda and d_hkl, three for theta, two for
// intensity and I/sigma. The last two drop to one decimal, in a wider field, for M91 and M95
// files.
std::string Experimental_Pair(int q, float low, float high) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (q <= 1) return "  " + F(low, 8, 5) + "  " + F(high, 8, 5);
    if (q == 2) return "  " + F(low, 8, 3) + "  " + F(high, 8, 3);
    if (K.HKL_FILE_M91 || K.HKL_FILE_M95) return F(low, 9, 1) + F(high, 9, 1);
    return F(low, 8, 2) + F(high, 8, 2);
}

// One sort request: its exact text, the progress message, and whether an empty line follows that
// message.
struct Sort_Row {
    const char* text;
    const char* message;
    bool empty_after;
};

// The row number carries meaning: Sort_Key picks the array by it, row 1 adds the d_hkl statistics,
// and rows from 3 on are sorted in descending order.
const Sort_Row Sorts[5] = {
    {"sort_stl", "  ... Sorting hkl in increasing SinTheta...", true},
    {"sort_d", " ... Sorting hkl in increasing d_hkl...", true},
    {"sort_theta", " ... Sorting hkl in increasing theta...", false},
    {"sort_int", "  ... Sorting hkl in decreasing intensities ...", true},
    {"sort_isig", "  ... Sorting hkl in decreasing intensities/sigma ...", true},
};

// Returns the list's own array by reference, since SORT_ARRAYS has to reorder that array itself
// and not a copy. Row 3 sorts by I_, not by F2.
std::vector<float>& Sort_Key(int row) {
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    switch (row) {
        case 0: return A.sinTheta_lambda;
        case 1: return A.d_hkl;
        case 2: return A.Theta_hkl;
        case 3: return A.I_;
        default: return A.I_sigma;
    }
}

// Sorts the list by the key of a sort request; other requests leave it in its order.
void Sort_List(std::string_view request) {
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const int n = A.hkl_count;
    for (int row = 0; row < 5; ++row) {
        if (request != Sorts[row].text) continue;
        WRITE_INFO("");
        WRITE_INFO(Sorts[row].message);
        if (Sorts[row].empty_after) WRITE_INFO("");
        std::vector<float>& key = Sort_Key(row);
        // An empty list or a key array that does not cover it leaves the order alone, although the
        // message has already been shown.
        if (n < 1 || static_cast<int>(key.size()) < n) return;
        std::vector<int> ORDERED_ARRAY(static_cast<std::size_t>(n));
        // The index holds 1-based positions in ascending order of the key. Keys 5, 1, 3 give 2, 3,
        // 1; read forwards that yields 1, 3, 5 and with "-" from its end 5, 3, 1.
        LTMD_Numerics::Sort_Index_Real(key, n, ORDERED_ARRAY);
        SORT_ARRAYS(request, row >= 3 ? "-" : "+", ORDERED_ARRAY, key, "out");
        // Row 1 is the d_hkl sort; the statistics run after the reordering, so they receive d_hkl
        // in ascending order.
        if (row == 1)
            STAT_REPARTITION_D_HKL(A.F2, A.sig_F2, A.d_hkl, n);
        if (row >= 3) {
            // Each reflection gets back its intensity as checked. A .RAW load stored F2 and
            // sigma divided by powers of ten: the intensity is divided alike, so that F2 and
            // sigma stay on one scale.
            const float scale =
                Shared_State().KEYWORD_FLAGS.HKL_FILE_RAW && Shared_State().KEYWORD_FLAGS.DIV_10 > 0 ? std::pow(10.0f, Shared_State().KEYWORD_FLAGS.DIV_10) : 1.0f;
            // I_ has moved with the other arrays, so position i names the same reflection in both.
            // With DIV_10 at 2 the scale is 100, and an I_ of 2500000 gives an F2 of 25000.
            for (int i = 0; i < n && i < static_cast<int>(A.I_.size()) && i < static_cast<int>(A.F2.size()); ++i)
                A.F2[static_cast<std::size_t>(i)] = A.I_[static_cast<std::size_t>(i)] / scale;
        }
        return;
    }
}

}  // namespace

// The index is the 1-based number of the request and finds its stored limits and output options. A
// request numbered 0 or 1 is also the one that triggers the statistics.
void CLASSEMENT(int index, std::string_view INPUT_STRING) {
    const std::string_view request = Trim_Right(INPUT_STRING);
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "CLASSEMENT (" + std::string(request) + ")");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const int n = A.hkl_count;

    const bool INPUT_SORT = request.size() >= 5 && request.substr(0, 5) == "sort_";
    // "no_sort" does not begin with "sort_", so it needs a test of its own. It gets the statistics
    // but no sorting, no question about a range and no records.
    const bool INPUT_NO_SORT = request == "no_sort";

    // Requests numbered 2 and above pass this block by, so a series of sorts does not repeat the
    // statistics and the plot. They are made on the list as it stands before this request sorts
    // it.
    if ((INPUT_SORT || INPUT_NO_SORT) && (index == 0 || index == 1)) {
        const bool statistics = Shared_State().SETTINGS_DATA.hkl_statistics;
        if (statistics) TEST_RATIO_I_SIG();
        // sinTheta/lambda needs the cell; theta needs the wavelength as well.
        if (K.KEYWORD_CELL) {
            if (statistics) STAT_REPARTITION_SINTHETA_LAMBDA();
            if (K.KEYWORD_WAVE && statistics) STAT_REPARTITION_THETA();
            if (K.HKL_PLOT) {
                K.plot_file_name = "F2_versus_sintheta_lambda.cgf";
                if (CREATE_CGF_FILE(K.plot_file_name, A.sinTheta_lambda, A.F2, A.HKL_string, n, "sinTheta",
                                    HKL_Label_Width))
                    Announce_Plot_File(K.plot_file_name);
            }
        }
    }

    // This must precede the ranges below, because an intensity or I/sigma sort also rewrites F2,
    // from which the intensity range is taken.
    Sort_List(request);

    // Experimental ranges, after the sort: [0] stl, [1] d, [2] theta, [3] intensity, [4] I/sig.
    float exp_min[5] = {}, exp_max[5] = {};
    // Without a cell the first three ranges keep their initial 0 to 0.
    if (K.KEYWORD_CELL) {
        Range(A.sinTheta_lambda, n, exp_min[0], exp_max[0]);
        Range(A.d_hkl, n, exp_min[1], exp_max[1]);
        Range(A.Theta_hkl, n, exp_min[2], exp_max[2]);
    }
    Range(A.F2, n, exp_min[3], exp_max[3]);
    Range(A.I_sigma, n, exp_min[4], exp_max[4]);
    float low[5], high[5];
    // Each quantity starts with its full experimental range, so those that are not asked about
    // exclude none of their numeric values.
    for (int q = 0; q < 5; ++q) {
        low[q] = exp_min[q];
        high[q] = exp_max[q];
    }

    bool given_up = false;
    if (K.KEYWORD_CELL) {
        const bool SORT_X = INPUT_SORT;
        const char* shells[5] = {"shell_stl", "shell_d", "shell_theta", "shell_int", "shell_isig"};
        // At most one entry is true, since no request name ends like another. The single letter
        // "d" is enough because the other four names end in l, a, t and g.
        const bool X[5] = {Ends_With(request, "stl"), Ends_With(request, "d"), Ends_With(request, "theta"),
                           Ends_With(request, "int"), Ends_With(request, "isig")};
        for (int q = 0; q < 5 && !given_up; ++q) {
            // A sort request shows the experimental range of each available quantity, a shell
            // request just its own.
            if (!(request == shells[q] || SORT_X)) continue;
            // Theta is known only with a wavelength.
            if (q == 2 && !K.KEYWORD_WAVE) continue;
            if (q == 0 || q == 4) WRITE_INFO("");
            Line(Rows[q].experimental_label + Experimental_Pair(q, exp_min[q], exp_max[q]));
            WRITE_INFO("");
            // Of the ranges shown, only the one the request is about can be narrowed.
            if (!X[q]) continue;
            const bool shell = request.substr(0, 6) == "shell_";
            // Stored limits replace the question for shell requests; a sort request asks each
            // time. The bounds on index keep index - 1 inside the 100 entries.
            if (shell && index >= 1 && index <= 100 && K.SHELL_LIMITS_GIVEN[static_cast<std::size_t>(index - 1)]) {
                // Each SHELL request keeps the limits it was given.
                low[q] = K.SHELL_MIN[static_cast<std::size_t>(index - 1)];
                high[q] = K.SHELL_MAX[static_cast<std::size_t>(index - 1)];
                Line(Rows[q].expected_label + F(low[q], 10, 5) + F(high[q], 10, 5));
            } else if (!Ask_Range(Rows[q], exp_min[q], exp_max[q], low[q], high[q])) {
                given_up = true;
            }
        }
    }
    WRITE_INFO("");
    // Leaves without writing any record. After a sort request the list nevertheless keeps its new
    // order, as the sorting is already done.
    if (given_up) return;

    // These comment lines have to go out before the records, which the call at the end of the
    // function writes.
    if ((INPUT_SORT || request.substr(0, 6) == "shell_") && K.M95_comment_count != 0) {
        (void)runtime::Write_Line(SORTED_FILE_UNIT, "import_report_begin");
        for (std::size_t j = 0; j < 8; ++j)
            (void)runtime::Write_Line(SORTED_FILE_UNIT, Trim_Right(K.M95_COMMENT_LINE[j]));
    }

    // From here on the ranges go by name: positions 0 to 4 of the arrays become STL, D_HKL, THETA,
    // INTENSITY and CUT_OFF, the last being I/sigma.
    Expected_Ranges expected;
    expected.MIN_STL = low[0], expected.MAX_STL = high[0];
    expected.MIN_D_HKL = low[1], expected.MAX_D_HKL = high[1];
    expected.MIN_THETA = low[2], expected.MAX_THETA = high[2];
    expected.MIN_INTENSITY = low[3], expected.MAX_INTENSITY = high[3];
    expected.MIN_CUT_OFF = low[4], expected.MAX_CUT_OFF = high[4];
    WRITE_REQUEST_RECORDS(index, request, expected);
}

// Walks the list in its present order and writes each reflection whose key lies in the range, both
// ends included. The three geometric requests also get a listing, counts and a plot; intensity and
// I/sigma requests get just their file and the messages.
void WRITE_REQUEST_RECORDS(int index, std::string_view INPUT_STRING, const Expected_Ranges& expected) {
    const std::string_view request = Trim_Right(INPUT_STRING);
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const int n = A.hkl_count;
    // The plot arrays are prepared for the whole list before the selection fills them, since the
    // number selected is not known yet.
    ALLOCATE_CGF_DATA_ARRAYS(n);
    // Intensities too large for the record's columns are written divided by a power of ten,
    // told after the file's counts, so that the file's readers cut every field where it stands.
    int power = 0;
    std::string columns;
    const float divisor = Sorted_File_Divisor(power, columns);
    auto tell_division = [&](std::string_view file) {
        if (power != 0) Line(Copy_Scaling_Message(power, Trim_Right(file), columns));
    };

    // Describes one geometric request. key points to an array of the shared list, so it is valid
    // while that array exists, and file is the position of its name in HKL_OUTPUT_FILE.
    struct Geometric {
        const char* sort;
        const char* shell;
        const std::vector<float>* key;
        float low, high;
        int file;
        const char* header;
        const char* plot_file;
        const char* kind;
    };
    // The file numbers here run d_hkl 0, sinTheta/lambda 1, theta 2, which differs from the order
    // of the range table, where sinTheta/lambda comes first.
    const Geometric rows[3] = {
        {"sort_d", "shell_d", &A.d_hkl, expected.MIN_D_HKL, expected.MAX_D_HKL, 0,
         "    h   k   l      F2     sig          d (A)", "F2_versus_d_hkl.cgf", "d_hkl"},
        {"sort_stl", "shell_stl", &A.sinTheta_lambda, expected.MIN_STL, expected.MAX_STL, 1,
         "    h   k   l      F2     sig      stl (A-1)", "F2_versus_sintheta_lambda.cgf", "sinTheta"},
        {"sort_theta", "shell_theta", &A.Theta_hkl, expected.MIN_THETA, expected.MAX_THETA, 2,
         "    h   k   l      F2     sig    theta (deg)", "F2_versus_Theta.cgf", "theta"},
    };
    const bool valid = index >= 1 && index <= 100;
    // An index outside 1 to 100 becomes position 0 merely to have a value; valid then keeps the
    // option arrays from being read.
    const auto at = static_cast<std::size_t>(valid ? index - 1 : 0);
    const bool listing = valid && K.SORT_OUT[at] != 0;
    const int listed = valid ? K.SORT_OUT_N[at] : 0;
    const bool plot = valid && (K.SORT_PLOT[at] != 0 || K.SHELL_PLOT[at] != 0);
    const bool wide = K.HKL_FILE_M91 || K.HKL_FILE_M95;
    // A position past the end of an array gives NaN, which fails the range tests below, so a
    // reflection without a key is left out.
    auto value = [](const std::vector<float>& v, int i) {
        return i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : std::nanf("");
    };
    auto index_of = [](const std::vector<int>& v, int i) {
        return i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0;
    };

    for (const Geometric& g : rows) {
        if (request != g.sort && request != g.shell) continue;
        K.n_selected = 0;
        Cgf_Data_Arrays& P = Shared_State().CGF_DATA;
        for (int i = 0; i < n; ++i) {
            const float key = value(*g.key, i);
            // The negated form also drops a NaN key; testing key < low || key > high would let it
            // through.
            if (!(key >= g.low && key <= g.high)) continue;
            // WRITE_SORTED_FILE is given the 1-based position, hence i + 1.
            WRITE_SORTED_FILE(i + 1, divisor);
            // The count before the increment is the 0-based plot slot: the first reflection
            // selected fills slot 0 and raises the count to 1.
            const auto s = static_cast<std::size_t>(K.n_selected);
            ++K.n_selected;
            const int h = index_of(A.h, i), k = index_of(A.k, i), l = index_of(A.l, i);
            if (s < P.CGF_data_X.size()) P.CGF_data_X[s] = key;
            // Plot and listing take F2 as the list holds it; the divisor is passed on for the file
            // alone.
            if (s < P.CGF_data_Y.size()) P.CGF_data_Y[s] = value(A.F2, i);
            if (s < P.CGF_data_string.size()) P.CGF_data_string[s] = "(" + I(h, 4) + I(k, 4) + I(l, 4) + ")";
            // The listing ends after the requested number of lines, while the selection for file
            // and plot goes on.
            if (listing && K.n_selected <= listed) {
                // The header comes with the first listed reflection, so an empty selection prints
                // none.
                if (K.n_selected == 1) {
                    WRITE_INFO(g.header);
                    WRITE_INFO("");
                }
                const std::string intensities = wide ? F(value(A.F2, i), 9, 1) + F(value(A.sig_F2, i), 9, 1)
                                                     : F(value(A.F2, i), 8, 2) + F(value(A.sig_F2, i), 8, 2);
                Line(" " + I(h, 4) + I(k, 4) + I(l, 4) + intensities + F(key, 15, 5));
            }
        }
        if (listing) WRITE_INFO("");
        Line("  >>> " + std::string(Trim_Right(K.HKL_OUTPUT_FILE[static_cast<std::size_t>(g.file)])) +
             " file has been created.");
        const int excluded = n - K.n_selected;
        Line("     . number of reflections          : " + I(K.n_selected, 8));
        // With 8000 reflections and 7500 selected, 500 are excluded, which is 6.250%. An empty
        // list gives 0 instead of a division by zero.
        const float percent = n > 0 ? 100.0f * static_cast<float>(excluded) / static_cast<float>(n) : 0.0f;
        Line("     . number of excluded reflections : " + I(excluded, 8) + " (" + F(percent, 7, 3) + "%)");
        tell_division(K.HKL_OUTPUT_FILE[static_cast<std::size_t>(g.file)]);
        WRITE_INFO("");
        if (plot) {
            K.plot_file_name = g.plot_file;
            // The number of points may not exceed the plot array, which the loop above filled no
            // further than its size.
            const int points = std::min<int>(K.n_selected, static_cast<int>(P.CGF_data_X.size()));
            if (CREATE_CGF_FILE(K.plot_file_name, P.CGF_data_X, P.CGF_data_Y, P.CGF_data_string, points, g.kind))
                Announce_Plot_File(K.plot_file_name);
        }
        // The request names differ from row to row, so no later row can match.
        return;
    }

    const bool intensity = request == "sort_int" || request == "shell_int";
    const bool ratio = request == "sort_isig" || request == "shell_isig";
    // Requests without a file of their own, such as "no_sort", end here.
    if (!intensity && !ratio) return;
    if (intensity && Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "WRITE_SORTED_FILE");
    for (int i = 0; i < n; ++i) {
        const float f2 = value(A.F2, i);
        // I/sigma as the loaded list holds it, the key of the sort and of the range: a zero sigma
        // counts as 0 (sorted last, inside the experimental range), a ratio beyond the real range
        // as the largest real (sorted first, at the top of the range). The request keeps such a
        // reflection unless the range typed leaves it out.
        const float key = intensity ? f2 : value(A.I_sigma, i);
        const float low = intensity ? expected.MIN_INTENSITY : expected.MIN_CUT_OFF;
        const float high = intensity ? expected.MAX_INTENSITY : expected.MAX_CUT_OFF;
        // Both ends belong to the range, so the reflections that set the experimental minimum and
        // maximum are written too. A NaN key fails both tests.
        if (key >= low && key <= high) WRITE_SORTED_FILE(i + 1, divisor);
    }
    WRITE_INFO("");
    // Names 3 and 4 of HKL_OUTPUT_FILE are those of the intensity and I/sigma files, after the
    // three geometric ones.
    Line("  >>> " + std::string(Trim_Right(K.HKL_OUTPUT_FILE[intensity ? 3 : 4])) + " file has been created.");
    tell_division(K.HKL_OUTPUT_FILE[intensity ? 3 : 4]);
}

}  // namespace Calculator
