// Completion of a magnetic space group from its listed operators, orbits under a magnetic
// group, and the entry that sets up a magnetic group by mode.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/magnetic/magnetic_records.hpp"

namespace LTMD_Magnetic_Symmetry {

// Room of the centring and the anti-centring tables of the set-up.
inline constexpr int Max_Group_Translations = 192;

// Finds the centring and anti-centring translations and the centre among the Multiplicity
// operators of the group (operator 0 the identity), keeps the reduced set and rebuilds the
// list in the fixed order: reduced set, reduced set with the centre, all of these with each
// centring translation, then with each anti-centring translation (moment matrices negated).
// Moment matrices become det(R) x theta x R. An inversion with time reversal stays in the
// reduced set when the list holds no inversion without it (it cannot be rebuilt from a centre).
// The operator and moment texts are put in the rebuilt order (texts of the equal listed
// operator; written from the matrices when there is none), so that element i of every operator
// array describes the same operator. Writes a warning line to standard output when
// the rebuilt count differs from Multiplicity. More than 192 translations of one kind, or a
// rebuilt list longer than Multiplicity, set the magnetic error pair; the list is then never
// written past Multiplicity operators.
void Set_Magnetic_Group_From_Operators(Magnetic_Space_Group_Type& group);

// True with index 0 when t is an integer vector; otherwise true with index i (1-based) for
// the first of the count table entries that differs from t by an integer vector; otherwise
// false with index 0.
// A translation brought into [0,1) component by component: v -> (v+10) - floor(v+10).
Vec3<float> Reduced_Translation(const Vec3<float>& v);

bool Is_Listed_Translation(const Vec3<float>& t, std::span<const Vec3<float>> table, int count, int& index);

// The positions equivalent to x under the group's operators: orbit[0] is x itself, the others
// reduced into [0,1); positions that differ by an integer vector count once. orbit is resized
// to mult; operator_of, when given, receives the 0-based operator index of each position.
void Magnetic_Group_Point_Orbit(const Vec3<float>& x, const Magnetic_Space_Group_Type& group, int& mult,
                                std::vector<Vec3<float>>& orbit, std::vector<int>* operator_of = nullptr);

// Entry for a magnetic group from a number, a symbol or generators: checks the mode (NUMBER,
// BNSS, BNSN, OGS, OGN, GEN and FIX, which need both generator arguments) and returns the group
// in its zero image with no operators. Clears the magnetic error pair; a bad mode sets the
// space-group error pair. The generator arguments are only tested for presence.
void Set_Magnetic_Group_By_Mode(std::string_view symbol, std::string_view mode, Magnetic_Space_Group_Type& group,
                                std::optional<int> num_generators = std::nullopt,
                                const std::vector<std::string>* generators = nullptr);

}  // namespace LTMD_Magnetic_Symmetry
