// Modulated structure factors against an explicit sum over the atoms of the commensurate
// supercell (the approximant of a rational propagation vector), formed here in double precision
// with the operators written out as matrices; their derivatives with respect to every atom and
// modulation parameter against central differences of that sum; the phase without vectors
// against the nuclear routine, absent satellites, the stored part and the dispatch.
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/modulated_structure_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Modulated_Structure_Factors;
using cplx = std::complex<double>;
using Matrix = std::array<std::array<int, 3>, 3>;

constexpr double Two_Pi = 6.283185307179586;
// Upper bound for the parameter numbers used below: All_Slots numbers its 29 entries from 1, so it
// has to stay within this limit, which also goes into Refinement_Limits and N_Refined_Parameters.
constexpr int Parameters = 60;

const Matrix E = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix C2z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
const Matrix C2y = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
// Edges of an orthogonal cell. Reference() and S2() use only these lengths and no angles, so an
// oblique cell would need both formulas rewritten; SetUp() copies the same values into the phase
// record.
const std::array<double, 3> Lengths = {5.1, 6.3, 7.7};

// Row i of r gives component i of R x, as the product in Reference() takes it. d turns the
// displacement separately from the position, so the two matrices may differ in principle, though
// the sets below use the same one for both.
struct Operator {
    Matrix r;
    std::array<double, 3> t;
    Matrix d;    // rotation of the displacements
    double psi;  // phase factor of the displacement set, cycles
};
// Double-precision copy of the operators for Reference(), which reads Ops and Cen and not the
// rotation codes of the phase. Both outlive a test, so a test has to call Set_Operators() before
// it uses the reference sum.
std::vector<Operator> Ops;
int Cen = 1;

// Looks the matrix up among the reference rotations of the cubic range and returns its index, the
// form in which the phase record holds rotations and displacement matrices.
int Code_Of(const Matrix& m) {
    namespace sg = LTMD_Space_Group_Operations;
    LTMD::Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = m[std::size_t(i)][std::size_t(j)];
    int index = 0;
    sg::Reference_Rotation_Index(r, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
    return index;
}

// Hands one operator list to both sides of the comparison: as codes and floats to the phase
// record, as plain matrices and doubles to Ops. Changing the phase record alone would make the two
// sides describe different crystals.
void Set_Operators(const std::vector<Operator>& ops, int cen) {
    Phase_Record& ph = Phase[0];
    ph.Nsym = int(ops.size());
    ph.Cen = cen;
    ph.DepMat = 1;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        ph.Operator_Rotation[k] = Code_Of(ops[k].r);
        ph.Operator_Translation[k] = {float(ops[k].t[0]), float(ops[k].t[1]), float(ops[k].t[2])};
        ph.Shift_Matrix[0][k] = Code_Of(ops[k].d);
        ph.Shift_Phase[0][k] = float(ops[k].psi);
    }
    Ops = ops;
    Cen = cen;
}

void Set_Records() {
    Pattern_Record& pat = Per_Pattern_Block[0];
    // Coefficients alternate amplitude and exponent for four Gaussians, with the constant last, as
    // Form_Factor() reads them. The imaginary parts in fpp are not zero, so in an acentric phase
    // F(h) and F(-h) can differ in modulus and the Friedel average is a different number from the
    // single-crystal value.
    const std::array<std::array<float, 9>, 2> coeff = {{{17.0f, 0.9f, 8.0f, 5.0f, 3.0f, 20.0f, 1.0f, 60.0f, 1.2f},
                                                      {3.049f, 13.28f, 2.287f, 5.701f, 1.546f, 0.324f, 0.867f, 32.91f, 0.251f}}};
    const std::array<float, 2> fp = {-1.2f, 0.047f}, fpp = {2.1f, 0.032f};
    for (std::size_t j = 0; j < 2; ++j) {
        Scattering_Factor_Entry& e = pat.Scattering_Factor[j];
        e.Coefficients = coeff[j];
        e.Dfp = fp[j];
        e.Dfpp = fpp[j];
    }
}

// Returns the real part, dispersion included, and passes the imaginary part out through fpp. j
// counts from 1 like Pattern_Species. For species 1 at s2 = 0 the sum is 17 + 8 + 3 + 1 + 1.2 -
// 1.2 = 29.
double Form_Factor(int j, double s2, double& fpp) {
    const Scattering_Factor_Entry& e = Per_Pattern_Block[0].Scattering_Factor[std::size_t(j - 1)];
    fpp = e.Dfpp;
    double f = double(e.Coefficients[8]) + e.Dfp;
    for (int i = 0; i < 4; ++i)
        f += double(e.Coefficients[std::size_t(2 * i)]) * std::exp(-double(e.Coefficients[std::size_t(2 * i + 1)]) * s2);
    return f;
}

// Two atoms with a displacement wave each (atom 2 anisotropic) and one without.
void Set_Atoms() {
    Phase[0].Nat = 3;
    // Per atom: x, y, z, the isotropic exponent and the occupancy, stored in Param[0] to Param[4].
    // The slot numbers in the tests count from 1, so slot 5 is Param[4].
    const std::array<std::array<float, 5>, 3> base = {{{0.1213f, 0.2347f, 0.3419f, 0.81f, 0.9f},
                                                       {0.6105f, 0.0518f, 0.7827f, 0.4f, 1.0f},
                                                       {0.3311f, 0.7093f, 0.0912f, 1.13f, 0.75f}}};
    // Three cosine amplitudes, three sine amplitudes and the phase in cycles, stored from
    // Param[18] on. The amplitudes are lengths: Reference() divides them by the cell edge, so 0.11
    // along a is 0.11 / 5.1 = 0.0216 of the cell.
    const std::array<std::array<float, 7>, 2> wave = {{{0.11f, 0.05f, -0.08f, 0.02f, -0.06f, 0.04f, 0.13f},
                                                       {-0.04f, 0.09f, 0.03f, 0.07f, 0.01f, -0.05f, 0.61f}}};
    for (std::size_t j = 0; j < 3; ++j) {
        Atom_Record& a = Atom[j];
        for (std::size_t m = 0; m < 5; ++m) a.Param[m] = base[j][m];
        a.Pattern_Species[0][0] = j == 1 ? 2 : 1;
        if (j < 2) {
            a.Nki = 1;
            a.Dep[0] = 1;
            a.Dvek[0] = 1;
            for (std::size_t m = 0; m < 7; ++m) a.Param[18 + m] = wave[j][m];
        }
    }
    // Order 11, 22, 33, 12, 13, 23; the last three count twice in the exponent. They multiply the
    // isotropic factor of atom 2, whose exponent 0.4 stays in force in the reference sum.
    const std::array<float, 6> beta = {0.0041f, 0.0032f, 0.0019f, 0.0005f, -0.0004f, 0.0003f};
    for (std::size_t m = 0; m < 6; ++m) Atom[1].Param[12 + m] = beta[m];
    Atom[1].N_t = 2;
}

// The explicit sum: every operator image of every atom in every cell L of the supercell, at
// R r + t + L + D u(L), u = sum over waves of (Uc cos theta + Us sin theta) / a,
// theta = 2 pi (k.L + phi + psi); for a centric phase also the inverse of each displaced atom,
// at -(R r + t + L + D u(L)), so that the crystal is centrosymmetric; each divided by Ncells Cen.
struct Sums {
    // Amplitudes at h and at -h. Both use the same complex scattering factor, so minus is the
    // conjugate of plus only when the imaginary part of that factor vanishes.
    cplx plus, minus;
};
// cells must hold a whole number of periods of the vector: for k = (1/3, 0, 1/2) the block {3, 1,
// 2} gives 3/3 and 2/2 cycles. Only the first propagation vector and one wave per atom enter the
// sum.
Sums Reference(const std::array<double, 3>& h, const std::array<int, 3>& cells) {
    const Phase_Record& ph = Phase[0];
    const double s2 = 0.25 * (h[0] * h[0] / (Lengths[0] * Lengths[0]) + h[1] * h[1] / (Lengths[1] * Lengths[1]) +
                              h[2] * h[2] / (Lengths[2] * Lengths[2]));
    // Brings the sum back to one cell and, in a centric phase, to the average of an atom and its
    // inverse: 3 * 1 * 2 cells give 6, or 12 with Cen = 2.
    const double ncells = double(cells[0] * cells[1] * cells[2]) * Cen;
    Sums out{};
    for (int j = 0; j < ph.Nat; ++j) {
        const Atom_Record& a = Atom[std::size_t(j)];
        const auto& p = a.Param;
        double fpp = 0.0;
        const double f = Form_Factor(a.Pattern_Species[0][0], s2, fpp);
        const cplx g = double(p[4]) * std::exp(-double(p[3]) * s2) * cplx(f, fpp);
        const Real3& k = ph.Propagation_Vectors[0];
        // hr is h multiplied into R from the left, which lets the anisotropic exponent be
        // evaluated with the untransformed tensor; rr is the undisplaced image R r + t. Neither
        // depends on the cell L, so both are formed outside the cell loops.
        for (const Operator& o : Ops) {
            std::array<double, 3> hr{}, rr{};
            for (int c = 0; c < 3; ++c) {
                for (int i = 0; i < 3; ++i) hr[std::size_t(c)] += h[std::size_t(i)] * o.r[std::size_t(i)][std::size_t(c)];
                rr[std::size_t(c)] = o.t[std::size_t(c)];
                for (int i = 0; i < 3; ++i) rr[std::size_t(c)] += o.r[std::size_t(c)][std::size_t(i)] * p[std::size_t(i)];
            }
            const double q = p[12] * hr[0] * hr[0] + p[13] * hr[1] * hr[1] + p[14] * hr[2] * hr[2] +
                             2.0 * (p[15] * hr[0] * hr[1] + p[16] * hr[0] * hr[2] + p[17] * hr[1] * hr[2]);
            const double t = std::exp(-q);
            for (int l1 = 0; l1 < cells[0]; ++l1)
                for (int l2 = 0; l2 < cells[1]; ++l2)
                    for (int l3 = 0; l3 < cells[2]; ++l3) {
                        const std::array<double, 3> L = {double(l1), double(l2), double(l3)};
                        // The second pass negates the complete position, with its translation,
                        // cell and displacement. The angle of the wave is left unchanged, because
                        // the inverse belongs to the atom as already displaced.
                        for (int pass = 0; pass < Cen; ++pass) {
                            const double sign = pass == 0 ? 1.0 : -1.0;
                            std::array<double, 3> u{};
                            if (a.Nki > 0) {
                                // Angle in cycles until the multiplication by 2 pi. Atom 1 in cell
                                // (1, 0, 1) under the second acentric operator gets 1/3 + 1/2 +
                                // 0.13 + 0.1 = 1.063 cycles.
                                double th = k[0] * L[0] + k[1] * L[1] + k[2] * L[2] + p[24] + o.psi;
                                th *= Two_Pi;
                                for (int c = 0; c < 3; ++c)
                                    for (int i = 0; i < 3; ++i)
                                        u[std::size_t(c)] += o.d[std::size_t(c)][std::size_t(i)] *
                                                             (p[18 + std::size_t(i)] * std::cos(th) + p[21 + std::size_t(i)] * std::sin(th)) /
                                                             Lengths[std::size_t(i)];
                            }
                            // h.L has to stay in the phase because satellites have fractional
                            // indices: h = 4/3 adds 4/3 turns per cell along a. For an atom
                            // without a wave the three cells then cancel, which is why an
                            // unmodulated crystal has no satellites.
                            double turns = 0.0;
                            for (int c = 0; c < 3; ++c)
                                turns += sign * h[std::size_t(c)] * (rr[std::size_t(c)] + u[std::size_t(c)] + L[std::size_t(c)]);
                            out.plus += g * t * std::exp(cplx(0.0, Two_Pi * turns)) / ncells;
                            out.minus += g * t * std::exp(cplx(0.0, -Two_Pi * turns)) / ncells;
                        }
                    }
        }
    }
    return out;
}

// Only |Irf| = 4 together with |iPow| below 2 selects the intensity of h alone; other combinations
// average h and -h. The rows with Irf 4, iPow 1 and with 0, 0 therefore exercise both branches.
double Reference_F2(const std::array<double, 3>& h, const std::array<int, 3>& cells) {
    const Sums s = Reference(h, cells);
    const Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    if (std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2) return std::norm(s.plus);
    return 0.5 * (std::norm(s.plus) + std::norm(s.minus));
}

// Same formula as in Reference(), rounded to float for the routine. For h = (1, 2, 3) it gives
// (0.03845 + 0.10078 + 0.15180) / 4 = 0.0728.
float S2(const std::array<float, 3>& h) {
    return float(0.25 * (h[0] * h[0] / (Lengths[0] * Lengths[0]) + h[1] * h[1] / (Lengths[1] * Lengths[1]) +
                         h[2] * h[2] / (Lengths[2] * Lengths[2])));
}

// Builds the model in global arrays, so order matters: limits and counts are set before the
// allocation, and the phase, pattern and atom records are filled after it. TearDown() releases the
// arrays before it clears the limits, leaving the defaults for the next test.
struct Modulated : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 8, Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = Parameters;
        Phase[0].Jbt = 15;
        Phase[0].Intensity_Multiplier = 1;
        Phase[0].Structure_Factor_Multiplier = 1.0f;
        Phase[0].Cell.Lengths = {float(Lengths[0]), float(Lengths[1]), float(Lengths[2])};
        Phase[0].Nvk = 1;
        Phase[0].Minus_K_Distinct = 'N';
        // The block {3, 1, 2} written out in the tests and the satellite indices in Reflections
        // follow from this vector; changing it means changing them too.
        Phase[0].Propagation_Vectors[0] = {1.0f / 3.0f, 0.0f, 0.5f};
        // Marks the phase set-up as done, so that the tests start from the parameters exactly as
        // stored. The wave-phase test clears the flag to see the set-up at work.
        Job.Phase_Setup_Done[0] = true;
        Set_Records();
        Set_Atoms();
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    // Clears DERIV so that it holds the derivatives of this one reflection. ASFA and BSFA are not
    // cleared, which the stored-part test relies on to pass values in.
    static float F2(const std::array<float, 3>& h) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        const Phase_Record& ph = Phase[0];
        return Modulated_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen, h,
                                           S2(h));
    }
};

// The second operators carry a translation and a nonzero displacement phase, 0.1 and -0.2 cycles,
// so a lost or wrongly signed phase shows up as a difference from the reference sum.
const std::vector<Operator> Acentric = {{E, {0, 0, 0}, E, 0.0}, {C2z, {0.5, 0, 0.5}, C2z, 0.1}};
const std::vector<Operator> Centric = {{E, {0, 0, 0}, E, 0.0}, {C2y, {0, 0, 0.5}, C2y, -0.2}};

// Main reflections and satellites of k = (1/3, 0, 1/2), first and second order.
const std::vector<std::array<float, 3>> Reflections = {
    {1, 2, 3}, {2, -1, 1}, {1.0f + 1.0f / 3.0f, 0, 2.5f}, {2.0f - 1.0f / 3.0f, 1, 0.5f}, {2.0f / 3.0f, 1, 3}};

TEST_F(Modulated, MatchesTheSupercellSum) {
    struct Row {
        const char* what;
        const std::vector<Operator>* ops;
        int cen, irf, ipow;
    };
    for (const Row& r : std::vector<Row>{{"acentric, Friedel average", &Acentric, 1, 0, 0},
                                         {"acentric, single crystal", &Acentric, 1, 4, 1},
                                         {"centric", &Centric, 2, 0, 0}}) {
        Set_Operators(*r.ops, r.cen);
        Per_Pattern_Block[0].Phase[0].Irf = r.irf;
        Per_Pattern_Block[0].Phase[0].iPow = r.ipow;
        for (const auto& h : Reflections) {
            // Widening the float indices, and not recomputing 4/3 in double, gives both sides the
            // same rounded h.
            const std::array<double, 3> hd = {h[0], h[1], h[2]};
            const double expected = Reference_F2(hd, {3, 1, 2});
            const float got = F2(h);
            EXPECT_NEAR(got, expected, 2.0e-5 * expected + 1.0e-3) << r.what << ", h = " << h[0] << " " << h[1] << " " << h[2];
            // The stored parts are those of F(h) in all three rows, including those where the
            // returned intensity is the Friedel average.
            const cplx plus = Reference(hd, {3, 1, 2}).plus;
            EXPECT_NEAR(Reflection_Arrays.ASFA(0, 0), plus.real(), 1.0e-4 + 1.0e-5 * std::abs(plus)) << r.what;
            EXPECT_NEAR(Reflection_Arrays.BSFA(0, 0), plus.imag(), 1.0e-4 + 1.0e-5 * std::abs(plus)) << r.what;
        }
        EXPECT_EQ(Refinement_Calc::Modulated_Cell_Multiplicities, (std::array<int, 3>{3, 1, 2}));
    }
}

// Every slot of the model that can be refined, with a few negative and fractional multipliers.
struct Coded {
    int atom, slot;
    float multiplier;
};
// The position in this list fixes the parameter number: entry n is parameter n + 1 and its
// derivative is DERIV[n]. Slots 1 to 5 are position, isotropic exponent and occupancy, 13 to 18
// the anisotropic terms, 19 to 24 the wave amplitudes and 25 the wave phase.
const std::vector<Coded> All_Slots = {
    {1, 1, 1.0f}, {1, 2, -0.5f}, {1, 3, 1.0f}, {1, 4, 1.0f}, {1, 5, 2.0f},
    {1, 19, 1.0f}, {1, 20, 1.0f}, {1, 21, -1.0f}, {1, 22, 1.0f}, {1, 23, 1.0f}, {1, 24, 0.5f}, {1, 25, 1.0f},
    {2, 1, 1.0f}, {2, 13, 1.0f}, {2, 14, 1.0f}, {2, 15, 1.0f}, {2, 16, 1.0f}, {2, 17, -1.0f}, {2, 18, 1.0f},
    {2, 19, 1.0f}, {2, 20, 1.0f}, {2, 21, 1.0f}, {2, 22, 1.0f}, {2, 23, 1.0f}, {2, 24, 1.0f}, {2, 25, 1.0f},
    {3, 2, 1.0f}, {3, 4, 1.0f}, {3, 5, 1.0f}};

// Steps follow the size of the parameter and its effect: the anisotropic terms are only a few
// thousandths or less and are multiplied by products of indices, so they get the smallest step.
double Step_For(int slot) {
    if (slot <= 3) return 1.0e-4;
    if (slot == 4) return 1.0e-3;
    if (slot == 5) return 1.0e-3;
    if (slot <= 18) return 1.0e-5;
    if (slot == 25) return 1.0e-4;
    return 1.0e-3;
}

TEST_F(Modulated, DerivativesMatchCentralDifferences) {
    struct Row {
        const char* what;
        const std::vector<Operator>* ops;
        int cen, irf, ipow;
    };
    for (const Row& r : std::vector<Row>{{"acentric, Friedel average", &Acentric, 1, 0, 0},
                                         {"acentric, single crystal", &Acentric, 1, 4, 1},
                                         {"centric", &Centric, 2, 0, 0}}) {
        Set_Operators(*r.ops, r.cen);
        Per_Pattern_Block[0].Phase[0].Irf = r.irf;
        Per_Pattern_Block[0].Phase[0].iPow = r.ipow;
        for (std::size_t n = 0; n < All_Slots.size(); ++n) {
            Atom_Record& a = Atom[std::size_t(All_Slots[n].atom - 1)];
            a.Param_Number[std::size_t(All_Slots[n].slot - 1)] = int(n) + 1;
            a.Code[std::size_t(All_Slots[n].slot - 1)] = All_Slots[n].multiplier;
        }
        for (const auto& h : Reflections) {
            F2(h);
            const std::vector<float> deriv(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
            const std::array<double, 3> hd = {h[0], h[1], h[2]};
            double scale = 0.0;
            // The largest derivative of the reflection sets an allowance for the small ones, whose
            // relative error alone would be too strict a measure.
            for (float d : deriv) scale = std::max(scale, double(std::fabs(d)));
            for (std::size_t n = 0; n < All_Slots.size(); ++n) {
                const Coded& c = All_Slots[n];
                float& value = Atom[std::size_t(c.atom - 1)].Param[std::size_t(c.slot - 1)];
                const float keep = value;
                const double step = Step_For(c.slot);
                // Param is a float, so the value moves by a rounded step. The distances really
                // moved are measured below and used as the divisor; for a coordinate the rounding
                // is already noticeable against a step of 1e-4.
                value = float(keep + step);
                const double up = Reference_F2(hd, {3, 1, 2});
                const double moved_up = double(value) - keep;
                value = float(keep - step);
                const double down = Reference_F2(hd, {3, 1, 2});
                const double moved_down = keep - double(value);
                value = keep;
                // The multiplier scales the derivative because a parameter acts on its slot
                // through it: with -0.5 the expected entry is minus half the slope in the slot
                // itself.
                const double expected = c.multiplier * (up - down) / (moved_up + moved_down);
                EXPECT_NEAR(deriv[n], expected, 1.0e-3 * std::fabs(expected) + 2.0e-5 * scale + 1.0e-4)
                    << r.what << ", h = " << h[0] << " " << h[1] << " " << h[2] << ", atom " << c.atom << " slot " << c.slot;
            }
        }
    }
}

TEST_F(Modulated, ZeroOccupancyHasAFiniteDerivative) {
    Set_Operators(Acentric, 1);
    // With an occupancy of 0, a derivative obtained by dividing the atom's contribution by its
    // occupancy would be 0/0. F2 is quadratic in the occupancy, so the central difference below is
    // exact apart from rounding, and the negative occupancy is harmless in the reference sum.
    Atom[0].Param[4] = 0.0f;
    Atom[0].Param_Number[4] = 1;
    Atom[0].Code[4] = 1.0f;
    const std::array<float, 3> h = {1, 2, 3};
    F2(h);
    const float d = Parameter_Arrays.DERIV[0];
    Atom[0].Param[4] = 1.0e-3f;
    const double up = Reference_F2({1, 2, 3}, {3, 1, 2});
    Atom[0].Param[4] = -1.0e-3f;
    const double down = Reference_F2({1, 2, 3}, {3, 1, 2});
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_NEAR(d, (up - down) / 2.0e-3, 1.0e-3 * std::fabs(d) + 1.0e-3);
}

TEST_F(Modulated, WithoutVectorsOrWavesAsTheNuclearRoutine) {
    // Without vectors the block is one cell: the parts of the nuclear routine, with Cen = 2 each
    // term and its partner averaging to the cosine term.
    for (int cen : {1, 2}) {
        Set_Operators(cen == 1 ? Acentric : Centric, cen);
        Phase[0].Nvk = 0;
        for (const auto& h : {std::array<float, 3>{1, 2, 3}, std::array<float, 3>{2, -1, 1}}) {
            // Switches the waves off for both routines; Set_Atoms() at the end of the pass puts
            // them back, so the loop has to repeat this for the next reflection.
            for (int j = 0; j < 3; ++j) Atom[std::size_t(j)].Nki = 0;
            const float modulated = F2(h);
            // Copied before the nuclear routine runs, since its parts are read from the same two
            // array elements.
            const float a = Reflection_Arrays.ASFA(0, 0), b = Reflection_Arrays.BSFA(0, 0);
            const float nuclear = Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1,
                                                                             Phase[0].Nsym, 3, 0, cen, h, S2(h));
            EXPECT_NEAR(modulated, nuclear, 2.0e-5f * nuclear) << cen;
            EXPECT_NEAR(a, Reflection_Arrays.ASFA(0, 0), 1.0e-4f) << cen;
            EXPECT_NEAR(b, Reflection_Arrays.BSFA(0, 0), 1.0e-4f) << cen;
            Set_Atoms();
        }
        EXPECT_EQ(Refinement_Calc::Modulated_Cell_Multiplicities, (std::array<int, 3>{1, 1, 1}));
        Phase[0].Nvk = 1;
    }
    // All amplitudes zero: a main reflection is unmodulated whatever the block, a satellite is 0.
    Set_Operators(Acentric, 1);
    // Zeroes the six amplitudes but keeps Nki, the phases and the vector, so the sum still runs
    // over the modulated block and the satellite must vanish by cancellation between cells.
    for (int j = 0; j < 2; ++j)
        for (int m = 18; m < 24; ++m) Atom[std::size_t(j)].Param[std::size_t(m)] = 0.0f;
    const std::array<float, 3> main = {1, 2, 3}, satellite = {1.0f + 1.0f / 3.0f, 0, 2.5f};
    const float nuclear =
        Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 2, 3, 0, 1, main, S2(main));
    EXPECT_NEAR(F2(main), nuclear, 2.0e-5f * nuclear);
    EXPECT_NEAR(F2(satellite), 0.0f, 1.0e-6f * nuclear);
}

TEST_F(Modulated, StoredPartIsAddedAndKept) {
    Set_Operators(Acentric, 1);
    const std::array<float, 3> h = {2.0f - 1.0f / 3.0f, 1, 0.5f};
    const cplx plus = Reference({h[0], h[1], h[2]}, {3, 1, 2}).plus;
    const cplx minus = Reference({h[0], h[1], h[2]}, {3, 1, 2}).minus;
    for (int irf : {3, -4}) {
        Per_Pattern_Block[0].Phase[0].Irf = irf;
        Per_Pattern_Block[0].Phase[0].iPow = 2;
        // Here the two elements are input: with these Irf values and iPow = 2 their contents are
        // added to the calculated amplitude and must come back unchanged, so the second pass
        // starts from the same numbers.
        Reflection_Arrays.ASFA(0, 0) = 1.5f;
        Reflection_Arrays.BSFA(0, 0) = -0.75f;
        const float f2 = F2(h);
        EXPECT_EQ(Reflection_Arrays.ASFA(0, 0), 1.5f);
        EXPECT_EQ(Reflection_Arrays.BSFA(0, 0), -0.75f);
        // The stored part enters both Friedel mates as an amplitude of its own.
        const cplx stored(1.5, -0.75);
        const double expected = 0.5 * (std::norm(plus + stored) + std::norm(minus + std::conj(stored)));
        EXPECT_NEAR(f2, expected, 2.0e-5 * expected + 1.0e-3) << irf;
    }
}

TEST_F(Modulated, SetUpBringsARefinedWavePhaseIntoOneCycle) {
    Set_Operators(Acentric, 1);
    Job.Phase_Setup_Done[0] = false;
    // Dropping whole cycles takes 2.25 to 0.25. Both values are exact in binary, and the unrefined
    // -1.5 shows that the set-up touches only parameters with a number.
    Atom[0].Param[11] = 2.25f;
    Atom[0].Param_Number[11] = 1;
    Atom[2].Param[11] = -1.5f;  // not refined: left as it is
    F2({1, 2, 3});
    EXPECT_FLOAT_EQ(Atom[0].Param[11], 0.25f);
    EXPECT_FLOAT_EQ(Atom[2].Param[11], -1.5f);
    EXPECT_TRUE(Job.Phase_Setup_Done[0]);
}

TEST_F(Modulated, NoAllocationOnceTheSizesHaveBeenSeen) {
    Set_Operators(Centric, 2);
    for (std::size_t n = 0; n < All_Slots.size(); ++n) {
        Atom[std::size_t(All_Slots[n].atom - 1)].Param_Number[std::size_t(All_Slots[n].slot - 1)] = int(n) + 1;
        Atom[std::size_t(All_Slots[n].atom - 1)].Code[std::size_t(All_Slots[n].slot - 1)] = 1.0f;
    }
    // The first call may size the work arrays, with all slots coded so that the derivative storage
    // is included. The counter is read only afterwards and must stand still over all five
    // reflections.
    F2({1, 2, 3});
    const long long before = benchmark_support::Allocations.load();
    for (const auto& h : Reflections) F2(h);
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
}

TEST_F(Modulated, DoubledVectorsCountOnce) {
    // With the opposite vectors stored after the given ones only the given ones make the cell.
    Set_Operators(Acentric, 1);
    Phase[0].Nvk = 2;
    Phase[0].Minus_K_Distinct = 'Y';
    // Deliberately not the opposite of the first vector: if it were counted, its denominators 4
    // and 5 would enlarge the block from {3, 1, 2} to {12, 5, 2}.
    Phase[0].Propagation_Vectors[1] = {0.25f, 0.2f, 0.0f};
    const std::array<float, 3> h = {1.0f + 1.0f / 3.0f, 0, 2.5f};
    const float f2 = F2(h);
    EXPECT_EQ(Refinement_Calc::Modulated_Cell_Multiplicities, (std::array<int, 3>{3, 1, 2}));
    const double expected = Reference_F2({h[0], h[1], h[2]}, {3, 1, 2});
    EXPECT_NEAR(f2, expected, 2.0e-5 * expected + 1.0e-3);
}

// Four vectors whose denominators along a are the primes 811, 809, 797 and 787 make a cell of
// more cells than an integer counts: the sum stops with that said, instead of summing over a
// wrapped, negative count (which gave 0 for every reflection).
TEST_F(Modulated, ACommensurateCellBeyondTheIntegerRangeStops) {
    Set_Operators(Acentric, 1);
    // The product of the first three, 522910903, still fits a 32-bit integer; the fourth takes it
    // to about 4.1e11, so all four vectors are needed to reach the stop.
    const int primes[] = {811, 809, 797, 787};
    Phase[0].Nvk = 4;
    for (std::size_t i = 0; i < 4; ++i)
        Phase[0].Propagation_Vectors[i] = {float(1.0 / primes[i] - 0.0009995), 0.0f, 0.0f};
    try {
        F2({1.0f, 0.0f, 2.0f});
        ADD_FAILURE() << "no stop";
    } catch (const Refinement_Model::Refinement_Stop& stop) {
        EXPECT_NE(stop.Message.find("commensurate cell of the propagation vectors of phase 1"), std::string::npos)
            << stop.Message;
    }
}

TEST_F(Modulated, DispatchedForBothSigns) {
    Set_Operators(Acentric, 1);
    const std::array<float, 3> h = {1.0f + 1.0f / 3.0f, 0, 2.5f};
    const float direct = F2(h);
    // The literal arguments 2, 3 and 1 repeat the operator count, atom count and Cen of this
    // set-up and have to follow it. F2() calls the modulated routine directly, so equality shows
    // that both signs of Jbt lead to it.
    for (int jbt : {15, -15}) {
        Phase[0].Jbt = jbt;
        EXPECT_FLOAT_EQ(
            Refinement_Calc::Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 1, 1, 2, 3, 0, 1, h, S2(h)),
            direct)
            << jbt;
    }
}

}  // namespace
