// Commensurate cell factors and atom moment components.
#include "refinement/calc/commensurate_cell.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace Refinement_Calc {

using namespace Refinement_Model;

namespace {

constexpr double Two_Pi = 6.283185307179586;

// Denominator of the first fraction p/q within 0.001 of x (x >= 0), 0 when none.
int fraction_denominator(float x) {
    // Small numerators are tried first and the first hit wins, not the closest: 0.4 gives 5
    // through 2/5, but 0.03 gives 33 because 1/33 lies within the tolerance before 3/100 is
    // reached. The largest fraction tried is 500/2 = 250.
    for (int p = 1; p <= 500; ++p)
        for (int q = 2; q <= 1000; ++q)
            if (std::fabs(float(p) / float(q) - x) < 0.001f) return q;
    return 0;
}

}  // namespace

// Each factor is the least common multiple of the denominators along one axis: the vectors (0.5,
// 0, 0.3333) and (0.25, 0, 0) give 4, 1, 3. An invalid phase or an empty count gives the single
// cell.
std::array<int, 3> Commensurate_Cell_Factors(Refinement_Job& job, int phase, int count, bool* too_large) {
    std::array<int, 3> factors = {1, 1, 1};
    if (too_large) *too_large = false;
    if (phase < 1 || phase > Max_Phases || count <= 0) return factors;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    for (int i = 1; i <= std::min(count, Max_Operators); ++i) {
        const Real3& k = ph.Propagation_Vectors[std::size_t(i - 1)];
        // The flag of vector i is at index i, while the vector itself is at i - 1. A flagged
        // vector does not enlarge the cell.
        const bool flagged = ph.Moment_Kvec_Used[std::size_t(i)];
        for (std::size_t c = 0; c < 3; ++c) {
            int denominator = 1;
            if (!flagged && !LTMD_Numerics::Is_Near_Integer(k[c])) {
                const float x = std::fabs(k[c]);
                denominator = fraction_denominator(x);
                // Far beyond one reciprocal cell no fraction of the search matches: the
                // fractional part gives the same periodicity.
                if (denominator == 0) {
                    const float fraction = x - std::floor(x);
                    // For 300.25 the search fails, and the fraction 0.25 gives 4. The lower bound
                    // of 1 keeps a failed second search from making the common multiple 0.
                    denominator = LTMD_Numerics::Is_Near_Integer(fraction) ? 1 : std::max(fraction_denominator(fraction), 1);
                }
            }
            // Folded in 64 bits: a multiple beyond the integer range (denominators 997, 991,
            // 983 and 977 along one axis) is reported, not wrapped to a negative count.
            const std::int64_t multiple = std::lcm(std::int64_t(factors[c]), std::int64_t(std::max(denominator, 1)));
            if (multiple > std::numeric_limits<int>::max()) {
                if (too_large) *too_large = true;
                // The factor stays at this limit for all later vectors, and too_large is not
                // reset.
                factors[c] = std::numeric_limits<int>::max();
            } else {
                factors[c] = int(multiple);
            }
        }
    }
    return factors;
}

// Turns the signed vector number of an entry into a position counted from 1, with 0 meaning the
// first vector. For -1 and Nvk = 4 the result is 3 when Minus_K_Distinct is 'Y', otherwise 2. The
// clamp keeps the caller's subscript inside the array.
int Entry_Vector_Number(const Phase_Record& ph, int vek) {
    int v = 1;
    if (vek > 0) v = vek;
    else if (vek < 0) v = ph.Minus_K_Distinct == 'Y' ? ph.Nvk / 2 + std::abs(vek) : std::abs(vek) + 1;
    return std::clamp(v, 1, Max_Operators);
}

// Float counterpart of Coded_Rotation. A code without a table entry gives the zero matrix, so its
// wave adds nothing to the moment.
std::array<std::array<float, 3>, 3> Signed_Reference_Rotation(int code) {
    namespace sg = LTMD_Space_Group_Operations;
    std::array<std::array<float, 3>, 3> m{};
    if (code == 0 || std::abs(code) > sg::Num_Reference_Rotations) return m;
    const auto& r = sg::Reference_Rotations[std::size_t(std::abs(code) - 1)].Rotation;
    const float s = code > 0 ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m[i][j] = s * float(r[i][j]);
    return m;
}

// Sums the waves of one atom for symmetry operator op in the cell displaced by t1, t2, t3. Numbers
// out of range return a zero moment.
Real3 Atom_Moment_Components(Refinement_Job& job, int phase, int atom, int op, int t1, int t2, int t3) {
    Real3 moment{};
    if (phase < 1 || phase > Max_Phases || atom < 1 || atom > Max_Atoms || op < 1 || op > Max_Operators) return moment;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    const Real3& length = ph.Cell.Lengths;
    const int entries = std::clamp(a.Nki, 0, Max_Displacement_Waves);
    for (int e = 1; e <= entries; ++e) {
        const int set = a.Dep[std::size_t(e - 1)];
        if (set < 1 || set > Max_Magnetic_Matrices) continue;
        const auto r = Signed_Reference_Rotation(ph.Shift_Matrix[std::size_t(set - 1)][std::size_t(op - 1)]);
        const float psi = ph.Shift_Phase[std::size_t(set - 1)][std::size_t(op - 1)];
        const Real3& k = ph.Propagation_Vectors[std::size_t(Entry_Vector_Number(ph, a.Dvek[std::size_t(e - 1)]) - 1)];
        // Each wave takes seven parameters from index 18: three cosine components, three sine
        // components and a phase. The second wave starts at 25 and has its phase at 31.
        const std::size_t s = std::size_t(18 + 7 * (e - 1));
        // All terms are in cycles, hence the common factor 2 pi.
        const double arg =
            Two_Pi * (double(k[0]) * t1 + double(k[1]) * t2 + double(k[2]) * t3 + double(psi) + double(a.Param[s + 6]));
        const float c = float(std::cos(arg)), sn = float(std::sin(arg));
        Real3 re{}, im{};
        for (std::size_t j = 0; j < 3; ++j) {
            // A cell length that is zero, negative or NaN leaves this component at 0 instead of
            // dividing by it.
            if (!(length[j] > 0.0f)) continue;
            re[j] = a.Param[s + j] / length[j];
            im[j] = a.Param[s + 3 + j] / length[j];
        }
        // The integer rotations act on components along the cell axes in units of the cell
        // lengths, so the division above has to come first. The returned moment stays in those
        // units.
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) moment[i] += r[i][j] * (c * re[j] + sn * im[j]);
    }
    return moment;
}

}  // namespace Refinement_Calc
