// Site constraints: the codes of an atom's position and of its anisotropic displacement
// parameters made to obey the symmetry of its site, and Biso turned into betas.
#pragma once

#include <array>
#include <optional>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace Refinement_Model {

struct Refinement_Job;

using LTMD::Vec3;

// Entries of a site stabiliser at most (the order of the largest point group).
inline constexpr int Max_Stabilizer_Entries = 48;

// The stabiliser of a site as Site_Stabilizer_With_Translations gives it: operator numbers
// (1-based into the group's SYMOP, identity first) and the lattice translation of each entry,
// ordered by translation (first component slowest), then by operator number.
struct Site_Stabilizer_Type {
    int Count = 0;
    std::array<int, Max_Stabilizer_Entries> Operator_Indices{};
    std::array<Vec3<float>, Max_Stabilizer_Entries> Translations{};
};

// Fills `stabilizer` for the fractional position in `group`.
void Compute_Site_Stabilizer(const Vec3<float>& position,
                             const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                             Site_Stabilizer_Type& stabilizer);

// Gives the X, Y, Z codewords the form the site demands. A free coordinate whose code is a bare
// multiplier (no parameter number, |m| > 0.001) takes maximum_lcode + 1 (raised), in the order
// x, y, z, before the site is analysed; a coordinate the site fixes gets 0; one the site ties to
// x or y takes that parameter's number with the multiplier of the tie (same, opposite, twice or
// half). The ties are read from the texts of the site's symmetry elements and checked against
// the site operators; where the texts give ties the operators do not keep, the ties solved from
// the operators are used. Without `stabilizer` it is computed from the position; with `unit`
// the analysis is listed on that unit.
void Get_atompos_ctr(const Vec3<float>& position, const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                     int& maximum_lcode, Vec3<float>& codes, const Site_Stabilizer_Type* stabilizer = nullptr,
                     std::optional<int> unit = std::nullopt);

// The six betas (b11, b22, b33, b12, b13, b23) equivalent to an isotropic B in the cell of
// phase `phase` (1-based; its cell record): B/4 times the reciprocal metric. With a Biso code
// (|code| > 1e-5) the b11 code takes it and the five others become 1.0 (refined, number still
// to be given); otherwise all six codes are 0.
void Biso_To_Betas(Refinement_Job& job, int phase, float biso, float biso_code, std::array<float, 6>& betas,
                   std::array<float, 6>& codes);

// Makes the six betas and their codewords obey the site symmetry: components the site ties
// follow their independent component (value and parameter number, and refined exactly when it
// is, whatever their own code), components it forbids are set to 0 with code 0. Bare multipliers (|m| > 0.01) are first numbered from maximum_lcode + 1
// in the order b11 ... b23; a refined beta ends with the symmetry factor (1, -1 or 0.5) as its
// multiplier. All six codes 0: nothing changes. Stabiliser and unit as Get_atompos_ctr.
void get_atombet_ctr(const Vec3<float>& position, std::array<float, 6>& betas,
                     const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, int& maximum_lcode,
                     std::array<float, 6>& codes, const Site_Stabilizer_Type* stabilizer = nullptr,
                     std::optional<int> unit = std::nullopt);

}  // namespace Refinement_Model
