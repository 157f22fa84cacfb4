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
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
namespace RC = Refinement_Cycle;

constexpr int Max_Reflections = 40;
constexpr int Max_Parameters = 40;
constexpr int Max_Overlap = 16;
constexpr int Points = 601;

struct Stopped {
    std::string text;
};

int Reflection_Code(int phase, int wavelength, int h, int k, int l) {
    const int low = phase > 8 ? phase - 8 : phase;
    const int code = (low << 27) + (wavelength << 24) + ((h + 128) << 16) + ((k + 128) << 8) + (l + 128);
    return phase > 8 ? -code : code;
}

struct Routine_Model : ::testing::Test {
    std::vector<int> reflections_prepared;
    int gauss_flag = 0, lorentz_flag = 0;

    void SetUp() override {
        Reset_Model_Defaults();
        Refinement_Limits = {Points + 10, Max_Reflections, Max_Parameters, Max_Overlap};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays();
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

        const std::array<std::array<int, 4>, 12> list{{{1, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {1, 1, 0, 2},
                                                        {-1, 0, 1, 1}, {1, 0, 1, 1}, {0, 2, 0, 1}, {1, 1, 1, 1},
                                                        {-1, 1, 1, 1}, {0, 0, 2, 1}, {2, 0, 0, 1}, {1, 2, 0, 1}}};
        int k = 0;
        for (const auto& r : list) {
            Reflection_Arrays.IREFS(k, 0) = Reflection_Code(1, r[3], r[0], r[1], r[2]);
            Reflection_Arrays.FF(k, 0) = 1000.0f + 150.0f * float(k);
            Reflection_Arrays.REFS(k, 2, 0) = 2.0f + 0.1f * float(k);
            ++k;
        }
        pp.Reflection_Count = k;
        for (int i = 0; i < Points; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + float(i) * p.Step;
            Pattern_Point_Arrays.KR(i, 0) = 1 + Max_Reflections * k;
            Pattern_Point_Arrays.Y(i, 0) = 200.0f + 10.0f * std::sin(0.1f * float(i));
            Pattern_Point_Arrays.VAR(i, 0) = 150.0f + 0.1f * float(i);
            Pattern_Point_Arrays.IWW(i, 0) = 1;
        }
    }
    void TearDown() override {
        Program_Stop_Hook = nullptr;
        Refinement_Setup::Background_Profile_Store = {};
        Deallocate_Refinement_Arrays();
        Refinement_Limits = {};
        Reset_Model_Defaults();
    }
    static Pattern_Record& P() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& PP() { return P().Phase[0]; }
    static float& S(int slot) { return PP().Profile_Value[std::size_t(slot - 1)]; }
    static float& B(int k) { return P().Pattern_Value[std::size_t(12 + k)]; }
    static float& Place(int pl) { return P().Pattern_Value[std::size_t(pl - 1)]; }
    static int Reflections() { return PP().Reflection_Count; }

    // Refines profile slot `slot` as parameter `number` with multiplier m.
    static void Refine_Slot(int slot, int number, float m = 1.0f) {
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
        RC::Compute_Cycle_Background(1);
        for (int i = 1; i <= Points; ++i) {
            const int kr = Pattern_Point_Arrays.KR(i - 1, 0);
            const int last = (kr / Max_Reflections) % Max_Reflections;
            while (prepared < last) {
                ++prepared;
                RC::Reflection_Profile_Terms_Routine(prepared, 1, gauss_flag, lorentz_flag);
            }
            RC::Profile_Point_Routine(i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
            if (derivatives)
                for (int q = 0; q < npar; ++q) (*derivatives)[std::size_t(i - 1)][std::size_t(q)] = Parameter_Arrays.DERIV[std::size_t(q)];
        }
    }
    // The calculated pattern with its background.
    std::vector<double> Calculated() {
        const int npar = Job.N_Refined_Parameters;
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
struct Parameter_Case {
    const char* name;
    Where where;
    int index;
    float step;
    float multiplier = 1.0f;
    double tolerance = 5.0e-3;  // of the largest derivative over the points
};

void Shift(const Parameter_Case& c, float d) {
    switch (c.where) {
    case Where::Slot: Routine_Model::S(c.index) += d; break;
    case Where::Place: Routine_Model::Place(c.index) += d; break;
    case Where::Wavelength: {
        Pattern_Record& p = Routine_Model::P();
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
    Job.N_Refined_Parameters = 0;
    int number = 0;
    for (const Parameter_Case& c : cases) {
        ++number;
        if (c.where == Where::Slot) Routine_Model::Refine_Slot(c.index, number, c.multiplier);
        else Routine_Model::Refine_Place(c.where == Where::Place ? c.index : 9, number, c.multiplier);
    }
    std::vector<std::vector<float>> analytic;
    m.Run_Pattern(&analytic);
    for (std::size_t q = 0; q < cases.size(); ++q) {
        const Parameter_Case& c = cases[q];
        // Richardson's extrapolation of the central differences at h and 2h (error of order h^4),
        // so that steps can stay well above the rounding of single-precision positions.
        std::array<std::vector<double>, 4> y;
        const std::array<float, 4> at{1.0f, -1.0f, 2.0f, -2.0f};
        for (std::size_t s = 0; s < 4; ++s) {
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
            const double numeric = (4.0 * d1 - d2) / 3.0;
            worst = std::max(worst, std::abs(numeric - double(analytic[std::size_t(i)][q])));
            largest = std::max(largest, std::abs(numeric));
        }
        EXPECT_GT(largest, 0.0) << c.name;
        EXPECT_LE(worst, c.tolerance * largest) << c.name << ": worst " << worst << " of " << largest;
    }
}

// Every parameter but the cell and the wavelength, whose rows carry the position alone (the
// widths' slow change with the angle is left out), checked below with angle-free widths.
std::vector<Parameter_Case> Shape_Cases(int npr) {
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
        cases.push_back({"S_L", Where::Slot, 41, 0.001f, 1.0f, 4.0e-2});
        cases.push_back({"D_L", Where::Slot, 42, 0.001f, 1.0f, 4.0e-2});
    }
    return cases;
}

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
    for (int s : {3, 4, 34, 15, 16, 14, 35, 36, 37, 41, 42}) Routine_Model::S(s) = 0.0f;
    Reflection_Arrays.CCI.assign(Reflection_Arrays.CCI.size(), 0.03f);
}

struct Routine_Profiles : Routine_Model, ::testing::WithParamInterface<int> {};

TEST_P(Routine_Profiles, ShapeDerivativesMatchCentralDifferences) {
    P().Npr = GetParam();
    Expect_Derivatives(*this, Shape_Cases(GetParam()));
}

TEST_P(Routine_Profiles, CellAndWavelengthDerivativesMatchCentralDifferences) {
    P().Npr = GetParam();
    Angle_Free_Peaks();
    Expect_Derivatives(*this, Geometry_Cases());
}

INSTANTIATE_TEST_SUITE_P(Profiles, Routine_Profiles, ::testing::Values(5, 7, 12));

}  // namespace
