// Flipping ratios against the ferromagnet's (1 + gamma)^2 / (1 - gamma)^2 with gamma = FM/FN
// formed here from the tabulated <j0> of the library and a direct sum over the atoms; the
// general formula with polarisations, the orbital path through the atom's local frame, the
// stored parts, the scale selection, and every derivative against central differences.
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "refinement/calc/flipping_ratios.hpp"
#include "refinement/calc/orbital_form_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Orbital_Model_Structure_Factors;
using cplx = std::complex<double>;
using Matrix = std::array<std::array<int, 3>, 3>;

constexpr double Two_Pi = 6.283185307179586;
constexpr float B_Fe = 0.945f;  // coherent length used for the nuclear entry (10^-12 cm)

int rotation_index(const Matrix& r) {
    namespace sg = LTMD_Space_Group_Operations;
    LTMD::Mat3<int> m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = r[std::size_t(i)][std::size_t(j)];
    int index = 0;
    sg::Reference_Rotation_Index(m, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
    if (index == 0) sg::Reference_Rotation_Index(m, sg::First_Hexagonal_Rotation, sg::Last_Hexagonal_Rotation, index);
    return index;
}

const Matrix E = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix C2z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

std::array<float, 7> j0_coefficients(const std::string& ion) {
    namespace t = LTMD_Element_Scattering_Data;
    if (t::FORMFAC_J0.empty()) t::Fill_Magnetic_Scattering_Tables();
    for (const auto& row : t::FORMFAC_J0)
        if (row.Symbol == ion) return row.Coeff;
    ADD_FAILURE() << ion;
    return {};
}

double j0(const std::array<float, 7>& c, double s2) {
    return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}

struct Flipping : ::testing::Test {
    std::array<float, 7> coeff{};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {20, 4, 60, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Phase_Record& ph = Phase[0];
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({2.87f, 2.87f, 2.87f}, {90, 90, 90}, ph.Cell);
        ph.Jbt = 10;
        ph.Nsym = 1;
        ph.Operator_Rotation[0] = rotation_index(E);
        Job.Polarp = 1.0f;
        Job.Polarm = 1.0f;
        Per_Pattern_Block[0].Job = 1;
        pp().Profile_Value[0] = 1.0f;  // scale 1
        Reflection_Arrays.ICOD(1, 0) = 1;
        Reflection_Arrays.GAM(1, 0) = 1.0f;  // sin^2 alpha = 1
        Per_Pattern_Block[0].Scattering_Factor[0].Dfp = B_Fe;
        coeff = j0_coefficients("MFE3");
        std::copy(coeff.begin(), coeff.end(), Per_Pattern_Block[0].Scattering_Factor[1].Coefficients.begin());
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Phase_Pattern_Record& pp() { return Per_Pattern_Block[0].Phase[0]; }
    // An "MPOL" atom with <j0> weight mu (Bohr magnetons), nuclear entry 1, magnetic species 2.
    static void mpol_atom(int i, std::array<float, 3> x, float mu, float biso = 0.0f) {
        Atom_Record& a = Atom[std::size_t(i)];
        a.Typ = "MPOL";
        a.Param[0] = x[0];
        a.Param[1] = x[1];
        a.Param[2] = x[2];
        a.Param[3] = biso;
        a.Param[4] = 1.0f;
        a.Param[18] = mu;
        a.N_t = 4;
        a.Pattern_Species[0] = {-1, -2};
    }
    // A "DIPO" atom at x (a p orbital of three phased components, tabulated radial model) in
    // the frame of model record 1, nuclear entry 1, magnetic species 2.
    static void dipo_atom(std::array<float, 3> x) {
        Atom_Record& a = Atom[0];
        a.Typ = "DIPO";
        for (int c = 0; c < 3; ++c) a.Param[std::size_t(c)] = x[std::size_t(c)];
        a.Param[4] = 1.0f;
        const std::array<float, 7> model = {1.0f, 0.4f, -0.3f, 30.0f, 0.8f, 70.0f, 4.0f};
        std::copy(model.begin(), model.end(), a.Param.begin() + 18);
        a.N_t = 4;
        a.Spc = 1;
        a.Pattern_Species[0] = {-1, -2};
        Job.Orbital_Frame_Count = 1;
        Job.Orbital_Frame[0].Radial_Exponents = {0, 2, 0, 0, 0, 0};
    }
    static float call(const std::array<float, 3>& h, float s2, int nat = 2, int cen = 1) {
        return Orbital_Model_Structure_Factors(Refinement_Model::Process_Job, 1, 2, 1, Phase[0].Nsym, nat, 0, cen, h,
                                               s2);
    }
};

TEST_F(Flipping, Ferromagnet_Against_Gamma) {
    // bcc iron: two atoms of moment 2.2 in P1.
    mpol_atom(0, {0, 0, 0}, 2.2f, 0.35f);
    mpol_atom(1, {0.5f, 0.5f, 0.5f}, 2.2f, 0.35f);
    for (std::array<float, 3> h : {std::array<float, 3>{1, 1, 0}, {2, 0, 0}, {2, 1, 1}, {3, 1, 0}}) {
        const double s2 = (h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) / (4.0 * 2.87 * 2.87);
        const double t = std::exp(-0.35 * s2);
        const double fn = 2.0 * B_Fe * t;
        const double fm = 2.0 * 0.269542 * 2.2 * j0(coeff, s2) * t;
        const double gamma = fm / fn;
        const float R = call(h, float(s2));
        EXPECT_NEAR(R, (1 + gamma) * (1 + gamma) / ((1 - gamma) * (1 - gamma)), 2e-5 * R) << h[0] << h[1] << h[2];
        EXPECT_NEAR(Reflection_Arrays.ASFA(1, 0), fm, 1e-6);
        EXPECT_NEAR(Reflection_Arrays.GGI(1, 0), fn, 1e-6);
        EXPECT_NEAR(Pattern_Point_Arrays.BK(20 - 4 + 1, 0), fm * fm, 1e-5);
    }
    // A forbidden reflection of the body-centred cell: no scattering at all, R = 1.
    EXPECT_EQ(call({1, 0, 0}, 0.03f), 1.0f);
}

TEST_F(Flipping, Polarisations_Operators_And_Stored_Parts) {
    // One atom, two operators with a translation, and a second, purely nuclear atom.
    Phase[0].Nsym = 2;
    Phase[0].Operator_Rotation[1] = rotation_index(C2z);
    Phase[0].Operator_Translation[1] = {0.5f, 0.0f, 0.5f};
    mpol_atom(0, {0.1f, 0.23f, 0.37f}, 1.7f, 0.4f);
    Atom[0].Param[12] = 0.004f;  // beta11
    Atom[1].Param = {};
    Atom[1].Param[0] = 0.3f;
    Atom[1].Param[1] = 0.05f;
    Atom[1].Param[2] = 0.6f;
    Atom[1].Param[4] = 0.5f;
    Atom[1].Pattern_Species[0] = {1, 0};
    Job.Polarp = 0.93f;
    Job.Polarm = 0.88f;
    Reflection_Arrays.GAM(1, 0) = 0.64f;
    pp().Profile_Value[2] = 1.3f;  // scale row 3
    Reflection_Arrays.ICOD(1, 0) = -3;
    Per_Pattern_Block[0].Fou = 1;
    const std::array<float, 3> h = {1, 2, 1};
    const double s2 = 6.0 / (4.0 * 2.87 * 2.87);
    const std::vector<std::pair<Matrix, std::array<double, 3>>> ops = {{E, {0, 0, 0}}, {C2z, {0.5, 0, 0.5}}};
    const auto sum = [&](const Atom_Record& a) {
        cplx s = 0.0;
        for (const auto& [r, t] : ops) {
            std::array<double, 3> hr{};
            for (int j = 0; j < 3; ++j) hr[size_t(j)] = h[0] * r[0][size_t(j)] + h[1] * r[1][size_t(j)] + h[2] * r[2][size_t(j)];
            const double ta = std::exp(-a.Param[12] * hr[0] * hr[0]);
            const double phi = Two_Pi * (hr[0] * a.Param[0] + hr[1] * a.Param[1] + hr[2] * a.Param[2] + h[0] * t[0] +
                                         h[1] * t[1] + h[2] * t[2]);
            s += ta * std::exp(cplx(0.0, phi));
        }
        return a.Param[4] * std::exp(-a.Param[3] * s2) * s;
    };
    const cplx fn = double(B_Fe) * (sum(Atom[0]) + sum(Atom[1]));
    const cplx fm = 1.3 * 0.269542 * 1.7 * j0(coeff, s2) * sum(Atom[0]);
    const double g = 0.64, x = fn.real() * fm.real() + fn.imag() * fm.imag();
    const double ip = std::norm(fn) + g * std::norm(fm) + 2 * 0.93 * g * x;
    const double im = std::norm(fn) + g * std::norm(fm) - 2 * 0.88 * g * x;
    EXPECT_NEAR(call(h, float(s2)), ip / im, 2e-5 * ip / im);
    EXPECT_NEAR(Reflection_Arrays.ASFA(1, 0), fm.real(), 1e-5);
    EXPECT_NEAR(Reflection_Arrays.BSFA(1, 0), fm.imag(), 1e-5);
    EXPECT_NEAR(Reflection_Arrays.CCI(1, 0), fn.imag(), 1e-5);
    double phase = std::arg(fm);
    if (phase < 0) phase += Two_Pi;
    EXPECT_NEAR(Reflection_Arrays.FHASEN(1, 0), phase, 1e-4);
    // Cosine sums only: the stored parts are 0 and no sine sums enter.
    const cplx fn_c(double(B_Fe) * (sum(Atom[0]).real() + sum(Atom[1]).real()), 0.0);
    const cplx fm_c(fm.real(), 0.0);
    const double xc = fn_c.real() * fm_c.real();
    const double ipc = std::norm(fn_c) + g * std::norm(fm_c) + 2 * 0.93 * g * xc;
    const double imc = std::norm(fn_c) + g * std::norm(fm_c) - 2 * 0.88 * g * xc;
    EXPECT_NEAR(call(h, float(s2), 2, 0), ipc / imc, 2e-5 * ipc / imc);
    EXPECT_EQ(Reflection_Arrays.ASFA(1, 0), 0.0f);
    EXPECT_EQ(Reflection_Arrays.GGI(1, 0), 0.0f);
    // The nuclear structure factor given with the data replaces the computed one.
    Job.Inuc = 1;
    Reflection_Arrays.REFS(1, 4, 0) = 2.5f;
    Reflection_Arrays.REFS(1, 5, 0) = -0.5f;
    call(h, float(s2));
    EXPECT_FLOAT_EQ(Reflection_Arrays.GGI(1, 0), 2.5f);
    EXPECT_FLOAT_EQ(Reflection_Arrays.CCI(1, 0), -0.5f);
}

TEST_F(Flipping, Scale_Selection) {
    mpol_atom(0, {0, 0, 0}, 2.0f);
    pp().Profile_Value = {};
    for (int r = 1; r <= 5; ++r) pp().Profile_Value[size_t(r - 1)] = float(r);
    pp().Profile_Value[11] = 6.5f;
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Recorded_Boxes.clear();
    struct Row {
        int icod;
        float scale;
    };
    for (const Row r : {Row{1, 1.0f}, Row{-3, 3.0f}, Row{5, 5.0f}, Row{6, 6.5f}, Row{-6, 6.5f}, Row{7, 0.0f}, Row{0, 0.0f}}) {
        Reflection_Arrays.ICOD(1, 0) = r.icod;
        call({1, 1, 0}, 0.06f, 1);
        const double fm = 0.269542 * 2.0 * j0(coeff, 0.06);
        EXPECT_NEAR(Reflection_Arrays.ASFA(1, 0), r.scale * fm, 1e-5) << r.icod;
    }
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 2u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text,
              "  Warning!!, Integer identifying scale factor larger than 6. A zero is assumed.");
    LTMD_Messages::Headless_Screen_Unit = 6;
    // No magnetic scattering: R = 1.
    Atom[0].Param[18] = 0.0f;
    Reflection_Arrays.ICOD(1, 0) = 1;
    EXPECT_FLOAT_EQ(call({1, 1, 0}, 0.06f, 1), 1.0f);
}

// An orbital atom: in P1 the direction handed to the model is L u of the atom's frame.
TEST_F(Flipping, Orbital_Atom_Through_Its_Local_Frame) {
    dipo_atom({0.1f, 0.0f, 0.0f});
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    Job.Orbital_Frame[0].Local_Frame_Matrix = {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
    Job.Polarp = 0.9f;
    Job.Polarm = 0.9f;
    const std::array<float, 3> h = {1, 2, 2};
    const float s2 = 9.0f / (4.0f * 2.87f * 2.87f);
    const float R = call(h, s2, 1);
    const float n = std::sqrt(9.0f);
    const Real3 u = {1 / n, 2 / n, 2 / n};
    const Real3 d = {c * u[0] + s * u[1], -s * u[0] + c * u[1], u[2]};
    float fr = 0, fi = 0;
    Refinement_Calc::Orbital_Form_Factor_Options(Refinement_Model::Process_Job, 1, 1, s2, d, fr, fi);
    const cplx phase = std::exp(cplx(0, Two_Pi * 0.1));
    const cplx fm = double(fr) * phase, fn = double(B_Fe) * phase;
    const double x = fn.real() * fm.real() + fn.imag() * fm.imag();
    const double ip = std::norm(fn) + std::norm(fm) + 1.8 * x, im = std::norm(fn) + std::norm(fm) - 1.8 * x;
    EXPECT_NEAR(R, ip / im, 2e-5 * ip / im);
}

// Symmetry-equivalent reflections h and h R scatter alike: the atom at R x + t carries the
// density of the reference atom rotated by R, whose form factor at Q is the reference one at
// R^-1 Q, the Cartesian vector of h R (the same h R that its phase uses). In P 4 2 2 and in
// P 6 2 2 on hexagonal axes (4- and 6-fold rotations, operators that do not commute) with a
// p orbital in a tilted local frame, every equivalent of h has the same |FM|^2 and the same
// flipping ratio.
TEST_F(Flipping, Equivalent_Reflections_Of_An_Orbital_Atom_Agree) {
    struct Case {
        std::array<float, 3> lengths, angles;
        std::vector<Matrix> ops;
    };
    const Case cases[] = {
        {{4.1f, 4.1f, 5.3f},
         {90, 90, 90},
         {E, C2z, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
          {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
          {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}}},
        {{5.2f, 5.2f, 6.1f},
         {90, 90, 120},
         {E, C2z, {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}},
          {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {{{0, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},
          {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},
          {{{1, -1, 0}, {0, -1, 0}, {0, 0, -1}}}, {{{-1, 0, 0}, {-1, 1, 0}, {0, 0, -1}}},
          {{{1, 0, 0}, {1, -1, 0}, {0, 0, -1}}}, {{{-1, 1, 0}, {0, 1, 0}, {0, 0, -1}}}}},
    };
    // A frame turned about x and then about z.
    const float c1 = std::cos(0.4f), s1 = std::sin(0.4f), c2 = std::cos(0.7f), s2r = std::sin(0.7f);
    const std::array<int, 3> h = {1, 2, 3};
    const auto fm2 = [] {
        const double re = Reflection_Arrays.ASFA(1, 0), im = Reflection_Arrays.BSFA(1, 0);
        return re * re + im * im;
    };
    for (const Case& c : cases) {
        Phase_Record& ph = Phase[0];
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(c.lengths, c.angles, ph.Cell);
        ph.Nsym = int(c.ops.size());
        for (std::size_t i = 0; i < c.ops.size(); ++i) {
            ph.Operator_Rotation[i] = rotation_index(c.ops[i]);
            ASSERT_NE(ph.Operator_Rotation[i], 0) << i;
        }
        dipo_atom({0.11f, 0.23f, 0.31f});
        Job.Orbital_Frame[0].Local_Frame_Matrix = {{{c2, s2r * c1, s2r * s1}, {-s2r, c2 * c1, c2 * s1}, {0, -s1, c1}}};
        Job.Polarp = 0.9f;
        Job.Polarm = 0.9f;
        float s2 = 0.0f;  // h G* h / 4
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s2 += 0.25f * float(h[std::size_t(i)] * h[std::size_t(j)]) * ph.Cell.GR[i][j];
        const float R0 = call({float(h[0]), float(h[1]), float(h[2])}, s2, 1);
        const double f0 = fm2();
        ASSERT_GT(f0, 1e-6);
        ASSERT_GT(std::fabs(R0 - 1.0f), 1e-3f);
        for (const Matrix& m : c.ops) {
            std::array<float, 3> hr{};
            for (int k = 0; k < 3; ++k)
                hr[std::size_t(k)] =
                    float(h[0] * m[0][std::size_t(k)] + h[1] * m[1][std::size_t(k)] + h[2] * m[2][std::size_t(k)]);
            const float R = call(hr, s2, 1);
            EXPECT_NEAR(fm2(), f0, 2e-5 * f0) << c.angles[2] << ": " << hr[0] << " " << hr[1] << " " << hr[2];
            EXPECT_NEAR(R, R0, 2e-5f * R0) << c.angles[2] << ": " << hr[0] << " " << hr[1] << " " << hr[2];
        }
    }
}

// dR/dp of the scale, the extinction parameters and the form-factor parameters against central
// differences of R, with and without an extinction model, one multiplier negative.
TEST_F(Flipping, Derivatives_Against_Central_Differences) {
    Phase[0].Nsym = 2;
    Phase[0].Operator_Rotation[1] = rotation_index(C2z);
    Phase[0].Operator_Translation[1] = {0.5f, 0.5f, 0.0f};
    mpol_atom(0, {0.05f, 0.1f, 0.2f}, 1.5f, 0.3f);
    Atom[0].Param[19] = 0.4f;  // s2 <j2> weight (no <j2> record: a zero derivative)
    Atom_Record& b = Atom[1];
    b.Typ = "QUAD";
    b.Param[0] = 0.3f;
    b.Param[1] = 0.6f;
    b.Param[2] = 0.1f;
    b.Param[4] = 1.0f;
    const std::array<float, 11> q = {0.9f, 0.5f, 0.2f, 30.0f, -0.4f, 100.0f, 0.7f, -60.0f, 0.3f, 200.0f, 9.0f};
    for (int i = 0; i < 11; ++i) b.Param[size_t(18 + i)] = q[size_t(i)];
    b.N_t = 4;
    b.Spc = 1;
    b.Pattern_Species[0] = {-1, -2};
    Job.Orbital_Frame_Count = 1;
    Job.Orbital_Frame[0].Radial_Exponents = {0, 4, 0, 0, 0, 0};
    Job.Orbital_Frame[0].Local_Frame_Matrix = {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    Job.Polarp = 0.95f;
    Job.Polarm = 0.9f;
    Reflection_Arrays.GAM(1, 0) = 0.8f;
    pp().Profile_Value[0] = 1.1f;
    pp().Lambda = 0.84f;
    pp().Profile_Value[12] = 0.2f;
    // Parameter numbers: scale 1, Ext1 2, MPOL 19 and 20 as 3, 4, QUAD 19..29 as 5..15.
    struct Slot {
        float* value;
        int number;
    };
    std::vector<Slot> slots = {{&pp().Profile_Value[0], 1}, {&pp().Profile_Value[12], 2}};
    pp().Profile_Param_Number[0] = 1;
    pp().Profile_Code[0] = 11.0f;
    pp().Profile_Param_Number[12] = 2;
    pp().Profile_Code[12] = -21.0f;  // negative multiplier
    for (int e = 19; e <= 20; ++e) {
        Atom[0].Param_Number[size_t(e - 1)] = e - 16;
        Atom[0].Code[size_t(e - 1)] = 1.0f;
        slots.push_back({&Atom[0].Param[size_t(e - 1)], e - 16});
    }
    for (int e = 19; e <= 29; ++e) {
        b.Param_Number[size_t(e - 1)] = e - 14;
        b.Code[size_t(e - 1)] = 1.0f;
        slots.push_back({&b.Param[size_t(e - 1)], e - 14});
    }
    Job.N_Refined_Parameters = 15;
    const std::array<float, 3> h = {1, 2, 3};
    const float s2 = 14.0f / (4.0f * 2.87f * 2.87f);
    for (int model : {0, 1}) {
        Phase[0].Ext_Model = model;
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        call(h, s2);
        const std::vector<float> deriv(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        for (const Slot& sl : slots) {
            if (model == 0 && sl.number == 2) {
                EXPECT_EQ(deriv[1], 0.0f);
                continue;
            }
            const float v = *sl.value, step = std::max(1e-2f * std::abs(v), 1e-2f);
            *sl.value = v + step;
            const float up = call(h, s2);
            *sl.value = v - step;
            const float down = call(h, s2);
            *sl.value = v;
            const float sign = sl.number == 2 ? -1.0f : 1.0f;
            const float expected = sign * (up - down) / (2 * step);
            EXPECT_NEAR(deriv[size_t(sl.number - 1)], expected, 2e-3f * (1.0f + std::abs(expected)))
                << "model " << model << " parameter " << sl.number;
        }
    }
    // A moment that starts at zero keeps its derivative.
    Atom[0].Param[18] = 0.0f;
    Atom[0].Param[19] = 0.0f;
    std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
    call(h, s2);
    const float d19 = Parameter_Arrays.DERIV[2];
    Atom[0].Param[18] = 1e-2f;
    const float up = call(h, s2);
    Atom[0].Param[18] = -1e-2f;
    const float down = call(h, s2);
    Atom[0].Param[18] = 0.0f;
    EXPECT_NE(d19, 0.0f);
    EXPECT_NEAR(d19, (up - down) / 2e-2f, 2e-3f * (1.0f + std::abs(d19)));
    // Once the work storage has seen the phase, a reflection allocates nothing.
    const long long before = benchmark_support::Allocations.load();
    for (int i = 0; i < 3; ++i) call(h, s2);
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
}

}  // namespace
