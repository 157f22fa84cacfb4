// Stand-alone exchange sorts of a reflection table held in the caller's arrays: rows 1 to
// count are put in increasing or decreasing order of the key Z, every column of a row moving
// with its key. The loaded reflection list is not touched.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace Calculator {

// The direction cosines are optional: an empty span is a column that is not passed.
using Cosine_Columns = std::array<std::span<float>, 6>;

// The columns of a reflection table, rows 1 to count in the first elements of each: the key Z,
// the indices, two further columns, a code and the optional direction cosines.
struct Sort_Columns {
    std::span<float> Z;
    std::span<int> INDICE_H, INDICE_K, INDICE_L;
    std::span<float> COL4, COL5;
    std::span<int> I_CODE;
    Cosine_Columns COS{};
};

// SORT_TYPE only chooses the label of the progress lines (one after each 1000th row and a
// closing one for the last row). A count below 1 sorts and prints nothing; a count larger than
// a column is cut to that column's length.
void CLASSEMENT_PAR_ORDRE_CROISSANT(std::string_view SORT_TYPE, int count, const Sort_Columns& columns);
void CLASSEMENT_PAR_ORDRE_DECROISSANT(std::string_view SORT_TYPE, int count, const Sort_Columns& columns);

}  // namespace Calculator
