// Orbits, site stabilisers and site multiplicity of points under a built space group.
#include "library/symmetry/space_group_orbits.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// Applies a group's operators to one point and collects the distinct images, or the operators that
// keep the point in place. Orbit building, counting and splitting share one path: an operator's
// image is brought into the cell, then compared modulo a lattice letter with the positions already
// held. The stabiliser search works on the raw images instead, because it needs the integer shift
// itself. Operator 1 is taken as the identity throughout, so loops start at the second entry.
// Running out of room sets the module's error pair and keeps the entries that fit.
Vec3<float> in_cell(const Vec3<float>& v) {
    Vec3<float> r;
    for (int i = 0; i < 3; ++i) {
        // Adding 10 makes components down to -10 non-negative before the cut: -0.25 becomes 9.75
        // and then 0.75, where trunc alone would leave -0.25.
        const float y = v[i] + 10.0f;
        r[i] = y - std::trunc(y);
    }
    return r;
}

Vec3<float> difference(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Operators the routines may read: Multiplicity, never beyond what SYMOP holds.
int operator_count(const Symmetry_Group_Type& g) {
    // A negative Multiplicity gives 0, so the loops over further operators do not run.
    return std::clamp(g.Multiplicity, 0, static_cast<int>(g.SYMOP.size()));
}

std::string_view lattice_of(const Symmetry_Group_Type& g) { return g.Lattice_Type; }

// Index of the first stored position that the image duplicates modulo the lattice, or -1.
int duplicate_of(const Vec3<float>& image, std::span<const Vec3<float>> stored, int n, std::string_view lattice) {
    for (int l = 0; l < n; ++l)
        if (Is_Lattice_Translation(difference(stored[std::size_t(l)], image), lattice)) return l;
    return -1;
}

// The orbit with the selected lattice letter; false when the positions do not fit.
bool build_orbit(const Vec3<float>& point, const Symmetry_Group_Type& g, std::string_view lattice, int& count,
                 std::span<Vec3<float>> positions, std::span<int>* indices) {
    count = 0;
    if (positions.empty()) return false;
    // The point is stored as given, even outside the cell; only its images are reduced.
    positions[0] = point;
    count = 1;
    if (indices && !indices->empty()) (*indices)[0] = 1;
    const int n = operator_count(g);
    for (int j = 1; j < n; ++j) {
        const Vec3<float> image = in_cell(APPLY_SYMMETRY_OPERATOR(g.SYMOP[std::size_t(j)], point));
        if (duplicate_of(image, positions, count, lattice) >= 0) continue;
        // Tested after the duplicate check, so arrays exactly as long as the orbit succeed;
        // failure comes with the first new image that finds no room.
        if (count >= static_cast<int>(positions.size()) ||
            (indices && count >= static_cast<int>(indices->size())))
            return false;
        positions[std::size_t(count)] = image;
        if (indices) (*indices)[std::size_t(count)] = j + 1;
        ++count;
    }
    return true;
}

}  // namespace

int Site_Multiplicity(const Vec3<float>& point, const Symmetry_Group_Type& group) {
    // The wider tolerance must be in force before the first duplicate test, since rounding in the
    // images could otherwise split one position in two.
    LTMD_Numerics::Set_Comparison_Tolerance(0.001f);
    const int n = operator_count(group);
    std::vector<Vec3<float>> kept;
    kept.reserve(std::size_t(std::max(n, 1)));
    kept.push_back(point);
    for (int j = 1; j < n; ++j) {
        const Vec3<float> image = in_cell(APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(j)], point));
        if (duplicate_of(image, kept, static_cast<int>(kept.size()), lattice_of(group)) < 0) kept.push_back(image);
    }
    LTMD_Numerics::Reset_Comparison_Tolerance();
    // The kept positions differ modulo the lattice, so each stands for Num_Lattice_Points
    // positions in the cell: 2 kept with 2 lattice points give 4, and with Multiplicity 8 an
    // occupancy factor of 0.5.
    return static_cast<int>(kept.size()) * group.Num_Lattice_Points;
}

float Site_Occupancy_Factor(const Vec3<float>& point, const Symmetry_Group_Type& group) {
    LTMD_Numerics::Set_Comparison_Tolerance(0.001f);
    const int m = Site_Multiplicity(point, group);
    LTMD_Numerics::Reset_Comparison_Tolerance();
    return float(m) / float(group.Multiplicity);
}

void Orbit_Positions(const Vec3<float>& point, const Symmetry_Group_Type& group, int& count,
                     std::span<Vec3<float>> positions, std::optional<std::span<int>> operator_indices,
                     std::optional<bool> own_lattice, std::optional<bool> centred_box) {
    // Only the presence of the flag counts: passing false also selects the group's lattice. With
    // "P", centred copies stay separate positions.
    const std::string_view lattice = own_lattice ? lattice_of(group) : std::string_view("P");
    std::span<int>* indices = operator_indices ? &*operator_indices : nullptr;
    if (!build_orbit(point, group, lattice, count, positions, indices))
        Set_Space_Group_Error(" Orbit_Positions: the orbit has more positions than the arrays hold");
    // Done after all comparisons, on a partial orbit too; 0.75 becomes -0.25 and 0.5 becomes -0.5.
    if (centred_box)
        for (int k = 0; k < count; ++k)
            for (float& c : positions[std::size_t(k)])
                if (c >= 0.5f) c -= 1.0f;
}

void Orbit_With_Operator_Map(const Vec3<float>& point, const Symmetry_Group_Type& group,
                             std::span<const int> operator_list, int& count, std::span<Vec3<float>> positions,
                             std::span<int> sub_orbit, std::optional<bool> all_points) {
    // The default is the reverse of Orbit_Positions: the group's lattice unless the flag is
    // passed.
    const std::string_view lattice = all_points ? std::string_view("P") : lattice_of(group);
    bool fits = build_orbit(point, group, lattice, count, positions, nullptr);
    // 0 marks a position not yet assigned; the search below relies on it.
    std::fill(sub_orbit.begin(), sub_orbit.end(), 0);
    if (count > static_cast<int>(sub_orbit.size())) {
        fits = false;
        count = static_cast<int>(sub_orbit.size());
    }
    const int n = operator_count(group);
    const int listed = std::min(n, static_cast<int>(operator_list.size()));
    int k = 1;
    for (int p = 0; p < count; ++p) {
        if (sub_orbit[std::size_t(p)] != 0) continue;
        // One pass reaches only the direct images of position p, so the list must hold the whole
        // subgroup. It must include the identity, since p gets its own number only from an
        // operator that maps it onto itself.
        for (int i = 0; i < listed; ++i) {
            const int u = operator_list[std::size_t(i)];
            if (u == 0) break;
            // Numbers outside the stored operators are skipped, whereas a 0 stops the reading.
            if (u < 1 || u > n) continue;
            const Vec3<float> image =
                in_cell(APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(u - 1)], positions[std::size_t(p)]));
            for (int j = 0; j < count; ++j) {
                if (sub_orbit[std::size_t(j)] != 0) continue;
                if (Is_Lattice_Translation(difference(positions[std::size_t(j)], image), lattice)) {
                    sub_orbit[std::size_t(j)] = k;
                    break;
                }
            }
        }
        ++k;
    }
    if (!fits) Set_Space_Group_Error(" Orbit_With_Operator_Map: the orbit has more positions than the arrays hold");
}

void Site_Stabilizer_With_Translations(const Vec3<float>& point, const Symmetry_Group_Type& group, int& count,
                                       std::span<int> operator_indices, std::span<Vec3<float>> translations) {
    std::fill(operator_indices.begin(), operator_indices.end(), 0);
    std::fill(translations.begin(), translations.end(), Vec3<float>{});
    const std::size_t room = std::min(operator_indices.size(), translations.size());
    count = 0;
    if (room == 0) {
        Set_Space_Group_Error(" Site_Stabilizer_With_Translations: no room for the stabiliser");
        return;
    }
    // The identity is entered untested; its translation is already zero from the fill above.
    operator_indices[0] = 1;
    count = 1;
    const int n = operator_count(group);
    // The lattice translation each operator needs is the nearest integer vector to x - (R x + t),
    // whatever cell the point lies in (a point at 1.0 or outside the cell needs components
    // beyond -1..1). The entries keep the order by translation, first component slowest, for
    // the translations -1..1, and those with larger ones follow in operator order.
    auto needed = [&](int m, Vec3<float>& t) {
        const Vec3<float> image = APPLY_SYMMETRY_OPERATOR(group.SYMOP[std::size_t(m)], point);
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // For x = 1.0 under -x the image is -1, so t = 2 and the remainder is 0. The limit
            // below applies to the sum over all three components.
            t[i] = std::round(point[i] - image[i]);
            sum += std::fabs(image[i] + t[i] - point[i]);
        }
        return sum <= 0.0004f;
    };
    auto append = [&](int m, const Vec3<float>& t) {
        if (count >= static_cast<int>(room)) {
            Set_Space_Group_Error(" Site_Stabilizer_With_Translations: the stabiliser has more entries than the arrays hold");
            return false;
        }
        operator_indices[std::size_t(count)] = m + 1;
        translations[std::size_t(count)] = t;
        ++count;
        return true;
    };
    const auto small = [](const Vec3<float>& t) {
        return std::fabs(t[0]) <= 1.0f && std::fabs(t[1]) <= 1.0f && std::fabs(t[2]) <= 1.0f;
    };
    // needed() must run first in the condition because it fills t. It yields one t per operator,
    // so an operator matches at most one of the 27 combinations and is entered once.
    Vec3<float> t{};
    for (int t1 = -1; t1 <= 1; ++t1)
        for (int t2 = -1; t2 <= 1; ++t2)
            for (int t3 = -1; t3 <= 1; ++t3)
                for (int m = 1; m < n; ++m)
                    if (needed(m, t) && t[0] == float(t1) && t[1] == float(t2) && t[2] == float(t3) && !append(m, t))
                        return;
    // Excluding small translations keeps this pass from repeating entries of the first.
    for (int m = 1; m < n; ++m)
        if (needed(m, t) && !small(t) && !append(m, t)) return;
}

}  // namespace LTMD_Space_Group_Operations
