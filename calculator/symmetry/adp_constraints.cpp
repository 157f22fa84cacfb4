/*
 * Ties the six anisotropic displacement components of an atom, and their refinement codes, to what
 * the symmetry of its site allows. GET_ATOMBET_CTR decodes the codes, sums a probe tensor over the
 * operators that leave the site in place, and hands the rounded sum to Choose_Pattern. The pattern
 * that comes back is applied first to values and parameter numbers, then to the codes. Nothing is
 * kept between calls; the running parameter number lives in the caller's counter.
 */
#include "calculator/symmetry/adp_constraints.hpp"

#include <cmath>
#include <cstdlib>

#include "library/symmetry/space_group_orbits.hpp"

namespace Calculator {

namespace {

// One constraint pattern: the component each one follows (0-5 for 11 ... 23, -1 for fixed at
// zero) and the factor it follows it with.
struct Adp_Pattern {
    // A component that others follow must follow itself with factor 1. The single pass that
    // applies the pattern relies on this, since it reads the followed value without resolving
    // chains.
    std::array<int, 6> follows;
    std::array<float, 6> factor;
};

// Lies outside 0-5, so it must be tested for before a follows entry is used as an index.
constexpr int Z = -1;  // component fixed at zero

constexpr Adp_Pattern Free{{0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}};

// Picks the pattern from the six integer components of the symmetrised probe tensor. The tests
// of one diagonal case run in order, so each states only what separates it from those before.
Adp_Pattern Choose_Pattern(int b11, int b22, int b33, int b12, int b13, int b23) {
    if (b11 == b22 && b22 == b33) {
        if (b12 == b13 && b13 == b23) {
            if (b12 == 0) return {{0, 0, 0, Z, Z, Z}, {1, 1, 1, 0, 0, 0}};
            return {{0, 0, 0, 3, 3, 3}, {1, 1, 1, 1, 1, 1}};
        }
        // Equal diagonals with off-diagonals equal but for sign: threefold axes along the other
        // body diagonals of a cubic cell.
        if (b13 == -b12 && b23 == -b12) return {{0, 0, 0, 3, 3, 3}, {1, 1, 1, 1, -1, -1}};
        if (b13 == -b12 && b23 == b12) return {{0, 0, 0, 3, 3, 3}, {1, 1, 1, 1, -1, 1}};
        if (b13 == b12 && b23 == -b12) return {{0, 0, 0, 3, 3, 3}, {1, 1, 1, 1, 1, -1}};
        return Free;
    }
    if (b11 == b22) {
        if (b12 == 0 && b13 == 0 && b23 == 0) return {{0, 0, 2, Z, Z, Z}, {1, 1, 1, 0, 0, 0}};
        // Must come before the next test, which would also match and leave 12 independent. A
        // threefold axis along c in hexagonal axes sums the probe to 46, 46, 33, 23, 0, 0, so 12
        // follows 11 with factor 0.5.
        if (b13 == 0 && b23 == 0 && b12 == b11 / 2) return {{0, 0, 2, 0, Z, Z}, {1, 1, 1, 0.5f, 0, 0}};
        if (b13 == 0 && b23 == 0) return {{0, 0, 2, 3, Z, Z}, {1, 1, 1, 1, 0, 0}};
        if (b13 == b23) return {{0, 0, 2, 3, 4, 4}, {1, 1, 1, 1, 1, 1}};
        if (b23 == -b13) return {{0, 0, 2, 3, 4, 4}, {1, 1, 1, 1, 1, -1}};
        return Free;
    }
    if (b11 == b33) {
        if (b23 == b12 && b12 != 0) return {{0, 1, 0, 3, 4, 3}, {1, 1, 1, 1, 1, 1}};
        if (b12 == 0 && b23 == 0 && b13 != 0) return {{0, 1, 0, Z, 4, Z}, {1, 1, 1, 0, 1, 0}};
        if (b12 == 0 && b23 == 0 && b13 == 0) return {{0, 1, 0, Z, Z, Z}, {1, 1, 1, 0, 0, 0}};
        // b12 is not zero here, because the two tests above have taken the cases where 12 and 23
        // both vanish.
        if (b23 == -b12) return {{0, 1, 0, 3, 4, 3}, {1, 1, 1, 1, 1, -1}};
        return Free;
    }
    if (b22 == b33) {
        if (b13 == b12 && b12 != 0) return {{0, 1, 1, 3, 3, 5}, {1, 1, 1, 1, 1, 1}};
        if (b12 == 0 && b13 == 0 && b23 != 0) return {{0, 1, 1, Z, Z, 5}, {1, 1, 1, 0, 0, 1}};
        if (b12 == 0 && b13 == 0 && b23 == 0) return {{0, 1, 1, Z, Z, Z}, {1, 1, 1, 0, 0, 0}};
        if (b13 == -b12) return {{0, 1, 1, 3, 3, 5}, {1, 1, 1, 1, -1, 1}};
        return Free;
    }
    if (b12 == 0 && b13 == 0 && b23 != 0) return {{0, 1, 2, Z, Z, 5}, {1, 1, 1, 0, 0, 1}};
    if (b12 == 0 && b13 == 0 && b23 == 0) return {{0, 1, 2, Z, Z, Z}, {1, 1, 1, 0, 0, 0}};
    if (b13 == 0 && b23 == 0 && b12 == b11 / 2) return {{0, 1, 2, 0, Z, Z}, {1, 1, 1, 0.5f, 0, 0}};
    if (b13 == 0 && b23 == 0 && b12 == b22 / 2) return {{0, 1, 2, 1, Z, Z}, {1, 1, 1, 0.5f, 0, 0}};
    // A twofold axis along c ends here: the probe sums to 34, 26, 22, 14, 0, 0, and 14 is half of
    // neither 34 nor 26.
    if (b13 == 0 && b23 == 0) return {{0, 1, 2, 3, Z, Z}, {1, 1, 1, 1, 0, 0}};
    if (b12 == 0 && b23 == 0) return {{0, 1, 2, Z, 4, Z}, {1, 1, 1, 0, 1, 0}};
    if (b12 == b11 / 2 && b13 == 0) return {{0, 1, 2, 0, Z, 5}, {1, 1, 1, 0.5f, 0, 1}};
    if (b12 == b22 / 2 && b23 == 0) return {{0, 1, 2, 1, 4, Z}, {1, 1, 1, 0.5f, 1, 0}};
    if (b12 == b22 / 2 && b13 == b23 / 2) return {{0, 1, 2, 1, 5, 5}, {1, 1, 1, 0.5f, 0.5f, 1}};
    if (b12 == b11 / 2 && b23 == b13 / 2) return {{0, 1, 2, 0, 4, 4}, {1, 1, 1, 0.5f, 1, 0.5f}};
    return Free;
}

}  // namespace

// Components run 11, 22, 33, 12, 13, 23. Values and codes are rewritten in place, and counter
// holds the last parameter number given out.
void GET_ATOMBET_CTR(const LTMD::Vec3<float>& position, std::array<float, 6>& values,
                     const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, int& counter,
                     std::array<float, 6>& codes) {
    // Split each code into its parameter number and multiplier; a refined component without a
    // number takes the next free one.
    float suma = 0.0f;
    std::array<float, 6> cod{};
    std::array<float, 6> multi{};
    for (int j = 0; j < 6; ++j) {
        suma += std::fabs(codes[j]);
        // A code is ten times the parameter number plus the multiplier: 121 gives number 12 and
        // multiplier 1. With counter at 4, a bare 1 takes number 5.
        cod[j] = static_cast<float>(static_cast<int>(std::fabs(codes[j]) / 10.0f));
        multi[j] = std::fmod(codes[j], 10.0f);
        if (cod[j] < 1.0f && std::fabs(multi[j]) > 0.01f) {
            ++counter;
            cod[j] = static_cast<float>(counter);
        }
    }
    // With no component refined, values and codes stay as they came.
    if (suma < 0.01f) return;

    // Site-symmetry group, identity first.
    std::array<int, LTMD_Space_Group_Operations::Max_Operators> ops{};
    std::array<LTMD::Vec3<float>, LTMD_Space_Group_Operations::Max_Operators> translations{};
    int order = 0;
    LTMD_Space_Group_Operations::Site_Stabilizer_With_Translations(position, group, order, ops, translations);

    // A fully general probe tensor summed over the site group is invariant under it; its
    // equalities, opposites, zeros and halvings are those the site imposes.
    const double probe[3][3] = {{17, 7, 3}, {7, 13, 5}, {3, 5, 11}};
    double sum[3][3];
    // The probe itself is the identity's share, so the loop below starts at the second operator.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) sum[i][k] = probe[i][k];
    for (int s = 1; s < order; ++s) {
        // Operator numbers in ops count from 1.
        const auto& rot = group.SYMOP[ops[s] - 1].Rotation;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                // One element of R P R^T, the way a displacement tensor transforms under a
                // rotation R.
                double term = 0.0;
                for (int m = 0; m < 3; ++m)
                    for (int n = 0; n < 3; ++n) term += rot[i][m] * probe[m][n] * rot[k][n];
                sum[i][k] += term;
            }
    }
    // Whole numbers let the pattern tests compare exactly. Whole sums times 1000 are even, so the
    // integer halvings lose nothing.
    auto nearest = [](double v) { return static_cast<int>(std::lround(1000.0 * v)); };
    const Adp_Pattern pattern = Choose_Pattern(nearest(sum[0][0]), nearest(sum[1][1]), nearest(sum[2][2]),
                                               nearest(sum[0][1]), nearest(sum[0][2]), nearest(sum[1][2]));

    for (int j = 0; j < 6; ++j) {
        const int k = pattern.follows[j];
        // Values are constrained even where a component's own code is zero.
        if (k == Z) {
            values[j] = 0.0f;
            cod[j] = 0.0f;
        } else if (k != j) {
            values[j] = pattern.factor[j] * values[k];
            cod[j] = cod[k];
        }
    }
    for (int j = 0; j < 6; ++j) {
        // The incoming multiplier only decides whether the component is refined; the factor
        // replaces its size and sign. With parameter 12, factor 0.5 gives 120.5 and factor -1
        // gives -121.
        if (std::fabs(multi[j]) >= 0.01f && pattern.follows[j] != Z) {
            const float sign = pattern.factor[j] >= 0.0f ? 1.0f : -1.0f;
            codes[j] = sign * (10.0f * std::fabs(cod[j]) + std::fabs(pattern.factor[j]));
        } else {
            codes[j] = 0.0f;
        }
    }
}

}  // namespace Calculator
