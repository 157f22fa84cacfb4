/*
 * Applies an order worked out elsewhere to the whole reflection list or to one array; no keys are
 * compared here. ORDERED holds 1-based positions, which are first checked and turned into a
 * 0-based map of sources, and each array is then rebuilt through that map. Nothing moves until the
 * checks have passed, so a refused request leaves the data as it was, without a message.
 * SORT_ARRAYS sends the list's arrays through one map, which keeps entry i of each on the same
 * reflection.
 */
#include "calculator/reflections/reorder_arrays.hpp"

#include <string>
#include <vector>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::F;
using Cif_Lines::I;
using LTMD_Text_Utilities::Trim_Right;

// The label serves the progress lines only; an unknown key gives an empty label and does not stop
// the reordering.
std::string_view Key_Label(std::string_view key_name) {
    const std::string_view key = Trim_Right(key_name);
    if (key == "sort_stl") return "Sintheta/lambda";
    if (key == "sort_d") return "d_hkl";
    if (key == "sort_theta") return "theta(deg)";
    if (key == "sort_int") return "Intensity";
    if (key == "sort_isig") return "I/sig";
    return "";
}

void Progress_Line(int position, std::string_view label, float key, int h, int k, int l) {
    WRITE_INFO(std::string(Trim_Right("   ..." + I(position, 6) + " ...   " + std::string(label) + " = " +
                                      F(key, 10, 5) + "  (" + I(h, 4) + I(k, 4) + I(l, 4) + ")")));
}

// The 0-based source of position i (0-based) of the new order, or -1 when ORDERED is not a
// permutation of 1..n.
bool Sources(std::span<const int> ORDERED, int n, bool descending, std::vector<int>& from) {
    // ORDERED may be longer than n, but only its first n entries are used, also when it is read
    // backwards.
    if (n < 0 || static_cast<int>(ORDERED.size()) < n) return false;
    from.assign(static_cast<std::size_t>(n), 0);
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        // ORDERED = 3, 1, 2 gives the sources 2, 0, 1, which turn 10, 20, 30 into 30, 10, 20.
        // Descending reads it as 2, 1, 3 and gives 20, 10, 30.
        const int rang = ORDERED[static_cast<std::size_t>(descending ? n - 1 - i : i)];
        // n entries that are all within 1 to n and never repeat must form a permutation, so no
        // reflection can be lost or doubled. The order 1, 1, 3 is refused at its second entry.
        if (rang < 1 || rang > n || seen[static_cast<std::size_t>(rang - 1)]) return false;
        seen[static_cast<std::size_t>(rang - 1)] = 1;
        from[static_cast<std::size_t>(i)] = rang - 1;
    }
    return true;
}

// Rebuilds the array through a copy, because writing in place would overwrite values still to be
// read. An array shorter than the map, such as one never filled, is left alone; elements beyond
// the map keep their place.
template <typename T>
void Gather(std::vector<T>& array, const std::vector<int>& from) {
    if (array.size() < from.size()) return;
    std::vector<T> temp(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) temp[i] = array[static_cast<std::size_t>(from[i])];
    std::copy(temp.begin(), temp.end(), array.begin());
}

// The same for storage that is only viewed: the span cannot resize it, so the values are written
// back in place.
template <typename T>
void Gather_Span(std::span<T> array, const std::vector<int>& from) {
    if (array.size() < from.size()) return;
    std::vector<T> temp(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) temp[i] = array[static_cast<std::size_t>(from[i])];
    std::copy(temp.begin(), temp.end(), array.begin());
}

// Z is moved once: when it is one of the list's arrays it is left out of the list's gathers.
bool Same_Array(const std::vector<float>& array, std::span<float> Z) {
    // The start addresses are compared, not the contents. Moving the array twice would apply the
    // order twice: 10, 20, 30 under 3, 1, 2 would end as 20, 30, 10. The test for empty keeps two
    // null pointers from counting as a match.
    return !array.empty() && array.data() == Z.data();
}

template <typename T>
void Ordered_Array(int n, std::span<T> ARRAY, std::span<const int> ORDERED, std::string_view DIRECTION) {
    const std::string_view direction = Trim_Right(DIRECTION);
    if (direction != "+" && direction != "-") return;
    if (static_cast<int>(ARRAY.size()) < n) return;
    std::vector<int> from;
    if (!Sources(ORDERED, n, direction == "-", from)) return;
    Gather_Span(ARRAY, from);
}

}  // namespace

// Z holds the sort key and may be a separate array or one of the list's own. It must have at least
// hkl_count entries, or nothing is moved.
void SORT_ARRAYS(std::string_view KEY_NAME, std::string_view DIRECTION, std::span<const int> ORDERED,
                 std::span<float> Z, std::string_view INPUT_STRING) {
    if (Shared_State().DEBUG.Debug_mode)
        WRITE_DEBUG_PROC_LEVEL(2, "SORT_ARRAYS (" + std::string(Trim_Right(INPUT_STRING)) + ")");
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const int n = A.hkl_count;
    const std::string_view direction = Trim_Right(DIRECTION);
    // Any other direction leaves the list as it is.
    if (direction != "+" && direction != "-") return;
    if (static_cast<int>(Z.size()) < n) return;
    std::vector<int> from;
    if (!Sources(ORDERED, n, direction == "-", from)) return;
    // Only the first three characters count, and a shorter string simply does not match. This
    // choice affects the printing, not the reordering.
    const bool out = INPUT_STRING.substr(0, 3) == "out";
    const std::string_view label = Key_Label(KEY_NAME);

    Gather_Span(Z, from);
    // A per-reflection array added to the list must also be gathered here, or its entries would
    // stay in the old order beside the moved ones.
    for (std::vector<int>* v : {&A.h, &A.k, &A.l, &A.code, &A.HKL_good}) Gather(*v, from);
    for (std::vector<float>* v : {&A.F2, &A.sig_F2, &A.E, &A.E2, &A.E3, &A.E4, &A.E5, &A.E6, &A.sinTheta_lambda,
                                  &A.d_hkl, &A.Theta_hkl, &A.I_sigma, &A.I_})
        if (!Same_Array(*v, Z)) Gather(*v, from);
    Gather(A.HKL_string, from);
    Gather(A.HKL_line, from);
    Gather(A.HKL_flag, from);
    Gather(A.cos_dir, from);
    Gather(A.HKL_search_ok, from);

    if (!out) return;
    // An index array shorter than the list shows 0 in the progress line instead of being read past
    // its end.
    auto index = [&](std::vector<int>& v, int i) { return i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0; };
    // Positions are counted from 1 for the printed number, hence the i - 1 in each access. Z and
    // the indices are already in the new order here.
    for (int i = 1; i <= n; ++i)
        if (MULTIPLE(i, 1000))
            Progress_Line(i, label, Z[static_cast<std::size_t>(i - 1)], index(A.h, i - 1), index(A.k, i - 1),
                          index(A.l, i - 1));
    // The closing line names the last reflection of the new order; an empty list has none.
    if (n >= 1)
        Progress_Line(n, label, Z[static_cast<std::size_t>(n - 1)], index(A.h, n - 1), index(A.k, n - 1),
                      index(A.l, n - 1));
}

// Moves this one array only. Arrays that belong together need a call each with the same n, ORDERED
// and DIRECTION to stay in step.
void ORDERED_REAL_ARRAY(int n, std::span<float> ARRAY, std::span<const int> ORDERED, std::string_view DIRECTION) {
    Ordered_Array(n, ARRAY, ORDERED, DIRECTION);
}

void ORDERED_INT_ARRAY(int n, std::span<int> ARRAY, std::span<const int> ORDERED, std::string_view DIRECTION) {
    Ordered_Array(n, ARRAY, ORDERED, DIRECTION);
}

}  // namespace Calculator
