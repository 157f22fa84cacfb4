// The time-of-flight peak fit on synthetic patterns made with the library's back-to-back
// exponential profile: the refined positions, intensities and width recovered within three
// standard uncertainties, the model's derivatives against finite differences, the report's
// layout and name, the write-back into the peak-fit records and the refusals.
#include "plotter/fit/peak_fitting.hpp"

#include "library/messages/messages.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/fit/fit_part.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

// Position is in microseconds of flight, and intensity is the factor on the profile value, so a
// start 20 % off in intensity scales the whole peak by the same 20 %.
struct Peak {
    float position, intensity;
};

// The true model: alpha, beta, Sig-1 (sigma^2 = Sig-1 d^2), dtt1 and a line from (x0, b0) to
// (x1, b1).
constexpr float Alpha = 0.05f, Beta = 0.02f, Sig1 = 20.0f, Dtt1 = 5000.0f;
// The background ends serve twice: Pick uses X0 and X1 as the fit range, and Profile_At draws its
// line through the same two points. The fit can therefore reach B0 and B1 exactly. At x = 10000
// the line gives 100 + 20 * 200 / 1100 = 103.6.
constexpr float X0 = 9800.0f, X1 = 10900.0f, B0 = 100.0f, B1 = 120.0f;
const std::vector<Peak> True_Peaks = {{10000.0f, 50000.0f}, {10600.0f, 30000.0f}};

// Sums the background line and the peaks in double precision, so that rounding stays far below the
// counting noise. The Lorentzian switch is global and the model under test can leave it on, so it
// is cleared on each call rather than once per test.
double Profile_At(double x, const std::vector<Peak>& peaks) {
    LTMD_Profile_Functions::Tof_Lorentzian_Active = false;
    double y = B0 + (B1 - B0) * (x - X0) / (X1 - X0);
    for (const Peak& p : peaks) {
        const double d = p.position / Dtt1;
        // The profile takes a full width at half maximum, while Sig1 describes a variance; 2.35482
        // = 2 sqrt(2 ln 2) converts the standard deviation. For the first peak H = 2.35482 * 8.94
        // = 21.1 microseconds.
        const double H = 2.35482 * std::sqrt(Sig1 * d * d);
        double omega = 0.0;
        LTMD_Profile_Functions::Tof_BackToBack_Gauss(x - p.position, double(Alpha), double(Beta), H, 0.0, omega);
        y += p.intensity * omega;
    }
    return y;
}

// The fit works on the shared plotter state, so the tests of this fixture prepare that state, call
// the fit and read the results from the same place. The usual order is Make_Pattern, then Pick,
// then any override of what Pick wrote, then the fit.
class TofPeakFit : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        Reset_Plotter_State();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        // Both records are emptied because Pick fills only part of the parameter list: codes or
        // shifts left by an earlier test would otherwise enter the next fit.
        Fit_Part().Tof_Fit_Parameters = {};
        Fit_Part().Tof_Fit_Conditions = {};
        // The process id keeps test programs that run at the same time out of each other's
        // reports. Tests within one process share the name, which works because TearDown removes
        // the directory after each of them.
        dir = fs::temp_directory_path() / ("tof_fit_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        LTMD_Messages::Headless_Screen_Unit = 6;
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, so a directory
        // that cannot be removed does not fail a test that has already passed.
        fs::remove_all(dir, ec);
    }

    // Profile 1: counts of the true model with Gaussian noise of their own variance, on a
    // 2-microsecond grid around the fit range.
    void Make_Pattern(unsigned seed = 7) {
        Diffraction_Pattern& p = Shared_State().Profile_Data[0];
        // A fixed seed gives the same counts on every run with one standard library. The output of
        // std::normal_distribution is not fixed by the standard, so the expectations must hold for
        // other noise too and are given in standard uncertainties, not as exact values.
        std::mt19937 random(seed);
        // The grid runs from 9750 to 10948, so 25 points lie below X0 and 24 above X1. Those are
        // needed to check what happens outside the fit window. Points 25 and 575 fall exactly on
        // X0 and X1.
        const int n = 600;
        p.Point_Count = n;
        p.X.resize(n);
        p.Y.resize(n);
        p.Variance.resize(n);
        p.Y_Calc.assign(n, 0.0f);
        p.Title = "synthetic TOF peaks";
        p.Scattering_Variable = "TOF";
        for (int i = 0; i < n; ++i) {
            const double x = 9750.0 + 2.0 * i;
            const double y = Profile_At(x, True_Peaks);
            std::normal_distribution<double> noise(0.0, std::sqrt(y));
            p.X[i] = float(x);
            p.Y[i] = float(y + noise(random));
            // The variance is that of the noise-free model, not of the noisy count. Weights taken
            // from the noisy count would favour points that fluctuated low.
            p.Variance[i] = float(y);
        }
        Shared_State().nperfiles = 1;
        Shared_State().Profile_Files[0].File_Name = "run.dat";
        Shared_State().Profile_Files[0].Directory = dir.string();
    }

    // The picked line and peaks, and the parameter list as the dialog's OK leaves it: starting
    // values away from the truth; positions, intensities, Sig-1 and the background refined.
    static void Pick(const std::vector<Peak>& start, const std::vector<int>& use) {
        // The Y values 90 and 130 are the picked background ends, 10 counts away from the true 100
        // and 120. They must agree with entries 6 and 7 of the parameter list set further down.
        Shared_State().Fit_Range_Low = {X0, 90.0f, true, true};
        Shared_State().Fit_Range_High = {X1, 130.0f, true, true};
        Tof_Dtt1() = Dtt1;
        Shared_State().Fit_Cycles = 30;
        // The order is alpha, beta, Sig-2, Sig-1, Sig-0, eta, as the report prints them. Sig-1
        // starts at 15 against a true 20, while alpha and beta start at the truth and stay fixed.
        Shared_State().Fit_Global_Parameters = {Alpha, Beta, 0.0f, 15.0f, 0.0f, 0.0f};
        Shared_State().Fit_Peak_Count = int(start.size());
        auto& pl = Fit_Part().Tof_Fit_Parameters;
        for (int i = 0; i < 6; ++i) {
            pl.values[i] = Shared_State().Fit_Global_Parameters[i];
            pl.codes[i] = 0;
        }
        // Index 3 is Sig-1, the one global that is refined. Setting its code after the loop
        // matters, since the loop clears all six.
        pl.codes[3] = 1;
        pl.values[6] = 90.0f;
        pl.values[7] = 130.0f;
        pl.codes[6] = pl.codes[7] = 1;
        // Counts the used rows only. It places each used peak in the list and is passed on as the
        // number of peaks when the parameters are named.
        int c = 0;
        for (std::size_t r = 0; r < start.size(); ++r) {
            Fit_Peak_Row& row = Shared_State().Fit_Peaks[r];
            row.Position = start[r].position;
            row.Intensity = start[r].intensity;
            Set_Tof_Row_Use(row, use[r]);
            // Refine flags 1 and 2 are position and intensity; 3 to 6 belong to the shifts and
            // stay off.
            for (int k = 1; k <= 6; ++k) Set_Tof_Row_Refine(row, k, k <= 2 ? 1 : 0);
            // An unused row keeps its values in the table but takes no place in the parameter
            // list, so the peaks after it move up.
            if (!use[r]) continue;
            // f is the 1-based number of the peak's position: six globals and two background
            // values come first, then six entries per peak. With use = {1, 0, 1} the third row is
            // the second used peak and gets f = 15, so its position is at index 14 and its
            // intensity at index 15. The four shift entries that follow are not written here.
            const int f = 9 + 6 * c++;
            pl.values[f - 1] = row.Position;
            pl.values[f] = row.Intensity;
            pl.codes[f - 1] = pl.codes[f] = 1;
        }
        // Tests that want another cycle limit must set max_cycles after calling Pick, because this
        // line overwrites it.
        Fit_Part().Tof_Fit_Conditions.max_cycles = Shared_State().Fit_Cycles;
        Name_Tof_Fit_Parameters(2, c);
    }

    // A missing report gives an empty vector rather than an error, so a caller has to check the
    // size before it indexes the lines.
    std::vector<std::string> Report_Lines() const {
        std::ifstream in(dir / "run_pf.out");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// The same counts as a pattern with their variances and as the profile of a profile file,
// which carries none and has its own calculated curve: the second is weighted by counting
// statistics, and both give back the true values; the profile file keeps its curve.
TEST_F(TofPeakFit, RecoversPositionsIntensitiesAndWidthWithinThreeSigma) {
    for (const bool profile_file : {false, true}) {
        SCOPED_TRACE(profile_file ? "profile file without variances" : "pattern with variances");
        // The second pass must not see the first pass's results: the redraw count of 1 and the
        // Prf_Loaded flag are checked per pass.
        Reset_Plotter_State();
        Make_Pattern();
        Diffraction_Pattern& p = Shared_State().Profile_Data[0];
        std::vector<float> own_curve;
        if (profile_file) {
            p.Variance.clear();
            p.Variance_Allocated = false;
            // The stored curve is the true model plus one count. The offset makes it differ from
            // what a good fit would calculate, so an overwritten curve cannot pass for the kept
            // one.
            for (int i = 0; i < p.Point_Count; ++i) own_curve.push_back(float(Profile_At(p.X[i], True_Peaks)) + 1.0f);
            p.Y_Calc = own_curve;
            p.Y_Calc_Allocated = true;
            Shared_State().Profile_Files[0].Kind = "PRF";
            Shared_State().Prf_Loaded = true;
            Shared_State().ProfilePRFactive = 1;
        }
        // The starts are 3 and 4 microseconds off in position and 20 % off in intensity, one low
        // and one high. That is well within a peak width, so the fit can find its way, yet far
        // outside the final uncertainties.
        Pick({{10003.0f, 40000.0f}, {10596.0f, 36000.0f}}, {1, 1});
        // The value -1 is neither success nor refusal, so a call that never sets the status fails
        // the check for 0.
        int error = -1;
        Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], p, error, 250);
        ASSERT_EQ(error, 0);
        ASSERT_TRUE(Fit_Part().Tof_Fit_Conditions.converged);
        const auto& v = Fit_Part().Tof_Fit_Parameters.values;
        const auto& s = Fit_Part().Tof_Fit_Parameters.sigmas;
        // Takes the 1-based parameter number, as in the report and the names. The uncertainty must
        // be positive as well: a parameter that was never refined would otherwise pass with sigma
        // 0 if it happened to start at the truth.
        auto within = [&](int i, float truth) {
            SCOPED_TRACE(Fit_Part().Tof_Fit_Parameters.names[i - 1]);
            EXPECT_GT(s[i - 1], 0.0f);
            EXPECT_LE(std::fabs(v[i - 1] - truth), 3.0f * s[i - 1]) << v[i - 1] << " +- " << s[i - 1];
        };
        within(4, Sig1);
        within(9, True_Peaks[0].position);
        within(10, True_Peaks[0].intensity);
        within(15, True_Peaks[1].position);
        within(16, True_Peaks[1].intensity);
        // The counts' own noise: Chi2 near 1 with either weighting.
        EXPECT_NEAR(Fit_Part().Tof_Fit_Chi2, 1.0f, 0.25f);
        // Written back: globals, background ends and the rows.
        EXPECT_EQ(Shared_State().Fit_Global_Parameters[3], v[3]);
        // The line is refined as two ordinates at the ends of the range, so the fitted values
        // return to the Y of the two picked ends while their X stays where it was picked.
        EXPECT_EQ(Shared_State().Fit_Range_Low.Y, v[6]);
        EXPECT_EQ(Shared_State().Fit_Range_High.Y, v[7]);
        EXPECT_EQ(Shared_State().Fit_Peaks[1].Position, v[14]);
        EXPECT_EQ(Shared_State().Fit_Peaks[1].Intensity, v[15]);
        // The list holds one position per fitted peak, taken from indices 8 and 14, six entries
        // apart.
        EXPECT_EQ(Fit_Part().Tof_Fitted_Peak_Positions, (std::vector<float>{v[8], v[14]}));
        // No eta anywhere: the peaks stay Gaussian convolutions.
        EXPECT_FALSE(LTMD_Profile_Functions::Tof_Lorentzian_Active);
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 1);
        EXPECT_EQ(Shared_State().Prf_Loaded, profile_file);
        if (profile_file) {
            EXPECT_EQ(p.Y_Calc, own_curve);
            continue;
        }
        // The pattern's calculated curve is the model inside the window and the observation
        // outside.
        for (int i = 0; i < p.Point_Count; ++i) {
            // The comparison is strict because the grid has points exactly on both ends. At x =
            // 9800 and x = 10900 the calculated curve is expected to equal the observation, as it
            // does outside the window.
            if (p.X[i] > X0 && p.X[i] < X1) {
                // The allowance is 2 % plus 5 counts, since the fitted parameters differ from the
                // true ones within their uncertainties. On a background of 110 counts it comes to
                // about 7 counts, which still catches a missing peak.
                EXPECT_NEAR(p.Y_Calc[i], Profile_At(p.X[i], True_Peaks), 0.02 * p.Y_Calc[i] + 5.0) << p.X[i];
            } else {
                EXPECT_EQ(p.Y_Calc[i], p.Y[i]);
            }
        }
    }
}

// The skipped row sits between the two used ones, so any mix-up of table rows and fitted peaks
// would write the second fitted peak into the wrong row.
TEST_F(TofPeakFit, UnusedRowIsNeitherFittedNorWrittenBackAndTheProfileKeepsItsReflections) {
    Make_Pattern();
    Shared_State().Profile_Files[0].Phase_Count = 1;
    Shared_State().Profile_Files[0].Reflection_Count = 1;
    Shared_State().Profile_Files[0].Reflection_Position = {1234.0f};
    Shared_State().Profile_Files[0].Reflection_Phase = {1};
    // Row 2 is switched off: the second used row (3) is the second fitted peak.
    Pick({{10002.0f, 45000.0f}, {10300.0f, 777.0f}, {10598.0f, 33000.0f}}, {1, 0, 1});
    int error = -1;
    Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error, 250);
    ASSERT_EQ(error, 0);
    // Two background values, six entries for each of the two used peaks and six globals make 20.
    // Counting the unused row would give 26.
    EXPECT_EQ(Fit_Part().Tof_Fit_Parameters.param_count, 2 + 6 * 2 + 6);
    // Exact equality is right here: the row must not even be rewritten, and 777 is a value no fit
    // of this pattern would return.
    EXPECT_EQ(Shared_State().Fit_Peaks[1].Position, 10300.0f);
    EXPECT_EQ(Shared_State().Fit_Peaks[1].Intensity, 777.0f);
    EXPECT_NEAR(Shared_State().Fit_Peaks[2].Position, True_Peaks[1].position, 1.0f);
    EXPECT_EQ(Shared_State().Profile_Files[0].Reflection_Position, std::vector<float>{1234.0f});
    EXPECT_EQ(Shared_State().Profile_Files[0].Reflection_Count, 1);
    EXPECT_FALSE(Shared_State().Prf_Loaded);
}

TEST_F(TofPeakFit, PointWithoutVarianceHasNoWeight) {
    Make_Pattern();
    // An absurd count whose variance is 0 would wreck the fit if it were weighted (or divide
    // by zero).
    Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    // Point 200 lies at 9750 + 400 = 10150, inside the fit window and between the peaks. Outside
    // the window it would be ignored anyway and the test would prove nothing.
    p.Y[200] = 1.0e7f;
    p.Variance[200] = 0.0f;
    Pick({{10003.0f, 40000.0f}, {10596.0f, 36000.0f}}, {1, 1});
    int error = -1;
    Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error, 250);
    ASSERT_EQ(error, 0);
    const auto& v = Fit_Part().Tof_Fit_Parameters.values;
    // Index 9 is the intensity of the first peak. The finite check comes first so that a division
    // by the zero variance shows up as such and not as a plain mismatch.
    EXPECT_TRUE(std::isfinite(v[9]));
    EXPECT_NEAR(v[9], True_Peaks[0].intensity, 3.0f * Fit_Part().Tof_Fit_Parameters.sigmas[9]);
}

TEST_F(TofPeakFit, AnsweringNoAtTheConvergenceQuestionStillShowsAndWritesBack) {
    Make_Pattern();
    Pick({{10003.0f, 40000.0f}, {10596.0f, 36000.0f}}, {1, 1});
    // One cycle is too few to converge from these starts, which forces the question. The limit is
    // set after Pick, which would reset it to 30.
    Fit_Part().Tof_Fit_Conditions.max_cycles = 1;
    LTMD_Messages::Scripted_Answers = {2};
    int error = -1;
    Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error, 250);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, "Convergence not reached!. Do you want continue?");
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 1);
    // The row must hold the value the single cycle reached: equal to the parameter list, and by
    // the next check different from the start of 10003.
    EXPECT_EQ(Shared_State().Fit_Peaks[0].Position, Fit_Part().Tof_Fit_Parameters.values[8]);
    EXPECT_NE(Shared_State().Fit_Peaks[0].Position, 10003.0f);
}

// The expected lines fix widths, decimals and flags for readers of the report. The values are the
// starting ones, for example 15.000000 for Sig-1, so this part has to be produced before the fit
// changes the list.
TEST_F(TofPeakFit, ReportLayout) {
    Make_Pattern();
    Pick({{10003.0f, 40000.0f}, {10596.0f, 36000.0f}}, {1, 1});
    int error = -1;
    Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error, 250);
    ASSERT_EQ(error, 0);
    const std::vector<std::string> lines = Report_Lines();
    // An ASSERT, because the comparison below indexes the 35 header lines without a check of its
    // own; a short or missing report would be read past its end.
    ASSERT_GT(lines.size(), 40u);
    // The title is padded to 180 characters, and 19 is the length of the text set in Make_Pattern,
    // so changing that title means changing this number. The total of 7 refined parameters is
    // Sig-1, two background values, two positions and two intensities.
    const std::vector<std::string> head = {
        " ",
        "            ------------------------------------ ",
        "                  --- PROGRAM: Ellipsa-TOF ---",
        "                 (version 4.0 April - 2009) ",
        "            ------------------------------------ ",
        "",
        " => TITLE: synthetic TOF peaks" + std::string(180 - 19, ' '),
        "",
        " => TOF range, peaks and cycles read ",
        " => TOF(init)       :       9800.000",
        " => TOF(fin )       :      10900.000",
        " => Number of peaks :     2",
        " => Number of background points :     2",
        " => Number of cycles:    30",
        "",
        " => Global parameters          Flag",
        " => Global-Alpha      0.050000  0",
        " => Global-Beta       0.020000  0",
        " => Sig-2             0.000000  0",
        " => Sig-1            15.000000  1",
        " => Sig-0             0.000000  0",
        " => Global-Eta        0.000000  0",
        "",
        " => Background parameters",
        "      Scatt. Variable     Background  Flag",
        "         9800.0000           90.0000   1",
        "        10900.0000          130.0000   1",
        "",
        "    Position       Intensity    Shift-Sigma   Shift-alpha    Shift-beta    Shift-Eta       Flags",
        "",
        "  10003.000000      40000.00      0.000000      0.000000      0.000000      0.000000      1 1 0 0 0 0",
        "  10596.000000      36000.00      0.000000      0.000000      0.000000      0.000000      1 1 0 0 0 0",
        "",
        " => Total number of refined parameters:    7",
        "",
    };
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i + 1;
    // The fit's own record follows; the file was written whole.
    EXPECT_GT(lines.size(), head.size() + 5);
    EXPECT_TRUE(test_support::No_Temporary_Files(dir / "run_pf.out"));
}

// A weak narrow peak (3000 counts on 500, sigma^2 = 0.66 us^2, rise and decay of 1 and 2 us)
// started with Sig-1 from 12 to 360 times its value: the steps that carry sigma^2 below
// the width's domain are rejected as steps that raise Chi2, so every start reaches the same
// minimum instead of a singular matrix at Global-Sig-1.
TEST_F(TofPeakFit, StepLeavingTheWidthDomainIsRejectedAndEveryStartConverges) {
    // At d = 10000 / 5000 = 2 this Sig-1 gives sigma^2 = 0.165 * 4 = 0.66, a sigma of 0.81
    // microseconds.
    constexpr float Weak_Sig1 = 0.165f, Position = 10000.0f, Counts = 3000.0f, Flat = 500.0f;
    constexpr float Rise = 1.0f, Decay = 0.5f;
    Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    std::mt19937 random(11);
    const int n = 300;
    p.Point_Count = n;
    p.X.resize(n);
    p.Y.resize(n);
    p.Variance.resize(n);
    p.Y_Calc.assign(n, 0.0f);
    p.Title = "weak narrow TOF peak";
    for (int i = 0; i < n; ++i) {
        // A step of 0.5 microseconds is needed to resolve so narrow a peak; the 2-microsecond grid
        // of Make_Pattern would put hardly a point on it. The offset of 0.25 leaves the centre
        // between two points, and all 300 points fall inside the range 9950 to 10100.
        const double x = 9950.25 + 0.5 * i;
        const double d = Position / Dtt1;
        double omega = 0.0;
        LTMD_Profile_Functions::Tof_Lorentzian_Active = false;
        LTMD_Profile_Functions::Tof_BackToBack_Gauss(x - Position, double(Rise), double(Decay),
                                                     2.35482 * std::sqrt(Weak_Sig1 * d * d), 0.0, omega);
        const double y = Flat + Counts * omega;
        std::normal_distribution<double> noise(0.0, std::sqrt(y));
        p.X[i] = float(x);
        p.Y[i] = float(y + noise(random));
        p.Variance[i] = float(y);
    }
    Shared_State().nperfiles = 1;
    Shared_State().Profile_Files[0].File_Name = "weak.dat";
    Shared_State().Profile_Files[0].Directory = dir.string();
    std::vector<float> chi2;
    // All starts run on the same counts, so their results may be compared with each other and not
    // only with the truth.
    for (const float start : {2.0f, 10.0f, 25.0f, 30.0f, 60.0f}) {
        SCOPED_TRACE(start);
        // Pick comes first because it writes the range, the globals and the background for the
        // broad peaks. The lines below replace them, in the range ends and in the parameter list
        // alike.
        Pick({{10000.5f, 2500.0f}}, {1});
        Shared_State().Fit_Range_Low = {9950.0f, 480.0f, true, true};
        Shared_State().Fit_Range_High = {10100.0f, 520.0f, true, true};
        auto& pl = Fit_Part().Tof_Fit_Parameters;
        pl.values[0] = Rise;
        pl.values[1] = Decay;
        pl.values[3] = start;
        pl.values[6] = 480.0f;
        pl.values[7] = 520.0f;
        Fit_Part().Tof_Fit_Conditions.max_cycles = 30;
        LTMD_Messages::Reset_Headless_Messages();
        // Answers the convergence question should it be asked, so that a failing start ends
        // instead of running on. The later check for no recorded boxes shows that the answer was
        // not needed.
        LTMD_Messages::Scripted_Answers = {LTMD_Messages::Exit_No};
        int error = -1;
        Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], p, error, 250);
        ASSERT_EQ(error, 0);
        EXPECT_TRUE(Fit_Part().Tof_Fit_Conditions.converged);
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        // The factor 4 is d^2, so this tests sigma^2 itself: the final width must be inside the
        // domain, not merely close to its edge.
        EXPECT_GT(pl.values[3] * 4.0f, 1.0e-4f);
        EXPECT_NEAR(pl.values[3], Weak_Sig1, 3.0f * pl.sigmas[3]);
        EXPECT_NEAR(pl.values[9], Counts, 3.0f * pl.sigmas[9]);
        EXPECT_NEAR(pl.values[8], Position, 3.0f * pl.sigmas[8]);
        chi2.push_back(Fit_Part().Tof_Fit_Chi2);
    }
    // Agreement within 0.2 % shows that the starts share one minimum. A start stuck elsewhere
    // could still have passed the three-sigma checks through a large uncertainty.
    for (const float c : chi2) EXPECT_NEAR(c, chi2[0], 2e-3f * chi2[0]);
    // Counting noise of the variance given: a reduced Chi2 near 1.
    EXPECT_GT(chi2[0], 0.7f);
    // With 300 points and 5 refined parameters the expected spread of a reduced Chi2 is about
    // sqrt(2 / 295) = 0.08, so the limits of 0.7 and 1.3 leave more than three times that.
    EXPECT_LT(chi2[0], 1.3f);
}

TEST(TofReportName, BaseIsCutInTheFileNameOnly) {
    // Only a dot after the last slash counts, and not one that opens the name. So data.v2/run
    // keeps its directory, .hidden is kept whole, and a.b.c loses just its last extension, with
    // the trailing blanks not reaching the result.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"run.dat", "run_pf.out"},         {"run", "run_pf.out"},
        {".hidden", ".hidden_pf.out"},     {"a.b.c  ", "a.b_pf.out"},
        {"data.v2/run", "data.v2/run_pf.out"}, {"data.v2/run.gss", "data.v2/run_pf.out"},
        {"dir/.x", "dir/.x_pf.out"},
    };
    for (const auto& [name, report] : cases) EXPECT_EQ(Tof_Report_Name(name), report) << name;
}

TEST_F(TofPeakFit, RefusesWithoutCoefficientOrPointsAndWritesNothing) {
    struct Case {
        const char* what;
        float dtt1, low, high;
        std::string message;
    };
    // The reversed range gives the message for an empty one: no point can lie above 10900 and
    // below 9800 at once.
    const std::vector<Case> cases = {
        {"dtt1 zero", 0.0f, X0, X1,
         "The d to TOF coefficient is 0: enter it or load it from a resolution file before fitting!"},
        {"range outside the pattern", Dtt1, 20000.0f, 21000.0f, "No point of the pattern lies inside the fitting range!"},
        {"range reversed", Dtt1, X1, X0, "No point of the pattern lies inside the fitting range!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make_Pattern();
        Pick({{10003.0f, 40000.0f}}, {1});
        // The bad values go in after Pick, which sets a valid coefficient and range on each pass.
        Tof_Dtt1() = c.dtt1;
        Shared_State().Fit_Range_Low.X = c.low;
        Shared_State().Fit_Range_High.X = c.high;
        // Each pass must produce its own single box, so the boxes of the previous case are
        // cleared.
        LTMD_Messages::Recorded_Boxes.clear();
        // Starts at 0, the success value, so the expected 1 can only come from the call.
        int error = 0;
        Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error, 250);
        EXPECT_EQ(error, 1);
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, c.message);
        // A refusal has to come before the report is opened, or an empty file would stay behind.
        // The row and redraw checks that follow show that the state was left alone too.
        EXPECT_FALSE(fs::exists(dir / "run_pf.out"));
        EXPECT_EQ(Shared_State().Fit_Peaks[0].Position, 10003.0f);
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
    }
}

TEST_F(TofPeakFit, ReportThatCannotBeCreatedStopsTheFitBeforeItStarts) {
    Make_Pattern();
    // The directory is named but never created, so opening the report in it fails whatever the
    // user's permissions are.
    Shared_State().Profile_Files[0].Directory = (dir / "missing").string();
    Pick({{10003.0f, 40000.0f}}, {1});
    int error = 0;
    Fit_Peaks_Time_Of_Flight(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error, 250);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text,
              "The report file " + (dir / "missing" / "run_pf.out").string() + " cannot be created!");
    // The report comes before the fit: without it the picked values stay as they were and nothing
    // is redrawn.
    EXPECT_EQ(Shared_State().Fit_Peaks[0].Position, 10003.0f);
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, 0);
}

// The model's derivatives against central differences of its values, for every refined
// parameter, with the pseudo-Voigt mix and all shifts in play. The width coefficients act
// through the peak's d, which its position also changes and its position derivative leaves
// out: positions are compared where the width does not depend on d (Sig-2 = Sig-1 = 0).
TEST_F(TofPeakFit, ModelDerivativesMatchFiniteDifferences) {
    // The model is called directly here, without Pick or the fit, so everything it reads besides
    // the argument list must be set by hand: the coefficient, the parameter count, the codes and
    // the background positions.
    Tof_Dtt1() = Dtt1;
    auto& pl = Fit_Part().Tof_Fit_Parameters;
    pl.param_count = 2 + 6 * 2 + 6;
    Fit_Part().Tof_Fit_State.Background_Count = 2;
    Fit_Part().Tof_Fit_State.Background_Positions = {X0, X1};
    // Six globals, two background values, then for each peak position, intensity and the shifts of
    // sigma, alpha, beta and eta. The peaks are only 40 microseconds apart, so both contribute at
    // the probed points and a derivative filed under the wrong peak would show.
    const std::vector<float> with_d = {0.05f, 0.02f, 0.5f, 20.0f, 3.0f, 0.2f, 100.0f, 120.0f,
                                       10000.0f, 50000.0f, 2.0f, 0.01f, 0.002f, 0.05f,
                                       10040.0f, 30000.0f, 1.0f, -0.005f, 0.001f, 0.0f};
    std::vector<float> copy = with_d;
    copy[2] = copy[3] = 0.0f;
    // Sig-0 = 80 keeps the width that Sig-1 = 20 gave at d = 2, since 20 * 4 = 80. The position
    // derivatives are thus tested on a peak of realistic shape.
    copy[4] = 80.0f;
    const std::vector<float> without_d = copy;
    for (const std::vector<float>* start : {&with_d, &without_d}) {
        // Compares addresses, not contents, which is why the loop runs over pointers to the two
        // vectors.
        const bool positions = start == &without_d;
        for (int i = 0; i < pl.param_count; ++i) {
            pl.values[i] = (*start)[i];
            // With all codes set, the free parameters are the whole list in order, so index j
            // means the same in free, d and pl.names.
            pl.codes[i] = 1;
        }
        const std::vector<float> free = *start;
        for (const float x : {9990.0f, 10003.0f, 10020.0f, 10045.0f}) {
            SCOPED_TRACE(x);
            std::vector<float> d(free.size());
            float y = 0.0f;
            Tof_Peak_Model(1, x, y, free, d.data());
            EXPECT_TRUE(LTMD_Profile_Functions::Tof_Lorentzian_Active);
            for (std::size_t j = 0; j < free.size(); ++j) {
                if (!positions && (j == 8 || j == 14)) continue;
                const bool position = j == 8 || j == 14;
                // The usual step is a thousandth of the value and at least 0.001: 50 for an
                // intensity of 50000. For a position that rule would give 10 microseconds, more
                // than a sigma of the peak, so positions use 0.05 instead.
                const float h = position ? 0.05f : std::max(1e-3f, 1e-3f * std::fabs(free[j]));
                std::vector<float> up = free, down = free;
                up[j] += h;
                down[j] -= h;
                float yu = 0.0f, yd = 0.0f;
                Tof_Peak_Model(1, x, yu, up, nullptr);
                Tof_Peak_Model(1, x, yd, down, nullptr);
                // Divides by the step actually taken, not by 2h. Near 10000 neighbouring floats
                // are about 0.001 apart, so adding 0.05 does not move the position by exactly
                // 0.05.
                const double numeric = (double(yu) - double(yd)) / (double(up[j]) - double(down[j]));
                // The second term allows for the rounding of a single-precision y, which the
                // division by h magnifies. It matters where the true derivative is near zero and 2
                // % of it would leave no room.
                EXPECT_NEAR(d[j], numeric, 0.02 * std::fabs(numeric) + 1e-5 * std::fabs(y) / h)
                    << pl.names[j] << " (" << j + 1 << ")";
            }
        }
    }
}

}  // namespace
