// Constant-wavelength reflection preparation: positions and widths against Bragg's law and the
// width formulas evaluated here in double precision, every derivative row against central
// differences of the quantity it belongs to (squared Gaussian width, Lorentzian width,
// right-side width, peak position, corrected intensity), and the edge cases of the routine.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cw_reflection.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "library/maths/text_findfmt.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/run_setup.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Calc_Reflection_CW;
using Refinement_Cycle::CW_Overlap_Slot;
using Refinement_Cycle::Structure_Factor_Routines;

// Degrees per radian. Dividing an angle in degrees by it gives radians for the library functions,
// multiplying a result in radians by it gives degrees.
constexpr double Deg = 180.0 / M_PI;
// Number of refined parameters the small model declares. Parameter numbers in its tests count from
// 1 to this value, and the loops that check a whole derivative row run over the same range.
constexpr int Npar = 12;

// Packs phase, wavelength number and indices into one integer, with 8 bits per index, 3 bits for w
// and the phase above them. Each index has to lie in -128 to 127 and w in 0 to 7, otherwise it
// spills into its neighbour. Example: phase 1, w 1, (2, 1, 3) gives 134217728 + 16777216 + 130 *
// 65536 + 129 * 256 + 131 = 159547779.
int Code(int phase, int w, int h, int k, int l) {
    // Phases 9 to 16 reuse the magnitudes of 1 to 8 with the sign turned, so phase 9 packs as q =
    // 1 negated. The largest magnitude, q = 8, starts at 2^30 and still fits a signed 32-bit
    // integer.
    const int sign = phase <= 8 ? 1 : -1;
    const int q = phase <= 8 ? phase : phase - 8;
    // The offset of 128 keeps a negative index out of the sign: h = -3 is stored as 125.
    return sign * (q * (1 << 27) + w * (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128));
}

// The quantities a parameter may move.
enum class Quantity { HG2, HL, HR2, Position, Intensity, Scaled_Intensity };

// Fixture with one pattern, one phase and one reflection whose intensity is given. The model lives
// in global records, so each test changes it in place through the helpers below. Tests that loop
// over profiles or cases call TearDown and then SetUp themselves, which gives every pass an
// unchanged starting model.
struct CW_Model : ::testing::Test {
    void SetUp() override {
        // Comes first, because the assignments that follow are meant to replace defaults, not to
        // be replaced by them.
        Reset_Model_Defaults(Process_Job);
        // The limits and the pattern and phase counts are in place before the arrays are
        // allocated. TearDown goes the other way and clears the limits only once the arrays have
        // been released.
        Refinement_Limits = {50, 20, Npar + 4, 8};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        // Kept so that a test may install its own structure-factor routine. A second SetUp without
        // a TearDown in between would save the replacement instead of the original.
        saved_routine = Structure_Factor_Routines.CW_Structure_Factor;
        Job.N_Refined_Parameters = Npar;
        // The model writes parameter numbers and multipliers directly into the records with Refine
        // and Refine_Place, in the form the derivative code reads them.
        Job.Codes_Decoded = true;
        Pattern_Record& p = P();
        p.Uni = 0;
        p.Job = 0;
        p.Npr = 7;
        p.Lambda1 = 1.5406f;
        p.Lambda2 = 1.5444f;
        p.Ratio = 0.5f;
        // With this cell and Lambda1 the reflection (2, 1, 3) lies near 62.7 degrees in 2theta, so
        // it is beyond this limit. Tests of the asymmetry entries have to raise the limit first.
        p.AsyLim = 40.0f;
        Phase[0].Nat = 0;
        Phase[0].Jbt = 2;  // stored intensities: F2 is the one given
        Phase[0].Nsym = 1;
        Phase[0].Cen = 1;
        S().Contribution = 1;
        S().Npr = 7;
        // Fills slots 6 to 11. Cases that need the squared length of the reciprocal c axis read it
        // back from slot 8, so the cell has to be set before them.
        Set_Cell(5.1, 6.2, 7.3, 92.0, 101.0, 97.0);
        Slot(1) = 0.8f;       // Scale
        Slot(3) = 0.012f;     // U
        Slot(4) = -0.006f;    // V
        Slot(5) = 0.004f;     // W
        Slot(15) = 0.02f;     // X
        Slot(16) = 0.03f;     // Y
        Slot(34) = 0.002f;    // GauSiz
        Slot(2) = 0.4f;       // Bov
        Set_Reflection(1, 1, {2, 1, 3}, 1250.0f);
    }
    void TearDown() override {
        // Undoes whatever routine the test installed, so that the next test starts with the
        // original one.
        Structure_Factor_Routines.CW_Structure_Factor = saved_routine;
        // Unit 7 is the listing. One test opens it on a temporary file and may leave early through
        // a failed assertion, in which case it is closed here.
        runtime::Close(7);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }

    static Pattern_Record& P() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& S() { return P().Phase[0]; }
    // Turns the 1-based slot number used throughout the tests into a 0-based index. It returns a
    // reference, so the same call reads a value, sets it, or lets the difference loop move it.
    static float& Slot(int s) { return S().Profile_Value[std::size_t(s - 1)]; }

    // Direct cell to the metric slots A .. F, by the inverse of the direct metric in double.
    static void Set_Cell(double a, double b, double c, double al, double be, double ga) {
        // The angles arrive in degrees, as 92, 101 and 97 in SetUp, and are turned to radians
        // before the cosines are taken.
        const double ca = std::cos(al / Deg), cb = std::cos(be / Deg), cg = std::cos(ga / Deg);
        const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
        // Determinant of the direct metric, the square of the cell volume. It must not be zero,
        // since the inverse below divides by it; angles that cannot form a cell would break this.
        const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                           g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Cyclic index pairs give each cofactor with its sign already right. The rows are
                // chosen from j and the columns from i, which transposes the cofactors as an
                // inverse requires. For i = j = 0 this is g[1][1] * g[2][2] - g[1][2] * g[2][1].
                const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                r[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
            }
        // The unrounded inverse is kept for Bragg, so the expected values do not inherit the
        // rounding of the float slots.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) G_star[i][j] = r[i][j];
        // The mixed terms are doubled because each occurs twice in the quadratic form: 1/d^2 = A
        // h^2 + B k^2 + C l^2 + D k l + E h l + F h k. The order D, E, F therefore follows the
        // index pairs (1,2), (0,2), (0,1).
        const double m[6] = {r[0][0], r[1][1], r[2][2], 2 * r[1][2], 2 * r[0][2], 2 * r[0][1]};
        for (int s = 0; s < 6; ++s) Slot(6 + s) = float(m[s]);
    }
    // Writes reflection k (counted from 1) of phase 1 in pattern 1, with w the wavelength number.
    // While Jbt is 2, ff is the intensity the routine keeps; with a calculated structure factor it
    // is overwritten.
    static void Set_Reflection(int k, int w, std::array<int, 3> hkl, float ff) {
        Reflection_Arrays.IREFS(k - 1, 0) = Code(1, w, hkl[0], hkl[1], hkl[2]);
        Reflection_Arrays.FF(k - 1, 0) = ff;
        Reflection_Arrays.MLT(k - 1, 0) = 2;
        Reflection_Arrays.REFS(k - 1, 2, 0) = 1.0f;
    }
    // Ties a profile slot to a refined parameter: its derivative is added to column number - 1 of
    // the reflection's DERSTO row, times the multiplier. Several slots may carry the same number,
    // and their terms then add up.
    static void Refine(int slot, int number, float multiplier = 1.0f) {
        S().Profile_Param_Number[std::size_t(slot - 1)] = number;
        S().Profile_Code[std::size_t(slot - 1)] = multiplier;
    }
    // The same link for a value of the pattern itself, such as the zero shift at place 1 or the
    // wavelength at place 9.
    static void Refine_Place(int place, int number, float multiplier = 1.0f) {
        P().Pattern_Param_Number[std::size_t(place - 1)] = number;
        P().Pattern_Code[std::size_t(place - 1)] = multiplier;
    }

    // One run for reflection k; the flags it set.
    static std::array<int, 2> Run(int k = 1) {
        // Both flags start at 0 because the routine sets them to -1 but does not reset them. The
        // returned pair therefore tells what this single run found.
        int g = 0, l = 0;
        Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, g, l);
        return {g, l};
    }
    // Reads a reflection value by 1-based column. The tests use column 1 for the total width, 2
    // for the position in degrees and 4 for the d-spacing.
    static float Refs(int k, int c) { return Reflection_Arrays.REFS(k - 1, c - 1, 0); }
    // The row belongs to an overlap slot, not to the reflection for good: reflections MaxOVERL
    // apart share one. Read it right after the run for k, before another run overwrites the row.
    static float Dersto(int k, int j) {
        return Parameter_Arrays.DERSTO(CW_Overlap_Slot(Refinement_Model::Process_Job, k), j - 1);
    }
    // Tangent of theta held in the same overlap slot as the derivatives, so it too is valid only
    // until another reflection takes that slot.
    static float Tan_Theta(int k) {
        return Parameter_Arrays.TANN[std::size_t(CW_Overlap_Slot(Refinement_Model::Process_Job, k))];
    }
    // FF stays uncorrected and CORR holds the factor, so their product is the intensity that
    // enters the derivative rows.
    static float Intensity(int k) { return Reflection_Arrays.FF(k - 1, 0) * Reflection_Arrays.CORR(k - 1, 0); }
    // Peak position of the point routine: stored position, zero and systematic terms of the
    // pattern and of the phase (cos theta, or cos 2theta for the displacement form).
    static double Full_Position(int k) {
        // Theta is recovered from the tangent the routine stored, so the systematic terms are
        // evaluated at the reflection's own Bragg angle, before any shift is added.
        const double theta = std::atan(double(Tan_Theta(k)));
        const double c = P().Job_Ilo_Switch ? std::cos(2 * theta) : std::cos(theta);
        const auto& v = P().Pattern_Value;
        // Pattern and phase terms are added slot by slot: the constants, then the two cosine
        // coefficients sharing one cosine, then the two sin(2theta) coefficients.
        return Refs(k, 2) + v[0] + Slot(95) + (v[1] + Slot(96)) * c + (v[2] + Slot(97)) * std::sin(2 * theta);
    }
    // Runs the routine again with the model as it now stands and returns one quantity in double.
    // The caller changes a value, calls this, and so gets one side of a central difference. Each
    // call also overwrites the reflection's derivative row.
    static double Measure(Quantity q, int k) {
        Run(k);
        switch (q) {
            // The first factor is widened before the multiplication, so that the square does not
            // lose digits that the difference of two nearby values needs.
            case Quantity::HG2: return double(Reflection_Arrays.HALFG(k - 1, 0)) * Reflection_Arrays.HALFG(k - 1, 0);
            case Quantity::HL: return Reflection_Arrays.HALFL(k - 1, 0);
            // Under split profile 11 HALFL holds the width of the right side, so the same array
            // serves both HL and HR2.
            case Quantity::HR2: return double(Reflection_Arrays.HALFL(k - 1, 0)) * Reflection_Arrays.HALFL(k - 1, 0);
            case Quantity::Position: return Full_Position(k);
            case Quantity::Intensity: return Intensity(k);
            case Quantity::Scaled_Intensity: return Slot(1) * Intensity(k);
        }
        // Each enumerator returns above; this line only gives the function a value on every path.
        return 0.0;
    }

    // Static because Bragg, a free function, reads it. Set_Cell rewrites it with each SetUp, so it
    // matches the cell slots as SetUp left them but not after a case moves one of them.
    inline static double G_star[3][3];
    Refinement_Cycle::CW_Structure_Factor_Routine saved_routine = nullptr;
};

// Bragg's law and the width formulas in double precision for reflection (h, k, l).
struct Expected {
    double q, d, tan_t, cos_t, two_theta, tan_2t;
};
// The indices are doubles so that a satellite with fractional indices can be placed as well. The
// wavelength is passed in, which lets the same function serve both components.
Expected Bragg(const std::array<double, 3>& v, double lambda) {
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += v[std::size_t(i)] * CW_Model::G_star[i][j] * v[std::size_t(j)];
    // sin(theta) = lambda / (2 d). For (2, 1, 3) at 1.5406, q is about 0.4566 and s about 0.5205,
    // so theta is near 31.4 degrees. An s above 1 has no Bragg angle and asin would give a NaN, so
    // callers pass reachable reflections.
    const double s = lambda * std::sqrt(q) / 2.0, theta = std::asin(s);
    return {q, 1.0 / std::sqrt(q), std::tan(theta), std::cos(theta), 2.0 * theta * Deg, std::tan(2.0 * theta)};
}

// Compares one run per profile with the double-precision reference. The tolerances are absolute
// and sized for float storage; the one for tan(2theta) is relative, because that function grows
// without bound near 90 degrees.
TEST_F(CW_Model, PositionWidthsAndCorrectionAgreeWithBraggsLawAndTheWidthFormulas) {
    for (int npr : {7, 5, 11}) {
        // The framework has already run SetUp once, so the model is torn down before it is built
        // again for the next profile.
        TearDown();
        SetUp();
        S().Npr = npr;
        // Set for each profile, although only 11 has a right-side width to form from them. The
        // checks for 7 and 5 thus also show that these slots leave their widths alone.
        Slot(46) = 0.02f, Slot(47) = -0.01f, Slot(48) = 0.006f;  // Ur, Vr, Wr
        const auto flags = Run();
        EXPECT_EQ(flags[0], 0);
        EXPECT_EQ(flags[1], 0);
        const Expected e = Bragg({2, 1, 3}, 1.5406);
        const double t = e.tan_t, c = e.cos_t;
        EXPECT_NEAR(Refs(1, 2), e.two_theta, 2e-4) << npr;
        EXPECT_NEAR(Refs(1, 4), e.d, 1e-5) << npr;
        EXPECT_NEAR(Tan_Theta(1), t, 1e-5) << npr;
        EXPECT_NEAR(Parameter_Arrays.TANN2[std::size_t(CW_Overlap_Slot(Refinement_Model::Process_Job, 1))], e.tan_2t,
                    2e-5 * std::fabs(e.tan_2t));
        // U tan^2 + V tan + W + GauSiz / cos^2 with the fixture's values. At tan(theta) near 0.610
        // this is 0.00446 - 0.00366 + 0.00400 + 0.00274, about 0.00755, so HG is about 0.087
        // degrees.
        const double hg2 = 0.012 * t * t - 0.006 * t + 0.004 + 0.002 / (c * c);
        EXPECT_NEAR(Reflection_Arrays.HALFG(0, 0), std::sqrt(hg2), 1e-5) << npr;
        if (npr == 7) {
            const double hg = std::sqrt(hg2), hl = 0.02 * t + 0.03 / c;
            // The total pseudo-Voigt width is the fifth root of a polynomial in the Gaussian and
            // Lorentzian widths. Here HG near 0.087 and HL near 0.047 give a total of about 0.114.
            const double h = std::pow(std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                                          4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5),
                                      0.2);
            // The mixing follows from the Lorentzian share of the total width: q near 0.41 gives
            // eta of about 0.49. Pure Lorentzian, q = 1, gives 1 because the three coefficients
            // sum to 1.
            const double q = hl / h, eta = 1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q;
            EXPECT_NEAR(Reflection_Arrays.HALFL(0, 0), hl, 1e-5);
            EXPECT_NEAR(Refs(1, 1), h, 1e-5);
            EXPECT_NEAR(Reflection_Arrays.GAM(0, 0), eta, 1e-5);
        } else {
            // Profiles 5 and 11 combine no Lorentzian part into the total, so the first REFS
            // column equals the Gaussian width.
            EXPECT_NEAR(Refs(1, 1), std::sqrt(hg2), 1e-5) << npr;
        }
        if (npr == 11) {
            // The right side takes Ur, Vr and Wr in place of U, V and W but shares the GauSiz term
            // with the left side.
            EXPECT_NEAR(Reflection_Arrays.HALFL(0, 0), std::sqrt(0.02 * t * t - 0.01 * t + 0.006 + 0.002 / (c * c)), 1e-5);
        }
        EXPECT_FLOAT_EQ(Reflection_Arrays.FF(0, 0), 1250.0f);
        // Overall displacement factor exp(-2 B s^2) with s^2 = q / 4 and B = 0.4. For q near
        // 0.4566 the factor is about 0.913.
        EXPECT_NEAR(Reflection_Arrays.CORR(0, 0), std::exp(-2.0 * 0.4 * e.q / 4.0), 1e-6);
    }
}

// One derivative row against central differences of the quantity it belongs to:
// DERSTO = multiplier x factor x I x dQ/dvalue (for the intensity itself without the I).
struct Derivative_Case {
    const char* name;
    int npr;
    // A function, not a stored reference: it is called after the model has been rebuilt and the
    // case's setup has run, so it reaches the current record.
    std::function<float&()> value;
    // Attaches parameter number and multiplier to the value. It is kept apart from the accessor
    // because slots, pattern places and vector components store them in different records.
    std::function<void(int number, float multiplier)> refine;
    Quantity quantity;
    // A case without a factor counts as 1, meaning that its row holds the intensity times the
    // plain derivative.
    double factor_of(int k) const { return factor ? factor(k) : 1.0; }
    // Evaluated after the run at the unmoved value, since it may read the tangent or the strain
    // term from the reflection's overlap slot.
    std::function<double(int k)> factor = {};
    std::function<void()> setup = {};
    // Reflection to run, counted from 1. Cases that pick 2 or 3 create that reflection in their
    // setup.
    int k = 1;
    float multiplier = 1.0f;
    double step = 1.0e-2;  // relative, at least this much absolute
};

// Rebuilds the model for each case, takes the analytic row from one run, then moves the value to
// both sides and compares. The helpers below produce the accessor, the parameter link and the
// extra model state that the table combines.
TEST_F(CW_Model, EveryDerivativeRowAgreesWithCentralDifferences) {
    const auto slot = [](int s) { return std::function<float&()>([s]() -> float& { return Slot(s); }); };
    const auto refine_slot = [](int s) {
        return std::function<void(int, float)>([s](int n, float m) { Refine(s, n, m); });
    };
    const auto place = [](int s) {
        return std::function<float&()>([s]() -> float& { return P().Pattern_Value[std::size_t(s - 1)]; });
    };
    const auto refine_place = [](int s) {
        return std::function<void(int, float)>([s](int n, float m) { Refine_Place(s, n, m); });
    };
    // Gives the fifteen strain slots 18 to 32 distinct values from 0.5 to 1.9, so that a mixed-up
    // slot changes the result. Slot 33 sets xi to 0.3, the number that reappears in the factors of
    // the strain cases.
    const auto strain = [] {
        Phase[0].Str = 1;
        Phase[0].Strain_Model = 1;
        for (int j = 0; j < 15; ++j) Slot(18 + j) = 0.5f + 0.1f * float(j);
        Slot(33) = 0.3f;  // xi
    };
    // The factors of the strain cases use this term to reduce derivatives taken through different
    // widths to the one number the row holds. In them 0.3 is xi and 0.49 is (1 - 0.3) squared.
    const auto d_st = [](int k) {
        return double(Parameter_Arrays.HSS[std::size_t(CW_Overlap_Slot(Refinement_Model::Process_Job, k))]);
    };
    const auto tan_t = [](int k) { return double(Tan_Theta(k)); };
    // Adds a reflection with wavelength number 2 and the same indices. With Lambda2_UVW on, its
    // widths come from slots 43 to 45, so the U and W of the first component no longer act on it.
    const auto second = [] {
        P().Lambda2_UVW = 1;
        Slot(43) = 0.015f, Slot(44) = -0.004f, Slot(45) = 0.005f;
        Set_Reflection(2, 2, {2, 1, 3}, 900.0f);
    };
    // Marks reflection 1 as belonging to the first propagation vector. The vector components are
    // small, unequal and nonzero, so each one moves the position by its own amount.
    const auto satellite = [] {
        Phase[0].Nvk = 1;
        Phase[0].Propagation_Vectors[0] = {0.1f, 0.2f, 0.15f};
        Reflection_Arrays.IHKL(0, 0) = 1;
    };
    const auto vector = [](int c) {
        return std::function<float&()>([c]() -> float& { return Phase[0].Propagation_Vectors[0][std::size_t(c)]; });
    };
    // The parameter number is stored in a float field here, unlike the integer numbers of slots
    // and places, hence the conversion.
    const auto refine_vector = [](int c) {
        return std::function<void(int, float)>([c](int n, float m) {
            Phase[0].Propagation_Vector_Param_Numbers[0][std::size_t(c)] = float(n);
            Phase[0].Propagation_Vector_Codes[0][std::size_t(c)] = m;
        });
    };
    // Gives the reflection a block of its own: ICOD names 98 as the first of five consecutive
    // slots, which hold the width additions, the shift and the two further coefficients.
    const auto own_block = [] {
        Reflection_Arrays.SPEC_REF(0, 0) = 1;
        Reflection_Arrays.ICOD(0, 0) = 98;
        for (int i = 0; i < 5; ++i) Slot(98 + i) = 0.001f * float(i + 1);
    };
    const auto high_angle = [] { Set_Reflection(3, 1, {3, 2, 5}, 300.0f); };  // 2theta near 115 degrees
    const auto p11 = [] { Slot(46) = 0.02f, Slot(47) = -0.01f, Slot(48) = 0.006f, Slot(41) = 0.001f, Slot(42) = 0.002f; };
    // The X row under profile 7 holds the bare intensity, while dHL/dX is tan(theta). The factor 1
    // / tan(theta) takes the tangent out of the measured derivative so that the two can be
    // compared.
    const auto x_p7 = [](int k) { return 1.0 / double(Tan_Theta(k)); };
    // The wavelength moves both components with their ratio kept.
    static float lambda_value = 0.0f;
    // Only fills the accessor field of the wavelength cases. The loop recognises those cases by
    // name and moves Lambda1 and Lambda2 itself.
    const std::function<float&()> lambda = []() -> float& { return lambda_value; };

    // The sixth field states how a row differs from intensity times derivative. Cell and
    // propagation-vector rows carry a factor 2, so they hold twice the position derivative times
    // the intensity. Strain and xi rows are checked through HL and HG2 separately, each with the
    // factor that leads back to the same stored number.
    std::vector<Derivative_Case> cases = {
        {"U", 7, slot(3), refine_slot(3), Quantity::HG2},
        {"U with multiplier -0.5", 7, slot(3), refine_slot(3), Quantity::HG2, {}, {}, 1, -0.5f},
        {"V", 7, slot(4), refine_slot(4), Quantity::HG2},
        {"W", 7, slot(5), refine_slot(5), Quantity::HG2},
        {"GauSiz", 7, slot(34), refine_slot(34), Quantity::HG2},
        {"X", 7, slot(15), refine_slot(15), Quantity::HL, x_p7},
        {"Y", 7, slot(16), refine_slot(16), Quantity::HL},
        {"xi through HL", 7, slot(33), refine_slot(33), Quantity::HL, {}, strain},
        {"xi through HG2", 7, slot(33), refine_slot(33), Quantity::HG2,
         [&](int k) { return 1.0 / (2.0 * (0.3 - 1.0) * d_st(k) * tan_t(k)); }, strain},
        {"strain 1 through HL", 7, slot(18), refine_slot(18), Quantity::HL, [&](int k) { return d_st(k) / 0.3; }, strain},
        {"strain 4 through HG2", 7, slot(21), refine_slot(21), Quantity::HG2,
         [&](int k) { return 1.0 / (2.0 * 0.49 * tan_t(k)); }, strain},
        {"LorSiz", 7, slot(51), refine_slot(51), Quantity::HL, {}, [] { Phase[0].Size_Model = -10, Slot(51) = 2.0f; }},
        {"Shift1 (axial)", 7, slot(38), refine_slot(38), Quantity::Position, {},
         [] {
             Phase[0].ModS = 1;
             // The shift axis is (0, 0, 1) and the fourth entry its squared length in the
             // reciprocal metric, which for this axis is slot 8 alone.
             Phase[0].Shift_Axis = {0.0f, 0.0f, 1.0f, Slot(8)};
             Slot(38) = 0.05f;
         }},
        {"shift block (quartic form)", 7, slot(65), refine_slot(65), Quantity::Position, {},
         [] {
             Phase[0].ModS = 101;
             for (int j = 64; j <= 84; ++j) Slot(j) = 0.01f;
         }},
        {"Zero", 7, place(1), refine_place(1), Quantity::Position},
        {"SyCos", 7, place(2), refine_place(2), Quantity::Position},
        {"SyCos, displacement form", 7, place(2), refine_place(2), Quantity::Position, {}, [] { P().Job_Ilo_Switch = true; }},
        {"SySin", 7, place(3), refine_place(3), Quantity::Position},
        {"Zero_ph", 7, slot(95), refine_slot(95), Quantity::Position, {}, [] { S().Ph_Shift = 1; }},
        {"SyCos_ph", 7, slot(96), refine_slot(96), Quantity::Position, {}, [] { S().Ph_Shift = 1; }},
        {"SySin_ph", 7, slot(97), refine_slot(97), Quantity::Position, {}, [] { S().Ph_Shift = 1; }},
        {"own D-HG2", 7, slot(98), refine_slot(98), Quantity::HG2, {}, own_block},
        {"own D-HL", 7, slot(99), refine_slot(99), Quantity::HL, {}, own_block},
        {"own shift", 7, slot(100), refine_slot(100), Quantity::Position, {}, own_block},
        {"own Del_U", 7, slot(101), refine_slot(101), Quantity::HG2, {}, own_block},
        {"own Del_Y", 7, slot(102), refine_slot(102), Quantity::HL, {}, own_block},
        {"second-wavelength U", 7, slot(43), refine_slot(43), Quantity::HG2, {}, second, 2},
        {"second-wavelength W", 7, slot(45), refine_slot(45), Quantity::HG2, {}, second, 2},
        {"Scale", 7, slot(1), refine_slot(1), Quantity::Scaled_Intensity, [](int) { return 1.0 / Slot(1); }},
        {"Bov", 7, slot(2), refine_slot(2), Quantity::Intensity},
        {"Pref1", 7, slot(12), refine_slot(12), Quantity::Intensity, {},
         [] {
             // Both orientation parameters are nonzero, so the correction differs from 1 and
             // depends on each of them.
             Slot(12) = 0.1f, Slot(13) = 0.2f;
             S().PO_Axis_Direction[0] = {0.0f, 0.0f, 1.0f};
             // Squared reciprocal length of the axis (0, 0, 1), taken from the cell. It has to
             // agree with the direction set above it, or the angle to the axis comes out wrong.
             S().PO_Axis_Length2[0] = Slot(8);
         }},
        {"Pref2", 7, slot(13), refine_slot(13), Quantity::Intensity, {},
         [] {
             Slot(12) = 0.1f, Slot(13) = 0.2f;
             S().PO_Axis_Direction[0] = {0.0f, 0.0f, 1.0f};
             S().PO_Axis_Length2[0] = Slot(8);
         }},
        {"k-vector x", 7, vector(0), refine_vector(0), Quantity::Position, [](int) { return 2.0; }, satellite},
        {"k-vector y", 7, vector(1), refine_vector(1), Quantity::Position, [](int) { return 2.0; }, satellite},
        {"k-vector z, multiplier -1", 7, vector(2), refine_vector(2), Quantity::Position, [](int) { return 2.0; },
         satellite, 1, -1.0f},
        {"A of a satellite", 7, slot(6), refine_slot(6), Quantity::Position, [](int) { return 2.0; }, satellite},
        {"split: U", 11, slot(3), refine_slot(3), Quantity::HG2, {}, p11},
        {"split: Ur", 11, slot(46), refine_slot(46), Quantity::HR2, {}, p11},
        {"split: Vr", 11, slot(47), refine_slot(47), Quantity::HR2, {}, p11},
        {"split: Wr", 11, slot(48), refine_slot(48), Quantity::HR2, {}, p11},
        {"split: GauSiz on the right", 11, slot(34), refine_slot(34), Quantity::HR2, {}, p11},
        {"split: first further width", 11, slot(41), refine_slot(41), Quantity::HG2, {}, p11},
        {"split: second further width", 11, slot(42), refine_slot(42), Quantity::HR2, {},
         [&] { p11(), high_angle(); }, 3},
        {"split: strain on the left", 11, slot(18), refine_slot(18), Quantity::HG2, {}, [&] { p11(), strain(); }},
        {"split: strain on the right", 11, slot(18), refine_slot(18), Quantity::HR2, {}, [&] { p11(), strain(); }},
        {"pseudo-Voigt 5: strain", 5, slot(20), refine_slot(20), Quantity::HG2, {}, strain},
        {"pseudo-Voigt 5: U", 5, slot(3), refine_slot(3), Quantity::HG2},
    };
    // The six metric slots share one form of row, so they are added in a loop under one name; a
    // failure of any of them is reported as "cell".
    for (int s = 6; s <= 11; ++s)
        cases.push_back({"cell", 7, slot(s), refine_slot(s), Quantity::Position, [](int) { return 2.0; }});
    // Place 9 carries the wavelength. The names of this case and the next begin with "wavelength"
    // on purpose, because the loop tests that prefix.
    cases.push_back({"wavelength, first component", 7, lambda, [](int n, float m) { Refine_Place(9, n, m); },
                     Quantity::Position, {}, {}, 1});
    cases.push_back({"wavelength, second component", 7, lambda, [](int n, float m) { Refine_Place(9, n, m); },
                     Quantity::Position, {}, second, 2});

    for (const Derivative_Case& c : cases) {
        TearDown();
        SetUp();
        S().Npr = c.npr;
        // Runs after the profile is chosen and before the value is read, since a setup may itself
        // give the refined slot its starting value, as the LorSiz case does with 2.0.
        if (c.setup) c.setup();
        c.refine(1, c.multiplier);
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test.
        const bool wavelength = std::string(c.name).rfind("wavelength", 0) == 0;
        // Taken before anything moves, so that both wavelengths are displaced in the same
        // proportion on each side.
        const float ratio = P().Lambda2 / P().Lambda1;
        auto set = [&](double v) {
            if (wavelength) {
                P().Lambda1 = float(v);
                P().Lambda2 = float(v * ratio);
            } else {
                c.value() = float(v);
            }
        };
        // The starting value is held apart from the model, so both steps begin from it and the
        // value can be put back afterwards.
        const double v0 = wavelength ? P().Lambda1 : c.value();
        Run(c.k);
        // Read before the two displaced runs, each of which writes the same row again.
        const double analytic = Dersto(c.k, 1);
        const bool of_intensity = c.quantity == Quantity::Intensity || c.quantity == Quantity::Scaled_Intensity;
        // Width and position rows are weighted by the intensity. For the intensity itself the row
        // is already its derivative, so no further weight is applied.
        const double intensity = of_intensity ? 1.0 : Intensity(c.k);
        const double factor = c.factor_of(c.k);
        // One percent of the value, but no less than 1.0e-3. For U = 0.012 one percent would be
        // 0.00012, so the floor applies; for Scale = 0.8 the step is 0.008.
        const double h = std::max(std::fabs(v0) * c.step, 1.0e-3);
        set(v0 + h);
        const double up = Measure(c.quantity, c.k);
        set(v0 - h);
        const double down = Measure(c.quantity, c.k);
        set(v0);
        // Brings the reflection's stored values back to the unmoved model, because the tolerance
        // below still reads the intensity.
        Run(c.k);
        const double numeric = (up - down) / (2.0 * h);
        const double expected = c.multiplier * factor * intensity * numeric;
        // Allows 0.3 percent of the expected value. The floor of one percent of the intensity
        // keeps the bound from shrinking to nothing when a derivative is small.
        EXPECT_NEAR(analytic, expected, 3.0e-3 * std::max(std::fabs(expected), 1.0e-2 * Intensity(c.k))) << c.name;
        // Two zeros would agree in the check above. This one requires that the parameter really
        // acts in the case built for it.
        EXPECT_NE(analytic, 0.0) << c.name;
    }
}

// Entries whose quantity the point routine forms from the reflection's values (mixing, Pearson
// VII exponent, three-peak terms, asymmetry): DERSTO / I as the contract gives it, and 0 for a
// parameter that does not act under the profile.
TEST_F(CW_Model, ShapeAndAsymmetryEntriesFollowTheProfile) {
    struct Case {
        int npr, slot;
        // Called after the run, because most of the expected values depend on the position or
        // tangent stored by it.
        std::function<double()> expected;  // DERSTO / I
    };
    // Makes a reader for one REFS column. The column number is copied into the inner function,
    // which outlives this call.
    const auto refs = [](int c) { return [c] { return double(Refs(1, c)); }; };
    const auto one = [] { return 1.0; };
    const auto zero = [] { return 0.0; };
    const auto tan_t = [] { return double(Tan_Theta(1)); };
    const auto tan_2t = [] {
        return double(Parameter_Arrays.TANN2[std::size_t(CW_Overlap_Slot(Refinement_Model::Process_Job, 1))]);
    };
    // Each row is profile, slot and expected entry per unit intensity. The Pearson VII rows show
    // the scale: slot 15 expects 100 / 2theta and slot 16 its square, which for 62.7 degrees is
    // about 1.59 and 2.54. A zero row asserts that the slot has no effect under that profile.
    const std::vector<Case> cases = {
        {5, 17, one}, {5, 15, refs(2)}, {5, 33, refs(1)}, {5, 16, zero},
        {12, 17, one}, {12, 15, refs(2)}, {12, 33, refs(1)}, {12, 41, one}, {12, 42, one},
        {11, 17, one}, {11, 15, refs(2)}, {11, 49, one}, {11, 50, refs(2)},
        {6, 17, one}, {6, 15, [] { return 100.0 / Refs(1, 2); }}, {6, 16, [] { return 1.0e4 / (Refs(1, 2) * Refs(1, 2)); }},
        {6, 33, zero},
        {4, 17, one}, {4, 15, one}, {4, 16, one}, {4, 41, one}, {4, 42, one},
        {7, 41, one}, {7, 42, one}, {7, 17, zero},
        {7, 14, [=] { return -1.0 / tan_t(); }}, {7, 35, [=] { return -1.0 / tan_t(); }},
        {7, 36, [=] { return -1.0 / tan_2t(); }}, {7, 37, [=] { return -1.0 / tan_2t(); }},
        {5, 14, [=] { return -1.0 / tan_t(); }},
        // The own block under a profile other than 7: only D-HG2 and the shift act.
        {5, 98, one}, {5, 99, zero}, {5, 100, one}, {5, 101, zero}, {5, 102, zero},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        S().Npr = c.npr;
        // Raises the limit above every possible 2theta, so the asymmetry entries are present at
        // the 62.7 degrees of this reflection.
        P().AsyLim = 180.0f;
        // The own block is attached in every case, since the last five rows of the table refine
        // its slots.
        Reflection_Arrays.SPEC_REF(0, 0) = 1;
        Reflection_Arrays.ICOD(0, 0) = 98;
        Refine(c.slot, 1);
        Run();
        EXPECT_NEAR(Dersto(1, 1) / Intensity(1), c.expected(), 1e-5 * std::max(1.0, std::fabs(c.expected())))
            << "profile " << c.npr << " slot " << c.slot;
    }
    // Asymmetry off beyond AsyLim: no entries for Asy1 and S_L.
    TearDown();
    // A fresh model, so that neither the limit of 180 nor the last case's parameter link carries
    // over.
    SetUp();
    P().AsyLim = 10.0f;
    Refine(14, 1);
    // A second number keeps the two entries in separate columns, so each zero is checked on its
    // own.
    Refine(41, 2);
    Run();
    EXPECT_EQ(Dersto(1, 1), 0.0f);
    EXPECT_EQ(Dersto(1, 2), 0.0f);
}

// dHG2/dU is tan^2(theta) and dHG2/dW is 1, so with multipliers 1 and -2 on number 4 the column
// must hold I (tan^2 - 2). For tan^2 near 0.372 that is about -1.63 I. Overwriting instead of
// adding would leave just one of the two terms.
TEST_F(CW_Model, QuantitiesSharingAParameterAddTheirTermsWithTheirMultipliers) {
    Refine(3, 4, 1.0f);   // U
    Refine(5, 4, -2.0f);  // W = -2 U
    Run();
    const double t = Tan_Theta(1);
    EXPECT_NEAR(Dersto(1, 4), Intensity(1) * (t * t - 2.0), 1e-4 * Intensity(1));
}

// A structure-factor routine that leaves a derivative in DERIV: the correction scales it, FF
// keeps the uncorrected value and the slot gets the corrected one.
float Fake_F2(Refinement_Model::Refinement_Job&, int, int reflection, int, int, int, int, int,
              const std::array<float, 3>&, float) {
    // Added, not assigned, so the expected 3 times CORR also requires that DERIV was zero when the
    // routine was called.
    Parameter_Arrays.DERIV[6] += 3.0f;  // parameter 7
    // The result depends on the reflection number, so the 501 expected for reflection 1 confirms
    // which number was passed.
    return 500.0f + float(reflection);
}
// Counts calls of the function below. It is global and keeps its value between tests, so a test
// sets it to 0 before relying on it.
int Fake_Calls = 0;
float Counting_F2(Refinement_Model::Refinement_Job&, int, int, int, int, int, int, int, const std::array<float, 3>&,
                  float) {
    ++Fake_Calls;
    return 1.0f;
}

TEST_F(CW_Model, StructureFactorDerivativesEnterScaledByTheCorrection) {
    // With Jbt = 0 the intensity comes from the installed routine instead of the stored value.
    Phase[0].Jbt = 0;
    Structure_Factor_Routines.CW_Structure_Factor = &Fake_F2;
    Run();
    const float corr = Reflection_Arrays.CORR(0, 0);
    EXPECT_FLOAT_EQ(Reflection_Arrays.FF(0, 0), 501.0f);
    EXPECT_NEAR(Dersto(1, 7), 3.0f * corr, 1e-6);
    // The correction has to differ from 1, otherwise a row left unscaled would pass the check
    // before it.
    EXPECT_LT(corr, 1.0f);
}

// Goes through both signs of 2 and 3. The counting routine would return 1, so a stray call would
// show both in the counter and in FF.
TEST_F(CW_Model, StoredIntensitiesKeepTheirValueAndCallNoStructureFactors) {
    for (int jbt : {2, -2, 3, -3}) {
        Phase[0].Jbt = jbt;
        Fake_Calls = 0;
        Structure_Factor_Routines.CW_Structure_Factor = &Counting_F2;
        Reflection_Arrays.FF(0, 0) = 777.0f;
        Refine(3, 1);
        Run();
        EXPECT_EQ(Fake_Calls, 0) << jbt;
        EXPECT_FLOAT_EQ(Reflection_Arrays.FF(0, 0), 777.0f) << jbt;
        // Starts at column 2 because column 1 holds the derivative of U, the one parameter this
        // test refines.
        for (int j = 2; j <= Npar; ++j) EXPECT_EQ(Dersto(1, j), 0.0f) << jbt;
    }
}

TEST_F(CW_Model, MagneticPartGoesToItsOwnStoreNotToTheBackground) {
    for (int jbt : {10, -15}) {
        Phase[0].Jbt = jbt;
        Structure_Factor_Routines.CW_Structure_Factor = &Counting_F2;
        // A known value in the whole background column; any write of the magnetic part into it
        // would change a 5.
        for (std::int64_t i = 0; i < Pattern_Point_Arrays.BK.Rows; ++i) Pattern_Point_Arrays.BK(i, 0) = 5.0f;
        // Starts with three entries, fewer than the reflection limit. The run has to enlarge the
        // store to that limit while keeping what is already there, which the entry of reflection 2
        // shows.
        P().Magnetic_F2.assign(3, 9.0f);
        Run();
        // Asserted, so the test stops before the element checks if the store is too short for
        // them.
        ASSERT_GE(P().Magnetic_F2.size(), std::size_t(Refinement_Limits.MaxREFLX)) << jbt;
        // The counting routine returns an intensity but no magnetic part, so the entry of the
        // reflection just run becomes 0 in place of 9.
        EXPECT_EQ(P().Magnetic_F2[0], 0.0f) << jbt;
        EXPECT_EQ(P().Magnetic_F2[1], 9.0f) << jbt;  // another reflection's entry is untouched
        for (std::int64_t i = 0; i < Pattern_Point_Arrays.BK.Rows; ++i) EXPECT_EQ(Pattern_Point_Arrays.BK(i, 0), 5.0f);
    }
}

TEST_F(CW_Model, APhaseThatDoesNotContributeLeavesItsReflectionAsItWas) {
    S().Contribution = 0;
    // Marker values that no calculation would produce here. If they are still present after the
    // run, the reflection's values were not written.
    for (int c = 0; c < 6; ++c) Reflection_Arrays.REFS(0, c, 0) = 7.0f;
    Reflection_Arrays.HALFG(0, 0) = 7.0f;
    for (int j = 0; j < Npar; ++j) Parameter_Arrays.DERSTO(CW_Overlap_Slot(Refinement_Model::Process_Job, 1), j) = 3.0f;
    // DERIV is the exception: it is cleared even though the phase does not contribute, while the
    // DERSTO row keeps its markers.
    for (auto& d : Parameter_Arrays.DERIV) d = 5.0f;
    Refine(3, 1);
    Run();
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Reflection_Arrays.REFS(0, c, 0), 7.0f);
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 7.0f);
    for (int j = 1; j <= Npar; ++j) EXPECT_EQ(Dersto(1, j), 3.0f);
    for (float d : Parameter_Arrays.DERIV) EXPECT_EQ(d, 0.0f);
}

// Walks through the boundary cases in sequence on one model: zero width, both widths zero,
// negative values, good values with flags already set, and a negative right side. The listing
// collects the messages of all steps and is read at the end.
TEST_F(CW_Model, OnlyANegativeSquaredWidthIsReplaced) {
    const std::filesystem::path listing = std::filesystem::temp_directory_path() / "cw_reflection_listing.out";
    // The messages go to unit 7, so it has to be open before the first negative width is met.
    ASSERT_TRUE(runtime::Open(7, listing.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    // HG2 = 0 exactly: the width is 0, no flag.
    for (int s : {3, 4, 5, 34}) Slot(s) = 0.0f;
    auto flags = Run();
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 0.0f);
    EXPECT_EQ(flags[0], 0);
    EXPECT_TRUE(std::isfinite(Reflection_Arrays.GAM(0, 0)));
    // Both widths zero: no undefined mixing.
    Slot(15) = Slot(16) = 0.0f;
    Run();
    // With no width at all the ratio HL / H would be 0 / 0; the mixing is set to this small value
    // instead.
    EXPECT_EQ(Reflection_Arrays.GAM(0, 0), 1.0e-6f);
    // Negative squares: 1e-10, the flags and one listing line each.
    Slot(5) = -1.0f;
    // With U, V and GauSiz at zero, W = -1 makes the squared Gaussian width -1, and Y = -1 makes
    // the Lorentzian width -1 / cos(theta). Both replacements therefore occur in one run.
    Slot(16) = -1.0f;
    flags = Run();
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 1.0e-10f);
    EXPECT_EQ(Reflection_Arrays.HALFL(0, 0), 1.0e-10f);
    EXPECT_EQ(flags[0], -1);
    EXPECT_EQ(flags[1], -1);
    // A later reflection with good widths does not reset them.
    Slot(5) = 0.01f, Slot(16) = 0.01f;
    // Calls the routine directly, since Run would begin with flags at 0. This imitates a pass in
    // which an earlier reflection has already raised both.
    int g = -1, l = -1;
    Calc_Reflection_CW(Refinement_Model::Process_Job, 1, 1, g, l);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(l, -1);
    // Split profile: a negative right side is replaced without a line.
    S().Npr = 11;
    // Wr = -1 with the other right-side terms at zero gives a negative square on the right, while
    // the left side keeps the good W of 0.01.
    Slot(48) = -1.0f;
    flags = Run();
    EXPECT_EQ(Reflection_Arrays.HALFL(0, 0), 1.0e-10f);
    // Closed before reading, so that the written lines are complete in the file.
    runtime::Close(7);
    std::ifstream in(listing);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(listing);
    // Two lines in total: one for each width of the single negative run. The zero widths, the good
    // widths and the split profile must add none.
    ASSERT_EQ(lines.size(), 2u);
    // The position does not depend on the widths, so the value after the last run is the one the
    // messages were written with. It is formatted the same way, with four decimals.
    const std::string position = runtime::Format("(f10.4)", Refs(1, 2));
    EXPECT_EQ(lines[0], " => Square of FWHM(G) < 0 at 2theta: " + position + " for phase no.   1 -> Fixing to HG=1.0e-10");
    EXPECT_EQ(lines[1], " => Lorentzian FWHM < 0 at 2theta: " + position + " for phase no.   1 -> Fixing to HL=1.0e-10");
}

// Runs one reflection of the second component with the switch off and on. Slots 43 to 45 hold
// values far from U, V and W, so the wrong set of widths cannot meet the tolerance.
TEST_F(CW_Model, SecondWavelengthTakesItsOwnWidthsOnlyWhenThePatternHasThem) {
    Set_Reflection(2, 2, {2, 1, 3}, 900.0f);
    Slot(43) = 0.1f, Slot(44) = 0.0f, Slot(45) = 0.5f;
    const Expected e = Bragg({2, 1, 3}, 1.5444);
    const double t = e.tan_t, c = e.cos_t;
    for (int switch_on : {0, 1}) {
        P().Lambda2_UVW = switch_on;
        Run(2);
        // The GauSiz term is the same in both branches; the switch exchanges only U, V and W. The
        // V of the second set is 0 and so has no term.
        const double hg2 = switch_on ? 0.1 * t * t + 0.5 + 0.002 / (c * c)
                                     : 0.012 * t * t - 0.006 * t + 0.004 + 0.002 / (c * c);
        EXPECT_NEAR(Reflection_Arrays.HALFG(1, 0), std::sqrt(hg2), 1e-5) << switch_on;
        EXPECT_NEAR(Refs(2, 2), e.two_theta, 2e-4);
        // Ratio 0.5 times the displacement factor, where 0.2 is 2 * 0.4 / 4. The factor depends on
        // d alone, so it is the same as for the first wavelength.
        EXPECT_NEAR(Reflection_Arrays.CORR(1, 0), 0.5 * std::exp(-0.2 * e.q), 1e-6);  // the ratio weighs it
    }
}

TEST_F(CW_Model, ASatelliteIsPlacedByItsIndicesPlusThePropagationVector) {
    Phase[0].Nvk = 1;
    // Added to (2, 1, 3) this gives the indices (2.5, 1, 3.25) used for the expected position. The
    // components are exact in float, so they add no rounding.
    Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
    Reflection_Arrays.IHKL(0, 0) = 1;
    Run();
    const Expected e = Bragg({2.5, 1, 3.25}, 1.5406);
    EXPECT_NEAR(Refs(1, 2), e.two_theta, 2e-4);
    EXPECT_NEAR(Refs(1, 4), e.d, 1e-5);
}

// Fills a derivative row with reflection 1, then runs an unreachable reflection that shares the
// slot. That one must leave its own values alone and yet clear the row, or the old derivatives
// would be taken for its own.
TEST_F(CW_Model, AReflectionBeyondTheBackscatteringLimitKeepsItsValuesAndNoStaleDerivatives) {
    Refine(3, 1);
    Run();
    const float position = Refs(1, 2);
    Set_Reflection(1 + Refinement_Limits.MaxOVERL, 1, {12, 10, 12}, 10.0f);  // same slot, sin(theta) > 1
    // The 0-based index MaxOVERL is the reflection 1 + MaxOVERL just created.
    for (int c = 0; c < 6; ++c) Reflection_Arrays.REFS(Refinement_Limits.MaxOVERL, c, 0) = 4.0f;
    Run(1 + Refinement_Limits.MaxOVERL);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Reflection_Arrays.REFS(Refinement_Limits.MaxOVERL, c, 0), 4.0f);
    // Reflection 1 and the unreachable one map to the same row, so reading it through reflection 1
    // shows what the second run left there.
    for (int j = 1; j <= Npar; ++j) EXPECT_EQ(Dersto(1, j), 0.0f);
    EXPECT_EQ(Refs(1, 2), position);
}

TEST_F(CW_Model, NoDerivativesWithoutRefinedParameters) {
    // Overrides the count from SetUp. The link made by the next line stays in the record, but with
    // a count of 0 no row may be written: the marker 2 survives while the widths are still
    // calculated.
    Job.N_Refined_Parameters = 0;
    Refine(3, 1);
    for (int j = 0; j < Npar; ++j) Parameter_Arrays.DERSTO(CW_Overlap_Slot(Refinement_Model::Process_Job, 1), j) = 2.0f;
    Run();
    EXPECT_EQ(Dersto(1, 1), 2.0f);
    EXPECT_GT(Reflection_Arrays.HALFG(0, 0), 0.0f);
}

// The PbSO4 X-ray job (Cu K-alpha doublet, profile 7) set up from its control file: the cycle's
// pass over the points prepares every reflection once, in order, and finds again the positions
// and widths the set-up gave each reflection; the derivative rows of the job's refined profile
// parameters follow their decoded numbers.
float Unit_F2(Refinement_Model::Refinement_Job&, int, int, int, int, int, int, int, const std::array<float, 3>&,
              float) {
    // A constant intensity that adds nothing to DERIV, so the rows of the profile parameters can
    // be checked against closed formulas.
    return 100.0f;
}

// The PbSO4 job read from its control file and set up, in a scratch directory.
struct CW_Run_Through : ::testing::Test {
    // Builds the job in the order a run needs: limits file and data, control file, listing and
    // summary units, then the set-up. A failed assertion leaves SetUp early; TearDown still runs
    // afterwards.
    void SetUp() override {
        namespace fs = std::filesystem;
        Reset_Model_Defaults(Process_Job);
        // The units below are opened by bare file name, so this directory has to be the working
        // directory while the job runs.
        dir = std::make_unique<test_support::Scratch_Directory>("cw_reflection_run", true);
        // Replaces the built-in limits with ones large enough for this job. They are read during
        // the run's own start, unlike in CW_Model, which sets them directly.
        std::ofstream(dir->path() / "refinora.dim", std::ios::binary)
            << "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
        for (const std::string& f : files) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir->path() / f);
        if (!dropped_line.empty()) {
            // The job without one line of its control file.
            const fs::path rcf = dir->path() / (code + ".rcf");
            std::ifstream in(rcf, std::ios::binary);
            std::string text, line;
            // A line is dropped only if it equals dropped_line in full, and every occurrence is
            // dropped. The remaining lines are written back with their line ends restored.
            while (std::getline(in, line))
                if (line != dropped_line) text += line + "\n";
            // Closed before the same path is opened for writing.
            in.close();
            std::ofstream(rcf, std::ios::binary) << text;
        }
        test_support::Reset_Job_Reading_State(code);
        // Discards the screen messages during reading and set-up. TearDown removes the sink again.
        Screen_Message_Sink = [](std::string_view) {};
        saved = Structure_Factor_Routines.CW_Structure_Factor;
        ASSERT_TRUE(runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok());
        RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
        runtime::Close(RCF_Reader::Control_File_Unit);
        Answer_Line_Source = nullptr;
        // The reader reports format errors through this code, so a job read only in part stops
        // here and not in a later comparison.
        ASSERT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0);
        const runtime::Open_Options write{runtime::Status::Replace, runtime::Access::Write};
        ASSERT_TRUE(runtime::Open(7, code + ".out", write).ok());
        ASSERT_TRUE(runtime::Open(8, code + ".sum", write).ok());
        ASSERT_EQ(Refinement_Setup::Set_Up_Run_And_Report(Process_Job), Refinement_Setup::Run_Setup_End::Complete);
    }
    void TearDown() override {
        Structure_Factor_Routines.CW_Structure_Factor = saved;
        // Closes the units the job may have opened before the directory holding their files is
        // given up at the end.
        for (int unit : {1, 2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
        Screen_Message_Sink = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
        dir.reset();
    }
    std::unique_ptr<test_support::Scratch_Directory> dir;
    Refinement_Cycle::CW_Structure_Factor_Routine saved = nullptr;
    // The job: its code and the files it reads.
    std::string code = "xray_one_phase";
    std::vector<std::string> files = {"xray_one_phase.rcf", "xray_one_phase.dat"};
    std::string dropped_line;  // a line of the control file left out, when not empty
};

// Imitates the cycle's pass over the points without forming a profile. It copies the set-up's
// values, runs the reflections as the point windows reach them, and compares the two afterwards.
TEST_F(CW_Run_Through, SetUpJobReflectionsArePreparedOnceAndAgreeWithTheSetUp) {
    const Pattern_Record& p = Per_Pattern_Block[0];
    const int nref = p.Phase[0].Reflection_Count, npts = p.NPTS;
    ASSERT_GT(nref, 200);
    struct Kept {
        float h, position, d, hg, hl, eta;
    };
    std::vector<Kept> kept(static_cast<std::size_t>(nref));
    const auto& r = Reflection_Arrays;
    // Copied first, because the pass writes its results into the same arrays.
    for (int k = 0; k < nref; ++k)
        kept[std::size_t(k)] = {r.REFS(k, 0, 0), r.REFS(k, 1, 0), r.REFS(k, 3, 0), r.HALFG(k, 0), r.HALFL(k, 0), r.GAM(k, 0)};

    Structure_Factor_Routines.CW_Structure_Factor = &Unit_F2;
    Refinement_Cycle::Order_Reflections_By_Point(Refinement_Model::Process_Job, 1, npts);
    std::vector<int> prepared(std::size_t(nref), 0);
    // First reflection not yet prepared. It only grows, which is what makes each reflection run
    // once even though neighbouring windows overlap.
    int next = 1, neg_g = 0, neg_l = 0;
    for (int i = 1; i <= npts; ++i) {
        const auto w = Refinement_Cycle::Decode_Point_Window(Pattern_Point_Arrays.KR(i - 1, 0), Refinement_Limits.MaxREFLX);
        // A zero bound means that no reflection reaches this point.
        if (w.First == 0 || w.Last == 0) continue;
        // Starts at next and not at the window's first reflection, so one that is already prepared
        // is not run again.
        for (int k = next; k <= w.Last; ++k) {
            Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, neg_g, neg_l);
            ++prepared[std::size_t(k - 1)];
            // Checked here, while the slot is this reflection's.
            const float t = Parameter_Arrays.TANN[std::size_t(CW_Overlap_Slot(Refinement_Model::Process_Job, k))];
            const float I = r.FF(k - 1, 0) * r.CORR(k - 1, 0);
            const auto number = [&](int slot) { return p.Phase[0].Profile_Param_Number[std::size_t(slot - 1)]; };
            ASSERT_GT(number(3), 0);
            // The U row is the intensity times tan^2(theta), the derivative of HG^2.
            EXPECT_NEAR(Parameter_Arrays.DERSTO(CW_Overlap_Slot(Refinement_Model::Process_Job, k), number(3) - 1),
                        I * t * t, 1e-4 * I * (1 + t * t));
            // The Y row is the intensity over cos(theta), the cosine being formed from the stored
            // tangent as 1 / sqrt(1 + tan^2).
            EXPECT_NEAR(Parameter_Arrays.DERSTO(CW_Overlap_Slot(Refinement_Model::Process_Job, k), number(16) - 1),
                        I / std::sqrt(1.0f / (1 + t * t)), 1e-4 * I * 2);
            EXPECT_NEAR(Parameter_Arrays.DERSTO(CW_Overlap_Slot(Refinement_Model::Process_Job, k),
                                                p.Pattern_Param_Number[0] - 1),
                        I, 1e-4 * I);
        }
        // The maximum keeps next from falling back when a later window ends earlier than a
        // previous one.
        next = std::max(next, w.Last + 1);
    }
    EXPECT_EQ(neg_g, 0);
    EXPECT_EQ(neg_l, 0);
    int in_windows = 0;
    for (int k = 1; k <= nref; ++k) {
        const int n = prepared[std::size_t(k - 1)];
        ASSERT_LE(n, 1) << k;
        // Reflections outside every point window are never run, so their values are still those of
        // the set-up and there is nothing to compare.
        if (n == 0) continue;
        ++in_windows;
        const Kept& e = kept[std::size_t(k - 1)];
        EXPECT_NEAR(r.REFS(k - 1, 1, 0), e.position, 2e-5f * e.position) << k;
        EXPECT_NEAR(r.REFS(k - 1, 3, 0), e.d, 2e-5f * e.d) << k;
        EXPECT_NEAR(r.REFS(k - 1, 0, 0), e.h, 2e-4f * e.h) << k;
        EXPECT_NEAR(r.HALFG(k - 1, 0), e.hg, 2e-4f * e.hg) << k;
        EXPECT_NEAR(r.HALFL(k - 1, 0), e.hl, 2e-4f * e.hl) << k;
        EXPECT_NEAR(r.GAM(k - 1, 0), e.eta, 2e-4f) << k;
    }
    // Guards the loop above against passing with few or no comparisons.
    EXPECT_GT(in_windows, nref / 2);
}

// With the job's own structure factors: the atom derivative rows are dI/dvalue, the orientation
// correction included, against central differences of I = F2 CORR. Skipped while the nuclear
// structure factors are not part of the build.
TEST_F(CW_Run_Through, AtomDerivativesEnterCorrectedByTheIntensityCorrection) {
    Atom_Record& pb = Atom[0];
    const int number = pb.Param_Number[0];  // x of Pb
    ASSERT_GT(number, 0);
    const float multiplier = pb.Code[0];
    int g = 0, l = 0;
    try {
        // A trial run, made to find out whether the structure factors can be calculated at all.
        Calc_Reflection_CW(Refinement_Model::Process_Job, 1, 1, g, l);
    } catch (const Refinement_Model::Refinement_Stop&) {
        GTEST_SKIP() << "nuclear structure factors not in this build";
    }
    const auto& r = Reflection_Arrays;
    int checked = 0;
    for (int k = 1; k <= 40; ++k) {
        Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, g, l);
        // Taken before the displaced runs, which write the same row. Each turn starts from the
        // unmoved coordinate, since it is restored at the end of the previous one.
        const double analytic = Parameter_Arrays.DERSTO(CW_Overlap_Slot(Refinement_Model::Process_Job, k), number - 1);
        const double i0 = r.FF(k - 1, 0) * r.CORR(k - 1, 0);
        const float x0 = pb.Param[0];
        const float h = 1.0e-3f;
        pb.Param[0] = x0 + h;
        Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, g, l);
        const double up = double(r.FF(k - 1, 0)) * r.CORR(k - 1, 0);
        pb.Param[0] = x0 - h;
        Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, g, l);
        const double down = double(r.FF(k - 1, 0)) * r.CORR(k - 1, 0);
        pb.Param[0] = x0;
        // The coordinate follows its parameter by the multiplier, so the derivative with respect
        // to the parameter is the multiplier times the measured one.
        const double numeric = multiplier * (up - down) / (2.0 * h);
        // Half a percent of the derivative. The floor tied to the intensity covers reflections
        // that hardly depend on this coordinate.
        EXPECT_NEAR(analytic, numeric, 5e-3 * std::max(std::fabs(numeric), 1e-3 * i0)) << "reflection " << k;
        // Counts the reflections with a derivative large enough to be a real test; more than ten
        // are required after the loop.
        checked += std::fabs(numeric) > 1e-3 * i0;
    }
    EXPECT_GT(checked, 10);
}

// The reflection rows and the point routine together: the derivatives of the calculated
// profile of the PbSO4 job at its steepest and highest points against central differences of
// the profile itself, for intensity, width, shape, position, cell and atom parameters.
// The pass in blocks on several threads, where the other threads form the structure factors
// ahead of the calling thread and keep the reflections' rows, leaves every sum and every
// reflection value with the bits of the pass on one thread.
TEST_F(CW_Run_Through, APassOnSeveralThreadsLeavesTheSumsAndReflectionValuesOfOneThread) {
    const int npts = Per_Pattern_Block[0].NPTS, nref = Per_Pattern_Block[0].Phase[0].Reflection_Count;
    Refinement_Cycle::Order_Reflections_By_Point(Refinement_Model::Process_Job, 1, npts);
    ASSERT_GT(Job.N_Refined_Parameters, 0);
    struct Values {
        std::vector<float> vx, rjac, reflections;
    };
    // Clears the vector and matrix sums first, since a pass adds to them. Without this the second
    // pass would contain the first one and the comparison would fail.
    const auto pass = [&](int threads) {
        auto& a = Parameter_Arrays;
        std::fill(a.VX.begin(), a.VX.end(), 0.0f);
        std::fill(a.RJAC.data(), a.RJAC.data() + a.RJAC.size(), 0.0f);
        int g = 0, l = 0;
        Refinement_Cycle::Run_Point_Blocks(Refinement_Model::Process_Job, 1, threads, g, l, Calc_Reflection_CW,
                                           Refinement_Cycle::Calc_Point_Profile_CW);
        // Copies the sums, because the next pass clears and refills the same arrays.
        Values v{a.VX, std::vector<float>(a.RJAC.data(), a.RJAC.data() + a.RJAC.size()), {}};
        const auto& r = Reflection_Arrays;
        for (int k = 0; k < nref; ++k)
            for (const float x : {r.FF(k, 0), r.ASFA(k, 0), r.BSFA(k, 0), r.REFS(k, 0, 0), r.REFS(k, 1, 0),
                                  r.HALFG(k, 0), r.HALFL(k, 0)})
                v.reflections.push_back(x);
        return v;
    };
    // Compares the bytes and not the values. Sums that differ in the last bit fail, which a
    // tolerance would hide, and so would 0.0 against -0.0.
    const auto same_bits = [](const std::vector<float>& x, const std::vector<float>& y) {
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
    };
    const Values one = pass(1);
    // At least one entry must be nonzero, so that equal but empty sums cannot satisfy the
    // comparison.
    EXPECT_NE(std::count(one.vx.begin(), one.vx.end(), 0.0f), std::ptrdiff_t(one.vx.size()));
    for (const int threads : {2, 4, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const Values v = pass(threads);
        EXPECT_TRUE(same_bits(v.vx, one.vx));
        EXPECT_TRUE(same_bits(v.rjac, one.rjac));
        EXPECT_TRUE(same_bits(v.reflections, one.reflections));
    }
}

// Runs one pass to choose the points, a second to collect their derivative rows, and then two
// displaced passes for each parameter. Each pass prepares its reflections anew, so a moved value
// reaches the profile through widths, positions and structure factors.
TEST_F(CW_Run_Through, PointDerivativesOfPreparedReflectionsAgreeWithTheProfile) {
    const Pattern_Record& p = Per_Pattern_Block[0];
    const int npts = p.NPTS, npar = Job.N_Refined_Parameters;
    Refinement_Cycle::Order_Reflections_By_Point(Refinement_Model::Process_Job, 1, npts);
    // One pass: every point's YC and, for the chosen points, DERIV.
    const auto pass = [&](std::vector<float>& yc, std::vector<std::vector<float>>* deriv, const std::vector<int>& at) {
        int next = 1, g = 0, l = 0;
        // Points that no reflection reaches keep this 0.
        yc.assign(std::size_t(npts), 0.0f);
        for (int i = 1; i <= npts; ++i) {
            const auto w = Refinement_Cycle::Decode_Point_Window(Pattern_Point_Arrays.KR(i - 1, 0), Refinement_Limits.MaxREFLX);
            if (w.First == 0 || w.Last == 0) continue;
            // The reflections of a window have to be prepared before the point is calculated,
            // because the point routine works from the rows stored in their overlap slots.
            for (int k = next; k <= w.Last; ++k) Calc_Reflection_CW(Refinement_Model::Process_Job, k, 1, g, l);
            next = std::max(next, w.Last + 1);
            Refinement_Cycle::Set_Point_Window(Refinement_Model::Process_Job, 1, w.First, w.Last);
            Refinement_Cycle::Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, 1,
                                                    Pattern_Point_Arrays.TXV(i - 1, 0));
            yc[std::size_t(i - 1)] = Pattern_Point_Arrays.YC(i - 1, 0);
            if (deriv)
                for (std::size_t a = 0; a < at.size(); ++a)
                    if (at[a] == i) (*deriv)[a].assign(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.begin() + npar);
        }
    };
    std::vector<float> yc;
    pass(yc, nullptr, {});
    // The highest points and the steepest flanks.
    std::vector<int> order(std::size_t(npts - 2));
    // Leaves out the first and last point, since the slope reads both neighbours. Point numbers
    // count from 1, so the list runs from 2 to npts - 1.
    for (int i = 2; i < npts; ++i) order[std::size_t(i - 2)] = i;
    std::vector<int> at;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return yc[std::size_t(a - 1)] > yc[std::size_t(b - 1)]; });
    at.insert(at.end(), order.begin(), order.begin() + 4);
    // For point i the index i is its right neighbour and i - 2 its left one. The magnitude is
    // used, so rising and falling flanks rank alike.
    const auto slope = [&](int i) { return std::fabs(yc[std::size_t(i)] - yc[std::size_t(i - 2)]); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return slope(a) > slope(b); });
    // A point may be chosen by both criteria. It then has two entries in the list, and each
    // receives its own copy of the row.
    at.insert(at.end(), order.begin(), order.begin() + 4);
    std::vector<std::vector<float>> deriv(at.size());
    pass(yc, &deriv, at);

    struct Case {
        const char* name;
        float* value;
        int number;
        // Relative step and its floor: a position moves by well over its rounding (2e-6 degrees
        // at 30 degrees) and well under a peak width (0.06 degrees).
        float step = 2.0e-3f;
        float floor = 1.0e-4f;
        // The position derivative of the axial-divergence profile goes through the
        // pseudo-Voigt alone: the asymmetric range also moves with the position, by up to 1 %
        // of the largest derivative at the low angles of the pattern.
        double tolerance = 5.0e-3;
    };
    // Loosens the bound to one percent for parameters that move a peak. The case is taken by
    // value, so the adjusted copy is returned.
    const auto positional = [](Case c) {
        c.tolerance = 1.0e-2;
        return c;
    };
    auto& pp = Per_Pattern_Block[0].Phase[0];
    // Collects the address, parameter number and step for one profile slot. The pointer stays
    // usable because the records are not rebuilt during the test.
    const auto profile = [&](const char* name, int s, float step = 2.0e-3f, float floor = 1.0e-4f) {
        return Case{name, &pp.Profile_Value[std::size_t(s - 1)], pp.Profile_Param_Number[std::size_t(s - 1)], step, floor};
    };
    // Cell slots use much smaller relative steps than the rest, since a small change of the metric
    // already moves a peak noticeably. Zero has relative step 0 and so uses its floor of 0.001
    // alone.
    const std::vector<Case> cases = {
        profile("Scale", 1), profile("U", 3), profile("V", 4), profile("W", 5), profile("Y", 16),
        positional(profile("A", 6, 1.0e-4f, 1.0e-7f)), positional(profile("C", 8, 3.0e-4f, 1.0e-7f)),
        positional({"Zero", &Per_Pattern_Block[0].Pattern_Value[0], Per_Pattern_Block[0].Pattern_Param_Number[0], 0.0f,
                    1.0e-3f}),
        {"x of Pb", &Atom[0].Param[0], Atom[0].Param_Number[0]},
        {"B of Pb", &Atom[0].Param[3], Atom[0].Param_Number[3]},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.number, 0) << c.name;
        const float v0 = *c.value;
        // The floor also covers a value of 0, for which a relative step would vanish.
        const float h = std::max(std::fabs(v0) * c.step, c.floor);
        std::vector<float> up, down;
        *c.value = v0 + h;
        pass(up, nullptr, {});
        *c.value = v0 - h;
        pass(down, nullptr, {});
        *c.value = v0;
        // The largest derivative among the chosen points sets the scale of the tolerance. At a
        // single point the derivative may pass through zero, where a relative bound would be
        // meaningless.
        double largest = 0.0;
        for (std::size_t a = 0; a < at.size(); ++a) largest = std::max(largest, std::fabs(double(deriv[a][std::size_t(c.number - 1)])));
        ASSERT_GT(largest, 0.0) << c.name;
        for (std::size_t a = 0; a < at.size(); ++a) {
            const int i = at[a];
            // Only the one value is moved and no multiplier is applied, so the comparison holds
            // for parameters with multiplier 1 that nothing else shares.
            const double numeric = (double(up[std::size_t(i - 1)]) - down[std::size_t(i - 1)]) / (2.0 * h);
            EXPECT_NEAR(deriv[a][std::size_t(c.number - 1)], numeric, c.tolerance * largest) << c.name << " at point " << i;
        }
    }
}

// The silicon and nickel-oxide job: its second pattern is a neutron pattern (Job = 1, lambda
// 1.594, scattering lengths) of both phases, silicon with profile 7 and nickel oxide with
// profile 5, over a refined polynomial background.
struct CW_Neutron_Run_Through : CW_Run_Through {
    // Runs before SetUp, which copies the files named here and removes the given line from the
    // control file.
    CW_Neutron_Run_Through() {
        code = "xray_neutron_two_phases";
        files = {"xray_neutron_two_phases.rcf", "xray_neutron_x.dat", "xray_neutron_n.dat"};
        dropped_line = "FIX zero";  // keeps the refined zero shifts, so the numbers have no hole
    }
};

// Every refined quantity of the neutron pattern, through the set-up, the structure factors of
// the atoms and the point profile: its derivative row against central differences of the
// calculated point (Bragg part plus background) at the highest points and steepest flanks.
TEST_F(CW_Neutron_Run_Through, PointDerivativesOfTheNeutronPatternAgreeWithCentralDifferences) {
    constexpr int n = 2;
    Pattern_Record& p = Per_Pattern_Block[n - 1];
    ASSERT_EQ(p.Job, 1);
    const int npts = p.NPTS, npar = Job.N_Refined_Parameters;
    Refinement_Cycle::Order_Reflections_By_Point(Refinement_Model::Process_Job, n, npts);
    // Done once ahead of the passes; each pass then calculates the background itself.
    Refinement_Cycle::Set_Background_Flags(Refinement_Model::Process_Job);
    const auto pass = [&](std::vector<double>& y, std::vector<std::vector<float>>* deriv, const std::vector<int>& at) {
        int next = 1, g = 0, l = 0;
        // Recalculated in every pass, since some of the moved parameters are background
        // coefficients.
        Refinement_Cycle::Compute_Cycle_Background(Refinement_Model::Process_Job, n);
        y.assign(std::size_t(npts), 0.0);
        for (int i = 1; i <= npts; ++i) {
            const auto w =
                Refinement_Cycle::Decode_Point_Window(Pattern_Point_Arrays.KR(i - 1, n - 1), Refinement_Limits.MaxREFLX);
            if (w.First == 0 || w.Last == 0) continue;
            for (int k = next; k <= w.Last; ++k) Calc_Reflection_CW(Refinement_Model::Process_Job, k, n, g, l);
            next = std::max(next, w.Last + 1);
            Refinement_Cycle::Set_Point_Window(Refinement_Model::Process_Job, n, w.First, w.Last);
            Refinement_Cycle::Calc_Point_Profile_CW(Refinement_Model::Process_Job, i, n,
                                                    Pattern_Point_Arrays.TXV(i - 1, n - 1));
            // Added in double, so the sum itself loses no digits of either part.
            y[std::size_t(i - 1)] = double(Pattern_Point_Arrays.YC(i - 1, n - 1)) + Pattern_Point_Arrays.BK(i - 1, n - 1);
            if (deriv)
                for (std::size_t a = 0; a < at.size(); ++a)
                    if (at[a] == i) (*deriv)[a].assign(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.begin() + npar);
        }
    };
    std::vector<double> y;
    pass(y, nullptr, {});
    // Points inside one reflection window, away from where a peak's cut-off at Wdt widths
    // makes the calculated pattern jump when a position moves.
    std::vector<int> order, at;
    const auto window = [&](int i) { return Pattern_Point_Arrays.KR(i - 1, n - 1); };
    // Keeps a point only when both neighbours have the same window as the point itself. The range
    // leaves room for the reads at i - 1 and i + 1.
    for (int i = 3; i < npts - 1; ++i)
        if (window(i - 1) == window(i) && window(i + 1) == window(i)) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return y[std::size_t(a - 1)] > y[std::size_t(b - 1)]; });
    at.insert(at.end(), order.begin(), order.begin() + 4);
    const auto slope = [&](int i) { return std::fabs(y[std::size_t(i)] - y[std::size_t(i - 2)]); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return slope(a) > slope(b); });
    // Flanks carry most of the information on positions and widths, so six are taken here against
    // four of the highest points.
    at.insert(at.end(), order.begin(), order.begin() + 6);
    std::vector<std::vector<float>> deriv(at.size());
    pass(y, &deriv, at);

    struct Case {
        const char* name;
        float* value;
        int number;
        float step = 2.0e-3f;
        float floor = 1.0e-4f;
        // The cell rows leave out how the widths follow the moving position, as the other
        // constant-wavelength routines do: a looser bound for them.
        double tolerance = 5.0e-3;
    };
    auto& si = p.Phase[0];
    auto& nio = p.Phase[1];
    const auto slot = [](const char* name, Phase_Pattern_Record& r, int s, float step = 2.0e-3f, float floor = 1.0e-4f,
                         double tolerance = 5.0e-3) {
        return Case{name, &r.Profile_Value[std::size_t(s - 1)], r.Profile_Param_Number[std::size_t(s - 1)], step, floor,
                    tolerance};
    };
    // A relative step of 0 leaves the given floor as the whole step, for values that may be zero
    // or of any size.
    const auto place = [&](const char* name, int s, float floor) {
        return Case{name, &p.Pattern_Value[std::size_t(s - 1)], p.Pattern_Param_Number[std::size_t(s - 1)], 0.0f, floor};
    };
    std::vector<Case> cases = {
        place("Zero", 1, 1.0e-3f),
        slot("Scale of Si", si, 1),
        slot("A of Si", si, 6, 1.0e-4f, 1.0e-7f, 2.0e-2),
        slot("Scale of NiO", nio, 1),
        slot("Shape1 of NiO", nio, 17, 1.0e-2f, 1.0e-3f),
        slot("A of NiO", nio, 6, 1.0e-4f, 1.0e-7f, 2.0e-2),
        {"B of Si", &Atom[0].Param[3], Atom[0].Param_Number[3]},
        {"B of Ni", &Atom[1].Param[3], Atom[1].Param_Number[3]},
        {"B of O", &Atom[2].Param[3], Atom[2].Param_Number[3]},
    };
    // The refined background coefficients, wherever the pattern keeps them.
    for (int s = 2; s <= Pattern_Parameter_Slots; ++s)
        if (p.Pattern_Param_Number[std::size_t(s - 1)] != 0) cases.push_back(place("background", s, 1.0e-2f));
    // Nine cases are listed above, so this demands at least two refined background coefficients.
    ASSERT_GE(cases.size(), 11u);
    // Every quantity of the pattern's phases and atoms that shares a number moves with it, by
    // its multiplier times the parameter's step.
    struct Share {
        float* value;
        float multiplier;
    };
    // Finds each value tied to the parameter number in the pattern, in its phases and among the
    // atoms of both phases. Moving just one of them would measure only part of what the derivative
    // row sums up.
    const auto shares_of = [&](int number) {
        std::vector<Share> v;
        for (int s = 0; s < Pattern_Parameter_Slots; ++s)
            if (p.Pattern_Param_Number[std::size_t(s)] == number) v.push_back({&p.Pattern_Value[std::size_t(s)], p.Pattern_Code[std::size_t(s)]});
        for (int q = 0; q < Job.Nph; ++q)
            for (int s = 0; s < Profile_Slots; ++s)
                if (p.Phase[std::size_t(q)].Profile_Param_Number[std::size_t(s)] == number)
                    v.push_back({&p.Phase[std::size_t(q)].Profile_Value[std::size_t(s)], p.Phase[std::size_t(q)].Profile_Code[std::size_t(s)]});
        for (int a = 0; a < Phase[0].Nat + Phase[1].Nat; ++a)
            for (int s = 0; s < Atom_Parameter_Slots; ++s)
                if (Atom[std::size_t(a)].Param_Number[std::size_t(s)] == number)
                    v.push_back({&Atom[std::size_t(a)].Param[std::size_t(s)], Atom[std::size_t(a)].Code[std::size_t(s)]});
        return v;
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.number, 0) << c.name;
        const std::vector<Share> shares = shares_of(c.number);
        ASSERT_FALSE(shares.empty()) << c.name;
        // The starting values are kept so that each move is counted from them and not from the
        // previous position.
        std::vector<float> start;
        for (const Share& q : shares) start.push_back(*q.value);
        const double h = std::max(std::fabs(double(*c.value)) * c.step, double(c.floor));
        // Sets each shared value to its start plus multiplier times t. With multipliers 1 and -1,
        // a step of 0.001 moves one value up and the other down by 0.001.
        const auto move = [&](double t) {
            for (std::size_t j = 0; j < shares.size(); ++j) *shares[j].value = float(start[j] + shares[j].multiplier * t);
        };
        std::vector<double> up, down;
        move(h);
        pass(up, nullptr, {});
        move(-h);
        pass(down, nullptr, {});
        // Adds zero to the kept values, which restores each float exactly before the next case.
        move(0.0);
        double largest = 0.0;
        for (std::size_t a = 0; a < at.size(); ++a)
            largest = std::max(largest, std::fabs(double(deriv[a][std::size_t(c.number - 1)])));
        ASSERT_GT(largest, 0.0) << c.name;
        for (std::size_t a = 0; a < at.size(); ++a) {
            const int i = at[a];
            const double numeric = (up[std::size_t(i - 1)] - down[std::size_t(i - 1)]) / (2.0 * h);
            // YC is a 4-byte real: a small part on a high point moves it by a few of its units.
            const double rounding = 4.0 * 6.0e-8 * std::fabs(y[std::size_t(i - 1)]) / (2.0 * h);
            // The rounding term allows four float units of the point's height, divided by the same
            // 2 h as the difference. For a height of 10000 and h = 0.001 that is 0.0024 / 0.002 =
            // 1.2, which matters for weak contributions on a high point.
            EXPECT_NEAR(deriv[a][std::size_t(c.number - 1)], numeric, c.tolerance * largest + rounding)
                << c.name << " at point " << i;
        }
    }
}

}  // namespace
