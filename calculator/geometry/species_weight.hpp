// Chemical species of the cell content and the molecular features of one formula unit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Calculator {

// Links every species of the content to its row of the calculator's element table ATOM
// (NUM_ATOM), filling the table's symbols and features on first use; the first symbol found in
// no row is reported and ends the identification.
void ATOMIC_IDENTIFICATION();
// Stoichiometry, formula, molecular weight and electron count of one formula unit, with the
// "Molecular features" report and the chemical CIF blocks.
void MOLECULAR_WEIGHT();

// Atomic weight and atomic number of row `row` (1 to 201) of the element table: rows 1 to 103
// are the elements by atomic number, row 201 is deuterium; any other row gives 0.
float Element_Row_Weight(int row);
int Element_Row_Z(int row);

// A species symbol without its trailing blanks, right-aligned in `width` columns (cut to them).
std::string Right_Adjusted_Symbol(std::string_view symbol, std::size_t width);

}  // namespace Calculator
