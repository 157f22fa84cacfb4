// The routine calculation modes on the PbSO4 X-ray job (Cu K-alpha doublet, three atoms)
// read from its control file with profile 5 and the optimisations switched on: the set-up
// chooses CM_XRAYS, the cycle's pass prepares every reflection once and finds the positions
// and widths the set-up gave it, and the derivative of the calculated pattern with respect to
// every refined parameter of the job, moved as the shifts move it (each quantity by its
// multiplier), matches central differences. With a smooth stand-in F2 of s^2 the atom
// parameters do not act; with the nuclear structure factors of this build they are checked too.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/routine_mode_reflection.hpp"
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/run_setup.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
namespace RC = Refinement_Cycle;

// The last screen line: the stop's line when a step stopped.
std::string& Last_Line() {
    static std::string line;
    return line;
}

float Smooth_F2(Refinement_Model::Refinement_Job&, int, int, int, int, int, int, int, const std::array<float, 3>&,
                float s2) {
    return 100.0f + 400.0f * s2;
}
// The rows of the cell parameters take F2 as fixed (its change with s^2 through the form
// factors and displacement factors is not part of them): the derivative check uses an F2 of
// the indices alone.
float Index_F2(Refinement_Model::Refinement_Job&, int, int, int, int, int, int, int, const std::array<float, 3>& h,
               float) {
    return 100.0f + 10.0f * std::abs(h[0]) + 5.0f * std::abs(h[1]) + std::abs(h[2]);
}

// The fixture with profile 5 for the pattern and the phase, and Opt = 1.
std::string Routine_Control_File() {
    std::ifstream in(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.rcf", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const auto replace = [&s](const std::string& from, const std::string& to) {
        const std::size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
    };
    replace("   0   7   1   4   2   0   1   0   0   0   0   0   0   2   0   0   0   0   1",
            "   0   5   1   4   2   0   1   0   0   0   0   0   0   2   0   0   0   1   1");
    replace("1213.000   0   7   0", "1213.000   0   5   0");
    return s;
}

struct Routine_Run : ::testing::Test {
    test_support::Scratch_Directory dir{"routine_mode_run", true};
    int npts = 0, nref = 0;

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        std::ofstream(dir.path() / "refinora.dim", std::ios::binary)
            << "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.dat", dir.path() / "xray_one_phase.dat");
        std::ofstream(dir.path() / "xray_one_phase.rcf", std::ios::binary) << Routine_Control_File();
        test_support::Reset_Job_Reading_State("xray_one_phase");
        Screen_Message_Sink = [](std::string_view line) { Last_Line() = std::string(line); };
        ASSERT_TRUE(runtime::Open(RCF_Reader::Control_File_Unit, "xray_one_phase.rcf").ok());
        RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
        runtime::Close(RCF_Reader::Control_File_Unit);
        Answer_Line_Source = nullptr;
        ASSERT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0);
        const runtime::Open_Options write{runtime::Status::Replace, runtime::Access::Write};
        ASSERT_TRUE(runtime::Open(7, "xray_one_phase.out", write).ok());
        ASSERT_TRUE(runtime::Open(8, "xray_one_phase.sum", write).ok());
        ASSERT_EQ(Refinement_Setup::Set_Up_Run_And_Report(Process_Job), Refinement_Setup::Run_Setup_End::Complete);
        npts = Per_Pattern_Block[0].NPTS;
        nref = Per_Pattern_Block[0].Phase[0].Reflection_Count;
    }
    void TearDown() override {
        RC::Structure_Factor_Routines.Routine_Structure_Factor = &RC::Nuclear_Structure_Factor_Routine;
        for (int unit : {2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
        Screen_Message_Sink = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }

    // The window of every point: the reflections within Wdt widths of it (positions and widths
    // as the set-up left them, the list sorted by position); excluded points get MaxREFLX.
    void Make_Windows() {
        const Pattern_Record& p = Per_Pattern_Block[0];
        const int R = Refinement_Limits.MaxREFLX;
        for (int i = 0; i < npts; ++i) {
            const float x = Pattern_Point_Arrays.TXV(i, 0);
            bool excluded = false;
            for (int e = 0; e < p.Nex; ++e)
                if (x >= p.LowT[std::size_t(e)] && x <= p.HighT[std::size_t(e)]) excluded = true;
            int first = 0, last = 0;
            for (int k = 0; k < nref && !excluded; ++k) {
                const float reach = 1.2f * p.Wdt * Reflection_Arrays.REFS(k, 0, 0);
                if (std::abs(x - Reflection_Arrays.REFS(k, 1, 0)) <= reach) {
                    if (first == 0) first = k + 1;
                    last = k + 1;
                }
            }
            ASSERT_LE(last - first + 1, Refinement_Limits.MaxOVERL);
            Pattern_Point_Arrays.KR(i, 0) = excluded ? R : first + R * last;
        }
    }

    // One pass of the cycle: background, each reflection prepared before its first point, every
    // point; the point derivatives when asked.
    std::vector<double> Pass(std::vector<std::vector<float>>* d = nullptr) {
        const int npar = Job.N_Refined_Parameters;
        if (d) d->assign(std::size_t(npts), std::vector<float>(std::size_t(npar), 0.0f));
        RC::Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
        int prepared = 0, neg_g = 0, neg_l = 0;
        const int R = Refinement_Limits.MaxREFLX;
        std::vector<double> y(std::size_t(npts), 0.0);
        for (int i = 1; i <= npts; ++i) {
            const int kr = Pattern_Point_Arrays.KR(i - 1, 0);
            if (kr == R) continue;
            const int last = (kr / R) % R;
            while (prepared < last)
                RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, ++prepared, 1, neg_g, neg_l);
            RC::Profile_Point_Routine(Refinement_Model::Process_Job, i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
            y[std::size_t(i - 1)] = double(Pattern_Point_Arrays.YC(i - 1, 0)) + double(Pattern_Point_Arrays.BK(i - 1, 0));
            if (d)
                for (int q = 0; q < npar; ++q) (*d)[std::size_t(i - 1)][std::size_t(q)] = Parameter_Arrays.DERIV[std::size_t(q)];
        }
        return y;
    }
    std::vector<double> Calculated() {
        const int npar = Job.N_Refined_Parameters;
        Job.N_Refined_Parameters = 0;
        std::vector<double> y = Pass();
        Job.N_Refined_Parameters = npar;
        return y;
    }
};

// Every quantity of parameter `number` moves by its multiplier times delta; returns a step
// that moves the pattern by a small fraction of a peak width (the job's parameter 2 is both an
// atom's x and a background height).
struct Quantity_Ref {
    float* value;
    float multiplier;
};
// The cell's metric moves reflections of high and low indices by very different fractions of
// their widths, so no one step suits them all: its differences are looser here (the hand-made
// pattern of routine_mode_test checks the cell rows to 0.5 per cent).
constexpr double Metric_Tolerance = 1.0e-2;
std::vector<Quantity_Ref> Quantities_Of(int number, float& step, double& tolerance) {
    std::vector<Quantity_Ref> q;
    step = 0.0f;
    tolerance = 5.0e-3;
    Pattern_Record& p = Per_Pattern_Block[0];
    auto take = [&](float& v, int n, float m, float s) {
        if (n != number) return;
        q.push_back({&v, m});
        if (step == 0.0f || s < step) step = s;  // the finest step of the quantities moved
    };
    for (int s = 1; s <= Profile_Slots; ++s) {
        auto& pp = p.Phase[0];
        const std::size_t i = std::size_t(s - 1);
        const float v = pp.Profile_Value[i];
        take(pp.Profile_Value[i], pp.Profile_Param_Number[i], pp.Profile_Code[i],
             s >= 6 && s <= 11 ? 3.0e-6f : std::max(2.0e-3f * std::abs(v), 1.0e-4f));
        if (s >= 6 && s <= 11 && pp.Profile_Param_Number[i] == number) tolerance = Metric_Tolerance;
    }
    for (int s = 1; s <= Pattern_Parameter_Slots; ++s) {
        const std::size_t i = std::size_t(s - 1);
        take(p.Pattern_Value[i], p.Pattern_Param_Number[i], p.Pattern_Code[i], s <= 3 ? 1.0e-3f : 0.5f);
    }
    for (int a = 0; a < Phase[0].Nat; ++a)
        for (int s = 0; s < Atom_Parameter_Slots; ++s) {
            Atom_Record& at = Atom[std::size_t(a)];
            take(at.Param[std::size_t(s)], at.Param_Number[std::size_t(s)], at.Code[std::size_t(s)],
                 s < 3 ? 2.0e-4f : s >= 12 && s < 18 ? 5.0e-4f : std::max(2.0e-3f * std::abs(at.Param[std::size_t(s)]), 1.0e-4f));
        }
    return q;
}

void Expect_Job_Derivatives(Routine_Run& run, bool atoms_act) {
    std::vector<std::vector<float>> analytic;
    run.Pass(&analytic);
    const int npar = Job.N_Refined_Parameters;
    int checked = 0;
    for (int number = 1; number <= npar; ++number) {
        float step = 0.0f;
        double tolerance = 0.0;
        const std::vector<Quantity_Ref> q = Quantities_Of(number, step, tolerance);
        ASSERT_FALSE(q.empty()) << number;
        auto move = [&](float d) {
            for (const Quantity_Ref& r : q) *r.value += r.multiplier * d;
        };
        std::array<std::vector<double>, 4> y;
        const std::array<float, 4> at{1.0f, -1.0f, 2.0f, -2.0f};
        for (std::size_t s = 0; s < 4; ++s) {
            move(at[s] * step);
            y[s] = run.Calculated();
            move(-at[s] * step);
        }
        double worst = 0.0, largest = 0.0, largest_analytic = 0.0;
        for (int i = 0; i < run.npts; ++i) {
            const std::size_t j = std::size_t(i);
            const double d1 = (y[0][j] - y[1][j]) / (2.0 * double(step));
            const double d2 = (y[2][j] - y[3][j]) / (4.0 * double(step));
            const double numeric = (4.0 * d1 - d2) / 3.0;
            worst = std::max(worst, std::abs(numeric - double(analytic[j][std::size_t(number - 1)])));
            largest = std::max(largest, std::abs(numeric));
            largest_analytic = std::max(largest_analytic, std::abs(double(analytic[j][std::size_t(number - 1)])));
        }
        if (largest == 0.0) {
            // a parameter that cannot act here (an atom with the stand-in F2, Y with profile 5,
            // the two background coefficients of this job whose background is held at 0)
            EXPECT_EQ(largest_analytic, 0.0) << Parameter_Arrays.NAMPAR[std::size_t(number - 1)];
            continue;
        }
        ++checked;
        EXPECT_LE(worst, tolerance * largest) << number << " " << Parameter_Arrays.NAMPAR[std::size_t(number - 1)]
                                           << ": worst " << worst << " of " << largest;
    }
    EXPECT_GE(checked, atoms_act ? npar - 3 : 8);
}

TEST_F(Routine_Run, TheSetUpChoosesTheRoutineModeAndTheReflectionsAgreeWithIt) {
    EXPECT_EQ(Per_Pattern_Block[0].Calculation_Mode, 5);
    ASSERT_GT(nref, 200);
    struct Kept {
        float h, position, d, hg;
    };
    std::vector<Kept> kept;
    const auto& r = Reflection_Arrays;
    for (int k = 0; k < nref; ++k) kept.push_back({r.REFS(k, 0, 0), r.REFS(k, 1, 0), r.REFS(k, 3, 0), r.HALFG(k, 0)});
    Make_Windows();
    RC::Structure_Factor_Routines.Routine_Structure_Factor = &Smooth_F2;
    auto& halfg = Reflection_Arrays.HALFG;
    std::fill(halfg.begin(), halfg.end(), -1.0f);
    Pass();
    int checked = 0;
    for (int k = 0; k < nref; ++k) {
        const Kept& e = kept[std::size_t(k)];
        if (halfg(k, 0) == -1.0f) continue;  // reached by no point
        ++checked;
        EXPECT_NEAR(r.REFS(k, 1, 0), e.position, 2e-5f * e.position) << k;
        EXPECT_NEAR(r.REFS(k, 3, 0), e.d, 2e-5f * e.d) << k;
        EXPECT_NEAR(r.REFS(k, 0, 0), e.h, 2e-4f * e.h) << k;
        EXPECT_EQ(r.REFS(k, 0, 0), r.HALFG(k, 0)) << k;
        EXPECT_NEAR(r.FF(k, 0), Smooth_F2(Refinement_Model::Process_Job, 0, 0, 0, 0, 0, 0, 0, {}, 0.25f / (e.d * e.d)),
                    1e-3f)
            << k;
    }
    EXPECT_GT(checked, nref / 2);
}

TEST_F(Routine_Run, EveryRefinedParameterOfTheJobMatchesCentralDifferences) {
    Make_Windows();
    RC::Structure_Factor_Routines.Routine_Structure_Factor = &Index_F2;
    Expect_Job_Derivatives(*this, false);
}

TEST_F(Routine_Run, WithTheNuclearStructureFactorsTheAtomParametersMatchToo) {
    Make_Windows();
    int neg_g = 0, neg_l = 0;
    try {
        RC::Reflection_Profile_Terms_Routine(Refinement_Model::Process_Job, 1, 1, neg_g, neg_l);
    } catch (const Refinement_Model::Refinement_Stop&) {
        if (Last_Line().find("not available in this build") != std::string::npos)
            GTEST_SKIP() << "no nuclear structure factors in this build";
        throw;
    }
    Expect_Job_Derivatives(*this, true);
}

}  // namespace
