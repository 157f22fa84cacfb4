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

// Builds the space group of the symbol without its primes and marks, for each primed element,
// the first operator (from the second on) whose symmetry element it designates by the rules of
// the crystal system and of the element's place in the symbol. A primed "-1" marks the operator
// after the reduced set (the inversion) when the group has a centre. Marked operators get -1,
// all others +1; the marked set is not closed under products. The fixed part of `structure` is
// returned to its defaults. A symbol the space-group constructor cannot read leaves its error
// pair set; nothing else is reported.
void Shubnikov_Group_From_Symbol(std::string_view symbol, Shubnikov_Group_Record& group,
                                 Magnetic_Structure_Record& structure);

// Lists the group: symbol, space-group data, centring vectors and every operator with the
// symbol of its symmetry element, to the unit (standard output when absent).
void Report_Shubnikov_Group(const Shubnikov_Group_Record& group, std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Magnetic_Symmetry
