// The space-group listings: the selected groups of a range of numbers, one line each, and
// the description of the current space group.
#pragma once

#include <string_view>

namespace Calculator {

// The polar mark of the listing lines and legend, the section sign (UTF-8 on the console and
// in the log).
inline constexpr std::string_view Polar_Mark = "\u00a7";

// One line for each group numbered first..last that meets the LIST_SG selection. The groups
// are built in a record of the listing's own, so the current space group is left as it was.
// N_ENANTIO, N_CHIRAL and N_POLAR count the groups that reached the respective test.
void WRITE_SPACE_GROUP(int first, int last, int& N_ENANTIO, int& N_CHIRAL, int& N_POLAR);
// The listing of the LIST_SG keyword: the selected crystal systems, then a legend line for
// each mark that occurred.
void LIST_SPACE_GROUPS();
// Number, symbol, crystal system, Laue class, lattice, multiplicity and centrosymmetry of the
// current space group, rebuilt from the symbol given.
void WRITE_CURRENT_SPACE_GROUP(std::string_view symbol);

}  // namespace Calculator
