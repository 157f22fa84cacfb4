// Basis-function magnetic structure factors: F2 against the Fourier-coefficient form built in
// the test from the same basis vectors and coefficients (sites generated as R r + t, the moment
// of each site formed here, the interaction vector by cross products in Cartesian axes), the
// small cases of one atom, the numbering of representation entries across phases, and every
// derivative against central differences in acentric, centric and domain cases.
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/calc/basis_function_magnetic.hpp"
#include "refinement/calc/conical_magnetic.hpp"
#include "refinement/calc/multi_helical_magnetic.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "tests/refinement/calc/magnetic_test_support.hpp"

namespace {

using namespace Magnetic_Test;
using Refinement_Calc::Basis_Function_Magnetic_Structure_Factors;
using Refinement_Calc::Magnetic_Options;

// Coefficient slots of C1..C9.
constexpr std::array<int, 9> Coefficient_Slot = {6, 7, 8, 9, 10, 11, 13, 14, 15};

struct Basis_Model : ::testing::Test {
    void SetUp() override { Set_Up_Model({5.1f, 6.3f, 7.7f, 90.0f, 104.5f, 90.0f}); }
    void TearDown() override { Tear_Down_Model(); }

    static float F2(const std::array<float, 3>& h, const Magnetic_Options& o = {}) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Job.Phase_Setup_Done[0] = false;
        const Phase_Record& ph = Phase[0];
        return Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0,
                                                         ph.Cen, h, S2(h), o);
    }
};

// The structure factor as a sum over the generated sites of their moments, in Cartesian axes.
struct Reference {
    std::vector<Operator> ops;
    Matrix d = E;        // domain rotation of the moments
    Vec t{};             // domain translation
    bool translate = false;
    double epsilon = 1.0;
    bool real_moments = false;  // only the real part of each site's moment (k equivalent to -k)
};

CVec Reference_F(const Reference& ref, const std::array<float, 3>& h, double sigma, double f_k) {
    const Phase_Record& ph = Phase[0];
    const double s2 = S2(h);
    CVec f{};
    for (int n = 0; n < ph.Nat; ++n) {
        const Atom_Record& a = Atom[std::size_t(n)];
        const auto& p = a.Param;
        if (a.N_t == 0 || a.N_t == 2) continue;
        const double pre = P * p[4] * J0(Fe3_J0, s2) * std::exp(-p[3] * s2);
        Vec r = {p[0], p[1], p[2]};
        if (ref.translate) {
            Vec y{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) y[std::size_t(i)] += ref.d[std::size_t(i)][std::size_t(j)] * r[std::size_t(j)];
            for (int i = 0; i < 3; ++i) r[std::size_t(i)] = y[std::size_t(i)] + ref.t[std::size_t(i)];
        }
        for (std::size_t j = 0; j < ref.ops.size(); ++j) {
            // The site R r + t and its moment sum_b gamma_b (BASR - i eps sigma BASI).
            Vec site{};
            for (int i = 0; i < 3; ++i) {
                site[std::size_t(i)] = ref.ops[j].t[std::size_t(i)];
                for (int k = 0; k < 3; ++k) site[std::size_t(i)] += ref.ops[j].r[std::size_t(i)][std::size_t(k)] * r[std::size_t(k)];
            }
            CVec s{};
            for (int b = 0; b < ph.N_Bas; ++b) {
                const cplx kind = ph.Coefficient_Kind[std::size_t(b)] == 1 ? cplx(0.0, -sigma) : cplx(1.0, 0.0);
                const cplx gamma = f_k * double(p[std::size_t(Coefficient_Slot[std::size_t(b)] - 1)]) * kind;
                const Real3& br = Job.Basis_Real[std::size_t(a.Mag - 1)][j][std::size_t(b)];
                const Real3& bi = Job.Basis_Imag[std::size_t(a.Mag - 1)][j][std::size_t(b)];
                for (int c = 0; c < 3; ++c)
                    s[std::size_t(c)] += gamma * cplx(br[std::size_t(c)], -ref.epsilon * sigma * bi[std::size_t(c)]);
            }
            if (ref.real_moments)
                for (auto& c : s) c = c.real();
            CVec rotated{};
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) rotated[std::size_t(i)] += double(ref.d[std::size_t(i)][std::size_t(k)]) * s[std::size_t(k)];
            const double phase = Two_Pi * (h[0] * site[0] + h[1] * site[1] + h[2] * site[2] + sigma * p[11]);
            for (int c = 0; c < 3; ++c) f[std::size_t(c)] += pre * std::exp(cplx(0.0, phase)) * rotated[std::size_t(c)];
        }
    }
    if (ph.Cen == 2)
        for (auto& c : f) c = c.real();
    return f;
}

double Reference_F2(const Reference& ref, const std::array<float, 3>& h, double sigma, double f_k) {
    return Perpendicular_Squared(Axes_To_Cartesian(Reference_F(ref, h, sigma, f_k)), Cartesian_Q(h));
}

// Two atoms of one representation entry with seven basis functions under P 1 21 1.
const std::vector<Operator> P21 = {{E, {0, 0, 0}}, {C2y, {0, 0.5, 0}}};

void Two_Atom_Model() {
    Set_Operators(P21);
    Phase_Record& ph = Phase[0];
    ph.Jbt = 1;
    ph.Isy = -2;
    ph.Cen = 1;
    ph.MagMat = 1;
    ph.N_Bas = 7;
    ph.Coefficient_Kind = {0, 1, 0, 0, 1, 0, 1};
    ph.Nat = 2;
    for (int j = 0; j < 2; ++j)
        for (int b = 0; b < 7; ++b)
            for (int c = 0; c < 3; ++c) {
                Job.Basis_Real[0][std::size_t(j)][std::size_t(b)][std::size_t(c)] = float(std::sin(1.3 * b + 2.1 * c + 0.7 * j + 0.4));
                Job.Basis_Imag[0][std::size_t(j)][std::size_t(b)][std::size_t(c)] = float(0.6 * std::cos(0.9 * b + 1.7 * c + 1.1 * j));
            }
    Set_Atom(1, {0.1213f, 0.2347f, 0.3419f}, 0.41f, 0.9f);
    Set_Atom(2, {0.6105f, 0.0518f, 0.7827f}, 0.63f, 1.0f);
    const std::array<std::array<float, 7>, 2> c = {{{1.2f, -0.7f, 0.45f, 0.3f, -0.55f, 0.8f, 0.25f},
                                                    {-0.4f, 0.9f, 1.1f, -0.35f, 0.6f, 0.15f, -0.7f}}};
    for (int j = 0; j < 2; ++j) {
        Atom_Record& a = Atom[std::size_t(j)];
        a.Mag = 1;
        for (int b = 0; b < 7; ++b) a.Param[std::size_t(Coefficient_Slot[std::size_t(b)] - 1)] = c[std::size_t(j)][std::size_t(b)];
    }
    Atom[0].Param[11] = 0.13f;
    Atom[1].Param[11] = -0.21f;
}

// One vector k = (0.31, 0, 0.17) not equivalent to -k; a satellite h = H + k.
void One_Vector(char doubled) {
    Phase_Record& ph = Phase[0];
    ph.Minus_K_Distinct = doubled;
    ph.Nvk = doubled == 'Y' ? 2 : 1;
    ph.Propagation_Vectors[0] = {0.31f, 0.0f, 0.17f};
    ph.Propagation_Vectors[1] = {-0.31f, 0.0f, -0.17f};
    for (int j = 0; j < 2; ++j) Atom[std::size_t(j)].Vek = doubled == 'Y' ? -1 : 1;
}

TEST_F(Basis_Model, One_Atom_Cases) {
    // One atom at the origin, one operator, C1 = 2 on BASR = (1, 0, 0), a form factor of 1.
    Tear_Down_Model();
    Set_Up_Model({4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f});
    auto& rec = Per_Pattern_Block[0].Scattering_Factor[0].Coefficients;
    rec = {};
    rec[6] = 1.0f;
    Set_Operators({{E, {0, 0, 0}}});
    Phase_Record& ph = Phase[0];
    ph.Jbt = 1;
    ph.Isy = -2;
    ph.MagMat = 1;
    ph.N_Bas = 1;
    ph.Nat = 1;
    Set_Atom(1, {0, 0, 0}, 0.0f, 1.0f);
    Atom[0].Mag = 1;
    Atom[0].Param[5] = 2.0f;
    Job.Basis_Real[0][0][0] = {1, 0, 0};
    const double expected = std::pow(2.0 * P, 2);
    struct Row {
        int kind, cen;
        std::array<float, 3> h;
        double f2;
        cplx mhv1;
    };
    const std::vector<Row> rows = {{0, 1, {0, 0, 1}, expected, 2.0 * P},
                                   {0, 1, {1, 0, 0}, 0.0, 2.0 * P},
                                   {1, 1, {0, 0, 1}, expected, cplx(0.0, 2.0 * P)},
                                   {1, 2, {0, 0, 1}, 0.0, 0.0},
                                   {0, 2, {0, 1, 1}, expected, 2.0 * P}};
    Phase[0].Phase_Without_Atom_Codes = true;
    Parameter_Arrays.DERIV[0] = 7.0f;  // derivatives are off: DERIV stays as it is
    for (const Row& r : rows) {
        ph.Coefficient_Kind[0] = r.kind;
        ph.Cen = r.cen;
        Job.Phase_Setup_Done[0] = false;
        const float f2 = Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 1, 1, 0,
                                                                   r.cen, r.h, S2(r.h));
        EXPECT_NEAR(f2, r.f2, 1.0e-6) << r.kind << " " << r.cen;
        EXPECT_NEAR(std::abs(cplx(Reflection_Arrays.Mhv(0, 0)) - r.mhv1), 0.0, 1.0e-6) << r.kind << " " << r.cen;
    }
    EXPECT_EQ(Parameter_Arrays.DERIV[0], 7.0f);
}

TEST_F(Basis_Model, Agrees_With_The_Fourier_Coefficient_Form) {
    Two_Atom_Model();
    const std::vector<std::array<float, 3>> fundamentals = {{1, 0, 0}, {1, 2, 3}, {-2, 1, 1}, {0, 3, -2}};
    Reference ref;
    ref.ops = P21;
    // No propagation vector: f_k = 1, sigma = -1.
    for (const auto& h : fundamentals) {
        const float f2 = F2(h);
        EXPECT_NEAR(f2, Reference_F2(ref, h, -1.0, 1.0), 1.0e-5 * std::max(1.0, double(f2))) << h[0] << h[1] << h[2];
    }
    // Satellites of a single vector (sigma = +1, f_k = 1/2) and of a list augmented with -k: the
    // given vector has sigma = -1, its opposite sigma = +1.
    struct Row {
        char doubled;
        int k;
        double sigma;
    };
    for (const Row& row : std::vector<Row>{{'N', 1, 1.0}, {'Y', 1, -1.0}, {'Y', 2, 1.0}}) {
        One_Vector(row.doubled);
        for (const auto& base : fundamentals) {
            const Real3& kv = Phase[0].Propagation_Vectors[std::size_t(row.k - 1)];
            const std::array<float, 3> h = {base[0] + kv[0], base[1] + kv[1], base[2] + kv[2]};
            Reflection_Arrays.IHKL(0, 0) = row.k;
            const float f2 = F2(h);
            EXPECT_NEAR(f2, Reference_F2(ref, h, row.sigma, 0.5), 1.0e-5 * std::max(1.0, double(f2)))
                << row.doubled << row.k << " " << base[0] << base[1] << base[2];
            // The opposite chirality reverses the imaginary basis parts.
            Magnetic_Options o;
            o.opposite_chirality = true;
            Reference chiral = ref;
            chiral.epsilon = -1.0;
            const float f2c = F2(h, o);
            EXPECT_NEAR(f2c, Reference_F2(chiral, h, row.sigma, 0.5), 1.0e-5 * std::max(1.0, double(f2c)));
        }
    }
    // A rotation domain with a translation moves the atoms and turns every site moment.
    const Int33 d = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    const Real3 t = {0.25f, 0.0f, 0.5f};
    Magnetic_Options o;
    o.domain = &d;
    o.translation = &t;
    Reference dom = ref;
    dom.d = C2z;
    dom.t = {0.25, 0.0, 0.5};
    dom.translate = true;
    for (const auto& h : fundamentals) {
        Phase[0].Nvk = 0;
        for (int j = 0; j < 2; ++j) Atom[std::size_t(j)].Vek = 0;
        Reflection_Arrays.IHKL(0, 0) = 0;
        const float f2 = F2(h, o);
        EXPECT_NEAR(f2, Reference_F2(dom, h, -1.0, 1.0), 1.0e-5 * std::max(1.0, double(f2)));
    }
}

// At k = (1/2, 0, 0), equivalent to -k, the moment of a site is the real part of its
// combination of basis functions, as for moments given directly: an imaginary coefficient on
// a real basis vector (indicator 1, C3 = 0.5) scatters nothing and has no derivative (it once
// scattered, F2 0.050 against 0.035 without it). The same vector taken as not equivalent to -k
// keeps the whole combination.
TEST_F(Basis_Model, Only_The_Real_Moment_Scatters_At_K_Equivalent_To_Minus_K) {
    Two_Atom_Model();
    Phase_Record& ph = Phase[0];
    ph.Nvk = 1;
    ph.Minus_K_Distinct = 'N';
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    for (int j = 0; j < 2; ++j) Atom[std::size_t(j)].Vek = 1;
    Reflection_Arrays.IHKL(0, 0) = 1;
    Reference ref;
    ref.ops = P21;
    ref.real_moments = true;
    for (const std::array<float, 3>& h : std::vector<std::array<float, 3>>{{0.5f, 0, 0}, {1.5f, 2, 1}, {-0.5f, 1, 3}}) {
        ph.K_Is_Minus_K_Vector[0] = 1;
        const float f2 = F2(h);
        EXPECT_NEAR(f2, Reference_F2(ref, h, -1.0, 1.0), 1.0e-5 * std::max(1.0, double(f2))) << h[0] << h[1] << h[2];
        ph.K_Is_Minus_K_Vector[0] = 0;
        Reference whole = ref;
        whole.real_moments = false;
        const float f2_whole = F2(h);
        EXPECT_NEAR(f2_whole, Reference_F2(whole, h, 1.0, 0.5), 1.0e-5 * std::max(1.0, double(f2_whole)));
    }
    ph.K_Is_Minus_K_Vector[0] = 1;
    // One coefficient, C3 imaginary on a real basis vector, beside a real C1.
    ph.N_Bas = 3;
    ph.Coefficient_Kind = {0, 0, 1};
    for (int j = 0; j < 2; ++j)
        for (int b = 0; b < 3; ++b) Job.Basis_Imag[0][std::size_t(j)][std::size_t(b)] = {0, 0, 0};
    for (int j = 0; j < 2; ++j) {
        Atom[std::size_t(j)].Param[6] = 0.0f;  // C2
        Atom[std::size_t(j)].Param[7] = 0.0f;  // C3
    }
    const std::array<float, 3> h = {0.5f, 1, 2};
    const float without = F2(h);
    ASSERT_GT(without, 0.0f);
    Atom[0].Param[7] = 0.5f;
    Code_Slots({{1, 8, 1.0f}});
    const float with = F2(h);
    EXPECT_FLOAT_EQ(with, without);
    EXPECT_EQ(Parameter_Arrays.DERIV[0], 0.0f);
    ph.K_Is_Minus_K_Vector[0] = 0;
    Atom[0].Param[7] = 0.0f;
    const float without_not_equivalent = F2(h);
    Atom[0].Param[7] = 0.5f;
    EXPECT_GT(std::fabs(F2(h) - without_not_equivalent), 1e-3f * without_not_equivalent);
}

TEST_F(Basis_Model, Representation_Entries_Are_Counted_Over_The_Phases) {
    // Phase 1 has two entries; phase 2's entry 1 is entry 3 of the table.
    Tear_Down_Model();
    Set_Up_Model({4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f});
    Job.Nph = 2;
    Set_Operators({{E, {0, 0, 0}}});
    Phase[0].MagMat = 2;
    Phase[0].Isy = -2;
    Phase[1] = Phase[0];
    Phase[1].MagMat = 1;
    Per_Pattern_Block[0].Phase[1] = Per_Pattern_Block[0].Phase[0];
    for (int p = 0; p < 2; ++p) {
        Phase[std::size_t(p)].Jbt = 1;
        Phase[std::size_t(p)].N_Bas = 1;
        Phase[std::size_t(p)].Nat = 1;
        Set_Atom(p + 1, {0, 0, 0}, 0.0f, 1.0f);
        Atom[std::size_t(p)].Param[5] = 1.0f;
    }
    Atom[0].Mag = 2;
    Atom[1].Mag = 1;
    Job.Basis_Real[1][0][0] = {1, 0, 0};  // entry 2: along a
    Job.Basis_Real[2][0][0] = {0, 1, 0};  // entry 3: along b
    const std::array<float, 3> h = {1, 0, 0};
    const double f = P * J0(Fe3_J0, S2(h));
    Phase[0].Phase_Without_Atom_Codes = Phase[1].Phase_Without_Atom_Codes = true;
    // Along a the moment of phase 1 is parallel to h = (1, 0, 0); along b that of phase 2 is not.
    EXPECT_NEAR(Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 1, 1, 0, 1, h, S2(h)),
                0.0, 1.0e-7);
    EXPECT_NEAR(Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 2, 1, 1, 1, 1, h, S2(h)),
                f * f, 1.0e-6);
    // An entry beyond the phase's count contributes nothing.
    Atom[1].Mag = 2;
    EXPECT_EQ(Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 2, 1, 1, 1, 1, h, S2(h)),
              0.0f);
}

TEST_F(Basis_Model, Derivatives_Against_Central_Differences) {
    Two_Atom_Model();
    std::vector<Coded_Slot> slots;
    for (int j = 1; j <= 2; ++j)
        for (int s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
            slots.push_back({j, s, s == 2 ? -0.5f : (s == 7 ? 2.0f : 1.0f)});
    Code_Slots(slots);
    const Int33 d = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    const Real3 t = {0.25f, 0.0f, 0.5f};
    struct Row {
        std::string name;
        int cen;
        char doubled;  // ' ' no vector
        int k;
        bool domain, chiral;
    };
    const std::vector<Row> rows = {{"acentric fundamental", 1, ' ', 0, false, false},
                                   {"centric fundamental", 2, ' ', 0, false, false},
                                   {"acentric satellite", 1, 'Y', 1, false, false},
                                   {"centric satellite", 2, 'Y', 2, false, true},
                                   {"domain with translation", 1, 'N', 1, true, true},
                                   {"centric domain", 2, ' ', 0, true, false}};
    for (const Row& r : rows) {
        Phase[0].Cen = r.cen;
        Phase[0].Nvk = 0;
        for (int j = 0; j < 2; ++j) Atom[std::size_t(j)].Vek = 0;
        if (r.doubled != ' ') One_Vector(r.doubled);
        Reflection_Arrays.IHKL(0, 0) = r.k;
        Magnetic_Options o;
        o.opposite_chirality = r.chiral;
        if (r.domain) {
            o.domain = &d;
            o.translation = &t;
        }
        for (const std::array<float, 3>& base : std::vector<std::array<float, 3>>{{1, 2, 3}, {-2, 1, 1}}) {
            std::array<float, 3> h = base;
            if (r.k != 0)
                for (int i = 0; i < 3; ++i) h[std::size_t(i)] += Phase[0].Propagation_Vectors[std::size_t(r.k - 1)][std::size_t(i)];
            Check_Derivatives(slots, [&] { return F2(h, o); }, r.name);
        }
    }
}

}  // namespace

namespace {

// The dispatch: Jbt +-1 and the magnetic reflections of +-10 go to the basis-function routine
// for Isy -2 and to the multi-helical one for Hel 2; a nuclear reflection of a +-10 phase with
// representations and no vectors adds the magnetic part to the nuclear one.
TEST_F(Basis_Model, Dispatch_By_Kind) {
    Two_Atom_Model();
    Phase[0].Phase_Without_Atom_Codes = true;
    for (int j = 0; j < 2; ++j) Atom[std::size_t(j)].Pattern_Species[0][0] = 0;  // nuclear f = 1
    const std::array<float, 3> h = {1, 2, 3};
    const float magnetic = F2(h);
    Job.Phase_Setup_Done[0] = false;
    EXPECT_FLOAT_EQ(
        Refinement_Calc::Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 1, 1, 2, 2, 0, 1, h, S2(h)),
        magnetic);
    Phase[0].Jbt = -10;
    const float nuclear =
        Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 2, 2, 0, 1, h, S2(h));
    EXPECT_GT(nuclear, 0.0f);
    EXPECT_NEAR(Refinement_Calc::Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 1, 1, 2, 2, 0, 1, h, S2(h)),
                nuclear + magnetic, 1.0e-5f * (nuclear + magnetic));
    One_Vector('N');
    Reflection_Arrays.IHKL(0, 0) = 1;
    EXPECT_FLOAT_EQ(
        Refinement_Calc::Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 1, 1, 2, 2, 0, 1, h, S2(h)), F2(h));
    Phase[0].Hel = 2;
    const float helical =
        Refinement_Calc::Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 1, 1, 2, 2, 0, 1, h, S2(h));
    Job.Phase_Setup_Done[0] = false;
    EXPECT_FLOAT_EQ(helical, Refinement_Calc::Multi_Helical_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1,
                                                                                       1, 1, 2, 2, 0, 1, h, S2(h)));
}

}  // namespace

namespace {

// The search form takes the form factors from column 2 of VAR and forms no derivatives.
TEST_F(Basis_Model, Search_Form_Reads_The_Search_Table) {
    Two_Atom_Model();
    Code_Slots({{1, 6}});
    const std::array<float, 3> h = {1, 2, 3};
    const float full = F2(h);
    // Position 5, reflection 1: entries (5 - 1) x Nat + j.
    Pattern_Point_Arrays.VAR(4 * 2 + 0, 1) = float(J0(Fe3_J0, S2(h)));
    Pattern_Point_Arrays.VAR(4 * 2 + 1, 1) = float(J0(Fe3_J0, S2(h)));
    std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
    const float searched = Refinement_Calc::Search_Basis_Function_Magnetic_Structure_Factors(
        Refinement_Model::Process_Job, 1, 5, 1, 1, 2, 2, 0, 1, h, S2(h));
    EXPECT_NEAR(searched, full, 1.0e-5f * full);
    EXPECT_EQ(Parameter_Arrays.DERIV[0], 0.0f);
    Pattern_Point_Arrays.VAR(4 * 2 + 1, 1) = 0.0f;  // the second atom without form factor
    EXPECT_LT(Refinement_Calc::Search_Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 5, 1,
                                                                                1, 2, 2, 0, 1, h, S2(h)),
              full);
}

// After the first call of a phase the routines allocate nothing per reflection.
TEST_F(Basis_Model, No_Allocation_Per_Reflection) {
    Two_Atom_Model();
    std::vector<Coded_Slot> slots;
    for (int s : {1, 2, 5, 6, 12}) slots.push_back({1, s});
    Code_Slots(slots);
    const std::vector<std::array<float, 3>> hs = {{1, 2, 3}, {-2, 1, 1}, {0, 3, -2}, {2, 2, 1}};
    std::vector<float> s2s;
    for (const auto& h : hs) s2s.push_back(S2(h));
    const std::array<int, 3> hkl = {1, 2, 3};
    const auto run = [&] {
        float sum = 0.0f;
        for (std::size_t r = 0; r < hs.size(); ++r) {
            sum += Basis_Function_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 2, 2, 0, 1, hs[r],
                                                             s2s[r]);
            sum += Refinement_Calc::Multi_Helical_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 2,
                                                                             2, 0, 1, hs[r], s2s[r]);
            sum += Refinement_Calc::Conical_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 0, 2, 0,
                                                                       1, hkl, hs[r], s2s[r]);
        }
        return sum;
    };
    run();
    Job.Phase_Setup_Done[0] = false;
    const long long before = benchmark_support::Allocations.load();
    run();
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
}

}  // namespace
