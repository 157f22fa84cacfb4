// Shubnikov (magnetic) space groups given by a primed Hermann-Mauguin symbol, and their report.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "library/magnetic/magnetic_records.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Magnetic_Symmetry {

inline constexpr std::size_t Shubnikov_Symbol_Length = 30;
inline constexpr int Max_Primed_Elements = 10;

// A magnetic group by its primed symbol: the space group of the symbol without primes and one
// time-inversion sign per operator, Time_Inversion[i] for operator i+1 of Space_Group.SYMOP.
struct Shubnikov_Group_Record {
    std::string Symbol;  // 30 characters, leading blanks removed, lower case from the first blank on
    LTMD_Space_Group_Operations::Symmetry_Group_Type Space_Group{};
    std::array<int, LTMD_Space_Group_Operations::Max_Operators> Time_Inversion{};
    bool operator==(const Shubnikov_Group_Record&) const = default;
};

// Builds the space group of the symbol without its primes and the time-inversion sign of
// every operator. Each element of the symbol after the lattice part (2, 21, m, a, -3, 42 ...,
// the identity 1 excepted) designates an operator of its kind (rotation order, proper or not)
// along a symmetry direction of its place in the symbol for the crystal system: a, b, c in
// the orthorhombic system; c, then a, then [110] in the tetragonal one; c, then the a axes,
// then [1-10] and its equivalents in the trigonal and hexagonal ones (on rhombohedral axes
// [111], then [1-10]); the cube axes, then [111], then [110] in the cubic one; the one unique
// direction of a triclinic or monoclinic group. A primed element gives its operator -1, an
// unprimed one +1, the centring translations +1, and the signs of the whole group follow as a
// homomorphism onto +1/-1: the sign of a product is the product of the signs (so P 2'/m
// primes the 2-fold axis and the inversion, P 4' both 4-fold rotations). A symbol whose primes
// contradict each other so (P 2 2 2', P 4/m m' m, a primed 1), or whose elements do not
// generate the group, sets the space-group error pair to " The primes of the Shubnikov
// symbol <symbol> give no magnetic group" and leaves every sign +1. A primed lattice letter
// designates nothing. The fixed part of `structure` is returned to its defaults. A symbol the
// space-group constructor cannot read leaves its error pair set and every sign +1.
void Shubnikov_Group_From_Symbol(std::string_view symbol, Shubnikov_Group_Record& group,
                                 Magnetic_Structure_Record& structure);

// Lists the group: symbol, space-group data, centring vectors and every operator with the
// symbol of its symmetry element, to the unit (standard output when absent).
void Report_Shubnikov_Group(const Shubnikov_Group_Record& group, std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Magnetic_Symmetry
