// Hermann-Mauguin symbol checks and interpretation.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Characters of the symmetry directions of a Hermann-Mauguin symbol: directions[i][k] is
// position k (0-3) of direction i (0-2, the first, second and third symbol after the lattice
// letter); unused positions hold blanks. "P 21/c" as a full monoclinic symbol is
// "1   ", "21/C", "1   ".
using HM_Directions_Type = std::array<std::array<char, 4>, 3>;

// A table of blanks.
HM_Directions_Type Blank_HM_Directions();

// Syntax rules of the direction characters, applied in order; the first violation sets the
// error pair (cleared on entry) and ends the check:
//  1. only "123456ABCDMNP/- " and no "5" in the first position (fivefold axis);
//  2. no character repeated in one direction, no rotation order glued to a plane letter
//     (either way round);
//  3. at most one plane letter per direction;
//  4. a screw subscript smaller than its axis order ("21" passes, "12" fails).
// The table is not upper-cased: a lower-case letter fails rule 1.
void Check_HM_Symbol_Directions(const HM_Directions_Type& directions);

// "1" to "6" in a blank-padded comparison ("2 " counts as "2").
bool Is_Rotation_Order_Char(std::string_view text);
// The text occurs as a substring of "0123456789".
bool Is_Decimal_Digit(std::string_view text);
// "A", "B", "C", "D", "M" or "N" in a blank-padded comparison.
bool Is_Plane_Letter(std::string_view text);

// Reads a Hermann-Mauguin symbol ("P 21/c", "F d -3 m", "P 1 21/n 1"; first 20 characters
// after left adjustment, any letter case) and writes the reduced operators of its group,
// identity first, into rotations/translations (translations in [0,1)): with the centring of the
// lattice letter and, for centric_code 2, the inversion at the origin they give the whole group.
// Centrosymmetric groups come out with the inversion at the origin and rhombohedral groups on
// hexagonal axes (obverse). Outputs: crystal system 1-7, centric code 1 or 2, lattice index
// 1-7 (P A B C I R F), operator count and the two-letter lattice symbol ("mP", "hR").
// Sets the working lattice through Lattice_From_Symbol. Failures go to the error pair.
// The arrays must hold at least 24 operators.
void Group_From_HM_Symbol(int& system_number, int& centric_code, int& lattice_index, int& num_ops,
                          std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations,
                          std::string& lattice_symbol, std::string_view symbol);

// Brings the first n translations into [0,1) (x + 10 minus its integer part) and, when
// centric_code is given, sets it to 2 - centre_flag.
void Wrap_Working_Translations(int n, int centre_flag, std::span<Vec3<float>> translations,
                               int* centric_code = nullptr);

// The table's spelling of a Hermann-Mauguin symbol written another usual way: compact
// ("R-3c", "Pnma", "P4_2/mnm", "P21/c"), in full ("P 21/n 21/m 21/a", "F 4/m -3 2/m": the
// "2/" and "21/" of a direction dropped, and the first direction's axis of a cubic group),
// any letter case, a setting suffix (":2", ":H", ":R") kept. Gives the spaced short symbol
// of the table, plane letters in lower case ("R -3 c", "P n m a", "P 42/m n m"), when
// exactly one symbol of the table fits; empty when none fits, with `ambiguous` (when
// given) set when more than one does.
std::string Table_HM_Spelling(std::string_view symbol, bool* ambiguous = nullptr);

// The directions of a symbol as written, cut where the symbol of the table that
// Table_HM_Spelling gives fits: "P6322" gives {"63", "2", "2"}, "I-42d" {"-4", "2", "D"},
// "P21/n21/m21/a" {"21/N", "21/M", "21/A"}, "P 32 2 1" {"32", "2", "1"} (upper case,
// underscores dropped, no setting suffix). Empty when no symbol of the table fits or more
// than one does.
std::vector<std::string> Table_HM_Directions(std::string_view symbol);

}  // namespace LTMD_Space_Group_Operations
