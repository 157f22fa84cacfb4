// The reflection routine of the pseudo-Voigt modes: positions and widths against the formulas
// evaluated here in double precision, the decoding of the packed code, the width fixes with
// their listing lines, the reflections it must leave alone, the second wavelength's own
// U, V, W, the asymmetry limit and the phase kinds.
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/setup/reflection_profile.hpp"
#include "tests/refinement/cycle/pv_mode_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace pv_test;

TEST(PV_Reflection_Code, DecodesPhaseWavelengthAndIndices) {
    struct Case {
        int phase, t, h, k, l;
    };
    const Case cases[] = {{1, 1, 0, 0, 0}, {3, 2, -5, 7, 12}, {8, 1, 127, -128, 1},
                          {9, 1, 2, -1, 0}, {12, 2, -3, 0, 4}, {16, 2, -128, 127, -7}};
    for (const Case& c : cases) {
        const Packed_Reflection r = Decode_Reflection_Code(Pack(c.phase, c.t, c.h, c.k, c.l));
        EXPECT_EQ(r.Phase, c.phase);
        EXPECT_EQ(r.Wavelength, c.t);
        EXPECT_EQ(r.h, c.h);
        EXPECT_EQ(r.k, c.k);
        EXPECT_EQ(r.l, c.l);
    }
    EXPECT_LT(Pack(16, 1, 0, 0, 0), 0);
}

struct PV_Reflection : PV_Model {
    // No strain, size or shift model terms: the widths are the Caglioti and Lorentzian laws.
    void Plain_Widths() {
        for (int s = 18; s <= 32; ++s) Slot(s) = 0.0f;
        for (int s = 51; s <= 59; ++s) Slot(s) = 0.0f;
        Phase[0].ModS = 0;
    }
    static float Refs(int k, int c) { return Reflection_Arrays.REFS(k - 1, c - 1, 0); }
};

// Position, d, widths, total width and mixing of reflections of both wavelengths against
// the formulas: 2theta from the quadratic form, HG^2 = W + IG/cos^2 + (V + U t) t,
// HL = Y / cos + X t, and the pseudo-Voigt width polynomial and mixing cubic.
TEST_F(PV_Reflection, PositionsAndWidthsFollowTheFormulas) {
    Plain_Widths();
    Standard_Reflections();
    Prepare_Reflections();
    const double hkl[4][3] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 1}, {1, 1, -1}};
    const double lambda[4] = {1.5406, 1.5444, 1.5406, 1.5406};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const double h = hkl[k - 1][0], kk = hkl[k - 1][1], l = hkl[k - 1][2];
        const double q = Slot(6) * h * h + Slot(7) * kk * kk + Slot(8) * l * l + Slot(9) * kk * l + Slot(10) * h * l +
                         Slot(11) * h * kk;
        const double theta = std::asin(lambda[k - 1] * std::sqrt(q) / 2.0);
        const double t = std::tan(theta), c = std::cos(theta);
        const double hg = std::sqrt(Slot(5) + Slot(34) / (c * c) + (Slot(4) + Slot(3) * t) * t);
        const double hl = Slot(16) / c + Slot(15) * t;
        const double H = std::pow(std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                                      4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5),
                                  0.2);
        const double qq = hl / H;
        const double eta = 1.36603 * qq - 0.47719 * qq * qq + 0.11116 * qq * qq * qq;
        EXPECT_NEAR(Refs(k, 2), 360.0 / M_PI * theta, 2e-5 * 360.0 / M_PI * theta);
        EXPECT_NEAR(Refs(k, 4), 1.0 / std::sqrt(q), 1e-5 / std::sqrt(q));
        EXPECT_NEAR(Reflection_Arrays.HALFG(k - 1, 0), hg, 1e-5 * hg);
        EXPECT_NEAR(Reflection_Arrays.HALFL(k - 1, 0), hl, 1e-5 * hl);
        EXPECT_NEAR(Refs(k, 1), H, 1e-5 * H);
        EXPECT_NEAR(Reflection_Arrays.GAM(k - 1, 0), eta, 1e-5);
        const int o = k % Refinement_Limits.MaxOVERL;
        EXPECT_NEAR(Parameter_Arrays.TANN[std::size_t(o)], t, 1e-5 * t);
        EXPECT_NEAR(Parameter_Arrays.TANN2[std::size_t(o)], std::tan(2 * theta), 1e-4 * std::tan(2 * theta));
        // Intensity factor: the stored intensity, times the second component's weight.
        EXPECT_FLOAT_EQ(Reflection_Arrays.FF(k - 1, 0), k == 4 ? 400.0f : k == 3 ? 500.0f : 900.0f);
        EXPECT_FLOAT_EQ(Reflection_Arrays.CORR(k - 1, 0), k == 2 ? 0.5f : 1.0f);
    }
}

// A reflection beyond 180 degrees, or of a phase that does not contribute to the pattern,
// leaves everything as it was, with a zero derivative row.
TEST_F(PV_Reflection, ReflectionsItCannotPlaceAreLeftAlone) {
    Refine({{"Scale", Where::Slot, 1}, {"U", Where::Slot, 3}});
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        Set_Reflections({{1, 1, which == 0 ? 9 : 1, 0, 0, 777.0f, 1.0f}});
        if (which == 1) Slots().Contribution = 0;
        Reflection_Arrays.HALFG(0, 0) = Reflection_Arrays.HALFL(0, 0) = Reflection_Arrays.GAM(0, 0) = -5.0f;
        for (int c = 0; c < 6; ++c) Reflection_Arrays.REFS(0, c, 0) = -5.0f;
        for (int j = 0; j < 2; ++j) Parameter_Arrays.DERSTO(1, j) = -5.0f;
        Parameter_Arrays.DERIV[0] = 3.0f;
        int g = 0, l = 0;
        Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l);
        EXPECT_EQ(g, 0);
        EXPECT_EQ(l, 0);
        for (float v : Parameter_Arrays.DERIV) EXPECT_EQ(v, 0.0f);
        EXPECT_EQ(Reflection_Arrays.FF(0, 0), 777.0f);
        EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), -5.0f);
        EXPECT_EQ(Reflection_Arrays.HALFL(0, 0), -5.0f);
        EXPECT_EQ(Reflection_Arrays.GAM(0, 0), -5.0f);
        for (int c = 0; c < 6; ++c) EXPECT_EQ(Reflection_Arrays.REFS(0, c, 0), -5.0f);
        for (int j = 0; j < 2; ++j) EXPECT_EQ(Parameter_Arrays.DERSTO(1, j), -5.0f);
        EXPECT_EQ(PV_Slot_Row_Of(Refinement_Model::Process_Job, 2, 1, 1), nullptr);
    }
}

// Negative squared Gaussian or negative Lorentzian widths are fixed at 1.0e-10 with a flag and
// a listing line each; a Lorentzian width of exactly 0 is kept without one.
TEST_F(PV_Reflection, NegativeWidthsAreFixedWithAListingLine) {
    Plain_Widths();
    test_support::Scratch_Directory dir("pv_widths");
    const auto listing = dir.path() / "job.out";
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    ASSERT_EQ(runtime::Open(7, listing.string(), o).iostat, 0);
    Set_Reflections({{1, 1, 1, 0, 0, 900.0f, 1.0f}});
    Slot(3) = Slot(4) = Slot(34) = 0.0f;
    Slot(5) = -1.0f;
    Slot(15) = Slot(16) = 0.0f;  // HL exactly 0
    int g = 0, l = 0;
    Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 1.0e-10f);
    EXPECT_EQ(Reflection_Arrays.HALFL(0, 0), 0.0f);
    Slot(5) = 0.01f;
    Slot(16) = -0.5f;
    g = l = 0;
    Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(Reflection_Arrays.HALFL(0, 0), 1.0e-10f);
    runtime::Close(7);
    char two_theta[16];
    std::snprintf(two_theta, sizeof two_theta, "%8.3f", double(Reflection_Arrays.REFS(0, 1, 0)));
    EXPECT_EQ(test_support::Read_File(listing),
              std::string(" => Square of FWHM(G) < 0 at 2theta: ") + two_theta +
                  " for phase no.    1 -> Fixing to HG=1.0e-10\n" + " => Lorentzian FWHM < 0 at 2theta: " +
                  two_theta + " for phase no.    1 -> Fixing to HL=1.0e-10\n");
}

// A second-wavelength reflection takes U2, V2, W2 and their parameter numbers when the
// pattern has them, U, V, W otherwise.
TEST_F(PV_Reflection, SecondWavelengthTakesItsOwnWidthsWhenGiven) {
    Plain_Widths();
    Refine({{"U", Where::Slot, 3}, {"V", Where::Slot, 4}, {"W", Where::Slot, 5},
            {"U2", Where::Slot, 43}, {"V2", Where::Slot, 44}, {"W2", Where::Slot, 45}});
    Set_Reflections({{1, 2, 0, 1, 1, 500.0f, 1.0f}});
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        Pattern().Lambda2_UVW = flag;
        int g = 0, l = 0;
        Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l);
        const float t = Parameter_Arrays.TANN[1];
        const float c2 = 1.0f / (1.0f + t * t);
        const int u = flag == 1 ? 43 : 3;
        const float hg2 = Slot(u + 2) + Slot(34) / c2 + (Slot(u + 1) + Slot(u) * t) * t;
        EXPECT_NEAR(Reflection_Arrays.HALFG(0, 0), std::sqrt(hg2), 1e-5f);
        const float K = 500.0f * Reflection_Arrays.CORR(0, 0);
        const int used = flag == 1 ? 3 : 0, unused = flag == 1 ? 0 : 3;
        EXPECT_NEAR(Parameter_Arrays.DERIV[std::size_t(used)], K * t * t, 1e-4f * K);
        EXPECT_NEAR(Parameter_Arrays.DERIV[std::size_t(used + 2)], K, 1e-4f * K);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(Parameter_Arrays.DERIV[std::size_t(unused + j)], 0.0f);
    }
}

// Above the asymmetry limit the asymmetry and axial-divergence parameters get no derivative.
TEST_F(PV_Reflection, AboveTheAsymmetryLimitNoAsymmetryDerivatives) {
    const std::vector<Quantity> qs = {{"Asy1", Where::Slot, 14}, {"Asy2", Where::Slot, 35}, {"Asy3", Where::Slot, 36},
                                      {"Asy4", Where::Slot, 37}, {"S_L", Where::Slot, 41},  {"D_L", Where::Slot, 42},
                                      {"Scale", Where::Slot, 1}};
    Refine(qs);
    Set_Reflections({{1, 1, 0, 1, 1, 500.0f, 1.0f}});
    for (float limit : {80.0f, 10.0f}) {
        Pattern().AsyLim = limit;
        int g = 0, l = 0;
        Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l);
        for (int j = 0; j < 6; ++j) {
            if (limit < 20.0f) {
                EXPECT_EQ(Parameter_Arrays.DERIV[std::size_t(j)], 0.0f) << qs[std::size_t(j)].Name;
            } else {
                EXPECT_NE(Parameter_Arrays.DERIV[std::size_t(j)], 0.0f) << qs[std::size_t(j)].Name;
            }
        }
        EXPECT_GT(Parameter_Arrays.DERIV[6], 0.0f);
    }
}

// Phase 16 of a negative code is found, and its own slots are used.
TEST_F(PV_Reflection, PhaseSixteenFromANegativeCode) {
    Job.Nph = 16;
    Per_Pattern_Block[0].Phase[15] = Slots();
    Phase[15] = Phase[0];
    Per_Pattern_Block[0].Phase[15].Profile_Value[2] = 0.05f;  // U of phase 16
    Set_Reflections({{16, 1, 0, 1, 1, 500.0f, 1.0f}, {1, 1, 0, 1, 1, 500.0f, 1.0f}});
    Prepare_Reflections();
    EXPECT_LT(Reflection_Arrays.IREFS(0, 0), 0);
    EXPECT_FLOAT_EQ(Refs(1, 2), Refs(2, 2));
    EXPECT_GT(Reflection_Arrays.HALFG(0, 0), Reflection_Arrays.HALFG(1, 0));
}

// Stored-intensity phases keep their FF; every other kind gets its intensity from its own
// structure-factor routine, or none when it has none.
TEST_F(PV_Reflection, PhaseKindsChooseTheirIntensity) {
    Set_Reflections({{1, 1, 0, 1, 1, 500.0f, 1.0f}});
    for (int jbt : {2, 3, -2, -3}) {
        Phase[0].Jbt = jbt;
        int g = 0, l = 0;
        Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l);
        EXPECT_EQ(Reflection_Arrays.FF(0, 0), 500.0f) << jbt;
    }
    // Fourier-coefficient magnetic phases have their routine: the atom here carries no
    // magnetic-matrix set, so the phase gives no magnetic intensity.
    for (int jbt : {1, -1}) {
        Phase[0].Jbt = jbt;
        Reflection_Arrays.FF(0, 0) = 500.0f;
        int g = 0, l = 0;
        EXPECT_NO_THROW(Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l)) << jbt;
        EXPECT_EQ(Reflection_Arrays.FF(0, 0), 0.0f) << jbt;
    }
    // Rigid-body phases have their routine: with free atoms only, the nuclear intensity.
    {
        int g = 0, l = 0;
        Phase[0].Jbt = 0;
        Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l);
        const float nuclear = Reflection_Arrays.FF(0, 0);
        Phase[0].Jbt = 4;
        Reflection_Arrays.FF(0, 0) = 0.0f;
        ++Job.Current_Cycle;  // a new cycle: the rigid-body set-up runs for it
        // the set-up opens the phase's .ort file in the current directory
        test_support::Scratch_Directory dir("pv_reflection_rigid_body", true);
        Screen_Message_Capture screen;
        EXPECT_NO_THROW(Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l));
        EXPECT_FLOAT_EQ(Reflection_Arrays.FF(0, 0), nuclear);
        EXPECT_TRUE(std::filesystem::exists(Refinement_Calc::Ort_File_Name(Job.Control_File_Code, 1)));
        runtime::Close(Refinement_Calc::Ort_File_Unit(1));
    }
    // Modulated phases have their routine.
    for (int jbt : {15, -15}) {
        Phase[0].Jbt = jbt;
        Screen_Message_Capture screen;
        int g = 0, l = 0;
        EXPECT_NO_THROW(Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l)) << jbt;
        EXPECT_TRUE(screen.Lines().empty()) << jbt;
    }
    for (int jbt : {-4, 11, 14}) {
        Phase[0].Jbt = jbt;
        Reflection_Arrays.FF(0, 0) = 500.0f;
        int g = 0, l = 0;
        Reflection_Profile_Terms_CW(Refinement_Model::Process_Job, 1, 1, g, l);
        EXPECT_EQ(Reflection_Arrays.FF(0, 0), 0.0f) << jbt;
    }
}

}  // namespace

namespace {

using namespace pv_test;

// The set-up's own reflection builder gives the same positions, widths and mixing as the
// cycle's routine, strain, size and shift models included.
TEST_F(PV_Reflection, PositionsAndWidthsAgreeWithTheSetUpsReflectionBuilder) {
    Pattern().Npr = 7;
    Slots().Npr = 7;
    Standard_Reflections();
    const int n = Nref;
    std::vector<std::array<float, 5>> built(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        const Packed_Reflection code = Decode_Reflection_Code(Reflection_Arrays.IREFS(k - 1, 0));
        std::array<float, 3> v = {float(code.h), float(code.k), float(code.l)};
        if (Reflection_Arrays.IHKL(k - 1, 0) == 1)
            for (int j = 0; j < 3; ++j) v[std::size_t(j)] += Phase[0].Propagation_Vectors[0][std::size_t(j)];
        const float q = Slot(6) * v[0] * v[0] + Slot(7) * v[1] * v[1] + Slot(8) * v[2] * v[2] + Slot(9) * v[1] * v[2] +
                        Slot(10) * v[0] * v[2] + Slot(11) * v[0] * v[1];
        const float s = std::sqrt(q) / 2.0f;
        const Refinement_Setup::Reflection_Position pos =
            Refinement_Setup::Set_Reflection_Profile_Position(Refinement_Model::Process_Job, 1, 1, code.Wavelength, v, s, k - 1);
        ASSERT_FALSE(pos.Dropped);
        Refinement_Setup::Set_Reflection_Profile_Widths(Refinement_Model::Process_Job, 1, 1, code.Wavelength, v, s, k, 1.0f,
                                                        Refinement_Setup::Reflection_Profile_Caller::Generator, pos);
        built[std::size_t(k - 1)] = {Reflection_Arrays.REFS(k - 1, 1, 0), Reflection_Arrays.REFS(k - 1, 0, 0),
                                     Reflection_Arrays.HALFG(k - 1, 0), Reflection_Arrays.HALFL(k - 1, 0),
                                     Reflection_Arrays.GAM(k - 1, 0)};
    }
    Prepare_Reflections();
    for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE(k);
        const auto& b = built[std::size_t(k - 1)];
        EXPECT_NEAR(Refs(k, 2), b[0], 2e-4f);
        EXPECT_NEAR(Refs(k, 1), b[1], 2e-5f * b[1]);
        EXPECT_NEAR(Reflection_Arrays.HALFG(k - 1, 0), b[2], 2e-5f * b[2]);
        EXPECT_NEAR(Reflection_Arrays.HALFL(k - 1, 0), b[3], 2e-5f * b[3]);
        EXPECT_NEAR(Reflection_Arrays.GAM(k - 1, 0), b[4], 2e-5f);
    }
}

}  // namespace
