// The routine calculation modes on a small hand-made pattern: every derivative the reflection
// and point routines form against central differences of the calculated pattern (profiles 5,
// 7 and 12, with asymmetry, two wavelengths, constraints with multipliers), the normal
// equations against sums formed here from the point derivatives, the peak value against the
// pseudo-Voigt formula, and the edge cases of both routines.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/routine_mode_point.hpp"
#include "refinement/cycle/routine_mode_reflection.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/background_files.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
namespace RC = Refinement_Cycle;

// Also the base of the window code in KR, which holds first + 40 x last: Run_Pattern gets the last
// reflection back as (kr / 40) % 40, so a list has to stay below 40 reflections or its last number
// would wrap to 0.
constexpr int Max_Reflections = 40;
constexpr int Max_Parameters = 40;
// The 12 reflections of the list reach every point, so this must not fall below 12.
constexpr int Max_Overlap = 16;
constexpr int Points = 601;

// Packs phase, wavelength and indices into one int: 8 bits for each index, stored with 128 added
// so that -128 to 127 fit, then the wavelength from bit 24 and the phase from bit 27. (110) of
// phase 1 and lambda(2) gives (1 << 27) + (2 << 24) + (129 << 16) + (129 << 8) + 128 = 176259456.
int Reflection_Code(int phase, int wavelength, int h, int k, int l) {
    // Phases 9 to 16 are stored as 1 to 8 with the sign of the whole code turned. The largest
    // phase field is thus 8 << 27 = 2^30, which still fits a signed int.
    const int low = phase > 8 ? phase - 8 : phase;
    const int code = (low << 27) + (wavelength << 24) + ((h + 128) << 16) + ((k + 128) << 8) + (l + 128);
    return phase > 8 ? -code : code;
}

// The job lives in global records and arrays, which SetUp fills by hand and the tests then change
// before a run. The accessors are static so that free functions such as Shift can reach the same
// records without a fixture object.
struct Routine_Model : ::testing::Test {
    std::vector<int> reflections_prepared;
    // Passed by reference to the reflection routine, which sets one to -1 when it has to fix a
    // negative width. SetUp does not clear them, so a test that rebuilds the model in a loop must
    // do so itself.
    int gauss_flag = 0, lorentz_flag = 0;

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        // Set before the allocation below, which gets no sizes as arguments; TearDown likewise
        // clears the limits after the arrays are gone.
        Refinement_Limits = {Points + 10, Max_Reflections, Max_Parameters, Max_Overlap};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Refinement_Setup::Background_Profile_Store = {};
        Job.N_Refined_Parameters = 0;
        Job.Cry = 0;

        Pattern_Record& p = P();
        p.Pattern_Flag = 1;
        p.Job = 0;
        p.Npr = 5;
        p.Uni = 0;
        p.Iwg = 0;
        p.W_PAT = 1.0f;
        p.Lambda1 = 1.5406f;
        p.Lambda2 = 1.5444f;
        p.Ratio = 0.5f;
        p.Lambda2_UVW = 0;
        p.AsyLim = 45.0f;
        p.Wdt = 1000.0f;  // every peak reaches every point: no window edge inside the range
        p.NPTS = Points;
        p.Thmin = 20.0f;
        p.Step = 0.05f;
        p.Thmax = p.Thmin + p.Step * float(Points - 1);
        p.Constant_Step = 1;
        p.Bkpos = 40.0f;
        p.Ymax = 1.0e9f;
        p.Nba = 0;
        p.Background_Recomputed = true;
        B(1) = 50.0f;
        B(2) = 3.0f;
        B(3) = -1.0f;

        Phase_Record& ph = Phase[0];
        ph.Jbt = 2;  // stored intensities: the structure factor is FF as it stands
        ph.Nat = 0;
        ph.Nsym = 1;
        ph.Cen = 1;

        Phase_Pattern_Record& pp = PP();
        pp.Contribution = 1;
        pp.Npr = 0;
        S(1) = 2.5f;      // Scale
        S(3) = 0.012f;    // U
        S(4) = -0.006f;   // V
        S(5) = 0.005f;    // W
        // Monoclinic metric: a = 5.1, b = 6.3, c = 7.4, beta = 100 degrees, so E is not 0.
        const double a = 5.1, b = 6.3, c = 7.4, beta = 100.0 * 3.14159265358979 / 180.0;
        const double sb = std::sin(beta);
        // These slots are the coefficients of 1/d^2 = A h^2 + B k^2 + C l^2 + E h l: about
        // 0.03964, 0.02520, 0.01883 and 0.00949. For (110) that is A + B = 0.06484, so sin(theta)
        // = 1.5406 x 0.25463 / 2 = 0.19614 and 2theta = 22.623 degrees, the position named in the
        // listing lines checked further down.
        S(6) = float(1.0 / (a * a * sb * sb));
        S(7) = float(1.0 / (b * b));
        S(8) = float(1.0 / (c * c * sb * sb));
        S(10) = float(-2.0 * std::cos(beta) / (a * c * sb * sb));
        S(14) = 0.04f;    // Asy1
        S(35) = 0.012f;   // Asy2
        S(36) = 0.03f;    // Asy3
        S(37) = -0.004f;  // Asy4
        S(15) = 0.002f;   // X
        S(16) = 0.03f;    // Y (profile 7)
        S(17) = 0.35f;    // Shape1
        S(34) = 0.0015f;  // GauSiz
        S(41) = 0.025f;   // S_L
        S(42) = 0.035f;   // D_L
        S(43) = 0.02f;    // U2, V2, W2
        S(44) = -0.004f;
        S(45) = 0.006f;

        // Each entry is h, k, l and the wavelength number. The entries are not in order of
        // position, which does no harm here because each point's window spans the whole list.
        // Tests refer to entries by place: the fourth, (110) of lambda(2), is reflection 4.
        const std::array<std::array<int, 4>, 12> list{{{1, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {1, 1, 0, 2},
                                                        {-1, 0, 1, 1}, {1, 0, 1, 1}, {0, 2, 0, 1}, {1, 1, 1, 1},
                                                        {-1, 1, 1, 1}, {0, 0, 2, 1}, {2, 0, 0, 1}, {1, 2, 0, 1}}};
        int k = 0;
        for (const auto& r : list) {
            Reflection_Arrays.IREFS(k, 0) = Reflection_Code(1, r[3], r[0], r[1], r[2]);
            // The intensity of a peak is the product of FF, the REFS factor on the next line, the
            // scale and the wavelength ratio. Both values change with k, so a reflection that took
            // its neighbour's value would alter the pattern.
            Reflection_Arrays.FF(k, 0) = 1000.0f + 150.0f * float(k);
            Reflection_Arrays.REFS(k, 2, 0) = 2.0f + 0.1f * float(k);
            ++k;
        }
        pp.Reflection_Count = k;
        for (int i = 0; i < Points; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + float(i) * p.Step;
            // First reflection 1 and last reflection k: with 12 reflections the code is 1 + 40 x
            // 12 = 481.
            Pattern_Point_Arrays.KR(i, 0) = 1 + Max_Reflections * k;
            Pattern_Point_Arrays.Y(i, 0) = 200.0f + 10.0f * std::sin(0.1f * float(i));
            // The variance changes from point to point, so the normal equations test can tell a
            // point's own weight from a constant one.
            Pattern_Point_Arrays.VAR(i, 0) = 150.0f + 0.1f * float(i);
            Pattern_Point_Arrays.IWW(i, 0) = 1;
        }
    }
    // Also called in the middle of a test, followed by SetUp, to start a further case from an
    // untouched model.
    void TearDown() override {
        Refinement_Setup::Background_Profile_Store = {};
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Pattern_Record& P() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& PP() { return P().Phase[0]; }
    // Slots are numbered from 1 as in the job's records, the array from 0.
    static float& S(int slot) { return PP().Profile_Value[std::size_t(slot - 1)]; }
    // Background coefficient k is pattern place 13 + k: B(1) is the value that Refine_Place(14,
    // ...) refines.
    static float& B(int k) { return P().Pattern_Value[std::size_t(12 + k)]; }
    static float& Place(int pl) { return P().Pattern_Value[std::size_t(pl - 1)]; }
    static int Reflections() { return PP().Reflection_Count; }

    // Refines profile slot `slot` as parameter `number` with multiplier m.
    static void Refine_Slot(int slot, int number, float m = 1.0f) {
        // Number and multiplier replace whatever the slot had before, while the parameter count
        // can grow but not shrink. A test that renumbers to fewer parameters has to lower
        // Job.N_Refined_Parameters itself.
        PP().Profile_Param_Number[std::size_t(slot - 1)] = number;
        PP().Profile_Code[std::size_t(slot - 1)] = m;
        Job.N_Refined_Parameters = std::max(Job.N_Refined_Parameters, number);
    }
    static void Refine_Place(int place, int number, float m = 1.0f) {
        P().Pattern_Param_Number[std::size_t(place - 1)] = number;
        P().Pattern_Code[std::size_t(place - 1)] = m;
        Job.N_Refined_Parameters = std::max(Job.N_Refined_Parameters, number);
    }

    // One pass of the cycle over the pattern, as the dispatcher runs it: each reflection is
    // prepared when the first point reaches it; the point derivatives are kept when asked.
    void Run_Pattern(std::vector<std::vector<float>>* derivatives = nullptr) {
        int prepared = 0;
        const int npar = Job.N_Refined_Parameters;
        if (derivatives) derivatives->assign(Points, std::vector<float>(std::size_t(npar), 0.0f));
        // Has to come before the points: they need BK for the residual and the background's own
        // derivatives.
        RC::Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
        for (int i = 1; i <= Points; ++i) {
            const int kr = Pattern_Point_Arrays.KR(i - 1, 0);
            // Undoes the packing of KR: 481 / 40 = 12, and 12 % 40 = 12. A code of 0 gives 0, so
            // such a point prepares nothing.
            const int last = (kr / Max_Reflections) % Max_Reflections;
            // The counter runs on from point to point, so a reflection is prepared once per pass
            // and in list order. With the windows of SetUp all 12 are prepared at the first point.
            while (prepared < last) {
                ++prepared;
                RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, prepared, 1, gauss_flag,
                                                     lorentz_flag);
            }
            RC::Profile_Point_Routine(Refinement_Model::Process_Job, i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
            // DERIV is shared by both routines and holds one point's row at a time, so it has to
            // be copied before the next point is calculated.
            if (derivatives)
                for (int q = 0; q < npar; ++q) (*derivatives)[std::size_t(i - 1)][std::size_t(q)] = Parameter_Arrays.DERIV[std::size_t(q)];
        }
    }
    // The calculated pattern with its background.
    std::vector<double> Calculated() {
        const int npar = Job.N_Refined_Parameters;
        // The differences need just the pattern, so the pass runs with no refined parameters; the
        // count is put back afterwards because the numbers stored in the slots still rely on it.
        Job.N_Refined_Parameters = 0;
        Run_Pattern();
        Job.N_Refined_Parameters = npar;
        std::vector<double> y(Points);
        for (int i = 0; i < Points; ++i)
            y[std::size_t(i)] = double(Pattern_Point_Arrays.YC(i, 0)) + double(Pattern_Point_Arrays.BK(i, 0));
        return y;
    }
};

// A refined parameter of the table: a profile slot, a pattern place or the wavelength (both
// components, their ratio kept), refined with multiplier m, and the step of the differences.
enum class Where { Slot, Place, Wavelength };
// The step belongs to the refined parameter and not to the quantity, which moves by multiplier x
// step. The tolerance is a fraction of the largest derivative, so points in the far tails are not
// judged by their own tiny values.
struct Parameter_Case {
    const char* name;
    Where where;
    int index;
    float step;
    float multiplier = 1.0f;
    double tolerance = 5.0e-3;  // of the largest derivative over the points
};

// Adds d to the quantity itself, the multiplier being already in it. A second call with -d takes
// the move back, to within single-precision rounding.
void Shift(const Parameter_Case& c, float d) {
    switch (c.where) {
    case Where::Slot: Routine_Model::S(c.index) += d; break;
    case Where::Place: Routine_Model::Place(c.index) += d; break;
    case Where::Wavelength: {
        Pattern_Record& p = Routine_Model::P();
        // Taken before Lambda1 moves, otherwise the ratio would already contain the shift. A step
        // of 0.00003 takes 1.5406 to 1.54063 and 1.5444 to about 1.54443.
        const float ratio = p.Lambda2 / p.Lambda1;
        p.Lambda1 += d;
        p.Lambda2 = ratio * p.Lambda1;
        break;
    }
    }
}

// Numbers the cases 1, 2, ... and checks DERIV(q) against the central difference of the
// calculated pattern (with background) when the quantity moves by multiplier x step.
void Expect_Derivatives(Routine_Model& m, const std::vector<Parameter_Case>& cases) {
    // Starts the numbering afresh, so that the count ends at the number of cases given here.
    Job.N_Refined_Parameters = 0;
    int number = 0;
    for (const Parameter_Case& c : cases) {
        ++number;
        // The wavelength is refined as pattern place 9, whatever index its case holds.
        if (c.where == Where::Slot) Routine_Model::Refine_Slot(c.index, number, c.multiplier);
        else Routine_Model::Refine_Place(c.where == Where::Place ? c.index : 9, number, c.multiplier);
    }
    std::vector<std::vector<float>> analytic;
    // The analytic derivatives are taken once, before anything is shifted, and for all cases
    // together; the differences then move one case at a time.
    m.Run_Pattern(&analytic);
    for (std::size_t q = 0; q < cases.size(); ++q) {
        const Parameter_Case& c = cases[q];
        // Richardson's extrapolation of the central differences at h and 2h (error of order h^4),
        // so that steps can stay well above the rounding of single-precision positions.
        std::array<std::vector<double>, 4> y;
        const std::array<float, 4> at{1.0f, -1.0f, 2.0f, -2.0f};
        for (std::size_t s = 0; s < 4; ++s) {
            // The multiplier is in the move but not in the divisors below, so the difference is
            // the derivative by the parameter. V with multiplier -0.5 and step 0.0002 moves by
            // -0.0001 and +0.0001, and dividing by 0.0004 gives -0.5 times the derivative by V
            // itself.
            const float d = at[s] * c.multiplier * c.step;
            Shift(c, d);
            y[s] = m.Calculated();
            Shift(c, -d);
        }
        double worst = 0.0, largest = 0.0;
        for (int i = 0; i < Points; ++i) {
            const std::size_t j = std::size_t(i);
            const double d1 = (y[0][j] - y[1][j]) / (2.0 * double(c.step));
            const double d2 = (y[2][j] - y[3][j]) / (4.0 * double(c.step));
            // With an error c h^2 in d1 the error in d2 is 4 c h^2, so 4 d1 - d2 removes it and
            // leaves three times the derivative.
            const double numeric = (4.0 * d1 - d2) / 3.0;
            worst = std::max(worst, std::abs(numeric - double(analytic[std::size_t(i)][q])));
            largest = std::max(largest, std::abs(numeric));
        }
        // Without this a parameter that does nothing would pass, since 0 <= 0 holds in the next
        // check.
        EXPECT_GT(largest, 0.0) << c.name;
        EXPECT_LE(worst, c.tolerance * largest) << c.name << ": worst " << worst << " of " << largest;
    }
}

// Every parameter but the cell and the wavelength, checked below with and without widths,
// mixing and asymmetry that change with the Bragg angle.
std::vector<Parameter_Case> Shape_Cases(int npr) {
    // Steps are in the units of each parameter. V and SySin carry multipliers other than 1, so a
    // routine that left the multiplier out of its derivative would fail on them.
    std::vector<Parameter_Case> cases{
        {"Scale", Where::Slot, 1, 0.005f},
        {"U", Where::Slot, 3, 0.0005f},
        {"V", Where::Slot, 4, 0.0002f, -0.5f},
        {"W", Where::Slot, 5, 0.0001f},
        {"GauSiz", Where::Slot, 34, 0.0001f},
        {"Zero", Where::Place, 1, 0.001f},
        {"SyCos", Where::Place, 2, 0.001f},
        {"SySin", Where::Place, 3, 0.001f, 2.0f},
        {"Asy1", Where::Slot, 14, 0.002f},
        {"Asy2", Where::Slot, 35, 0.001f},
        {"Asy3", Where::Slot, 36, 0.002f},
        {"Asy4", Where::Slot, 37, 0.001f},
        {"Background B1", Where::Place, 14, 0.5f},
        {"Background B2", Where::Place, 15, 0.5f},
    };
    // Slot 15 acts differently by profile: with 7 it belongs to the Lorentzian width, with 5 it is
    // the change of the mixing per degree of 2theta. That is why its step is smaller in the other
    // branch: at 50 degrees 0.0001 moves the mixing by 0.005, as much as the step of Shape1 does.
    if (npr == 7) {
        cases.push_back({"X", Where::Slot, 15, 0.0005f});
        cases.push_back({"Y", Where::Slot, 16, 0.001f});
    } else {
        cases.push_back({"Shape1", Where::Slot, 17, 0.005f});
        cases.push_back({"X", Where::Slot, 15, 0.0001f});
    }
    if (npr != 5) {
        // The axial-divergence profile takes its position derivative through the pseudo-Voigt
        // alone and its S_L, D_L derivatives from its quadrature: a few percent from the
        // differences of the profile itself.
        for (Parameter_Case& c : cases)
            if (c.where == Where::Place && c.index <= 3) c.tolerance = 3.0e-2;
        // Added after the loop above, with a looser tolerance of their own, and left out for
        // profile 5, which has no axial-divergence terms to act on.
        cases.push_back({"S_L", Where::Slot, 41, 0.001f, 1.0f, 4.0e-2});
        cases.push_back({"D_L", Where::Slot, 42, 0.001f, 1.0f, 4.0e-2});
    }
    return cases;
}

// A step of 0.000005 in A moves (110) by about 0.0009 degrees, close to the step of Zero. That is
// small beside the peak widths yet hundreds of times the spacing of single-precision numbers near
// 22 degrees, so the differences do not drown in rounding.
std::vector<Parameter_Case> Geometry_Cases() {
    return {
        {"Cell A", Where::Slot, 6, 5.0e-6f},
        {"Cell B", Where::Slot, 7, 5.0e-6f},
        {"Cell C", Where::Slot, 8, 5.0e-6f, 0.5f},
        {"Cell E", Where::Slot, 10, 5.0e-6f},
        {"Lambda", Where::Wavelength, 9, 3.0e-5f},
        {"Zero", Where::Place, 1, 0.001f},
    };
}

// Peaks whose shape does not change with the Bragg angle: widths W and, for profile 7, a
// constant Lorentzian part; no asymmetry (its terms go with tan(theta)).
void Angle_Free_Peaks() {
    // Slot 5 keeps its 0.005, so the Gaussian width is sqrt(0.005) = 0.071 degrees for each
    // reflection, and slot 17 keeps the mixing constant where it is used.
    for (int s : {3, 4, 34, 15, 16, 14, 35, 36, 37, 41, 42}) Routine_Model::S(s) = 0.0f;
    Reflection_Arrays.CCI.assign(Reflection_Arrays.CCI.size(), 0.03f);
}

// The parameter is the profile number, which each test must store in P().Npr before its first
// pass.
struct Routine_Profiles : Routine_Model, ::testing::WithParamInterface<int> {};

TEST_P(Routine_Profiles, ShapeDerivativesMatchCentralDifferences) {
    P().Npr = GetParam();
    Expect_Derivatives(*this, Shape_Cases(GetParam()));
}

// A change of cell or wavelength moves the Bragg angle, and with it widths, mixing and asymmetry
// as well as positions. The derivatives have to carry all of these parts.
TEST_P(Routine_Profiles, CellAndWavelengthDerivativesMatchCentralDifferences) {
    P().Npr = GetParam();
    std::vector<Parameter_Case> cases = Geometry_Cases();
    if (GetParam() != 5)
        for (Parameter_Case& c : cases) c.tolerance = 3.0e-2;  // the axial profile's position derivative
    Expect_Derivatives(*this, cases);
}

// With the shape held fixed, what is left is the shift of the peak. The tolerance therefore stays
// at 0.5 per cent for profiles 7 and 12 too, where the test above allows 3 per cent.
TEST_P(Routine_Profiles, CellAndWavelengthDerivativesOfPeaksThatKeepTheirShape) {
    P().Npr = GetParam();
    Angle_Free_Peaks();
    Expect_Derivatives(*this, Geometry_Cases());
}

INSTANTIATE_TEST_SUITE_P(Profiles, Routine_Profiles, ::testing::Values(5, 7, 12));

// --- normal equations, constraints and the profile value -------------------------------------

TEST_F(Routine_Model, NormalEquationsAreTheWeightedSumsOfThePointDerivatives) {
    // Profile 12 is chosen here so that slot 41, which does not act with profile 5, has a
    // derivative to sum.
    P().Npr = 12;
    // A pattern weight other than 1 shows whether it enters both VX and RJAC; it comes back as the
    // 0.7 in w below.
    P().W_PAT = 0.7f;
    int number = 0;
    for (int s : {1, 3, 5, 6, 14, 17, 41}) Refine_Slot(s, ++number);
    Refine_Place(1, ++number);
    Refine_Place(14, ++number);
    const int npar = Job.N_Refined_Parameters;
    std::vector<std::vector<float>> d;
    Run_Pattern(&d);
    std::vector<double> vx(std::size_t(npar), 0.0), rjac(std::size_t(npar * npar), 0.0);
    for (int i = 0; i < Points; ++i) {
        const double r = double(Pattern_Point_Arrays.Y(i, 0)) - double(Pattern_Point_Arrays.YC(i, 0)) -
                         double(Pattern_Point_Arrays.BK(i, 0));
        const double w = 0.7 / double(Pattern_Point_Arrays.VAR(i, 0));
        for (int k = 0; k < npar; ++k) {
            vx[std::size_t(k)] += w * r * d[std::size_t(i)][std::size_t(k)];
            // Sums the upper triangle alone, with element (k, l) at k + npar x l, the half that
            // the routines fill.
            for (int l = k; l < npar; ++l)
                rjac[std::size_t(k + npar * l)] += w * d[std::size_t(i)][std::size_t(k)] * d[std::size_t(i)][std::size_t(l)];
        }
    }
    for (int k = 0; k < npar; ++k) {
        EXPECT_NEAR(Parameter_Arrays.VX[std::size_t(k)], vx[std::size_t(k)], 1e-4 * std::abs(vx[std::size_t(k)]) + 1e-3) << k;
        for (int l = 0; l < npar; ++l) {
            const float got = Parameter_Arrays.RJAC(k, l);
            // The lower triangle must stay exactly 0: the point routine does not mirror the
            // matrix.
            if (l < k) {
                EXPECT_EQ(got, 0.0f) << "lower triangle " << k << "," << l;
                continue;
            }
            // The routines add up in single precision and this check in double, hence a relative
            // tolerance, with a small absolute part for elements near 0.
            const double want = rjac[std::size_t(k + npar * l)];
            EXPECT_NEAR(got, want, 1e-4 * std::abs(want) + 1e-3) << k << "," << l;
        }
    }
}

// The same four quantities are refined twice, first with a number each and then in two pairs. By
// the chain rule the shared derivative is the sum of multiplier x own derivative: own values of 10
// and 4 with multipliers 1 and 0.5 must give 12.
TEST_F(Routine_Model, QuantitiesSharingANumberAddTheirDerivativesTimesTheirMultipliers) {
    P().Npr = 7;
    Refine_Slot(6, 1);
    Refine_Slot(7, 2);
    Refine_Slot(3, 3);
    Refine_Slot(45, 4);  // U, W2: the lambda(2) reflection takes W2 when Lambda2_UVW is 1
    P().Lambda2_UVW = 1;
    std::vector<std::vector<float>> apart, together;
    Run_Pattern(&apart);
    Refine_Slot(6, 1);
    Refine_Slot(7, 1, 0.5f);
    Refine_Slot(3, 2, -2.0f);
    Refine_Slot(45, 2, 3.0f);
    // Lowered by hand, because Refine_Slot leaves the count at 4 from the first pass.
    Job.N_Refined_Parameters = 2;
    Run_Pattern(&together);
    for (int i = 0; i < Points; ++i) {
        const auto& a = apart[std::size_t(i)];
        const auto& t = together[std::size_t(i)];
        EXPECT_NEAR(t[0], a[0] + 0.5f * a[1], 1e-4f * (std::abs(a[0]) + std::abs(a[1])) + 1e-2f) << i;
        EXPECT_NEAR(t[1], -2.0f * a[2] + 3.0f * a[3], 1e-4f * (std::abs(a[2]) + std::abs(a[3])) + 1e-2f) << i;
    }
}

// Positions from Bragg's law with the direct cell, Caglioti widths and the pseudo-Voigt summed
// in double precision, without asymmetry.
TEST_F(Routine_Model, ProfileFiveIsThePseudoVoigtSumAtTheBraggPositions) {
    P().Npr = 5;
    // Each peak then lies above the limit, which switches the asymmetry off although its slots are
    // not 0.
    P().AsyLim = 0.0f;
    Run_Pattern();
    const double a = 5.1, b = 6.3, c = 7.4, beta = 100.0 * 3.14159265358979 / 180.0;
    for (int i = 0; i < Points; i += 7) {
        const double x = Pattern_Point_Arrays.TXV(i, 0);
        double y = 0.0;
        for (int k = 0; k < Reflections(); ++k) {
            const int code = Reflection_Arrays.IREFS(k, 0);
            const int t = (code >> 24) & 7;
            const int h = ((code >> 16) & 255) - 128, kk = ((code >> 8) & 255) - 128, l = (code & 255) - 128;
            const double sb = std::sin(beta);
            // Formed from the direct cell and not from the coefficients in slots 6 to 10, so an
            // error in how the routines use those slots cannot cancel out.
            const double inv_d2 = (h * h / (a * a) + kk * kk * sb * sb / (b * b) + l * l / (c * c) -
                                   2.0 * h * l * std::cos(beta) / (a * c)) / (sb * sb);
            const double lambda = t == 2 ? 1.5444 : 1.5406;
            const double theta = std::asin(lambda * std::sqrt(inv_d2) / 2.0);
            const double tt = 2.0 * theta * 180.0 / 3.14159265358979;
            const double tn = std::tan(theta);
            // The square of the width is W + GauSiz / cos^2(theta) + (V + U tan(theta))
            // tan(theta), all in squared degrees.
            const double H = std::sqrt(0.005 + 0.0015 / (std::cos(theta) * std::cos(theta)) + (-0.006 + 0.012 * tn) * tn);
            const double eta = 0.35 + 0.002 * tt;
            const double x2 = (x - tt) * (x - tt) / (H * H);
            // The factors are 2/pi and 2 sqrt(ln 2 / pi), which give both parts unit area once
            // divided by H, and 4 ln 2 in the exponent. At half a width from the peak x2 = 0.25
            // and both parts fall to half, so H is the full width at half maximum.
            const double pv = eta * 0.6366197723675814 / (1.0 + 4.0 * x2) +
                              (1.0 - eta) * 0.9394372786996513 * std::exp(-2.772588722239781 * x2);
            const double corr = t == 2 ? 0.5 : 1.0;
            y += (1000.0 + 150.0 * k) * corr * (2.0 + 0.1 * k) * 2.5 * pv / H;
        }
        EXPECT_NEAR(Pattern_Point_Arrays.YC(i, 0), y, 2e-4 * y + 1e-3) << x;
    }
}

// --- edge cases of the reflection routine ------------------------------------------------------

struct Listing_File {
    // Gives unit 7 a file for the lines the reflection routine lists. The destructor closes the
    // unit as well, so it does not stay open if a test leaves early.
    test_support::Scratch_Directory dir{"routine_mode_listing"};
    Listing_File() {
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        // EXPECT and not ASSERT, because GoogleTest's fatal checks return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(runtime::Open(7, (dir.path() / "job.out").string(), o).ok());
    }
    std::string Close_And_Read() {
        // Closed before reading, so that what was written is in the file.
        runtime::Close(7);
        return test_support::Read_File(dir.path() / "job.out");
    }
    ~Listing_File() { runtime::Close(7); }
};

TEST_F(Routine_Model, AReflectionBeyondOneHundredEightyDegreesWritesOnlyAZeroRow) {
    Refine_Slot(1, 1);
    // For (999) 1/d^2 is about 7.55, so sin(theta) would be 1.5406 x 2.747 / 2 = 2.1 and no Bragg
    // angle exists. The values 7 to 12 stored below are marks: those still there after the call
    // were not written.
    Reflection_Arrays.IREFS(0, 0) = Reflection_Code(1, 1, 9, 9, 9);
    Reflection_Arrays.REFS(0, 0, 0) = 7.0f;
    Reflection_Arrays.REFS(0, 1, 0) = 8.0f;
    Reflection_Arrays.HALFG(0, 0) = 9.0f;
    Reflection_Arrays.FF(0, 0) = 10.0f;
    Parameter_Arrays.DERSTO(1, 0) = 11.0f;
    Parameter_Arrays.DERIV[0] = 12.0f;
    RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, 1, 1, gauss_flag, lorentz_flag);
    for (float v : Parameter_Arrays.DERIV) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(Reflection_Arrays.REFS(0, 0, 0), 7.0f);
    EXPECT_EQ(Reflection_Arrays.REFS(0, 1, 0), 8.0f);
    EXPECT_EQ(Reflection_Arrays.HALFG(0, 0), 9.0f);
    EXPECT_EQ(Reflection_Arrays.FF(0, 0), 10.0f);
    EXPECT_EQ(Parameter_Arrays.DERSTO(1, 0), 11.0f);
}

struct Negative_Width_Case {
    int npr;
    int slot;     // set to -1
    bool gauss;   // which width is fixed
    const char* line;
};

TEST_F(Routine_Model, NegativeWidthsAreFixedFlaggedAndListed) {
    const std::vector<Negative_Width_Case> cases{
        {5, 5, true, " => Square of FWHM(G) < 0 at 2theta:   22.623 for phase no.    1  Fixing to HG=1.0e-10"},
        {7, 16, false, " => Lorentzian FWHM <0 at 2theta:   22.623 for phase no.    1  Fixing to HL=1.0e-10"},
    };
    for (const Negative_Width_Case& c : cases) {
        // Each case spoils a width slot and numbers a parameter, so the model is rebuilt before
        // the next one.
        TearDown();
        SetUp();
        P().Npr = c.npr;
        // With U, V and GauSiz at 0 the squared Gaussian width is W alone: -1 in the first case,
        // and still 0.005 in the second, where only the Lorentzian width may be flagged.
        S(3) = S(4) = S(34) = 0.0f;
        Reflection_Arrays.IREFS(0, 0) = Reflection_Code(1, 1, 1, 1, 0);
        S(c.slot) = -1.0f;
        Refine_Slot(c.slot, 1);
        Listing_File listing;
        gauss_flag = lorentz_flag = 0;
        RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, 1, 1, gauss_flag, lorentz_flag);
        const std::string text = listing.Close_And_Read();
        // Compares the whole listing, so a second message or a repeated one fails too.
        EXPECT_EQ(text, std::string(c.line) + "\n") << c.npr;
        EXPECT_EQ(c.gauss ? gauss_flag : lorentz_flag, -1);
        EXPECT_EQ(c.gauss ? lorentz_flag : gauss_flag, 0);
        EXPECT_EQ(c.gauss ? Reflection_Arrays.HALFG(0, 0) : Reflection_Arrays.HALFL(0, 0), 1.0e-10f);
        // a fixed width no longer depends on its parameters
        EXPECT_EQ(Parameter_Arrays.DERIV[0], 0.0f);
    }
}

TEST_F(Routine_Model, ProfileFiveLeavesTheLorentzianWidthAndMixingAlone) {
    P().Npr = 5;
    // Marks that profile 5 must leave in place, since it uses neither array; profile 7 then has to
    // overwrite the mixing of 4, which no fraction can reach.
    Reflection_Arrays.HALFL(2, 0) = 3.0f;
    Reflection_Arrays.GAM(2, 0) = 4.0f;
    RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, 3, 1, gauss_flag, lorentz_flag);
    EXPECT_EQ(Reflection_Arrays.HALFL(2, 0), 3.0f);
    EXPECT_EQ(Reflection_Arrays.GAM(2, 0), 4.0f);
    EXPECT_EQ(Reflection_Arrays.REFS(2, 0, 0), Reflection_Arrays.HALFG(2, 0));
    P().Npr = 7;
    RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, 3, 1, gauss_flag, lorentz_flag);
    // The Lorentzian part widens the peak beyond its Gaussian width.
    EXPECT_GT(Reflection_Arrays.REFS(2, 0, 0), Reflection_Arrays.HALFG(2, 0));
    EXPECT_LT(Reflection_Arrays.GAM(2, 0), 1.0f);
}

// Reflection 4 is (110) of lambda(2): with Lambda2_UVW it takes U2, V2, W2 and their numbers.
TEST_F(Routine_Model, ASecondWavelengthReflectionTakesItsOwnWidthsWhenGiven) {
    // Removes the size term, so the width can be checked against W + (V + U t) t alone. With t =
    // 0.2005 this gives a width of 0.0654 from U, V, W and 0.0775 from U2, V2, W2, far enough
    // apart to show which set was used.
    S(34) = 0.0f;
    Refine_Slot(3, 1);
    Refine_Slot(43, 2);
    for (int own : {0, 1}) {
        P().Lambda2_UVW = own;
        RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, 4, 1, gauss_flag, lorentz_flag);
        // TANN is indexed by the reflection number from 1, HALFG by the row from 0: both refer to
        // reflection 4.
        const float t = Parameter_Arrays.TANN[4];
        const float u = own ? S(43) : S(3), v = own ? S(44) : S(4), w = own ? S(45) : S(5);
        EXPECT_NEAR(Reflection_Arrays.HALFG(3, 0), std::sqrt(w + (v + u * t) * t), 1e-6f) << own;
        EXPECT_EQ(Parameter_Arrays.DERIV[std::size_t(own ? 0 : 1)], 0.0f) << own;
        EXPECT_GT(Parameter_Arrays.DERIV[std::size_t(own ? 1 : 0)], 0.0f) << own;
    }
}

TEST_F(Routine_Model, APhaseAboveEightIsDecodedFromANegativeCode) {
    Job.Nph = 16;
    // Phase 16 starts as a copy of phase 1 and differs in A, so the spacing tells which phase was
    // decoded: d(100) is 2 for phase 16 and would be 5.02 for phase 1.
    Phase[15] = Phase[0];
    P().Phase[15] = PP();
    P().Phase[15].Profile_Value[5] = 0.25f;  // A: d(100) = 2
    P().Phase[0].Contribution = 0;
    Reflection_Arrays.IREFS(0, 0) = Reflection_Code(16, 1, 1, 0, 0);
    ASSERT_LT(Reflection_Arrays.IREFS(0, 0), 0);
    RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, 1, 1, gauss_flag, lorentz_flag);
    EXPECT_NEAR(Reflection_Arrays.REFS(0, 3, 0), 2.0f, 1e-6f);
    EXPECT_NEAR(Reflection_Arrays.REFS(0, 1, 0), 2.0 * std::asin(1.5406 / 4.0) * 180.0 / 3.14159265358979, 1e-4);
}

// --- edge cases of the point routine ------------------------------------------------------------

// One reflection at 30 degrees with H = 0.5, placed by hand after its preparation.
struct One_Peak : Routine_Model {
    // The preparation writes width and position, so the hand-set values have to follow it. The
    // other prepared terms remain those of (110) at its own angle.
    void Place_Peak() {
        PP().Reflection_Count = 1;
        Reflection_Arrays.IREFS(0, 0) = Reflection_Code(1, 1, 1, 1, 0);
        for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.KR(i, 0) = 1 + Max_Reflections * 1;
        RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, 1, 1, gauss_flag, lorentz_flag);
        Reflection_Arrays.REFS(0, 0, 0) = 0.5f;
        Reflection_Arrays.REFS(0, 1, 0) = 30.0f;
    }
    // Reuses point 1 for any x and returns the peak part without the background. Repeated calls
    // keep adding to the normal equations.
    float Point_At(float x) {
        Pattern_Point_Arrays.TXV(0, 0) = x;
        RC::Profile_Point_Routine(Refinement_Model::Process_Job, 1, 1, x);
        return Pattern_Point_Arrays.YC(0, 0);
    }
};

TEST_F(One_Peak, AReflectionExactlyAtTheWindowEdgeContributes) {
    // The window reaches Wdt x H = 2 x 0.5 = 1 degree to either side, so 29 and 31 are its edges
    // and belong to it. Single-precision numbers near 31 are about 0.000002 apart, so 31.00001 is
    // still a different value just outside.
    P().Wdt = 2.0f;
    Place_Peak();
    EXPECT_GT(Point_At(31.0f), 0.0f);
    EXPECT_GT(Point_At(29.0f), 0.0f);
    EXPECT_EQ(Point_At(31.00001f), 0.0f);
    EXPECT_EQ(Point_At(28.99999f), 0.0f);
}

TEST_F(One_Peak, AboveAsyLimThePeakIsSymmetricAndTheAsymmetryIsNotRefined) {
    P().AsyLim = 25.0f;
    // The count is read before each call raises it, so the six slots get the numbers 1 to 6.
    for (int s : {14, 35, 36, 37, 41, 42}) Refine_Slot(s, Job.N_Refined_Parameters + 1);
    for (int npr : {5, 12}) {
        P().Npr = npr;
        Place_Peak();
        // 29.7 and 30.3 lie equally far from the peak at 30 degrees, which is above the limit of
        // 25, so the two values must agree.
        const float left = Point_At(29.7f);
        for (float v : Parameter_Arrays.DERIV) EXPECT_EQ(v, 0.0f) << npr;
        EXPECT_FLOAT_EQ(Point_At(30.3f), left) << npr;
    }
}

TEST_F(One_Peak, ACalculationJobGetsItsPatternAndBackgroundDerivativesButNoNormalEquations) {
    P().Job = 2;
    Refine_Slot(1, 1);
    Refine_Place(14, 2);
    Place_Peak();
    RC::Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
    EXPECT_GT(Point_At(30.1f), 0.0f);
    // With Job = 2 the scale gets no derivative even though the peak is calculated, while the
    // constant background term still gives its 1.
    EXPECT_EQ(Parameter_Arrays.DERIV[0], 0.0f);
    EXPECT_EQ(Parameter_Arrays.DERIV[1], 1.0f);
    for (float v : Parameter_Arrays.VX) EXPECT_EQ(v, 0.0f);
    for (float v : Parameter_Arrays.RJAC) EXPECT_EQ(v, 0.0f);
}

TEST_F(One_Peak, WeightingByTheCalculatedCountsRewritesTheVariance) {
    P().Iwg = 1;
    P().Variance_Ratio = 1.5f;
    Pattern_Point_Arrays.IWW(0, 0) = 3;
    Place_Peak();
    RC::Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
    const float yc = Point_At(30.1f);
    const float bk = Pattern_Point_Arrays.BK(0, 0);
    // The variance becomes the calculated total divided by IWW and multiplied by Variance_Ratio: a
    // total of 60 would give 60 / 3 x 1.5 = 30.
    EXPECT_FLOAT_EQ(Pattern_Point_Arrays.VAR(0, 0), std::abs((yc + bk) / 3.0f) * 1.5f);
    P().Iwg = 0;
    Pattern_Point_Arrays.VAR(0, 0) = 77.0f;
    Point_At(30.1f);
    EXPECT_EQ(Pattern_Point_Arrays.VAR(0, 0), 77.0f);
}

TEST_F(One_Peak, PointsWithoutReflectionsOrWithoutAnyPartOfTheFitAddOnlyWhatTheyHave) {
    Refine_Place(14, 1);
    Place_Peak();
    RC::Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
    // The point still has a background, so it adds to the normal equations through the derivative
    // of B(1), which is 1.
    Pattern_Point_Arrays.KR(0, 0) = 0;  // no reflection reaches the point
    EXPECT_EQ(Point_At(30.0f), 0.0f);
    EXPECT_EQ(Parameter_Arrays.DERIV[0], 1.0f);
    const float vx = Parameter_Arrays.VX[0];
    EXPECT_NE(vx, 0.0f);
    // A code equal to Max_Reflections alone is the mark of an excluded point, which must leave VX
    // as it was.
    Pattern_Point_Arrays.KR(0, 0) = Max_Reflections;  // inside an excluded region
    Point_At(30.0f);
    EXPECT_EQ(Parameter_Arrays.VX[0], vx);
    // A point whose variance is 0 (or was read as nothing) carries no weight.
    Pattern_Point_Arrays.KR(0, 0) = 1 + Max_Reflections;
    Pattern_Point_Arrays.VAR(0, 0) = 0.0f;
    Point_At(30.0f);
    EXPECT_EQ(Parameter_Arrays.VX[0], vx);
    for (float v : Parameter_Arrays.RJAC) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(One_Peak, AProfileOutsideTheseModesStopsTheProgram) {
    Place_Peak();
    // Changed after the preparation, which ran with profile 5, so it is the point routine that
    // meets the illegal number.
    P().Npr = 6;
    std::vector<std::string> lines;
    Screen_Message_Capture capture;
    EXPECT_THROW(Point_At(30.0f), Refinement_Model::Refinement_Stop);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines().back().find("Illegal profile function request"), std::string::npos);
    RC::Routine_Peak_State peak;
    EXPECT_THROW(RC::Peak_Shape_Value_Routine(1, 8, 0.0f, peak), Refinement_Model::Refinement_Stop);
    peak.H = 0.5f;
    peak.Eta = 0.3f;
    peak.X = 30.25f;  // half a width from the peak: x2 = 0.25
    peak.Position = 30.0f;
    // At half a width both parts are halved: (0.3 x 0.63662 / 2 + 0.7 x 0.93944 / 2) / 0.5 =
    // 0.8486. The division by H keeps the area of the peak independent of its width.
    EXPECT_FLOAT_EQ(RC::Peak_Shape_Value_Routine(1, 5, 0.25f, peak),
                    (0.3f * 0.63661975f / 2.0f + 0.7f * 0.93943727f / 2.0f) / 0.5f);
    EXPECT_FLOAT_EQ(RC::Peak_Shape_Value_Routine(1, 12, 0.25f, peak), RC::Peak_Shape_Value_Routine(1, 5, 0.25f, peak));
}

}  // namespace
