// Group of a propagation vector: equivalence tests, construction of Gk and the star of k, and
// the space group of Gk.
#include "library/propagation_vectors/kvector_group.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/propagation_vectors/kvector_group_internal.hpp"

namespace LTMD_Propagation_Vectors {

namespace kvector_detail {

// Finds which operators of a space group keep a propagation vector k up to a reciprocal lattice
// vector, and sorts the others by the arm of the star they produce. Both equivalence tests reduce
// to one centring condition on an integer vector, and Build_Propagation_Vector_Group uses them to
// fill a record. The star membership test and the construction of the space group of Gk then read
// that record, so it has to be built first. Operator numbers count from 1, while array positions
// count from 0.
char Lattice_Letter(std::string_view lattice) {
    const std::string_view t = LTMD_Text_Utilities::Trim_Left(lattice);
    if (t.empty()) return ' ';
    const char c = t.front();
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

Vec3<float> Times_Rotation(const Vec3<float>& k, const LTMD::Mat3<int>& r) {
    LTMD::Mat3<float> m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[std::size_t(i)][std::size_t(j)] = static_cast<float>(r[std::size_t(i)][std::size_t(j)]);
    return LTMD_REFLECTIONS_UTILITIES::Hkl_Times_Matrix(k, m);
}

int Visited_Operators(const Symmetry_Group_Type& G) {
    // Centric_Code 1 visits the N operators alone, other codes 2N. With N = 4 that is 4 or 8, cut
    // to the length of SYMOP so that the build loop can index the list without a further check.
    const int n = G.Centric_Code == 1 ? G.Num_Ops : 2 * G.Num_Ops;
    return std::min({n, static_cast<int>(G.SYMOP.size()), Max_Group_Operators});
}

}  // namespace kvector_detail

namespace {

using namespace kvector_detail;

// Centring condition on an integer vector (reflection conditions of the lattice letter): its
// product with every centring vector of the letter is an integer; false for a letter that is
// no conventional lattice.
bool Centring_Allows(const Vec3<float>& v, char letter) {
    // The test comes before the rounding, which would otherwise turn 0.5 into 1 and let a
    // non-integer vector pass.
    if (!LTMD_Numerics::Is_Integer_Vector(v)) return false;
    if (LTMD_Space_Group_Operations::Conventional_Lattice_Index(letter) == 0) return false;
    const long h = std::lround(v[0]), k = std::lround(v[1]), l = std::lround(v[2]);
    // Centring vectors are held in twelfths, so the product stays in integers. For letter I,
    // (1/2,1/2,1/2) is (6,6,6): (1,0,0) gives 6 and fails, (1,1,0) gives 12 and passes. A negative
    // sum is no problem, as the remainder is only compared with 0.
    for (const auto& c : LTMD_Space_Group_Operations::Centring_Twelfths_Of(letter))
        if ((h * c[0] + k * c[1] + l * c[2]) % LTMD_Space_Group_Operations::Twelfths_Denominator != 0) return false;
    return true;
}

Vec3<float> negated(const Vec3<float>& v) { return {-v[0], -v[1], -v[2]}; }

}  // namespace

// k and -k differ by 2k, so 2k itself must satisfy the centring condition. k = (0.5,0,0) gives
// (1,0,0), which passes for P and fails for I.
bool K_Minus_K_Equivalence_Test(const Vec3<float>& k, std::string_view lattice) {
    return Centring_Allows({2.0f * k[0], 2.0f * k[1], 2.0f * k[2]}, Lattice_Letter(lattice));
}

bool K_Vectors_Equivalent(const Vec3<float>& k1, const Vec3<float>& k2, std::string_view lattice) {
    return Centring_Allows({k1[0] - k2[0], k1[1] - k2[1], k1[2] - k2[2]}, Lattice_Letter(lattice));
}

void Build_Propagation_Vector_Group(const Vec3<float>& k, const Symmetry_Group_Type& G, Kvector_Group_Record& result) {
    result = Kvector_Group_Record{};
    result.G = G;
    result.Ngk = 1;
    // Operator 1 is both the first member of Gk and the representative of arm 1. P is filled from
    // both ends: Gk operators from the front, arm representatives from the back.
    result.P[0] = 1;
    result.P[Max_Group_Operators - 1] = 1;
    result.Nk = 1;
    result.Star_K[0] = k;
    result.K_Equiv_Minus_K = true;
    std::array<int, Max_Arms> counter;
    // Counts the operators in each column of Co, starting at 1 for the representative. Column 1 is
    // counted by Ngk instead.
    counter.fill(1);

    const std::string_view lattice = G.Lattice_Type;
    const int last = Visited_Operators(G);
    if (G.Centric_Code == 1) {
        result.K_Equiv_Minus_K = K_Vectors_Equivalent(k, negated(k), lattice);
    } else if (G.Num_Ops >= 0 && G.Num_Ops < static_cast<int>(G.SYMOP.size())) {
        // Position N holds operator N+1, taken as the inversion; its image of k is compared with
        // k. If the list has no such operator, the flag keeps its initial true.
        const Vec3<float> kp = Times_Rotation(k, G.SYMOP[std::size_t(G.Num_Ops)].Rotation);
        result.K_Equiv_Minus_K = K_Vectors_Equivalent(kp, k, lattice);
    }

    // Ascending order matters: it leaves the Gk part of P sorted, on which the early exit in
    // Propagation_Vector_Space_Group relies, and makes each arm's representative its lowest
    // operator number.
    for (int l = 2; l <= last; ++l) {
        const Vec3<float> kp = Times_Rotation(k, G.SYMOP[std::size_t(l - 1)].Rotation);
        if (K_Vectors_Equivalent(kp, k, lattice)) {
            if (result.Ngk >= Max_Coset_Operators) continue;
            ++result.Ngk;
            result.P[std::size_t(result.Ngk - 1)] = l;
            result.Co[std::size_t(result.Ngk - 1)][0] = l;
            continue;
        }
        int arm = 0;
        for (int j = 1; j <= result.Nk; ++j) {
            // Comparison is modulo the lattice, so an image that differs from a stored arm by a
            // lattice vector joins that arm and opens no new one.
            if (K_Vectors_Equivalent(kp, result.Star_K[std::size_t(j - 1)], lattice)) {
                arm = j;
                break;
            }
        }
        if (arm > 0) {
            int& c = counter[std::size_t(arm - 1)];
            if (c >= Max_Coset_Operators) continue;
            ++c;
            result.Co[std::size_t(c - 1)][std::size_t(arm - 1)] = l;
        } else if (result.Nk < Max_Arms) {
            // With Nk = 1 before the increment, the representative of arm 2 goes to the last place
            // but one; in general arm j sits at Max_Group_Operators - j.
            result.P[std::size_t(Max_Group_Operators - 1 - result.Nk)] = l;
            ++result.Nk;
            result.Star_K[std::size_t(result.Nk - 1)] = kp;
            result.Co[0][std::size_t(result.Nk - 1)] = l;
        }
    }
}

bool Vector_In_Star_Of_K(const Vec3<float>& k, const Vec3<float>& h, const Kvector_Group_Record& record,
                         std::optional<bool> with_minus) {
    // Negated images count only on request, and an absent argument means no. They also need K
    // equivalent to -K and a Centric_Code other than 2.
    const bool minus = with_minus.value_or(false) && record.K_Equiv_Minus_K && record.G.Centric_Code != 2;
    // Only the front of P is run through, so k is multiplied by Gk operators, and h is compared
    // with each image without the lattice condition.
    for (int i = 1; i <= record.Ngk; ++i) {
        const int op = record.P[std::size_t(i - 1)];
        if (op < 1 || op > static_cast<int>(record.G.SYMOP.size())) continue;
        const Vec3<float> kr = Times_Rotation(k, record.G.SYMOP[std::size_t(op - 1)].Rotation);
        if (LTMD_REFLECTIONS_UTILITIES::Real_Hkl_Equal(h, kr)) return true;
        if (minus && LTMD_REFLECTIONS_UTILITIES::Real_Hkl_Equal(h, negated(kr))) return true;
    }
    return false;
}

void Propagation_Vector_Space_Group(const Kvector_Group_Record& record, Symmetry_Group_Type& result) {
    result = Symmetry_Group_Type{};
    const Symmetry_Group_Type& G = record.G;
    // The operators of Gk above the inversion (operator N+1) are its products with those up to N:
    // with the inversion in Gk they follow from the generators taken before them. Without it
    // they are operators of their own (the mirror of 2/m that keeps a k lying in the mirror
    // plane) and are taken as generators too.
    const int inversion = G.Num_Ops + 1;
    // The search stops at Ngk because the back of P holds arm representatives: an inversion that
    // sends k to another arm is listed there and must not count as a member of Gk.
    const bool inversion_in_gk =
        G.Centric_Code != 1 &&
        std::find(record.P.begin(), record.P.begin() + std::clamp(record.Ngk, 0, Max_Group_Operators), inversion) !=
            record.P.begin() + std::clamp(record.Ngk, 0, Max_Group_Operators);
    // For N = 4 the last operator taken is 4 without a centre, 5 with the inversion in Gk, and 8
    // otherwise.
    const int above = G.Centric_Code == 1 ? G.Num_Ops : inversion_in_gk ? inversion : 2 * G.Num_Ops;
    std::vector<std::string> generators;
    for (int i = 2; i <= record.Ngk; ++i) {
        const int op = record.P[std::size_t(i - 1)];
        if (op > above) break;
        if (op < 1 || op > static_cast<int>(G.SYMOPSYMB.size())) continue;
        generators.emplace_back(LTMD_Text_Utilities::Trim_Right(G.SYMOPSYMB[std::size_t(op - 1)]));
    }
    // The centring translations are added as generators of their own, since the loop above takes
    // texts of Gk operators alone.
    const auto centring = LTMD_Space_Group_Operations::Centring_Generator_Texts(Lattice_Letter(G.Lattice_Type));
    generators.insert(generators.end(), centring.begin(), centring.end());
    LTMD_Space_Group_Operations::Set_SpaceGroup(" ", result, std::span<const std::string>(generators),
                                                static_cast<int>(generators.size()), "GEN");
}

}  // namespace LTMD_Propagation_Vectors
