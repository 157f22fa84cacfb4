// Nuclear structure factors against a direct evaluation of the sum in double precision (the
// operators given as matrices, the form factors formed here), their derivatives against central
// differences of F2 for every slot kind, the stored part, the squared-modulus forms, the phase
// angle and the conditions under which derivatives are formed.
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/calc/xray_species_records.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Nuclear_Structure_Factors;
using cplx = std::complex<double>;
using Matrix = std::array<std::array<int, 3>, 3>;

// Parameters is both the array limit and the refined-parameter count set in SetUp. Numbers given
// out by Code_Slots must stay within 1 to 40, since DERIV is read at number - 1.
constexpr double Two_Pi = 6.283185307179586;
constexpr int Parameters = 40;

// Maps x to R x + t. In the sums this becomes a rotated index h' = h R applied to x, plus a phase
// shift h . t taken with the unrotated h.
struct Operator {
    Matrix r;
    std::array<double, 3> t;
};

// Proper rotations (rows: components of R x) used by the tests.
const Matrix E = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix C2x = {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
const Matrix C2y = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
const Matrix C2z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
const Matrix C4z = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
const Matrix C4zm = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
const Matrix C2xy = {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
// Takes (x, y, z) to (z, x, y), so as a row product h R it turns the index (1, 2, 3) into (2, 3,
// 1). Being unsymmetric, it exposes a mix-up of R with its transpose, which the diagonal rotations
// cannot.
const Matrix C3 = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};

// P 21 21 21.
const std::vector<Operator> Orthorhombic = {
    {E, {0, 0, 0}}, {C2z, {0.5, 0, 0.5}}, {C2y, {0, 0.5, 0.5}}, {C2x, {0.5, 0.5, 0}}};
// Reduced operators of a centric group with its centre at the origin (P 2/c-like).
const std::vector<Operator> Monoclinic = {{E, {0, 0, 0}}, {C2y, {0, 0, 0.5}}};
// Eight operators (not a group: the sums do not need one) for the operator ranges.
const std::vector<Operator> Eight = {{E, {0, 0, 0}},        {C2z, {0.5, 0, 0.5}},   {C4z, {0, 0.5, 0.25}},
                                     {C4zm, {0.5, 0.5, 0.75}}, {C2x, {0.25, 0, 0}},  {C2y, {0, 0.25, 0.5}},
                                     {C2xy, {0.5, 0.5, 0}},  {C3, {0.125, 0.375, 0.5}}};

// Everything the reference needs beyond the model.
struct Reference_Setup {
    // Operator k, counted from 1, is ops[k - 1]. With cen == 2 the list holds half of the
    // operators and the sum takes cosines in place of the exponentials.
    std::vector<Operator> ops;
    int cen = 1;
    std::vector<std::vector<int>> atom_ops;  // per atom, the operators (1-based) it is summed over
};
// State shared by the setup helpers and the reference sum. Set_Operators fills ops and cen, then
// Set_Atoms fills atom_ops from the operator count, so operators have to be set before atoms.
Reference_Setup Ref;

// A test object factor: real exp(-R^2 s^2)(1 + 0.1 c h'1), imaginary 0.05 d h'3 with R, c, d
// slots 19, 20, 21 of the atom.
template <class T>
void object_value(const std::array<float, Atom_Parameter_Slots>& p, T s2, const std::array<T, 3>& hr, T& re, T& im) {
    // The slots are widened to T before any arithmetic, so the routine's float version and the
    // reference's double version start from the same single precision parameters.
    const T r = p[18], c = p[19], d = p[20];
    re = std::exp(-r * r * s2) * (T(1) + T(0.1) * c * hr[0]);
    im = T(0.05) * d * hr[2];
}
// Gives the factor and its partial derivatives by slots 19, 20 and 21. Entries of dre and dim that
// it does not assign keep what the caller passed in. The derivatives have to follow object_value:
// a change to the formula there needs the matching change here.
void Test_Object(Refinement_Model::Refinement_Job&, int, int, int, int atom, float s2, const std::array<float, 3>& hr,
                 float& re, float& im, std::array<float, Atom_Parameter_Slots>& dre,
                 std::array<float, Atom_Parameter_Slots>& dim) {
    const auto& p = Atom[std::size_t(atom - 1)].Param;
    object_value<float>(p, s2, hr, re, im);
    const float r = p[18], c = p[19];
    const float e = std::exp(-r * r * s2);
    dre[18] = -2.0f * r * s2 * e * (1.0f + 0.1f * c * hr[0]);
    dre[19] = e * 0.1f * hr[0];
    dim[20] = 0.05f * hr[2];
}

// Form factor of an atom's record as the reference forms it.
void reference_form_factor(int j, double s2, double& f, double& fpp) {
    // The sign of j selects the kind of scatterer: a positive j is a 1-based record, while zero
    // and negative values give f = 1 and f'' = 0. For a negative j the object factor is multiplied
    // in later by Reference_F2.
    const Pattern_Record& pat = Per_Pattern_Block[0];
    const int jtyp = pat.Phase[0].Jtyp;
    f = 1.0;
    fpp = 0.0;
    if (j <= 0) return;
    const Scattering_Factor_Entry& e = pat.Scattering_Factor[std::size_t(j - 1)];
    fpp = e.Dfpp;
    // A negative Nsc makes the first -Nsc records user tables. One without points falls through to
    // the coefficients below.
    if (pat.Nsc < 0 && j <= -pat.Nsc && e.N_Points > 0) {
        const double x = 2000.0 * std::sqrt(s2);
        // The first ordinate stands for any x below the first abscissa, where no interval of the
        // loop matches.
        double v = e.Point_Y[0];
        // Linear interpolation in x = 2000 s. With the points (150, 52) and (400, 40) and s2 =
        // 0.01, x is 200, u is 0.2 and v is 52 - 0.2 * 12 = 49.6.
        for (int i = 0; i + 1 < e.N_Points; ++i) {
            if (x >= e.Point_X[std::size_t(i)] && x <= e.Point_X[std::size_t(i + 1)]) {
                const double u = (x - e.Point_X[std::size_t(i)]) / (e.Point_X[std::size_t(i + 1)] - e.Point_X[std::size_t(i)]);
                v = e.Point_Y[std::size_t(i)] + u * (e.Point_Y[std::size_t(i + 1)] - e.Point_Y[std::size_t(i)]);
            }
        }
        // Past the last point the table is held constant rather than extrapolated.
        if (x > e.Point_X[std::size_t(e.N_Points - 1)]) v = e.Point_Y[std::size_t(e.N_Points - 1)];
        f = v + e.Dfp;
        return;
    }
    const auto& c = e.Coefficients;
    f = double(c[8]) + e.Dfp;
    // Coefficients 0 to 7 are four pairs of amplitude and exponent, and coefficient 8 is the
    // constant term already added above.
    for (int i = 0; i < 4; ++i) f += double(c[std::size_t(2 * i)]) * std::exp(-double(c[std::size_t(2 * i + 1)]) * s2);
    // Mott-Bethe conversion of the X-ray factor to the electron one. It divides by s2, so s2 must
    // not be zero, and it takes f with Dfp already added, which is why the electron case clears
    // Dfp. User tables return earlier and are not converted.
    if (std::abs(jtyp) == 4) f = 0.023934 * (double(e.Atomic_Number) - f) / s2;
}

// F2 of the model by direct summation in double precision.
double Reference_F2(const std::array<float, 3>& h, double s2) {
    // Adds up F(h) in plus and F(-h) in minus without the intensity factor. Both use the same
    // complex g and object factor and differ in the sign of the phase alone, so f'' makes their
    // moduli differ in an acentric phase.
    const Phase_Record& ph = Phase[0];
    const Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    cplx plus = 0.0, minus = 0.0;
    for (int j = 0; j < ph.Nat; ++j) {
        const Atom_Record& a = Atom[std::size_t(j)];
        const auto& p = a.Param;
        double f, fpp;
        const int species = a.Pattern_Species[0][0];
        reference_form_factor(species, s2, f, fpp);
        // Occupancy times exp(-B s2) times f + i f''. It does not depend on the operator, so it is
        // formed once per atom.
        const cplx g = double(p[4]) * std::exp(-double(p[3]) * s2) * cplx(f, fpp);
        for (int k : Ref.atom_ops[std::size_t(j)]) {
            const Operator& op = Ref.ops[std::size_t(k - 1)];
            // h' = h R, a row vector times the matrix. For h = (1, 2, 3) and the rotation C2y, h'
            // is (-1, 2, -3); with t = (0, 0, 0.5) the translation adds 3 * 0.5 = 1.5 turns to the
            // phase.
            std::array<double, 3> hr{};
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 3; ++i) hr[std::size_t(c)] += double(h[std::size_t(i)]) * op.r[std::size_t(i)][std::size_t(c)];
            const double phi = Two_Pi * (hr[0] * p[0] + hr[1] * p[1] + hr[2] * p[2] + h[0] * op.t[0] + h[1] * op.t[1] +
                                         h[2] * op.t[2]);
            // Slots 13 to 15 hold the diagonal betas and 16 to 18 the 12, 13 and 23 terms. The
            // off-diagonal ones count twice because the symmetric tensor holds each of them in two
            // places.
            const double arg = p[12] * hr[0] * hr[0] + p[13] * hr[1] * hr[1] + p[14] * hr[2] * hr[2] +
                               2.0 * (p[15] * hr[0] * hr[1] + p[16] * hr[0] * hr[2] + p[17] * hr[1] * hr[2]);
            cplx o = 1.0;
            if (species < 0) {
                double re, im;
                object_value<double>(p, s2, hr, re, im);
                o = cplx(re, im);
            }
            const cplx term = g * std::exp(-arg) * o;
            // The centre pairs each term with its inverse, which leaves a cosine. The factor 2
            // from that pairing is not applied here; the centric cases carry it in the
            // multipliers, 2 for F and 4 for F2.
            if (Ref.cen == 2) {
                plus += term * std::cos(phi);
                minus += term * std::cos(phi);
            } else {
                plus += term * std::exp(cplx(0.0, phi));
                minus += term * std::exp(cplx(0.0, -phi));
            }
        }
    }
    // ASFA and BSFA hold the stored part on the scale that includes the multiplier, so it is
    // divided out before adding. A stored 31 - 17i with multiplier 2 adds 15.5 - 8.5i to both
    // sums. The routine leaves these values alone for Irf 3 and -4, so repeated calls start from
    // the same stored part.
    if (pp.Irf == 3 || pp.Irf == -4) {
        const cplx stored(Reflection_Arrays.ASFA(0, 0) / ph.Structure_Factor_Multiplier,
                          Reflection_Arrays.BSFA(0, 0) / ph.Structure_Factor_Multiplier);
        plus += stored;
        minus += stored;
    }
    // The plain form |F(h)|^2 needs both |Irf| == 4 and |iPow| < 2. Any other combination averages
    // |F(h)|^2 and |F(-h)|^2.
    const bool plain = std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2;
    const double f2 = plain ? std::norm(plus) : 0.5 * (std::norm(plus) + std::norm(minus));
    return f2 * ph.Intensity_Multiplier;
}

// Codes the operators as the phase record holds them: signed reference-rotation indices.
void Set_Operators(const std::vector<Operator>& ops, int cen) {
    namespace sg = LTMD_Space_Group_Operations;
    // Writes the same operators twice, coded into the phase record for the routine and as plain
    // matrices into Ref for the reference, so that the reference does not depend on the coding.
    Phase_Record& ph = Phase[0];
    ph.Nsym = int(ops.size());
    ph.Cen = cen;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        LTMD::Mat3<int> m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = ops[k].r[std::size_t(i)][std::size_t(j)];
        int index = 0;
        sg::Reference_Rotation_Index(m, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
        // An index still at 0 means that no reference rotation was found for the matrix. ASSERT_NE
        // returns from the enclosing function, which therefore has to return void.
        ASSERT_NE(index, 0);
        ph.Operator_Rotation[k] = index;
        ph.Operator_Translation[k] = {float(ops[k].t[0]), float(ops[k].t[1]), float(ops[k].t[2])};
    }
    Ref.ops = ops;
    Ref.cen = cen;
}

using test_support::Set_Xray_Records;

// The brace initialisers below depend on the member order. species is a record number when
// positive, 0 for no form factor and negative for an object. The reference applies beta whatever
// n_t holds, so the atom with non-zero betas is given n_t = 2.
struct Atom_Spec {
    std::array<float, 3> x;
    float biso, occ;
    int species;
    std::array<float, 6> beta{};
    int n_t = 0;
    // Operator range. A zero in either member means all operators; Set_Atoms spells out the other
    // cases.
    int in = 0, fin = 0;
};

// Needs Phase[0].Nsym from Set_Operators. It writes slots 1 to 5 and 13 to 18 and leaves the
// object slots 19 to 21 alone, so cases with an object set those directly on the atom. Calling it
// again replaces the whole atom list.
void Set_Atoms(const std::vector<Atom_Spec>& atoms) {
    Phase[0].Nat = int(atoms.size());
    Ref.atom_ops.clear();
    for (std::size_t j = 0; j < atoms.size(); ++j) {
        Atom_Record& a = Atom[j];
        const Atom_Spec& s = atoms[j];
        a.Param[0] = s.x[0];
        a.Param[1] = s.x[1];
        a.Param[2] = s.x[2];
        a.Param[3] = s.biso;
        a.Param[4] = s.occ;
        for (std::size_t m = 0; m < 6; ++m) a.Param[12 + m] = s.beta[m];
        a.N_t = s.n_t;
        a.In = s.in;
        a.Fin = s.fin;
        a.Pattern_Species[0][0] = s.species;
        std::vector<int> ops;
        const int nsym = Phase[0].Nsym;
        // A range begins with operator 1 whatever in is, then runs from in + 1 to fin. So in = 2,
        // fin = 4 gives 1, 3, 4, and in = fin gives operator 1 alone. With fin < in, both
        // non-zero, the atom is summed over nothing.
        if (s.in == 0 || s.fin == 0) {
            for (int k = 1; k <= nsym; ++k) ops.push_back(k);
        } else if (s.fin >= s.in) {
            ops.push_back(1);
            for (int k = s.in + 1; k <= s.fin; ++k) ops.push_back(k);
        }
        // An empty list is stored too, which keeps atom_ops aligned with the atom index.
        Ref.atom_ops.push_back(ops);
    }
}

// One refined parameter per listed (atom, slot) with its multiplier; numbers from 1.
struct Coded_Slot {
    int atom, slot;  // 1-based
    float multiplier;
    int number = 0;  // 0: a new number
};
// Works on a copy and returns it with the numbers filled in, which callers need to find each
// slot's entry in DERIV. Slots share a parameter when they are given the same explicit number.
std::vector<Coded_Slot> Code_Slots(std::vector<Coded_Slot> slots) {
    int next = 1;
    for (Coded_Slot& c : slots) {
        // An explicit number moves the counter past itself, so later new slots do not collide with
        // it: the numbers 0, 5, 0 become 1, 5, 6.
        if (c.number == 0) c.number = next++;
        else next = std::max(next, c.number + 1);
        Atom_Record& a = Atom[std::size_t(c.atom - 1)];
        a.Param_Number[std::size_t(c.slot - 1)] = c.number;
        a.Code[std::size_t(c.slot - 1)] = c.multiplier;
    }
    // An empty list marks the phase as having no atom codes, which turns its derivatives off.
    Phase[0].Phase_Without_Atom_Codes = slots.empty();
    return slots;
}

// SetUp runs before each test and each case, so a test starts from the defaults and sets just what
// differs. With Irf and iPow left alone, a test gets the Friedel average and no stored part.
struct Structure_Factor_Model : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 8, Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = Parameters;
        Job.Cry = 0;
        Job.Rpa = 0;
        Phase[0].Jbt = 0;
        Phase[0].Intensity_Multiplier = 1;
        Phase[0].Structure_Factor_Multiplier = 1.0f;
        Per_Pattern_Block[0].Phase[0].Jtyp = 0;
        // The object hooks are globals outside the model data, so TearDown clears this one itself
        // to keep it from reaching later tests.
        Refinement_Calc::Object_Routines.Object_Form_Factor = Test_Object;
        Refinement_Calc::Object_Routines.Object_Harmonic_Form_Factor = nullptr;
    }
    void TearDown() override {
        Refinement_Calc::Object_Routines.Object_Form_Factor = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    // Clears DERIV first, so that what it holds afterwards comes from this one call. It is static
    // because Central_Difference calls it from outside the fixture.
    static float F2(const std::array<float, 3>& h, float s2) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        const Phase_Record& ph = Phase[0];
        return Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen, h, s2);
    }
};

// s^2 of an orthorhombic cell 5.1 x 6.3 x 7.7 angstrom.
float S2(const std::array<float, 3>& h) {
    // s^2 = 1 / (4 d^2), where the divisors are the squared cell edges. For (1, 0, 0) it is 0.25 /
    // 26.01 = 0.0096.
    return 0.25f * (h[0] * h[0] / 26.01f + h[1] * h[1] / 39.69f + h[2] * h[2] / 59.29f);
}

// The indices mix signs and parities. (1, 0, 0) is absent with the Orthorhombic operators, whose
// terms e(x), -e(-x), e(-x), -e(x) cancel, so it tests the rounding near F2 = 0.
const std::vector<std::array<float, 3>> Reflections = {{1, 0, 0}, {1, 2, 3}, {-2, 1, 4}, {3, -1, 2}, {0, 4, -5}};

// A whole case: the model it sets up and the refined slots.
struct Case {
    // Ends up as part of the test name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    // Held as a function because the cases are built before any test runs, while the model arrays
    // it writes to are allocated in SetUp.
    std::function<void()> setup;
    std::vector<Coded_Slot> slots;
};

const Atom_Spec Heavy{{0.1213f, 0.2347f, 0.3419f}, 0.81f, 0.9f, 1};
const Atom_Spec Light{{0.6105f, 0.0518f, 0.7827f}, 1.13f, 0.75f, 2};
const Atom_Spec Aniso{{0.3311f, 0.7093f, 0.0912f}, 0.4f, 1.0f, 3, {0.0041f, 0.0032f, 0.0019f, 0.0005f, -0.0004f, 0.0003f}, 2};

// Nineteen slots without explicit numbers, so each one gets a parameter of its own.
// Derivatives_Only_When_Wanted relies on this when it compares the count of non-zero derivatives
// with the size of the list. Some multipliers differ from 1 so that a lost factor or sign shows
// up.
const std::vector<Coded_Slot> Three_Atom_Slots = {
    {1, 1, 1.0f}, {1, 2, -0.5f}, {1, 3, 1.0f}, {1, 4, 1.0f}, {1, 5, 2.0f},
    {2, 1, 1.0f}, {2, 4, -1.0f}, {2, 5, 1.0f},
    {3, 1, 1.0f}, {3, 2, 1.0f}, {3, 3, 1.0f}, {3, 4, 1.0f}, {3, 5, 1.0f},
    {3, 13, 1.0f}, {3, 14, 1.0f}, {3, 15, 1.0f}, {3, 16, 1.0f}, {3, 17, -0.5f}, {3, 18, 1.0f}};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Operators come first because Set_Atoms reads their number. The lambda captures nothing, so
    // the copies taken by the cases stay valid after Cases returns.
    auto three_atoms = [](const std::vector<Operator>& ops, int cen) {
        Set_Operators(ops, cen);
        Set_Xray_Records();
        Set_Atoms({Heavy, Light, Aniso});
    };
    cases.push_back({"acentric_anomalous", [=] { three_atoms(Orthorhombic, 1); }, Three_Atom_Slots});
    cases.push_back({"centric_at_origin", [=] {
                         three_atoms(Monoclinic, 2);
                         // The centre doubles F and so quadruples F2, hence 2 here and 4 for the
                         // intensity.
                         Phase[0].Structure_Factor_Multiplier = 2.0f;
                         Phase[0].Intensity_Multiplier = 4;
                     }, Three_Atom_Slots});
    cases.push_back({"single_crystal_plain_form", [=] {
                         three_atoms(Orthorhombic, 1);
                         Per_Pattern_Block[0].Phase[0].Irf = 4;
                         Per_Pattern_Block[0].Phase[0].iPow = 1;
                     }, Three_Atom_Slots});
    cases.push_back({"stored_part_irf3", [=] {
                         three_atoms(Orthorhombic, 1);
                         Phase[0].Structure_Factor_Multiplier = 2.0f;
                         Phase[0].Intensity_Multiplier = 4;
                         Per_Pattern_Block[0].Phase[0].Irf = 3;
                         Reflection_Arrays.ASFA(0, 0) = 31.0f;
                         Reflection_Arrays.BSFA(0, 0) = -17.0f;
                     }, Three_Atom_Slots});
    cases.push_back({"stored_part_powder_clusters", [=] {
                         three_atoms(Orthorhombic, 1);
                         // Irf -4 adds the stored part, and iPow 2 keeps the Friedel average; the
                         // next stored case has iPow 0 and takes |F(h)|^2 instead.
                         Per_Pattern_Block[0].Phase[0].Irf = -4;
                         Per_Pattern_Block[0].Phase[0].iPow = 2;
                         Reflection_Arrays.ASFA(0, 0) = -12.0f;
                         Reflection_Arrays.BSFA(0, 0) = 25.0f;
                     }, Three_Atom_Slots});
    cases.push_back({"stored_part_single_crystal", [=] {
                         three_atoms(Orthorhombic, 1);
                         Per_Pattern_Block[0].Phase[0].Irf = -4;
                         Per_Pattern_Block[0].Phase[0].iPow = 0;
                         Reflection_Arrays.ASFA(0, 0) = 14.0f;
                         Reflection_Arrays.BSFA(0, 0) = 9.0f;
                     }, Three_Atom_Slots});
    cases.push_back({"neutron_lengths", [=] {
                         three_atoms(Orthorhombic, 1);
                         for (auto& e : Per_Pattern_Block[0].Scattering_Factor) {
                             // With all coefficients at zero f reduces to Dfp, which then acts as
                             // a constant scattering length.
                             e.Coefficients = {};
                             e.Dfpp = 0.0f;
                         }
                         Per_Pattern_Block[0].Scattering_Factor[1].Dfp = -0.373f;  // a negative length
                         Per_Pattern_Block[0].Phase[0].Jtyp = 1;
                     }, Three_Atom_Slots});
    cases.push_back({"electrons_mott_bethe", [=] {
                         three_atoms(Orthorhombic, 1);
                         // Dfp would otherwise enter the difference between atomic number and f in
                         // the Mott-Bethe formula.
                         for (auto& e : Per_Pattern_Block[0].Scattering_Factor) e.Dfp = e.Dfpp = 0.0f;
                         Per_Pattern_Block[0].Phase[0].Jtyp = -4;
                     }, Three_Atom_Slots});
    cases.push_back({"user_table_and_no_form_factor", [=] {
                         three_atoms(Orthorhombic, 1);
                         Pattern_Record& pat = Per_Pattern_Block[0];
                         pat.Nsc = -2;
                         Scattering_Factor_Entry& e = pat.Scattering_Factor[0];
                         e.N_Points = 4;
                         // The reflections fall at x of about 196, 539, 670, 662 and 908, so they
                         // reach the second and third intervals and the constant range beyond the
                         // last point.
                         e.Point_X = {0.0f, 150.0f, 400.0f, 900.0f};
                         e.Point_Y = {60.0f, 52.0f, 40.0f, 21.0f};
                         // record 2 is a user table without points: the coefficients serve
                         Atom[2].Pattern_Species[0][0] = 0;  // no form factor: f = 1
                     }, Three_Atom_Slots});
    cases.push_back({"operator_ranges", [=] {
                         Set_Operators(Eight, 1);
                         Set_Xray_Records();
                         Atom_Spec a = Heavy, b = Light, c = Aniso, d = Light;
                         a.in = 3, a.fin = 5;  // operators 1, 4, 5
                         b.in = 1, b.fin = 5;  // 1 to 5
                         // This atom adds nothing to F, so the derivatives by its refined slots 1
                         // and 5 have to come out as zero.
                         d.in = 4, d.fin = 2;  // none
                         d.x = {0.21f, 0.43f, 0.67f};
                         Set_Atoms({a, b, c, d});
                     }, {{1, 1, 1.0f}, {1, 3, -0.5f}, {1, 4, 1.0f}, {1, 5, 1.0f}, {2, 2, 1.0f}, {2, 5, 1.0f},
                         {3, 1, 1.0f}, {3, 14, 1.0f}, {3, 16, 1.0f}, {4, 1, 1.0f}, {4, 5, 1.0f}}});
    cases.push_back({"real_object_averaged", [=] {
                         three_atoms(Orthorhombic, 1);
                         Atom_Spec o{{0.4512f, 0.1222f, 0.6034f}, 0.5f, 0.8f, -2};
                         o.n_t = 4;
                         Set_Atoms({Heavy, Light, Aniso, o});
                         // Set after Set_Atoms has put the object in place as atom 4. Slot 21 is
                         // neither set nor refined here; the next case does both.
                         Atom[3].Param[18] = 0.7f;
                         Atom[3].Param[19] = 0.3f;
                     }, {{1, 1, 1.0f}, {1, 4, 1.0f}, {4, 1, 1.0f}, {4, 2, -0.5f}, {4, 4, 1.0f}, {4, 5, 1.0f},
                         {4, 19, 1.0f}, {4, 20, 1.0f}}});
    cases.push_back({"complex_object_single_crystal", [=] {
                         three_atoms(Orthorhombic, 1);
                         Per_Pattern_Block[0].Phase[0].Irf = 4;
                         Atom_Spec o{{0.4512f, 0.1222f, 0.6034f}, 0.5f, 0.8f, -2};
                         o.n_t = 4;
                         Set_Atoms({Heavy, Light, Aniso, o});
                         Atom[3].Param[18] = 0.7f;
                         Atom[3].Param[19] = 0.3f;
                         // Makes the object factor complex: for h = (1, 2, 3) and the identity the
                         // imaginary part is 0.05 * 0.9 * 3 = 0.135.
                         Atom[3].Param[20] = 0.9f;
                     }, {{1, 1, 1.0f}, {4, 1, 1.0f}, {4, 3, 1.0f}, {4, 4, 1.0f}, {4, 5, 1.0f}, {4, 19, 1.0f},
                         {4, 20, 1.0f}, {4, 21, 1.0f}}});
    cases.push_back({"centric_plain_path", [=] {
                         three_atoms(Monoclinic, 2);
                         Phase[0].Structure_Factor_Multiplier = 2.0f;
                         Phase[0].Intensity_Multiplier = 4;
                         Atom_Spec a = Heavy, c = Aniso;
                         // With two operators in the phase, the four atoms are summed over 1, 2, 1
                         // and 2 of them, so short and full ranges meet in one centric sum.
                         a.in = 1, a.fin = 1;  // the identity alone
                         c.in = 2, c.fin = 2;  // the identity alone as well (first pass)
                         Atom_Spec o{{0.4512f, 0.1222f, 0.6034f}, 0.5f, 0.8f, -2};
                         o.n_t = 4;
                         Set_Atoms({a, Light, c, o});
                         Atom[3].Param[18] = 0.7f;
                         Atom[3].Param[19] = 0.3f;
                     }, {{1, 1, 1.0f}, {1, 4, 1.0f}, {2, 2, 1.0f}, {3, 3, -0.5f}, {3, 13, 1.0f}, {3, 18, 1.0f},
                         {4, 1, 1.0f}, {4, 5, 1.0f}, {4, 19, 1.0f}, {4, 20, 1.0f}}});
    // beta12 = beta11 / 2 and x2 = -x1 / 2 on one parameter each: the derivative is that of F2
    // along the move the shift makes (each slot by its multiplier times the shift).
    cases.push_back({"constrained_slots", [=] { three_atoms(Orthorhombic, 1); },
                     {{3, 13, 1.0f, 1}, {3, 16, 0.5f, 1}, {1, 1, 1.0f, 2}, {2, 1, -0.5f, 2}, {3, 4, 1.0f, 3},
                      {1, 4, 1.0f, 3}}});
    cases.push_back({"zero_occupancy_refined", [=] {
                         three_atoms(Orthorhombic, 1);
                         // F does not depend on this atom's position now, so its x derivative is
                         // zero, but its occupancy derivative is not. Skipping atoms of zero
                         // occupancy would lose that derivative and fail the case.
                         Atom[1].Param[4] = 0.0f;
                     }, {{2, 5, 1.0f}, {1, 5, 1.0f}, {2, 1, 1.0f}}});
    return cases;
}

// Central difference of F2 (routine and reference) for a move of parameter `number`: every slot
// coded with it moves by its multiplier times the step.
struct Difference {
    double routine = 0.0, reference = 0.0;
};
// Moves by +1, -2 and +1 steps, so the parameters are back at their start values on return and the
// next difference begins from the same model. The F2 calls overwrite DERIV, so a caller must copy
// the analytic derivatives first.
Difference Central_Difference(const std::vector<Coded_Slot>& slots, int number, const std::array<float, 3>& h,
                              float s2, float step) {
    auto move = [&](float sign) {
        for (const Coded_Slot& c : slots)
            if (c.number == number) Atom[std::size_t(c.atom - 1)].Param[std::size_t(c.slot - 1)] += sign * c.multiplier * step;
    };
    Difference d;
    move(1.0f);
    const float fp = Structure_Factor_Model::F2(h, s2);
    const double rp = Reference_F2(h, s2);
    move(-2.0f);
    const float fm = Structure_Factor_Model::F2(h, s2);
    const double rm = Reference_F2(h, s2);
    move(1.0f);
    // The routine's F2 is single precision. Near 1000 neighbouring floats are 6.1e-5 apart, and
    // over a coordinate step of 2 * 2^-12 one such unit becomes 0.125 in the derivative. The
    // reference difference has no such loss.
    d.routine = (double(fp) - double(fm)) / (2.0 * step);
    d.reference = (rp - rm) / (2.0 * step);
    return d;
}

// (sum over atoms and operators of |g|)^2 times the intensity factor: no F2 of the model exceeds it.
double Largest_F2(double s2) {
    // Follows from the triangle inequality. The temperature factors are left out because they do
    // not exceed 1 for these atoms, and the operator count comes from atom_ops so that ranges are
    // respected.
    double sum = 0.0;
    for (int j = 0; j < Phase[0].Nat; ++j) {
        const Atom_Record& a = Atom[std::size_t(j)];
        double f, fpp;
        reference_form_factor(a.Pattern_Species[0][0], s2, f, fpp);
        sum += std::fabs(a.Param[4]) * std::abs(cplx(f, fpp)) * double(Ref.atom_ops[std::size_t(j)].size());
    }
    return sum * sum * Phase[0].Intensity_Multiplier;
}

// Powers of two, so that value +- multiplier x step is exact in single precision.
float Step_For(int slot) {
    // The step follows the sensitivity of F2 to the slot. With an index of 5, a coordinate step of
    // 2^-12 turns the phase by 2 pi * 5 / 4096 = 0.0077, small enough for a central difference.
    if (slot <= 3) return 0x1p-12f;
    if (slot == 4) return 0x1p-6f;
    if (slot == 5) return 0x1p-8f;
    if (slot <= 18) return 0x1p-13f;
    return 0x1p-7f;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Structure_Factor_Case : Structure_Factor_Model, ::testing::WithParamInterface<Case> {};

TEST_P(Structure_Factor_Case, Squared_Structure_Factor_Matches_The_Direct_Sum) {
    const Case& c = GetParam();
    c.setup();
    // The slots are coded although F2 alone is compared, so the value is checked with the
    // derivative code running beside it.
    Code_Slots(c.slots);
    for (const auto& h : Reflections) {
        const float s2 = S2(h);
        const double expected = Reference_F2(h, s2);
        const float got = F2(h, s2);
        // The relative part covers single precision rounding. The absolute part is needed for
        // absent reflections, where the expected value is practically zero.
        EXPECT_NEAR(got, expected, 2.0e-5 * expected + 1.0e-4) << "h = " << h[0] << " " << h[1] << " " << h[2];
    }
}

TEST_P(Structure_Factor_Case, Derivatives_Match_Central_Differences_Of_F2) {
    const Case& c = GetParam();
    c.setup();
    const std::vector<Coded_Slot> slots = Code_Slots(c.slots);
    for (const auto& h : Reflections) {
        const float s2 = S2(h);
        F2(h, s2);
        // Copied because the central differences below call F2, which clears and refills DERIV.
        const std::vector<float> deriv(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        // Rounding of F2 near an absence: a floor from the largest F2 the atoms could give.
        const double floor = 1.0e-5 * Largest_F2(s2);
        double scale = 0.0;
        // The largest derivative of this reflection gives small ones an absolute tolerance, as
        // they are left over from the cancellation of larger terms.
        for (float d : deriv) scale = std::max(scale, double(std::fabs(d)));
        for (const Coded_Slot& s : slots) {
            const Difference d = Central_Difference(slots, s.number, h, s2, Step_For(s.slot));
            const double analytic = deriv[std::size_t(s.number - 1)];
            const std::string where = "h = " + std::to_string(int(h[0])) + " " + std::to_string(int(h[1])) + " " +
                                      std::to_string(int(h[2])) + ", atom " + std::to_string(s.atom) + " slot " +
                                      std::to_string(s.slot);
            // The strict check is against the double precision reference. The one against the
            // routine's own differences is looser because of their rounding, and shows that value
            // and derivative belong to the same function.
            EXPECT_NEAR(analytic, d.reference, 2.0e-4 * std::fabs(d.reference) + 1.0e-5 * scale + floor) << where;
            EXPECT_NEAR(analytic, d.routine, 1.0e-2 * std::fabs(d.routine) + 1.0e-3 * scale + 10.0 * floor) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Structure_Factor_Case, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// One atom at x in P1 with f = c of record 1: F = Occ c exp(2 pi i h x).
void One_Atom(float x, float occ, float c) {
    // Leaves Dfp and Dfpp of the record as the fixture set them, so it is not combined with
    // Set_Xray_Records. With B = 0 and a constant f the result does not depend on s2, and its
    // callers can pass an arbitrary 0.01.
    Set_Operators({{E, {0, 0, 0}}}, 1);
    Scattering_Factor_Entry& e = Per_Pattern_Block[0].Scattering_Factor[0];
    e.Coefficients = {};
    e.Coefficients[8] = c;
    Set_Atoms({{{x, 0.0f, 0.0f}, 0.0f, occ, 1}});
}

TEST_F(Structure_Factor_Model, Centric_Phase_Without_Anomalous_Terms_Has_No_Imaginary_Part) {
    Set_Operators(Monoclinic, 2);
    Set_Xray_Records();
    // With f'' at zero each term is a real number times a cosine, so B can be compared with
    // exactly zero instead of a tolerance.
    for (auto& e : Per_Pattern_Block[0].Scattering_Factor) e.Dfpp = 0.0f;
    Set_Atoms({Heavy, Light, Aniso});
    Phase[0].Structure_Factor_Multiplier = 2.0f;
    Phase[0].Intensity_Multiplier = 4;
    const std::array<float, 3> h = {1, 2, 3};
    const float f2 = F2(h, S2(h));
    const float a = Reflection_Arrays.ASFA(0, 0);
    EXPECT_EQ(Reflection_Arrays.BSFA(0, 0), 0.0f);
    // F2 = I A1^2 = (AF A1)^2 with AF^2 = I.
    EXPECT_NEAR(f2, a * a, 1.0e-5f * f2);
    EXPECT_NEAR(f2, Reference_F2(h, S2(h)), 2.0e-5 * f2);
}

TEST_F(Structure_Factor_Model, Amplitudes_Are_Written_Unless_The_Stored_Part_Is_Used) {
    struct Row {
        int irf;
        bool written;
    };
    for (const Row& r : std::vector<Row>{{0, true}, {-1, true}, {4, true}, {2, true}, {3, false}, {-4, false}}) {
        One_Atom(0.1f, 1.0f, 5.0f);
        Phase[0].Structure_Factor_Multiplier = 4.0f;
        Phase[0].Intensity_Multiplier = 16;
        Per_Pattern_Block[0].Phase[0].Irf = r.irf;
        // Set again in each pass because the previous row may have overwritten them. For rows with
        // a stored part they are input; for the others they are old values that must disappear.
        Reflection_Arrays.ASFA(0, 0) = 8.0f;
        Reflection_Arrays.BSFA(0, 0) = -4.0f;
        const float f2 = F2({1, 0, 0}, 0.01f);
        const double phi = Two_Pi * 0.1;
        if (r.written) {
            // The amplitudes carry the multiplier: 20 cos 36 deg = 16.18 and 20 sin 36 deg =
            // 11.76, whose squares add up to the F2 of 400.
            EXPECT_NEAR(Reflection_Arrays.ASFA(0, 0), 4.0 * 5.0 * std::cos(phi), 1.0e-5) << r.irf;
            EXPECT_NEAR(Reflection_Arrays.BSFA(0, 0), 4.0 * 5.0 * std::sin(phi), 1.0e-5) << r.irf;
            EXPECT_NEAR(f2, 16.0 * 25.0, 1.0e-3) << r.irf;
        } else {
            EXPECT_EQ(Reflection_Arrays.ASFA(0, 0), 8.0f) << r.irf;
            EXPECT_EQ(Reflection_Arrays.BSFA(0, 0), -4.0f) << r.irf;
            // F(+-h) = 5 exp(+-i phi) + (8 - 4i) / 4: averaged for Irf 3, single-crystal
            // intensities (Irf -4 with a data-origin code 0) take F(h).
            const cplx plus = 5.0 * std::exp(cplx(0.0, phi)) + cplx(2.0, -1.0);
            const cplx minus = 5.0 * std::exp(cplx(0.0, -phi)) + cplx(2.0, -1.0);
            // The 8 is the intensity factor 16 times the 0.5 of the average. The two forms give
            // about 738.9 and 644.8, far enough apart for the tolerance to tell them from each
            // other.
            const double expected = r.irf == 3 ? 8.0 * (std::norm(plus) + std::norm(minus)) : 16.0 * std::norm(plus);
            EXPECT_NEAR(f2, expected, 1.0e-3) << r.irf;
        }
    }
}

TEST_F(Structure_Factor_Model, Friedel_Average_Unless_Single_Crystal_Intensities) {
    struct Row {
        int irf, ipow;
        bool plain;
    };
    const std::array<float, 3> h = {1, 2, 3};
    // The rows bracket both conditions: iPow of -1, 0 and 1 keep the plain form, 2 and -2 bring
    // the average back, and with Irf 0 or 1 an iPow of 0 is not enough.
    for (const Row& r : std::vector<Row>{{0, 0, false}, {4, 0, true}, {4, 1, true}, {4, -1, true}, {4, 2, false},
                                         {4, -2, false}, {1, 0, false}}) {
        Set_Operators(Orthorhombic, 1);
        Set_Xray_Records();
        Set_Atoms({Heavy, Light, Aniso});
        Per_Pattern_Block[0].Phase[0].Irf = r.irf;
        Per_Pattern_Block[0].Phase[0].iPow = r.ipow;
        Reflection_Arrays.ASFA(0, 0) = Reflection_Arrays.BSFA(0, 0) = 0.0f;
        const float f2 = F2(h, S2(h));
        const float a = Reflection_Arrays.ASFA(0, 0), b = Reflection_Arrays.BSFA(0, 0);
        if (r.plain) EXPECT_NEAR(f2, a * a + b * b, 1.0e-5f * f2) << r.irf << " " << r.ipow;
        // With f'' the average differs from A^2 + B^2.
        else EXPECT_GT(std::fabs(f2 - (a * a + b * b)), 1.0e-3f * f2) << r.irf << " " << r.ipow;
        EXPECT_NEAR(f2, Reference_F2(h, S2(h)), 2.0e-5 * f2) << r.irf << " " << r.ipow;
    }
}

TEST_F(Structure_Factor_Model, Phase_Angle_Of_The_Structure_Factor) {
    Per_Pattern_Block[0].Fou = 1;
    // One atom at x: the phase is 2 pi x (h = 1), in [0, 2 pi).
    for (const double x : {0.0, 0.05, 0.3, 0.49, 0.51, 0.75, 0.97}) {
        One_Atom(float(x), 1.0f, 3.0f);
        F2({1, 0, 0}, 0.01f);
        EXPECT_NEAR(Reflection_Arrays.FHASEN(0, 0), Two_Pi * x, 2.0e-5) << x;
    }
    // |F|^2 below 1e-5: 0, or pi when A < 0.
    One_Atom(0.1f, 1.0e-3f, 1.0f);
    F2({1, 0, 0}, 0.01f);
    EXPECT_EQ(Reflection_Arrays.FHASEN(0, 0), 0.0f);
    One_Atom(0.4f, 1.0e-3f, 1.0f);
    F2({1, 0, 0}, 0.01f);
    EXPECT_NEAR(Reflection_Arrays.FHASEN(0, 0), 3.14159265, 1.0e-6);
}

TEST_F(Structure_Factor_Model, Phase_Angle_Only_When_Asked_For) {
    struct Row {
        int fou, rpa;
        bool written;
    };
    for (const Row& r : std::vector<Row>{{0, 0, false}, {0, 1, false}, {0, -1, true}, {2, 0, true}}) {
        One_Atom(0.25f, 1.0f, 3.0f);
        Per_Pattern_Block[0].Fou = r.fou;
        Job.Rpa = r.rpa;
        // A value outside [0, 2 pi), so a phase written by the call cannot be mistaken for it.
        Reflection_Arrays.FHASEN(0, 0) = -7.0f;
        F2({1, 0, 0}, 0.01f);
        if (r.written) EXPECT_NEAR(Reflection_Arrays.FHASEN(0, 0), Two_Pi * 0.25, 1.0e-5);
        else EXPECT_EQ(Reflection_Arrays.FHASEN(0, 0), -7.0f);
    }
}

TEST_F(Structure_Factor_Model, Derivatives_Only_When_Wanted) {
    struct Row {
        const char* what;
        int npar, cry;
        bool no_codes, wanted;
    };
    const std::array<float, 3> h = {1, 2, 3};
    // Cry of 0 and 1 form derivatives, 2 and -3 do not. The last two kinds of row switch them off
    // through the parameter count and the phase flag while Cry stays 0.
    for (const Row& r : std::vector<Row>{{"refinement", Parameters, 0, false, true},
                                         {"integrated intensities", Parameters, 1, false, true},
                                         {"no refined parameters", 0, 0, false, false},
                                         {"Monte Carlo search", Parameters, 2, false, false},
                                         {"simulated annealing", Parameters, -3, false, false},
                                         {"phase without atom codes", Parameters, 0, true, false}}) {
        Set_Operators(Orthorhombic, 1);
        Set_Xray_Records();
        Set_Atoms({Heavy, Light, Aniso});
        Code_Slots(Three_Atom_Slots);
        Job.N_Refined_Parameters = r.npar;
        Job.Cry = r.cry;
        // Has to follow Code_Slots, which sets this flag itself and would undo the row's value.
        Phase[0].Phase_Without_Atom_Codes = r.no_codes;
        const float f2 = F2(h, S2(h));
        EXPECT_NEAR(f2, Reference_F2(h, S2(h)), 2.0e-5 * f2) << r.what;
        int nonzero = 0;
        // Counts parameters rather than slots, which agrees here because no two slots share a
        // number and no derivative vanishes for this general reflection.
        for (float d : Parameter_Arrays.DERIV) nonzero += d != 0.0f;
        if (r.wanted) EXPECT_EQ(nonzero, int(Three_Atom_Slots.size())) << r.what;
        else EXPECT_EQ(nonzero, 0) << r.what;
    }
}

// A multiplier enters DERIV with its full value: a coordinate constrained with -0.5 gets -0.5
// times the derivative of F2, as its shift is -0.5 times the parameter's shift.
TEST_F(Structure_Factor_Model, Multiplier_Enters_With_Its_Full_Value) {
    const std::array<float, 3> h = {3, -1, 2};
    Set_Operators(Orthorhombic, 1);
    Set_Xray_Records();
    Set_Atoms({Heavy, Light, Aniso});
    Code_Slots({{1, 2, 1.0f}});
    F2(h, S2(h));
    const float unit = Parameter_Arrays.DERIV[0];
    // A derivative close to zero would make the comparisons below pass or fail on rounding alone.
    ASSERT_GT(std::fabs(unit), 1.0f);
    for (const float m : {-0.5f, -1.0f, 2.0f, 0.25f}) {
        // Codes the same slot under number 1 again, so just the multiplier changes between passes.
        Code_Slots({{1, 2, m}});
        F2(h, S2(h));
        EXPECT_NEAR(Parameter_Arrays.DERIV[0], m * unit, 1.0e-6f * std::fabs(unit)) << m;
    }
}

TEST_F(Structure_Factor_Model, Phase_Without_Atoms) {
    Set_Operators(Orthorhombic, 1);
    Set_Atoms({});
    Phase[0].Structure_Factor_Multiplier = 2.0f;
    Phase[0].Intensity_Multiplier = 4;
    EXPECT_EQ(F2({1, 2, 3}, 0.1f), 0.0f);
    EXPECT_EQ(Reflection_Arrays.ASFA(0, 0), 0.0f);
    // With the stored part, F2 is that of the stored A + iB.
    Per_Pattern_Block[0].Phase[0].Irf = 3;
    Reflection_Arrays.ASFA(0, 0) = 6.0f;
    Reflection_Arrays.BSFA(0, 0) = 8.0f;
    // The stored 6 + 8i divided by the multiplier 2 is 3 + 4i, whose squared modulus 25 is
    // multiplied by the intensity factor 4.
    EXPECT_NEAR(F2({1, 2, 3}, 0.1f), 4.0f * 25.0f, 1.0e-4f);
}

TEST_F(Structure_Factor_Model, Object_Atom_Without_Its_Routine_Stops) {
    Screen_Message_Capture screen;
    // Undoes the hook set in SetUp, so the atom with species -2 below has no routine to call.
    Refinement_Calc::Object_Routines.Object_Form_Factor = nullptr;
    Set_Operators(Orthorhombic, 1);
    Set_Xray_Records();
    Set_Atoms({Heavy, {{0.1f, 0.2f, 0.3f}, 0.5f, 1.0f, -2}});
    EXPECT_THROW(F2({1, 2, 3}, 0.1f), Refinement_Model::Refinement_Stop);
    ASSERT_FALSE(screen.Lines().empty());
    EXPECT_EQ(screen.Lines().back(), " =>  Form factors of extended objects: not available in this build");
}

// Once the work storage has grown to a phase, a call allocates nothing.
TEST_F(Structure_Factor_Model, A_Call_Allocates_Nothing) {
    Set_Operators(Eight, 1);
    Set_Xray_Records();
    Atom_Spec ranged = Light;
    ranged.in = 3, ranged.fin = 5;
    Atom_Spec o{{0.4512f, 0.1222f, 0.6034f}, 0.5f, 0.8f, -2};
    o.n_t = 4;
    // Full and partial operator ranges, betas and an object are all present, and the slots coded
    // next bring in the derivative storage as well.
    Set_Atoms({Heavy, Light, Aniso, ranged, o});
    Code_Slots(Three_Atom_Slots);
    // Lets the work storage grow to five atoms and eight operators before the counter is read. The
    // model must not change between this call and the loop, or the storage could grow again.
    F2({1, 2, 3}, S2({1, 2, 3}));
    const long long before = benchmark_support::Allocations.load();
    for (const auto& h : Reflections) F2(h, S2(h));
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
}

}  // namespace
