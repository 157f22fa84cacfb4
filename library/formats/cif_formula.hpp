// Chemical formula from the lines of a CIF file: the element symbols and counts of
// "_chemical_formula_sum".
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace LTMD_Chemical_Formula {

inline constexpr int Max_Formula_Words = 15;
inline constexpr std::size_t Element_Symbol_Length = 2;

// Searches lines first..last (1-based) for the item "_chemical_formula_sum" (its whole name) and
// splits its value, in any CIF form (single or double quotes, a bare word, a ';' text field; on
// the item's line, else on the next line), into at most 15 element symbols and counts:
// 'C6 H12 O6' gives C 6, H 12, O 6; 'Cl2 Na' gives Cl 2, Na 1. first becomes the item's line
// when it is found. element_count is 0 for a missing item, a value "?", a value that cannot be
// read (an unclosed quote, a bare word followed by more words) or a count beyond single
// precision. symbols are blanked and counts zeroed first; symbols hold one or two
// characters. The reader is the library's CIF item reader, shared with the structure-file
// formats so that both read a formula alike.
void Extract_Cif_Formula_Sum(std::span<const std::string> lines, int& first, int last, int& element_count,
                             std::span<std::string> symbols, std::optional<std::span<float>> counts = std::nullopt);

}  // namespace LTMD_Chemical_Formula
