// Laue intensities of a small P1 structure: the squared structure factors against a direct
// summation here, the corrections against their formulas evaluated here, one observation
// closing a group of reflections with negative observed values (with a reflection without a
// generated partner inside it), and the normal-equation terms against central differences of
// the calculated value of that observation. The twin-domain form: fractions and scale. The
// magnetic part of the driver with both chiralities.
#include "refinement/intensities/laue_intensities.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/calc/multi_helical_magnetic.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/intensities/laue_lists.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/calc/magnetic_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Intensities;

constexpr int Parameters = 8;
constexpr double Two_Pi = 6.283185307179586;
constexpr double Deg = 3.14159265358979323846 / 180.0;

struct Atom_Values {
    std::array<float, 3> x;
    float biso, occ, b;
};
const std::vector<Atom_Values> Atoms = {{{0.11f, 0.23f, 0.37f}, 0.5f, 1.0f, 5.0f}, {{0.61f, 0.05f, 0.78f}, 0.9f, 0.8f, 3.0f}};

// |sum occ b exp(-B s^2) exp(2 pi i h.x)|^2 of the model's atoms (P1).
double Reference_F2(const std::array<int, 3>& h, double s) {
    std::complex<double> F = 0.0;
    for (int j = 0; j < 2; ++j) {
        const auto& p = Atom[std::size_t(j)].Param;
        const double g = double(p[4]) * Atoms[std::size_t(j)].b * std::exp(-double(p[3]) * s * s);
        F += g * std::exp(std::complex<double>(0.0, Two_Pi * (h[0] * p[0] + h[1] * p[1] + h[2] * p[2])));
    }
    return std::norm(F);
}

double Chebyshev(int k, double x) { return std::cos(k * std::acos(x)); }

struct Observed {
    int row, kr, icod;
    float fobs, sigma, lambda, nu, base;
};
// From the top of the block (row 8) down: a group of three reflections closed at row 5; row 7
// has no generated partner and is passed over.
const std::vector<Observed> Rows = {{8, 1, 1, -1.0f, 1.0f, 1.2f, 10.0f, 3.0f},
                                    {7, 0, 1, -1.0f, 1.0f, 1.5f, 12.0f, 3.5f},
                                    {6, 2, 1, -1.0f, 1.0f, 2.1f, 25.0f, 5.0f},
                                    {5, 1, 1, 1000.0f, 2.0f, 0.9f, 15.0f, 2.0f}};
const std::array<std::array<int, 3>, 3> Generated = {{{1, 2, 3}, {2, -1, 1}, {0, 1, 4}}};
const std::array<float, 3> Generated_S = {0.35f, 0.28f, 0.45f};

struct Laue_Intensity_Model : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {20, 8, Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Job.Cry = 0;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = Parameters;
        Job.Warning_Flag = false;
        Set_Phase();
        Set_Pattern();
        Set_Lists();
    }
    void TearDown() override {
        Laue_Generated_Reflections = {};
        Laue_Correction_List = {};
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Pattern_Record& Pat() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& Pair() { return Pat().Phase[0]; }
    static void Set_Phase() {
        namespace sg = LTMD_Space_Group_Operations;
        Phase_Record& ph = Phase[0];
        ph.Jbt = 0;
        ph.Nsym = 1;
        ph.Cen = 1;
        LTMD::Mat3<int> e{};
        for (int i = 0; i < 3; ++i) e[i][i] = 1;
        int index = 0;
        sg::Reference_Rotation_Index(e, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
        ph.Operator_Rotation[0] = index;
        ph.Operator_Translation[0] = {0.0f, 0.0f, 0.0f};
        ph.Intensity_Multiplier = 1;
        ph.Structure_Factor_Multiplier = 1.0f;
        ph.Ext_Model = 0;
        ph.Nat = 2;
        ph.Phase_Without_Atom_Codes = false;
        for (std::size_t j = 0; j < 2; ++j) {
            Atom_Record& a = Atom[j];
            for (int c = 0; c < 3; ++c) a.Param[std::size_t(c)] = Atoms[j].x[std::size_t(c)];
            a.Param[3] = Atoms[j].biso;
            a.Param[4] = Atoms[j].occ;
            a.Pattern_Species[0][0] = int(j) + 1;
            Pat().Scattering_Factor[j].Coefficients = {};
            Pat().Scattering_Factor[j].Coefficients[8] = Atoms[j].b;
        }
        Pat().Species_Count = 2;
        // Refined: x of atom 1 (1), Biso (2) and occupancy (3) of atom 2.
        const auto code = [](int atom, int slot, int number) {
            Atom[std::size_t(atom - 1)].Param_Number[std::size_t(slot - 1)] = number;
            Atom[std::size_t(atom - 1)].Code[std::size_t(slot - 1)] = 1.0f;
        };
        code(1, 1, 1);
        code(2, 4, 2);
        code(2, 5, 3);
    }
    static void Set_Pattern() {
        Pattern_Record& p = Pat();
        p.Uni = 10;
        p.Iwg = 0;
        p.W_PAT = 1.0f;
        p.Inc_Spect = 1;
        p.Abs_Model = 0;
        p.Det_Eff = 1;
        p.Lambda_min = 0.8f;
        p.Lambda_max = 3.2f;
        p.Lambda_norm = 1.4f;
        p.Pattern_Value = {};
        p.Pattern_Value[40] = 0.3f;   // c1, refined as 5
        p.Pattern_Value[41] = -0.1f;  // c2
        p.Pattern_Param_Number[40] = 5;
        p.Pattern_Value[0] = 0.15f;   // e1, refined as 6
        p.Pattern_Value[2] = 0.04f;   // e3
        p.Pattern_Param_Number[0] = 6;
        Phase_Pattern_Record& pp = Pair();
        pp.Contribution = 1;
        pp.Irf = 4;
        pp.Jtyp = 0;
        pp.Rmua = 1.0f;
        pp.Rmub = 3.0f;
        pp.Rmuc = 0.0f;
        pp.NrefInt = 4;
        pp.Profile_Value[0] = 0.7f;  // Sc1, refined as 4
        pp.Profile_Param_Number[0] = 4;
        auto& a = Reflection_Arrays;
        for (const Observed& o : Rows) {
            const int r = o.row - 1;
            a.IREFS(r, 0) = 65536 * 129 + 256 * 128 + 128;  // not read: the generated list gives the indices
            a.ICOD(r, 0) = o.icod;
            a.FOBS(r, 0) = o.fobs;
            a.SIGM(r, 0) = o.sigma;
            a.REFS(r, 2, 0) = o.base;
            a.REFS(r, 4, 0) = o.lambda;
            a.BETI(r, 0) = o.nu;
            Pattern_Point_Arrays.KR(r, 0) = o.kr;
        }
    }
    static void Set_Lists() {
        auto& g = Laue_Generated_Reflections;
        g.Rows = 3;
        g.Slots = 1;
        g.Laue_Flag[0] = true;
        g.Generated_Count[0] = 3;
        g.Slot[0] = 1;
        g.HKL.assign(3, {});
        g.Sin_Theta_Lambda.assign(3, 0.0f);
        g.Measured.assign(3, 0);
        g.Work_Real_1.assign(3, 0.0f);
        g.Work_Real_2.assign(3, 0.0f);
        for (int u = 1; u <= 3; ++u) {
            g.HKL[g.Index(u, 1)] = Generated[std::size_t(u - 1)];
            g.Sin_Theta_Lambda[g.Index(u, 1)] = Generated_S[std::size_t(u - 1)];
            g.Measured[g.Index(u, 1)] = u <= 2;
        }
        Laue_Correction_List.Entry.assign(4, Laue_Correction_Entry{});
        Laue_Correction_List.n = 4;
    }
    static void Clear_Normal_Equations() {
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
    }
    // The calculated value of the one observation: S times the sum of F2 CORR of its members.
    static double Group_Value(const std::function<void(Refinement_Job&, int, int)>& routine) {
        Clear_Normal_Equations();
        routine(Process_Job, 1, Parameters);
        double y = 0.0;
        for (const Observed& o : Rows)
            if (o.kr != 0)
                y += double(Reflection_Arrays.FF(o.row - 1, 0)) * Reflection_Arrays.CORR(o.row - 1, 0);
        return y * Pair().Profile_Value[0];
    }
};

// The corrections of a member by their formulas: base factor, exp-Chebyshev flux, efficiency.
double Reference_Correction(const Observed& o) {
    const double x = 2.0 * (o.lambda - 2.0) / 2.4, xn = 2.0 * (1.4 - 2.0) / 2.4;
    const double flux = std::exp(-(0.3 * (Chebyshev(1, x) - Chebyshev(1, xn)) - 0.1 * (Chebyshev(2, x) - Chebyshev(2, xn))));
    const double c = std::cos(o.nu * Deg);
    const double eff = 1.0 + (0.15 * (Chebyshev(1, x) - Chebyshev(1, xn)) + 0.04 * (Chebyshev(3, x) - Chebyshev(3, xn))) / c;
    return o.base * flux * eff;
}

TEST_F(Laue_Intensity_Model, StructureFactorsTimesCorrections) {
    const double y = Group_Value(Laue_Intensities);
    double expected = 0.0;
    int member = 0;
    for (const Observed& o : Rows) {
        if (o.kr == 0) {
            EXPECT_EQ(Reflection_Arrays.FF(o.row - 1, 0), 0.0f) << o.row;
            continue;
        }
        const double F2 = Reference_F2(Generated[std::size_t(o.kr - 1)], Generated_S[std::size_t(o.kr - 1)]);
        const double corr = Reference_Correction(o);
        EXPECT_NEAR(Reflection_Arrays.FF(o.row - 1, 0), F2, 1e-4 * F2) << o.row;
        EXPECT_NEAR(Reflection_Arrays.CORR(o.row - 1, 0), corr, 1e-5 * corr) << o.row;
        expected += 0.7 * F2 * corr;
        ++member;
        EXPECT_FLOAT_EQ(Laue_Correction_List.At(member).Lambda, o.lambda);
        EXPECT_EQ(Laue_Correction_List.At(member).h, Generated[std::size_t(o.kr - 1)][0]);
    }
    EXPECT_NEAR(y, expected, 1e-4 * expected);
    EXPECT_EQ(Laue_Correction_List.n, 3);
    EXPECT_NEAR(Laue_Generated_Reflections.Work_Real_1[0], Reference_F2(Generated[0], Generated_S[0]), 1e-3);
    EXPECT_EQ(Laue_Generated_Reflections.Work_Real_1[2], 0.0f);  // not measured: not computed
}

TEST_F(Laue_Intensity_Model, NormalEquationsAgainstCentralDifferences) {
    const double y = Group_Value(Laue_Intensities);
    // One observation: Fo = 1000 with sigma 2 (conventional weight 1/4), D(k) = dY/dp_k.
    const double w = 0.25, delta = 1000.0 - y;
    std::array<double, Parameters> D{};
    for (int k = 0; k < Parameters; ++k) D[std::size_t(k)] = Parameter_Arrays.VX[std::size_t(k)] / (w * delta);
    const auto rjac = [](int k, int l) { return double(Parameter_Arrays.RJAC(k - 1, l - 1)); };
    EXPECT_NEAR(rjac(1, 4), D[0] * D[3] * w, 1e-3 * std::fabs(D[0] * D[3] * w) + 1e-6);
    EXPECT_EQ(rjac(4, 1), 0.0);  // one triangle only
    struct Value {
        const char* name;
        float* v;
        float step;
    };
    const std::vector<Value> values = {{"x atom 1", &Atom[0].Param[0], 1e-3f},
                                       {"Biso atom 2", &Atom[1].Param[3], 1e-2f},
                                       {"Occ atom 2", &Atom[1].Param[4], 1e-2f},
                                       {"Sc1", &Pair().Profile_Value[0], 1e-2f},
                                       {"flux c1", &Pat().Pattern_Value[40], 1e-2f},
                                       {"eff e1", &Pat().Pattern_Value[0], 1e-2f}};
    for (std::size_t k = 0; k < values.size(); ++k) {
        float& v = *values[k].v;
        const float keep = v;
        v = keep + values[k].step;
        const double up = Group_Value(Laue_Intensities);
        v = keep - values[k].step;
        const double down = Group_Value(Laue_Intensities);
        v = keep;
        const double cd = (up - down) / (2.0 * values[k].step);
        EXPECT_GT(std::fabs(cd), 1.0) << values[k].name;
        EXPECT_NEAR(D[k], cd, 2e-3 * std::fabs(cd) + 1e-3) << values[k].name;
    }
}

TEST_F(Laue_Intensity_Model, IsotropicExtinctionDerivative) {
    Phase[0].Ext_Model = 1;
    Pair().Jtyp = 1;  // K = 0.001, a visible extinction
    Pair().Profile_Value[12] = 0.05f;
    Pair().Profile_Param_Number[12] = 7;
    const double y = Group_Value(Laue_Intensities);
    const double D7 = Parameter_Arrays.VX[6] / (0.25 * (1000.0 - y));
    float& e = Pair().Profile_Value[12];
    e = 0.06f;
    const double up = Group_Value(Laue_Intensities);
    e = 0.04f;
    const double down = Group_Value(Laue_Intensities);
    e = 0.05f;
    EXPECT_GT(down, up);  // extinction lowers the intensity as Ext1 grows
    EXPECT_NEAR(D7, (up - down) / 0.02, 2e-3 * std::fabs(D7));
}

// An excluded member (code 0) adds nothing but keeps the group: the observation at row 5 is
// fitted against rows 8 and 5 alone.
TEST_F(Laue_Intensity_Model, ExcludedMemberAddsNothing) {
    Reflection_Arrays.ICOD(5, 0) = 0;
    Clear_Normal_Equations();
    Laue_Intensities(Process_Job, 1, Parameters);
    EXPECT_EQ(Reflection_Arrays.FF(5, 0), 0.0f);
    EXPECT_EQ(Reflection_Arrays.CORR(5, 0), 1.0f);
    double y = 0.0;
    for (const int row : {8, 5}) y += 0.7 * double(Reflection_Arrays.FF(row - 1, 0)) * Reflection_Arrays.CORR(row - 1, 0);
    // d Y / d Sc1 = Y / Sc1: VX(4) = w (Fo - Y) Y / Sc1.
    EXPECT_NEAR(Parameter_Arrays.VX[3], 0.25 * (1000.0 - y) * y / 0.7, 1e-4 * std::fabs(Parameter_Arrays.VX[3]));
    EXPECT_EQ(Laue_Correction_List.n, 2);
}

struct Stopped {};

// The extinction warning of a reflection whose sin(theta) exceeds 1 is shown once at the end;
// a rigid-body phase stops with a clear line.
TEST_F(Laue_Intensity_Model, ExtinctionWarningOnceAndRigidBodyPhasesComputed) {
    Phase[0].Ext_Model = 1;
    Reflection_Arrays.REFS(7, 4, 0) = 3.0f;  // s lambda = 1.05 at row 8
    std::array<float, 8> nuclear{};
    {
        Screen_Message_Capture screen;
        Laue_Intensities(Process_Job, 1, Parameters);
        ASSERT_EQ(screen.Lines().size(), 1u);
        EXPECT_NE(screen.Lines()[0].find("Extinction correction fixed to 1.0 for reflection:"), std::string::npos);
        for (std::size_t row = 0; row < nuclear.size(); ++row) nuclear[row] = Reflection_Arrays.FF(row, 0);
    }
    // A rigid-body phase (set up for this cycle) whose atoms are all free atoms has the
    // intensities of the same atoms in a nuclear phase.
    ASSERT_GT(*std::max_element(nuclear.begin(), nuclear.end()), 0.0f);
    Phase[0].Jbt = 4;
    Refinement_Calc::Rigid_Body_Model = {};
    Refinement_Calc::Rigid_Body_Model.Rigid_Body_Setup_Done[0] = 1;
    Refinement_Calc::Rigid_Body_Model.Remembered_Cycle = Job.Current_Cycle;
    Refinement_Calc::Ort_File_Written = true;
    Screen_Message_Capture screen;
    Laue_Intensities(Process_Job, 1, Parameters);
    for (const std::string& line : screen.Lines()) EXPECT_EQ(line.find("not available"), std::string::npos) << line;
    for (std::size_t row = 0; row < nuclear.size(); ++row)
        EXPECT_NEAR(Reflection_Arrays.FF(row, 0), nuclear[row], 1.0e-5f * std::fabs(nuclear[row]) + 1.0e-6f) << row;
}

TEST_F(Laue_Intensity_Model, InstallerPointsTheCycleTable) {
    Install_Laue_Intensity_Routines();
    EXPECT_EQ(Refinement_Cycle::Cycle_Routines.Laue_Intensities, &Laue_Intensities);
    EXPECT_EQ(Refinement_Cycle::Cycle_Routines.Laue_Intensities_Domains, &Laue_Intensities_Domains);
    Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
}

// Twin domains: the reflection code is the domain; Sc1 times the domain's fraction, the last
// fraction one minus the others; indices from IREFS and s^2 from the metric of slots 6 to 11.
TEST_F(Laue_Intensity_Model, DomainFractionsAndScale) {
    Phase[0].N_Domains = 2;
    auto& pp = Pair();
    pp.Profile_Value[1] = 0.3f;  // Frac(1), refined as 8
    pp.Profile_Param_Number[1] = 8;
    pp.Profile_Value[5] = 1.0f / 25.0f;  // cubic 5 angstrom: A = B = C = 1/a^2
    pp.Profile_Value[6] = 1.0f / 25.0f;
    pp.Profile_Value[7] = 1.0f / 25.0f;
    pp.Lambda = 1.1f;
    auto& a = Reflection_Arrays;
    const auto code = [](int h, int k, int l) { return 65536 * (h + 128) + 256 * (k + 128) + (l + 128); };
    // Rows 8 to 5: (1 2 3) domain 1 and (2 -1 1) domain 2, each closing its own observation.
    const std::array<std::array<int, 3>, 4> hkl = {{{1, 2, 3}, {2, -1, 1}, {0, 1, 4}, {1, 1, 1}}};
    const std::array<int, 4> domain = {1, 2, 1, 2};
    for (int j = 0; j < 4; ++j) {
        const int r = 7 - j;
        a.IREFS(r, 0) = code(hkl[std::size_t(j)][0], hkl[std::size_t(j)][1], hkl[std::size_t(j)][2]);
        a.ICOD(r, 0) = domain[std::size_t(j)];
        a.IHKL(r, 0) = 0;
        a.FOBS(r, 0) = 500.0f;
        a.SIGM(r, 0) = 1.0f;
    }
    Clear_Normal_Equations();
    Laue_Intensities_Domains(Process_Job, 1, Parameters);
    double vx8 = 0.0, vx4 = 0.0;
    for (int j = 0; j < 4; ++j) {
        const int r = 7 - j;
        const auto& h = hkl[std::size_t(j)];
        const double s = 0.5 * std::sqrt((h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) / 25.0);
        const double F2 = Reference_F2(h, s);
        EXPECT_NEAR(a.FF(r, 0), F2, 1e-4 * F2) << j;
        EXPECT_FLOAT_EQ(a.CORR(r, 0), 1.0f);
        const double frac = domain[std::size_t(j)] == 1 ? 0.3 : 0.7;
        const double delta = 500.0 - 0.7 * frac * F2;
        vx4 += delta * frac * F2;                                      // d/dSc1
        vx8 += delta * 0.7 * F2 * (domain[std::size_t(j)] == 1 ? 1.0 : -1.0);  // d/dFrac(1)
    }
    EXPECT_NEAR(Parameter_Arrays.VX[3], vx4, 1e-4 * std::fabs(vx4));
    EXPECT_NEAR(Parameter_Arrays.VX[7], vx8, 1e-4 * std::fabs(vx8));
}

}  // namespace


namespace {

// The magnetic part of the Laue driver with two chiralities: (1 - c) I1 + c I2, the chiral
// fraction's derivative I2 - I1, and the structural derivatives weighted alike (against central
// differences of the driver's result). The satellite number is the one given, not IHKL.
struct Laue_Helix_Model : ::testing::Test {
    void SetUp() override {
        using namespace Magnetic_Test;
        Set_Up_Model({5.1f, 6.3f, 7.7f, 90.0f, 104.5f, 90.0f});
        Set_Operators({{E, {0, 0, 0}}, {C2y, {0, 0.5, 0}}});
        Phase_Record& ph = Phase[0];
        ph.Jbt = 1;
        ph.Hel = 2;
        ph.Cen = 1;
        ph.MagMat = 1;
        ph.Moment_Matrix[0][0] = 1;
        ph.Moment_Matrix[0][1] = -Rotation_Code(C2y);
        ph.Moment_Phase[0][1] = 0.17f;
        ph.Nat = 2;
        ph.Minus_K_Distinct = 'N';
        ph.Nvk = 1;
        ph.Propagation_Vectors[0] = {0.31f, 0.0f, 0.17f};
        ph.Chiral_Fractions_Given = true;
        Set_Atom(1, {0.1213f, 0.2347f, 0.3419f}, 0.41f, 0.9f);
        Set_Atom(2, {0.6105f, 0.0518f, 0.7827f}, 0.63f, 1.0f);
        const auto helix = [](int j, std::array<float, 6> v) {
            auto& p = Atom[std::size_t(j - 1)].Param;
            for (std::size_t m = 0; m < 5; ++m) p[5 + m] = v[m];
            p[11] = v[5];
            Atom[std::size_t(j - 1)].Mag = 1;
            Atom[std::size_t(j - 1)].Vek = 1;
        };
        helix(1, {2.3f, 1.7f, 25.0f, 40.0f, 70.0f, 0.13f});
        helix(2, {1.9f, 1.4f, -35.0f, 110.0f, 35.0f, -0.21f});
        Code_Slots({{1, 6}, {2, 9}, {1, 7}});
        auto& pp = Per_Pattern_Block[0].Phase[0];
        pp.Profile_Value[38] = 0.3f;  // chiral fraction, refined as 9
        pp.Profile_Param_Number[38] = 9;
        Reflection_Arrays.IHKL(0, 0) = 0;  // the driver is told the satellite
    }
    void TearDown() override { Magnetic_Test::Tear_Down_Model(); }
    static float Drive(const Refinement_Calc::Magnetic_Options* alone = nullptr) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Job.Phase_Setup_Done[0] = false;
        const std::array<int, 3> hkl{1, 2, -1};
        const std::array<float, 3> H{1.31f, 2.0f, -0.83f};
        const float s2 = Magnetic_Test::S2(H);
        const Phase_Record& ph = Phase[0];
        if (alone != nullptr)
            return Refinement_Calc::Multi_Helical_Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen, H, s2,
                                                                             *alone);
        return Laue_Intensity_Structure_Factor_Driver(Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen, hkl, H, s2, 1);
    }
};

TEST_F(Laue_Helix_Model, ChiralFractionMixesBothChiralities) {
    Refinement_Calc::Magnetic_Options o1;
    o1.kindex = 1;
    Refinement_Calc::Magnetic_Options o2 = o1;
    o2.opposite_chirality = true;
    const double I1 = Drive(&o1), I2 = Drive(&o2);
    ASSERT_GT(std::fabs(I2 - I1), 1e-3);
    const double r = Drive();
    EXPECT_NEAR(r, 0.7 * I1 + 0.3 * I2, 1e-5 * r);
    EXPECT_NEAR(Parameter_Arrays.DERIV[8], I2 - I1, 1e-5 * std::fabs(I2 - I1) + 1e-6);
    const std::array<float, 3> analytic = {Parameter_Arrays.DERIV[0], Parameter_Arrays.DERIV[1], Parameter_Arrays.DERIV[2]};
    const std::array<float*, 3> values = {&Atom[0].Param[5], &Atom[1].Param[8], &Atom[0].Param[6]};
    for (std::size_t k = 0; k < 3; ++k) {
        float& v = *values[k];
        const float keep = v, step = k == 1 ? 0.5f : 1e-2f;
        v = keep + step;
        const double up = Drive();
        v = keep - step;
        const double down = Drive();
        v = keep;
        const double cd = (up - down) / (2.0 * step);
        EXPECT_NEAR(analytic[k], cd, 3e-3 * std::fabs(cd) + 1e-4) << k;
    }
}

// A phase whose moments are Fourier coefficients (R - iI along the axes) goes through the
// Fourier-coefficient routine in the Laue driver: with a chiral fraction the driver gives
// (1 - c) I1 + c I2 of the routine called directly with the satellite number and either sign
// flag, the fraction's derivative I2 - I1 and the moment derivatives weighted alike.
struct Laue_Fourier_Model : ::testing::Test {
    void SetUp() override {
        using namespace Magnetic_Test;
        Set_Up_Model({5.1f, 6.3f, 7.7f, 90.0f, 104.5f, 90.0f});
        Set_Operators({{E, {0, 0, 0}}, {C2y, {0, 0.5, 0}}});
        Phase_Record& ph = Phase[0];
        ph.Jbt = 1;
        ph.Cen = 1;
        ph.MagMat = 1;
        ph.Moment_Matrix[0][0] = 1;
        ph.Moment_Matrix[0][1] = -Rotation_Code(C2y);
        ph.Moment_Phase[0][1] = 0.17f;
        ph.Nat = 2;
        ph.Minus_K_Distinct = 'N';
        ph.Nvk = 1;
        ph.Propagation_Vectors[0] = {0.31f, 0.0f, 0.17f};
        ph.Chiral_Fractions_Given = true;
        Set_Atom(1, {0.1213f, 0.2347f, 0.3419f}, 0.41f, 0.9f);
        Set_Atom(2, {0.6105f, 0.0518f, 0.7827f}, 0.63f, 1.0f);
        const auto moment = [](int j, std::array<float, 7> v) {
            auto& p = Atom[std::size_t(j - 1)].Param;
            for (std::size_t m = 0; m < 7; ++m) p[5 + m] = v[m];
            Atom[std::size_t(j - 1)].Mag = 1;
            Atom[std::size_t(j - 1)].Vek = 1;
        };
        moment(1, {2.3f, 0.4f, 1.1f, 0.3f, 1.7f, -0.6f, 0.13f});
        moment(2, {-0.9f, 1.4f, 0.5f, 1.2f, -0.2f, 0.8f, -0.21f});
        Code_Slots({{1, 6}, {2, 9}, {1, 10}});
        auto& pp = Per_Pattern_Block[0].Phase[0];
        pp.Profile_Value[38] = 0.3f;  // chiral fraction, refined as 9
        pp.Profile_Param_Number[38] = 9;
        Reflection_Arrays.IHKL(0, 0) = 0;  // the driver is told the satellite
    }
    void TearDown() override { Magnetic_Test::Tear_Down_Model(); }
    static float Drive(const Refinement_Calc::Magnetic_Options* alone = nullptr) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Job.Phase_Setup_Done[0] = false;
        const std::array<int, 3> hkl{1, 2, -1};
        const std::array<float, 3> H{1.31f, 2.0f, -0.83f};
        const float s2 = Magnetic_Test::S2(H);
        const Phase_Record& ph = Phase[0];
        if (alone != nullptr)
            return Refinement_Calc::Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen, H, s2, *alone);
        return Laue_Intensity_Structure_Factor_Driver(Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen, hkl, H, s2, 1);
    }
};

TEST_F(Laue_Fourier_Model, ChiralFractionMixesTheDirectRoutine) {
    Refinement_Calc::Magnetic_Options o1;
    o1.kindex = 1;
    Refinement_Calc::Magnetic_Options o2 = o1;
    o2.opposite_chirality = true;
    const double I1 = Drive(&o1), I2 = Drive(&o2);
    ASSERT_GT(I1, 1e-3);
    ASSERT_GT(std::fabs(I2 - I1), 1e-3);
    const double r = Drive();
    EXPECT_NEAR(r, 0.7 * I1 + 0.3 * I2, 1e-5 * r);
    EXPECT_NEAR(Parameter_Arrays.DERIV[8], I2 - I1, 1e-5 * std::fabs(I2 - I1) + 1e-6);
    const std::array<float, 3> analytic = {Parameter_Arrays.DERIV[0], Parameter_Arrays.DERIV[1], Parameter_Arrays.DERIV[2]};
    const std::array<float*, 3> values = {&Atom[0].Param[5], &Atom[1].Param[8], &Atom[0].Param[9]};
    for (std::size_t k = 0; k < 3; ++k) {
        float& v = *values[k];
        const float keep = v, step = 1e-2f;
        v = keep + step;
        const double up = Drive();
        v = keep - step;
        const double down = Drive();
        v = keep;
        const double cd = (up - down) / (2.0 * step);
        EXPECT_NEAR(analytic[k], cd, 3e-3 * std::fabs(cd) + 1e-4) << k;
    }
}

// With magnetic domains the driver sums the routine's intensities for each domain matrix (given
// by rows, here the identity and a 4-fold about c with a translation) with their populations;
// the first population's derivative is I1 - I2 (the last population is one minus the others).
TEST_F(Laue_Fourier_Model, DomainsSumTheDirectRoutine) {
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
    set.N_Domains = 2;
    set.Translations = true;
    set.Domain[0].Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    set.Domain[1].Matrix = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    set.Domain[1].Translation = {0.25f, 0.1f, 0.5f};
    set.Domain[0].Population = {0.6f, 0.0f};
    set.Domain[1].Population = {0.4f, 0.0f};
    set.Domain[0].Population_Param_Number = {10.0f, 0.0f};
    Phase[0].Domain_Slot = 1;
    Refinement_Calc::Magnetic_Options o1;
    o1.kindex = 1;
    o1.domain = &set.Domain[0].Matrix;
    o1.translation = &set.Domain[0].Translation;
    Refinement_Calc::Magnetic_Options o2 = o1;
    o2.domain = &set.Domain[1].Matrix;
    o2.translation = &set.Domain[1].Translation;
    const double I1 = Drive(&o1), I2 = Drive(&o2);
    ASSERT_GT(std::fabs(I2 - I1), 1e-3);
    const double r = Drive();
    EXPECT_NEAR(r, 0.6 * I1 + 0.4 * I2, 1e-5 * r);
    EXPECT_NEAR(Parameter_Arrays.DERIV[9], I1 - I2, 1e-5 * std::fabs(I2 - I1) + 1e-6);
    Job.Magnetic_Domain_Set[0] = {};
    Phase[0].Domain_Slot = 0;
}

}  // namespace
