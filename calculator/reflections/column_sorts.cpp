/*
 * Sorts a reflection table in place by its key column, upwards or downwards, printing progress as
 * it goes. Both public sorts wrap the caller's spans in a Table and hand Exchange_Sort a
 * comparison and a line printer. Rows move in the caller's own storage, so the printers read
 * sorted values straight from the same columns.
 */
#include "calculator/reflections/column_sorts.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::F;
using Cif_Lines::I;
using LTMD_Text_Utilities::Trim_Right;

// The sort type as a blank-padded text of at least five characters.
std::string Padded_Type(std::string_view type) { return Cif_Lines::Padded(type, 5); }

bool Starts(const std::string& text, std::string_view key) { return text.compare(0, key.size(), key) == 0; }

std::string_view Ascending_Label(std::string_view type) {
    const std::string t = Padded_Type(type);
    if (Starts(t, "stl")) return "Sintheta/lambda";
    if (Starts(t, "d")) return "d_hkl";
    if (Starts(t, "theta")) return "theta";
    // Must be tested before the bare "i", which would otherwise claim "isig" as an intensity.
    if (Starts(t, "isig")) return "I/sig";
    if (Starts(t, "i")) return "intensity";
    return "";
}

std::string_view Descending_Label(std::string_view type) {
    const std::string t = Padded_Type(type);
    if (Starts(t, "int")) return "Intensity";
    // The trailing blank makes this a whole-word match: "isig" is padded to "isig " and fits,
    // while "isigma" gets the empty label.
    if (Starts(t, "isig ")) return "I/sig";
    return "";
}

struct Table {
    std::span<float> Z;
    std::span<int> H, K, L;
    std::span<float> C4, C5;
    std::span<int> CODE;
    const Cosine_Columns& COS;

    // The rows that every passed column holds.
    int Rows(int count) const {
        // A negative count becomes 0 before the conversion to an unsigned size, where -1 would
        // turn into a huge row number.
        std::size_t n = static_cast<std::size_t>(std::max(count, 0));
        for (std::size_t s : {Z.size(), H.size(), K.size(), L.size(), C4.size(), C5.size(), CODE.size()})
            n = std::min(n, s);
        // An empty cosine column is skipped here, since its length of 0 would otherwise cut the
        // whole sort to no rows.
        for (const std::span<float>& c : COS)
            if (!c.empty()) n = std::min(n, c.size());
        return static_cast<int>(n);
    }
    // Both positions are 0-based and must lie below Rows(), as the indexing is unchecked. The
    // method can be const because a const span still gives access to writable elements.
    void Exchange(std::size_t i, std::size_t j) const {
        std::swap(Z[i], Z[j]);
        std::swap(H[i], H[j]);
        std::swap(K[i], K[j]);
        std::swap(L[i], L[j]);
        std::swap(C4[i], C4[j]);
        std::swap(C5[i], C5[j]);
        std::swap(CODE[i], CODE[j]);
        for (const std::span<float>& c : COS)
            if (!c.empty()) std::swap(c[i], c[j]);
    }
};

// After pass i, row i holds its final key, so it can be printed at once: keys 3, 1, 2 become 1, 3,
// 2 and then 1, 2, 3. The work grows with the square of n. Rows with equal keys may change their
// relative order.
template <typename Wrong_Order, typename Line>
void Exchange_Sort(const Table& t, int count, Wrong_Order wrong, Line line) {
    const int n = t.Rows(count);
    if (n < 1) return;
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            const auto a = static_cast<std::size_t>(i - 1), b = static_cast<std::size_t>(j - 1);
            // A comparison with a NaN key is false both ways: nothing is exchanged.
            if (wrong(t.Z[a], t.Z[b])) t.Exchange(a, b);
        }
        if (MULTIPLE(i, 1000)) line(i);
    }
    // The loop stops at n - 1, so the last row is printed only here, even when n is a multiple of
    // 1000.
    line(n);
}

}  // namespace

void CLASSEMENT_PAR_ORDRE_CROISSANT(std::string_view SORT_TYPE, int count, const Sort_Columns& columns) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "CLASSEMENT_PAR_ORDRE_CROISSANT");
    const std::string label(Ascending_Label(SORT_TYPE));
    const Table t{columns.Z,    columns.INDICE_H, columns.INDICE_K, columns.INDICE_L,
                  columns.COL4, columns.COL5,     columns.I_CODE,   columns.COS};
    Exchange_Sort(
        t, count, [](float a, float b) { return a > b; },
        [&](int row) {
            const auto r = static_cast<std::size_t>(row - 1);
            WRITE_INFO(std::string(Trim_Right("   ..." + I(row, 6) + " ...   " + label + " = " +
                                              F(columns.Z[r], 10, 5) + "  (" + I(columns.INDICE_H[r], 4) +
                                              I(columns.INDICE_K[r], 4) + I(columns.INDICE_L[r], 4) + ")")));
        });
}

void CLASSEMENT_PAR_ORDRE_DECROISSANT(std::string_view SORT_TYPE, int count, const Sort_Columns& columns) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "CLASSEMENT_PAR_ORDRE_DECROISSANT");
    const std::string label(Descending_Label(SORT_TYPE));
    const Table t{columns.Z,    columns.INDICE_H, columns.INDICE_K, columns.INDICE_L,
                  columns.COL4, columns.COL5,     columns.I_CODE,   columns.COS};
    // Only the comparison differs from the increasing sort: a later, larger key moves forward.
    Exchange_Sort(
        t, count, [](float a, float b) { return a < b; },
        [&](int row) {
            const auto r = static_cast<std::size_t>(row - 1);
            WRITE_INFO(
                std::string(Trim_Right("   ..." + I(row, 6) + " ...   " + label + " = " + F(columns.Z[r], 10, 5))));
        });
}

}  // namespace Calculator
