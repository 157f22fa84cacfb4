// The profile derivative accumulation as the other point routines call it: profile 12 with a
// mixing parameter that does not move with the width, profile 7 by its widths, against central
// differences of Omega A computed here through the profile function; the asymmetry terms and
// their slope; the contributions too small to count.
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Cycle;

constexpr double Deg = 3.14159265358979323846 / 180.0;

struct Accumulation : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {20, 10, 20, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = 20;
        Per_Pattern_Block[0].Phase[0].Contribution = 1;
        Reflection_Arrays.IREFS(0, 0) = 1 << 27 | 1 << 24 | 129 << 16 | 129 << 8 | 130;
        Parameter_Arrays.TANN[1] = float(std::tan(20.0 * Deg));
        Parameter_Arrays.TANN2[1] = float(std::tan(40.0 * Deg));
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Phase_Pattern_Record& PP() { return Per_Pattern_Block[0].Phase[0]; }
    static float Deriv(int j) { return Parameter_Arrays.DERIV[std::size_t(j - 1)]; }
    static void Clear() { std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f); }
};

// The inputs of one profile-12 evaluation; Value() is Omega A as a point routine forms it.
struct Peak12 {
    double H = 0.3, eta = 0.4, SL = 0.01, DL = 0.02, x = 39.9, P = 40.0;
    bool asym = true;
    double Value(Profile_Work_State& s, Asymmetry_Terms& a) const {
        s = Profile_Work_State{};
        s.H = float(H);
        s.Eta = float(eta);
        s.S_L = float(SL);
        s.D_L = float(DL);
        s.X = float(x);
        s.Position = float(P);
        s.Delta = float(x - P);
        s.Asymmetry = asym;
        const float z = float((x - P) / H);
        a = Reflection_Asymmetry(Accumulation::PP(), asym, z, Parameter_Arrays.TANN[1], Parameter_Arrays.TANN2[1]);
        const float omega = Profile_Function_Value(1, 12, z * z, s.Position, s);
        return double(omega) * a.A;
    }
};

TEST_F(Accumulation, ProfileTwelveFactorsAreDerivativesOfOmegaA) {
    PP().Profile_Value[13] = 0.03f;  // Asy1
    PP().Profile_Value[34] = 0.01f;  // Asy2
    const int slots[] = {3, 17, 41, 42, 6, 14, 35};  // U, Shape1, S_L, D_L, cell A, Asy1, Asy2
    for (int j = 0; j < 7; ++j) PP().Profile_Param_Number[std::size_t(slots[j] - 1)] = j + 1;
    Per_Pattern_Block[0].Pattern_Param_Number[0] = 8;  // Zero
    for (int j = 1; j <= 8; ++j) Parameter_Arrays.DERSTO(1, j - 1) = 1.0f;
    const double t1 = std::tan(20.0 * Deg);
    struct Row {
        int number;
        double dersto;  // what DERSTO holds per unit of the parameter
        std::function<void(Peak12&, double)> move;
        double h;
        double tolerance;
        double length;  // the axial-divergence profile's S_L, D_L and position derivatives
                        // follow its quadrature within 2 % of the peak over the length (its
                        // own criterion, met where its rule resolves the peak)
    };
    const std::vector<Row> rows = {
        {1, 1.0, [](Peak12& p, double h) { p.H = std::sqrt(p.H * p.H + h); }, 1.0e-4, 3.0e-3, 0.0},
        {2, 1.0, [](Peak12& p, double h) { p.eta += h; }, 1.0e-3, 3.0e-3, 0.0},
        {3, 1.0, [](Peak12& p, double h) { p.SL += h; }, 1.0e-4, 2.0e-2, 0.01},
        {4, 1.0, [](Peak12& p, double h) { p.DL += h; }, 1.0e-4, 2.0e-2, 0.02},
        {5, 2.0, [](Peak12& p, double h) { p.P += h; }, 1.0e-3, 2.0e-2, 0.3},
        {6, -1.0 / t1, [](Peak12&, double h) { PP().Profile_Value[13] += float(h); }, 1.0e-3, 3.0e-3, 0.0},
        {7, -1.0 / t1, [](Peak12&, double h) { PP().Profile_Value[34] += float(h); }, 1.0e-3, 3.0e-3, 0.0},
        {8, 1.0, [](Peak12& p, double h) { p.P += h; }, 1.0e-3, 2.0e-2, 0.3},
    };
    for (double x : {39.4, 39.75, 39.85, 40.0, 40.15, 40.6}) {
        Peak12 base;
        base.x = x;
        for (const Row& row : rows) {
            Profile_Work_State s;
            Asymmetry_Terms a;
            base.Value(s, a);
            const float omega = float(base.Value(s, a) / a.A);
            Clear();
            Parameter_Arrays.DERSTO(1, row.number - 1) = float(row.dersto);
            Accumulate_Derivatives_Profile12(Refinement_Model::Process_Job, 1, 1, 2, 0, omega * a.A, omega, a.Fa, a.Fb,
                                             a.S, a.A, s);
            Parameter_Arrays.DERSTO(1, row.number - 1) = 1.0f;
            Peak12 up = base, down = base;
            row.move(up, row.h);
            const double vu = up.Value(s, a);
            row.move(up, -row.h);  // the slot values move back
            row.move(down, -row.h);
            const double vd = down.Value(s, a);
            row.move(down, row.h);
            const double numeric = (vu - vd) / (2.0 * row.h);
            // DERIV = DERSTO x Iw x C with Iw = Omega A here
            const double peak = 3.3;  // about the largest Omega A of the peak
            const double allowed = row.length > 0.0 ? row.tolerance * (std::fabs(numeric) + peak / row.length)
                                                    : row.tolerance * (std::fabs(numeric) + omega);
            EXPECT_NEAR(Deriv(row.number), numeric, allowed)
                << "parameter " << row.number << " at " << x;
        }
    }
}

TEST_F(Accumulation, ProfileSevenSizeFlagAndTinyContributions) {
    const float HG = 0.2f, HL = 0.1f;
    float H = 0.0f, eta = 0.0f;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(HG, HL, H, eta);
    Reflection_Arrays.HALFG(0, 0) = HG;
    Reflection_Arrays.HALFL(0, 0) = HL;
    PP().Profile_Param_Number[50] = 1;  // LorSiz
    PP().Profile_Param_Number[15] = 2;  // Y
    PP().Profile_Param_Number[0] = 3;   // Scale
    for (int j = 0; j < 3; ++j) Parameter_Arrays.DERSTO(1, j) = 1.0f;
    Profile_Work_State s;
    s.H = H;
    s.Eta = eta;
    s.X = 40.05f;
    s.Position = 40.0f;
    s.Delta = 0.05f;
    const float omega = Profile_Function_Value(1, 7, 0.0625f, 40.0f, s);
    Clear();
    Accumulate_Derivatives_Profile7(Refinement_Model::Process_Job, 1, 1, 2, 0, omega, omega, 0.0f, 0.0f, 1.0f, false,
                                    s);
    EXPECT_FLOAT_EQ(Deriv(1), Deriv(2));  // the Lorentzian factor, as Y's
    EXPECT_NE(Deriv(1), Deriv(3));
    Clear();
    Accumulate_Derivatives_Profile7(Refinement_Model::Process_Job, 1, 1, 2, 0, omega, omega, 0.0f, 0.0f, 1.0f, true, s);
    EXPECT_FLOAT_EQ(Deriv(1), Deriv(3));  // size_flag: the factor 1, as the scale's
    // Omega A at most 1.0e-10 adds nothing at all
    for (const float tiny : {1.0e-10f, 0.0f}) {
        Clear();
        Accumulate_Derivatives_Profile7(Refinement_Model::Process_Job, 1, 1, 2, 0, tiny, tiny, 0.0f, 0.0f, 1.0f, false,
                                        s);
        Accumulate_Derivatives_Profile12(Refinement_Model::Process_Job, 1, 1, 2, 0, tiny, tiny, 0.0f, 0.0f, 0.0f, 1.0f,
                                         s);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(Deriv(j), 0.0f);
    }
}

TEST_F(Accumulation, AsymmetryTermsAndTheirSlope) {
    Phase_Pattern_Record& r = PP();
    r.Profile_Value[13] = 0.05f;
    r.Profile_Value[34] = -0.02f;
    r.Profile_Value[35] = 0.03f;
    r.Profile_Value[36] = 0.01f;
    const float t1 = 0.36f, t2 = 0.84f;
    for (float z : {-2.0f, -0.7f, -0.1f, 0.0f, 0.4f, 1.3f}) {
        const Asymmetry_Terms a = Reflection_Asymmetry(r, true, z, t1, t2);
        const double fa = 2.0 * z * std::exp(-double(z) * z), fb = fa * (4.0 * z * z - 3.0);
        const double S = (0.05 * fa - 0.02 * fb) / t1 + (0.03 * fa + 0.01 * fb) / t2;
        EXPECT_NEAR(a.S, S, 1.0e-6);
        EXPECT_NEAR(a.A, 1.0 - S, 1.0e-6);
        EXPECT_TRUE(a.Varies);
        const float h = 1.0e-3f;
        const double slope = (Reflection_Asymmetry(r, true, z + h, t1, t2).S - Reflection_Asymmetry(r, true, z - h, t1, t2).S) /
                             (2.0 * h);
        EXPECT_NEAR(a.dS_dz, slope, 1.0e-3);
    }
    // not applying: A = 1; a sum of 1 or more: the floor, without derivatives
    EXPECT_EQ(Reflection_Asymmetry(r, false, 0.5f, t1, t2).A, 1.0f);
    r.Profile_Value[13] = 5.0f;
    const Asymmetry_Terms floored = Reflection_Asymmetry(r, true, 0.5f, t1, t2);
    EXPECT_FLOAT_EQ(floored.A, 1.0e-4f);
    EXPECT_FALSE(floored.Varies);
}

TEST_F(Accumulation, StoredRowAddsTheProductsOfTheRowInDersto) {
    // Parameters in several roles (one number in two: the later role wins), one of no role,
    // zeros between them; the reflection's own block at slot 60.
    auto number = [](int slot) -> int& { return PP().Profile_Param_Number[std::size_t(slot - 1)]; };
    number(3) = 1;    // U: width
    number(15) = 2;   // X
    number(6) = 3;    // cell A
    number(16) = 3;   // Y takes parameter 3 first; the cell comes later and wins
    number(1) = 5;    // scale: no role
    number(62) = 7;   // own position (b0 + 2)
    number(14) = 8;   // Asy1
    Per_Pattern_Block[0].Pattern_Param_Number[0] = 10;  // Zero
    const int s = 2, b0 = 60;
    const float row[] = {0.7f, -1.3f, 2.5f, 0.0f, 4.0f, 0.0f, -0.25f, 3.0e-3f, 0.0f, 1.75f};
    for (int j = 0; j < 10; ++j) Parameter_Arrays.DERSTO(s - 1, j) = row[j];
    Role_Factors c{};
    for (std::size_t r = 0; r < c.size(); ++r) c[r] = 0.37f + 0.113f * float(r);
    const float Iw = 1.7f;

    Clear();
    Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, s, b0, Iw, c);
    std::vector<float> read(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
    EXPECT_EQ(read[2], row[2] * Iw * Factor(c, Profile_Role::Cell));
    EXPECT_EQ(read[4], row[4] * Iw * 1.0f);

    Store_Reflection_Row(Refinement_Model::Process_Job, 1, 1, 1, s, b0);
    Clear();
    Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, 1, s, b0, Iw, c);
    for (int j = 0; j < 20; ++j) EXPECT_EQ(Parameter_Arrays.DERIV[std::size_t(j)], read[std::size_t(j)]) << j;

    // Another reflection, another own block or a changed row read DERSTO as it stands.
    for (int j = 0; j < 10; ++j) Parameter_Arrays.DERSTO(s - 1, j) = 2.0f * row[j];
    for (const int k : {2, 5}) {
        Clear();
        Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, k, 1, s, b0, Iw, c);
        EXPECT_EQ(Deriv(1), 2.0f * row[0] * Iw * Factor(c, Profile_Role::Width)) << k;
    }
    Clear();
    Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, 1, s, 0, Iw, c);
    EXPECT_EQ(Deriv(7), 2.0f * row[6] * Iw);  // no own block: parameter 7 has no role
    Clear_Reflection_Rows(Refinement_Model::Process_Job);
    Clear();
    Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, 1, s, b0, Iw, c);
    EXPECT_EQ(Deriv(7), 2.0f * row[6] * Iw * Factor(c, Profile_Role::Own_Position));
    EXPECT_EQ(Deriv(10), 2.0f * row[9] * Iw * Factor(c, Profile_Role::Position));
}

}  // namespace

namespace {

bool Same_Bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

TEST_F(Accumulation, StoredRowGivesTheBitsOfDerstoOverEarlierTermsForAnyWeight) {
    // Roles on 2, 3 and 9, parameters of no role in runs with gaps (5-6, 11, 14-17, 20; 8, 13
    // and 18 zero), added over the terms an earlier reflection left; a weight that is not
    // finite adds only the non-zero entries, as DERSTO read directly does.
    auto number = [](int slot) -> int& { return PP().Profile_Param_Number[std::size_t(slot - 1)]; };
    number(3) = 2;   // U
    number(6) = 3;   // cell A
    number(17) = 9;  // Shape1
    const int s = 3;
    const float row[20] = {0.0f, 1.5f, -2.0f, 0.0f, 0.25f, 3.5f, 0.0f, 0.0f, 1.0e-3f, 0.0f,
                           -7.0f, 0.0f, 0.0f, 0.125f, 9.0f, -0.5f, 6.0f, 0.0f, 0.0f, 2.75f};
    for (int j = 0; j < 20; ++j) Parameter_Arrays.DERSTO(s - 1, j) = row[j];
    Role_Factors c{};
    for (std::size_t r = 0; r < c.size(); ++r) c[r] = -0.41f + 0.137f * float(r);
    const float earlier[20] = {0.0f, 0.3f, 0.0f, -1.25f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.5f,
                               1.0e-6f, 0.0f, 0.0f, 0.0f, -4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.75f};
    auto start = [&] {
        for (int j = 0; j < 20; ++j) Parameter_Arrays.DERIV[std::size_t(j)] = earlier[j];
    };
    for (const float Iw : {1.7f, -0.03f, INFINITY, NAN}) {
        start();
        Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, s, 0, Iw, c);
        const std::vector<float> read(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        Store_Reflection_Row(Refinement_Model::Process_Job, 1, 1, 1, s, 0);
        start();
        Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, 1, s, 0, Iw, c);
        const std::vector<float> stored(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        EXPECT_TRUE(Same_Bits(stored, read)) << Iw;
        EXPECT_FALSE(std::signbit(stored[7])) << Iw;  // a gap stays +0
    }
}

// The stored rows take room for the job's parameter count: a count that grows after rows were
// stored (5, then 20 parameters, every one of no role and non-zero) gives room for the longer
// rows, and each stored row still adds the bits of DERSTO read directly.
TEST_F(Accumulation, StoredRowsFollowAParameterCountThatGrows) {
    Role_Factors c{};
    c.fill(1.0f);
    // Every slot's row stored, then each slot's add compared with DERSTO read directly: a slot
    // that overran its room would have spoilt the row of the slot before it.
    auto stored_rows_are_dersto = [&](const char* what) {
        for (const int s : {1, 2, 3}) Store_Reflection_Row(Refinement_Model::Process_Job, 1, 1, 1, s, 0);
        for (const int s : {1, 2, 3}) {
            Clear();
            Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, s, 0, 1.5f, c);
            const std::vector<float> read(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
            Clear();
            Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, 1, s, 0, 1.5f, c);
            const std::vector<float> stored(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
            EXPECT_TRUE(Same_Bits(stored, read)) << what << " slot " << s;
        }
    };
    for (const int s : {1, 2, 3})
        for (int j = 0; j < 20; ++j) Parameter_Arrays.DERSTO(s - 1, j) = 0.5f + 0.25f * float(j) + float(s);
    Job.N_Refined_Parameters = 5;
    stored_rows_are_dersto("5 parameters");
    Job.N_Refined_Parameters = 20;
    stored_rows_are_dersto("20 parameters");
    EXPECT_NE(Deriv(20), 0.0f);
}

TEST_F(Accumulation, ProfileSevenGivesTheSameBitsWithAStoredRowAsFromDersto) {
    // The stored row and the asymmetry terms the point routine passes give what DERSTO read
    // directly and the terms formed here give, also after the reflection's widths move.
    PP().Profile_Param_Number[2] = 1;   // U
    PP().Profile_Param_Number[15] = 2;  // Y
    PP().Profile_Param_Number[5] = 3;   // cell A
    PP().Profile_Param_Number[0] = 4;   // Scale
    PP().Profile_Param_Number[13] = 5;  // Asy1
    PP().Profile_Value[13] = 0.04f;
    for (int j = 0; j < 5; ++j) Parameter_Arrays.DERSTO(1, j) = 0.5f + float(j);
    auto set_widths = [](float HG, float HL) {
        Reflection_Arrays.HALFG(0, 0) = HG;
        Reflection_Arrays.HALFL(0, 0) = HL;
        float H = 0.0f, eta = 0.0f;
        Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(HG, HL, H, eta);
        Reflection_Arrays.REFS(0, 0, 0) = H;
        Reflection_Arrays.GAM(0, 0) = eta;
    };
    auto point = [](bool pass_asymmetry) {
        Profile_Work_State s;
        s.H = Reflection_Arrays.REFS(0, 0, 0);
        s.Eta = Reflection_Arrays.GAM(0, 0);
        s.X = 39.97f;
        s.Position = 40.0f;
        s.Delta = -0.03f;
        s.Asymmetry = true;
        const float z = s.Delta / s.H;
        const Asymmetry_Terms a =
            Reflection_Asymmetry(PP(), true, z, Parameter_Arrays.TANN[1], Parameter_Arrays.TANN2[1]);
        const float omega = Profile_Function_Value(1, 7, z * z, 40.0f, s);
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Accumulate_Derivatives_Profile7(Refinement_Model::Process_Job, 1, 1, 2, 0, omega * a.A, omega, a.Fa, a.Fb, a.A,
                                        false, s, pass_asymmetry ? &a : nullptr);
        return std::vector<float>(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
    };
    set_widths(0.2f, 0.1f);
    const std::vector<float> direct = point(false);
    Store_Reflection_Row(Refinement_Model::Process_Job, 1, 1, 1, 2, 0);
    EXPECT_TRUE(Same_Bits(point(true), direct));
    EXPECT_TRUE(Same_Bits(point(false), direct));

    set_widths(0.25f, 0.1f);  // the row stays, the widths move
    const std::vector<float> moved = point(true);
    Clear_Reflection_Rows(Refinement_Model::Process_Job);
    EXPECT_TRUE(Same_Bits(moved, point(false)));
    EXPECT_FALSE(Same_Bits(moved, direct));
    EXPECT_NE(direct[0], 0.0f);
}

// The rows stored for one allocation of the arrays are not taken for the next one: a job read
// after another in the same process (the arrays released and made again for the same limits,
// which may give DERSTO the address it had) reads its own DERSTO, not the rows left before.
TEST_F(Accumulation, StoredRowsDoNotOutliveTheArraysTheyWereStoredFor) {
    Role_Factors c{};
    c.fill(1.0f);
    for (const int s : {1, 2, 3}) {
        for (int j = 0; j < 20; ++j) Parameter_Arrays.DERSTO(s - 1, j) = 0.5f + 0.25f * float(j) + float(s);
        Store_Reflection_Row(Refinement_Model::Process_Job, 1, 1, 1, s, 0);
        ASSERT_NE(Stored_Reflection_Row(Refinement_Model::Process_Job, 1, 1, 1, s, 0), nullptr) << s;
    }

    // The next job: the same limits, its arrays made again, its own values in DERSTO.
    Deallocate_Refinement_Arrays(Process_Job);
    Allocate_Refinement_Arrays(Process_Job);
    Per_Pattern_Block[0].Phase[0].Contribution = 1;
    Reflection_Arrays.IREFS(0, 0) = 1 << 27 | 1 << 24 | 129 << 16 | 129 << 8 | 130;
    for (const int s : {1, 2, 3})
        for (int j = 0; j < 20; ++j) Parameter_Arrays.DERSTO(s - 1, j) = j % 3 == 0 ? -1.25f * float(j + s) : 0.0f;
    for (const int s : {1, 2, 3}) {
        EXPECT_EQ(Stored_Reflection_Row(Refinement_Model::Process_Job, 1, 1, 1, s, 0), nullptr) << s;
        Clear();
        Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, s, 0, 1.5f, c);
        const std::vector<float> read(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        Clear();
        Add_Reflection_Derivatives(Refinement_Model::Process_Job, 1, 1, 1, s, 0, 1.5f, c);
        const std::vector<float> with_k(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        EXPECT_TRUE(Same_Bits(with_k, read)) << "slot " << s;
    }
    EXPECT_EQ(Deriv(1), -1.25f * 3.0f * 1.5f);  // slot 3, read last: the new job's value
    EXPECT_EQ(Deriv(2), 0.0f);
}
