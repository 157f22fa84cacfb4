// The constant-wavelength peak fit on synthetic doublets: the pattern is made here from the
// library's pseudo-Voigt with counting noise of a fixed seed, and the fit must give back the
// positions, widths and areas within three of its standard uncertainties. Also the report's
// layout, the resolution lines, the base names and the write-back into the peak-fit records.
#include "plotter/fit/peak_fitting.hpp"

#include "library/messages/messages.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "platform/runtime/format.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/fit/fit_part.hpp"
#include "plotter/io/prf_reader.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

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

struct True_Peak {
    float position, area, fwhm;
};

constexpr float Lambda1 = 1.54056f, Lambda2 = 1.54439f, Ratio = 0.5f, Eta = 0.4f;

// The doublet pattern: Ka1 at the position with area/(1+R), Ka2 at its Bragg angle with R times
// that, both with the same FWHM (no angle dependence: U = V = W = 0), on a straight background.
// Above the angle where Ka2 has no Bragg angle (171.9 degrees for Cu) the Ka1 line is the
// whole peak.
float Model(float x, const std::vector<True_Peak>& peaks, float b1, float b2, float x1, float x2) {
    float y = b1 + (b2 - b1) * (x - x1) / (x2 - x1);
    for (const True_Peak& p : peaks) {
        const double theta = p.position / 2.0 * M_PI / 180.0;
        const double sine2 = Lambda2 / Lambda1 * std::sin(theta);
        float d0, dh, de, v1, v2;
        LTMD_Profile_Functions::Pseudo_Voigt_Profile_Derivs(x, p.position, Eta, p.fwhm, d0, dh, de, v1);
        if (sine2 >= 1.0) {
            y += p.area * v1;
            continue;
        }
        const double pos2 = 2.0 * std::asin(sine2) * 180.0 / M_PI;
        LTMD_Profile_Functions::Pseudo_Voigt_Profile_Derivs(x, static_cast<float>(pos2), Eta, p.fwhm, d0, dh, de, v2);
        y += p.area / (1.0f + Ratio) * (v1 + Ratio * v2);
    }
    return y;
}

class CwPeakFit : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Reset_Plotter_State();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        folder_ = fs::temp_directory_path() / ("cw_fit_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Fit_Part().Cw_Fit_State = Cw_Fit_State_Record{};
    }
    void TearDown() override {
        Reset_Plotter_State();
        LTMD_Messages::Reset_Headless_Messages();
        fs::remove_all(folder_);
    }

    // Fills profile 1 with the noisy pattern and the records with starting values near (not at)
    // the true ones.
    void Make_Pattern(const std::vector<True_Peak>& peaks, float x1, float x2, float step, unsigned seed,
                      float noise_scale = 1.0f) {
        Diffraction_Pattern& d = Shared_State().Profile_Data[0];
        d = Diffraction_Pattern{};
        d.Title = "synthetic doublets";
        d.Scattering_Variable = "2theta";
        std::mt19937 generator(seed);
        std::normal_distribution<float> normal(0.0f, 1.0f);
        for (float x = x1 - 1.0f; x <= x2 + 1.0f; x += step) {
            const float truth = Model(x, peaks, 100.0f, 60.0f, x1, x2);
            d.X.push_back(x);
            d.Y.push_back(truth + noise_scale * std::sqrt(truth) * normal(generator));
            d.Variance.push_back(truth);
        }
        d.Point_Count = static_cast<int>(d.X.size());
        d.X_Allocated = d.Y_Allocated = d.Variance_Allocated = true;
        Shared_State().nperfiles = 1;
        Shared_State().Profile_Files[0].File_Name = "sample.dat";
        Shared_State().Profile_Files[0].Directory = folder_.string();
        Shared_State().Profile_Files[0].Kind = "DATA";

        Shared_State().Fit_Range_Low = {x1, 90.0f, true, true};
        Shared_State().Fit_Range_High = {x2, 70.0f, true, true};
        Shared_State().Fit_Lambda1 = Lambda1;
        Shared_State().Fit_Lambda2 = Lambda2;
        Shared_State().Fit_Ka2_Ratio = Ratio;
        Shared_State().Fit_Wavelength_Refine = false;
        Shared_State().Fit_Global_Parameters = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, Eta, 0.0f};
        Shared_State().Fit_Global_Refine.fill(false);
        Shared_State().Fit_Peak_Count = static_cast<int>(peaks.size());
        for (std::size_t k = 0; k < peaks.size(); ++k) {
            Fit_Peak_Row& row = Shared_State().Fit_Peaks[k];
            row.Refine_Flags = {1, 1, 1, 1};
            row.Further_Values = {0.0f, 0.0f, 0.0f};
            row.Position = peaks[k].position + 0.02f;
            row.Full_Width = peaks[k].fwhm * 1.2f;
            row.Shape_Value = 0.0f;
            row.Intensity = peaks[k].area * 0.8f;
        }
        Shared_State().Fit_Cycles = 40;
    }

    void Fit() {
        Load_Cw_Fit_Parameters();
        for (int i = 0; i < 5; ++i) LTMD_Messages::Scripted_Answers.push_back(LTMD_Messages::Exit_No);
        error_ = -1;
        Fit_Peaks_Constant_Wavelength(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error_, 250);
    }

    static std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The lines "start ...", "fit ...", "esd ..." and "chi2 ..." of an oracle's case.
    static void Read_Solution(std::istream& in, std::vector<double>& start, std::vector<double>& fit,
                              std::vector<double>& esd, double& chi2) {
        std::string word;
        for (std::vector<double>* values : {&start, &fit, &esd}) {
            in >> word;
            for (double& v : *values) in >> v;
        }
        in >> word >> chi2;
    }

    float Value(int i) const { return Fit_Part().Cw_Fit_Parameters.values[static_cast<std::size_t>(i - 1)]; }
    float Sigma(int i) const { return Fit_Part().Cw_Fit_Parameters.sigmas[static_cast<std::size_t>(i - 1)]; }

    fs::path folder_;
    int error_ = 0;
};

TEST_F(CwPeakFit, RecoversPositionsWidthsAndAreasWithinThreeUncertainties) {
    const std::vector<True_Peak> peaks = {{30.0f, 400.0f, 0.12f}, {31.2f, 900.0f, 0.15f}, {33.0f, 250.0f, 0.10f}};
    Make_Pattern(peaks, 29.0f, 34.0f, 0.01f, 20261228u);
    Fit();
    ASSERT_EQ(error_, 0);
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        const int i = 12 + 4 * static_cast<int>(k);
        SCOPED_TRACE("peak " + std::to_string(k + 1));
        ASSERT_GT(Sigma(i), 0.0f);
        EXPECT_NEAR(Value(i), peaks[k].position, 3.0f * Sigma(i));
        EXPECT_NEAR(Value(i + 1), peaks[k].area, 3.0f * Sigma(i + 1));
        EXPECT_NEAR(Value(i + 2), peaks[k].fwhm, 3.0f * Sigma(i + 2));
        // The uncertainties are those of counting statistics: small against the values.
        EXPECT_LT(Sigma(i), 0.01f);
        EXPECT_LT(Sigma(i + 1), 0.2f * peaks[k].area);
    }
    // The fitted peaks have their own list; the profile's reflections stay as they were.
    ASSERT_EQ(Fit_Part().Fitted_Cw_Peaks.size(), peaks.size());
    EXPECT_FLOAT_EQ(Fit_Part().Fitted_Cw_Peaks[1].Position, Value(16));
    EXPECT_EQ(Shared_State().Profile_Files[0].Reflection_Count, 0);
    EXPECT_TRUE(Shared_State().Profile_Files[0].Reflection_Position.empty());
    EXPECT_FALSE(Shared_State().Prf_Loaded);
}

// The same least-squares problem solved by scipy's curve_fit (scripts/make_cw_peak_fit_cases.py):
// the refined background, positions, areas and widths agree to 2% of their esds and
// the esds to 1%, for peaks inside the window and for one cut by the window's end.
TEST_F(CwPeakFit, AgreesWithAnIndependentLeastSquaresSolution) {
    std::ifstream in(fs::path(REFINORA_TEST_DATA) / "cw_fit_cases.txt");
    ASSERT_TRUE(in.good());
    std::string word;
    while (in >> word) {
        ASSERT_EQ(word, "case");
        std::string name;
        float x1 = 0.0f, x2 = 0.0f;
        int np = 0, points = 0;
        in >> name >> x1 >> x2 >> np >> points;
        SCOPED_TRACE(name);
        const std::size_t free = 2 + 3 * static_cast<std::size_t>(np);
        std::vector<double> start(free), fit(free), esd(free);
        double chi2 = 0.0;
        Read_Solution(in, start, fit, esd, chi2);
        ASSERT_TRUE(in.good());

        Make_Pattern({}, x1, x2, 1.0f, 1u);
        Diffraction_Pattern& d = Shared_State().Profile_Data[0];
        d.X.assign(static_cast<std::size_t>(points), 0.0f);
        d.Y = d.Variance = d.X;
        for (int i = 0; i < points; ++i) in >> d.X[i] >> d.Y[i] >> d.Variance[i];
        d.Point_Count = points;
        Shared_State().Fit_Range_Low.Y = static_cast<float>(start[0]);
        Shared_State().Fit_Range_High.Y = static_cast<float>(start[1]);
        Shared_State().Fit_Peak_Count = np;
        for (int k = 0; k < np; ++k) {
            Fit_Peak_Row& row = Shared_State().Fit_Peaks[static_cast<std::size_t>(k)];
            row.Refine_Flags = {1, 1, 1, 1};
            row.Further_Values = {0.0f, 0.0f, 0.0f};
            row.Position = static_cast<float>(start[2 + 3 * k]);
            row.Full_Width = static_cast<float>(start[4 + 3 * k]);
            row.Intensity = static_cast<float>(start[3 + 3 * k]) / Cw_Intensity_Scale(row.Full_Width);
            row.Shape_Value = 0.0f;
        }
        Fit();
        ASSERT_EQ(error_, 0);
        ASSERT_TRUE(Fit_Part().Cw_Fit_Conditions.converged);
        EXPECT_NEAR(Fit_Part().Cw_Fit_Chi2, chi2, 0.01 * chi2);
        // Parameter list: backgrounds at 10 and 11, then position, area, FWHM shift per peak.
        std::vector<int> index = {10, 11};
        for (int k = 0; k < np; ++k)
            for (int i = 0; i < 3; ++i) index.push_back(12 + 4 * k + i);
        for (std::size_t j = 0; j < free; ++j) {
            SCOPED_TRACE("parameter " + std::to_string(index[j]));
            EXPECT_NEAR(Value(index[j]), fit[j], 0.02 * esd[j]);
            EXPECT_NEAR(Sigma(index[j]), esd[j], 0.01 * esd[j]);
        }
    }
}

// A profile read from the refinement's profile file of the bundled example carries no standard
// deviations: the fit weights it by counting statistics and refines it as scipy's curve_fit does
// with sigma = sqrt(max(|y|, 1)) (scripts/make_cw_peak_fit_prf_case.py), and the profile keeps
// its own calculated curve and reflection list.
TEST_F(CwPeakFit, FitsAProfileFileByCountingStatisticsAndKeepsItsOwnCurves) {
    std::ifstream in(fs::path(REFINORA_TEST_DATA) / "cw_fit_prf_case.txt");
    ASSERT_TRUE(in.good());
    std::string word;
    double x1 = 0.0, x2 = 0.0;
    std::size_t points = 0, first = 0;
    std::vector<double> start(8), fit(8), esd(8);
    double chi2 = 0.0;
    in >> word >> x1 >> x2 >> points >> first;
    Read_Solution(in, start, fit, esd, chi2);
    std::vector<double> file_x(points), file_y(points);
    for (std::size_t i = 0; i < points; ++i) in >> file_x[i] >> file_y[i];
    ASSERT_TRUE(in.good());

    Diffraction_Pattern& d = Shared_State().Profile_Data[0];
    Profile_File_Record& file = Shared_State().Profile_Files[0];
    const fs::path prf = folder_ / "pbso4.prf";
    fs::copy_file(fs::path(REFINORA_SOURCE_DIR) / "tests" / "data" / "plotter" / "quickview" / "pbso4.prf", prf);
    bool read_error = true;
    std::string message;
    Read_Prf_File(prf.string(), d, file, read_error, message, 200);
    ASSERT_FALSE(read_error) << message;
    ASSERT_TRUE(d.Variance.empty());
    Shared_State().nperfiles = 1;
    Shared_State().Prf_Loaded = true;
    Shared_State().ProfilePRFactive = 1;
    const std::vector<float> own_curve = d.Y_Calc;
    const int own_reflections = file.Reflection_Count;
    ASSERT_GT(own_reflections, 100);

    // The reader takes the file's zero off every angle: the window and the positions are the
    // oracle's moved by that one shift.
    ASSERT_LT(first, d.X.size());
    const double shift = d.X[first] - file_x[0];
    ASSERT_LT(std::abs(shift), 0.1);
    std::size_t in_window = 0;
    for (std::size_t i = 0; i < d.X.size(); ++i)
        if (d.X[i] > x1 + shift && d.X[i] < x2 + shift) {
            ASSERT_LT(in_window, points);
            EXPECT_NEAR(d.X[i], file_x[in_window] + shift, 1e-4);
            EXPECT_EQ(d.Y[i], static_cast<float>(file_y[in_window]));
            ++in_window;
        }
    ASSERT_EQ(in_window, points);

    Shared_State().Fit_Range_Low = {static_cast<float>(x1 + shift), static_cast<float>(start[2]), true, true};
    Shared_State().Fit_Range_High = {static_cast<float>(x2 + shift), static_cast<float>(start[3]), true, true};
    Shared_State().Fit_Lambda1 = Lambda1;
    Shared_State().Fit_Lambda2 = Lambda2;
    Shared_State().Fit_Ka2_Ratio = Ratio;
    Shared_State().Fit_Wavelength_Refine = false;
    // S_L, D_L, U, V, W, Z, Eta0, X: W and Eta0 refined.
    Shared_State().Fit_Global_Parameters = {0.0f, 0.0f, 0.0f, 0.0f, static_cast<float>(start[0]), 0.0f,
                                            static_cast<float>(start[1]), 0.0f};
    Shared_State().Fit_Global_Refine = {false, false, false, false, true, false, true, false};
    Shared_State().Fit_Peak_Count = 2;
    for (std::size_t k = 0; k < 2; ++k) {
        Fit_Peak_Row& row = Shared_State().Fit_Peaks[k];
        row.Refine_Flags = {1, 1, 1, 0};
        row.Further_Values = {0.0f, 0.0f, 0.0f};
        row.Position = static_cast<float>(start[4 + 2 * k] + shift);
        row.Intensity = static_cast<float>(start[5 + 2 * k]) / Cw_Intensity_Scale(0.0f);
        row.Full_Width = row.Shape_Value = 0.0f;
    }
    Shared_State().Fit_Cycles = 50;
    Fit();
    ASSERT_EQ(error_, 0);
    ASSERT_TRUE(Fit_Part().Cw_Fit_Conditions.converged);
    EXPECT_NEAR(Fit_Part().Cw_Fit_Chi2, chi2, 0.01 * chi2);
    // W, Eta0, the two background intensities, then position and area of each peak.
    const int index[8] = {6, 8, 10, 11, 12, 13, 16, 17};
    for (std::size_t j = 0; j < 8; ++j) {
        SCOPED_TRACE("parameter " + std::to_string(index[j]));
        const double expected = fit[j] + (index[j] == 12 || index[j] == 16 ? shift : 0.0);
        EXPECT_NEAR(Value(index[j]), expected, 0.05 * esd[j]);
        EXPECT_NEAR(Sigma(index[j]), esd[j], 0.02 * esd[j]);
    }

    // The refinement's curve and reflections are the profile's still, and the window shows it
    // as the profile file it is.
    EXPECT_EQ(d.Y_Calc, own_curve);
    EXPECT_EQ(file.Reflection_Count, own_reflections);
    EXPECT_TRUE(Shared_State().Prf_Loaded);
    EXPECT_EQ(Shared_State().ProfilePRFactive, 1);
    const std::vector<std::string> report = Lines(folder_ / "pbso4_pf.out");
    for (const std::string& line : report) EXPECT_EQ(line.find("Singular"), std::string::npos) << line;
}

// The convergence question asked by a driver with nobody to answer it: headless (every box
// takes its default, Yes) or through a console whose input has ended. The calls end and the
// report stays bounded: a singular matrix stops after its first call with a box that says so,
// a fit of one cycle per call stops once a call changes nothing or after Max_Fit_Calls, and an
// unanswered console question is No. Each case stops its driver after 150 questions, so that
// a loop shows as a failure.
TEST_F(CwPeakFit, FitCallsEndWhenNobodyAnswersTheQuestion) {
    struct Case {
        const char* name;
        bool singular, console;
        int cycles;
        int most_calls;
    };
    const Case cases[] = {
        {"singular matrix, headless", true, false, 40, 1},
        {"one cycle a call, headless", false, false, 1, Max_Fit_Calls},
        {"one cycle a call, console at the end of its input", false, true, 1, 1},
    };
    static int console_questions = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTMD_Messages::Reset_Headless_Messages();
        Make_Pattern({{30.0f, 400.0f, 0.12f}}, 29.5f, 30.5f, 0.01f, 5u);
        // Z refined from 0 has no derivative: the matrix is singular.
        Shared_State().Fit_Global_Refine[5] = c.singular;
        Shared_State().Fit_Cycles = c.cycles;
        Load_Cw_Fit_Parameters();
        for (int i = 0; i < 150; ++i) LTMD_Messages::Scripted_Answers.push_back(LTMD_Messages::Exit_Yes);
        LTMD_Messages::Scripted_Answers.push_back(LTMD_Messages::Exit_No);
        console_questions = 0;
        if (c.console)
            LTMD_Messages::Console_Flavour.Question = [](std::string_view) {
                LTMD_Messages::Message_Answer.clear();
                if (++console_questions == 150)
                    LTMD_Messages::Window_Flavour.Question = [](std::string_view, std::string_view) {
                        return LTMD_Messages::Exit_No;
                    };
            };
        error_ = -1;
        Fit_Peaks_Constant_Wavelength(Shared_State().Profile_Files[0], Shared_State().Profile_Data[0], error_, 250);
        LTMD_Messages::Console_Flavour.Question = nullptr;
        LTMD_Messages::Window_Flavour.Question = nullptr;
        EXPECT_EQ(error_, 0);

        int questions = console_questions;
        std::vector<std::string> said;
        for (const auto& box : LTMD_Messages::Recorded_Boxes)
            if (box.kind == LTMD_Messages::Box_Kind::Question) ++questions;
            else said.push_back(box.text);
        const std::vector<std::string> report = Lines(folder_ / "sample_pf.out");
        const auto calls = static_cast<int>(std::count_if(report.begin(), report.end(), [](const std::string& l) {
            return l.find(" => Marquardt Least Squares Fitting for") != std::string::npos;
        }));
        EXPECT_GE(calls, 1);
        EXPECT_LE(calls, c.most_calls);
        // A call follows every question answered Yes, and the last question (if any) went
        // unanswered or the calls ended without one.
        EXPECT_LE(questions, calls);
        EXPECT_GE(questions, calls - 1);
        if (c.singular) {
            EXPECT_EQ(questions, 0);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].rfind("The fit stopped: Singular matrix!!", 0), 0u) << said[0];
        } else if (!c.console) {
            // Ended by the fit itself, after a box that says why.
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].rfind("The fit cannot go further", 0) == 0 || said[0].rfind("The fit stopped after", 0) == 0)
                << said[0];
            EXPECT_NEAR(Value(12), 30.0f, 3.0f * Sigma(12));
        }
    }
}

// Above 171.9 degrees Cu Ka2 has no Bragg angle: the Ka1 line carries the whole intensity
// whatever the ratio, so a peak of area 600 is fitted as 600 (not 600 (1 + R)).
TEST_F(CwPeakFit, PeakWithoutKa2LineCarriesTheWholeIntensity) {
    const std::vector<True_Peak> peaks = {{173.0f, 600.0f, 0.25f}};
    for (const float ratio : {0.5f, 0.0f}) {
        SCOPED_TRACE(ratio);
        Make_Pattern(peaks, 172.0f, 174.0f, 0.01f, 4242u);
        Shared_State().Fit_Ka2_Ratio = ratio;
        Fit();
        ASSERT_EQ(error_, 0);
        ASSERT_GT(Sigma(13), 0.0f);
        EXPECT_NEAR(Value(13), 600.0f, 3.0f * Sigma(13));
        EXPECT_NEAR(Value(12), 173.0f, 3.0f * Sigma(12));
    }
}

// The standard deviations are widened by sqrt(Chi2) when Chi2 > 1: the same pattern with three
// times the noise its variances say gives about three times the esds (the curvature, from the
// model and the weights, hardly changes), and the report says so.
TEST_F(CwPeakFit, StandardDeviationsAreScaledByTheGoodnessOfFit) {
    const std::vector<True_Peak> peaks = {{30.0f, 400.0f, 0.12f}, {31.2f, 900.0f, 0.15f}};
    std::vector<float> sigmas[2];
    float chi2[2] = {};
    const float scales[2] = {1.0f, 3.0f};
    for (int c = 0; c < 2; ++c) {
        Make_Pattern(peaks, 29.0f, 32.5f, 0.01f, 777u, scales[c]);
        Fit();
        ASSERT_EQ(error_, 0);
        chi2[c] = Fit_Part().Cw_Fit_Chi2;
        for (const int i : {12, 13, 14, 16, 17, 18}) sigmas[c].push_back(Sigma(i));
    }
    ASSERT_GT(chi2[1], 6.0f);
    const float expected = std::sqrt(chi2[1]) / std::sqrt(std::max(1.0f, chi2[0]));
    for (std::size_t k = 0; k < sigmas[0].size(); ++k)
        EXPECT_NEAR(sigmas[1][k] / sigmas[0][k], expected, 0.1f * expected) << "esd " << k;
    const std::vector<std::string> report = Lines(folder_ / "sample_pf.out");
    EXPECT_NE(std::find(report.begin(), report.end(), " => Standard deviations multiplied by sqrt(Chi2) when Chi2 > 1"),
              report.end());
}

TEST_F(CwPeakFit, WritesBackIntoTheRecordsAndFillsTheCalculatedCurve) {
    const std::vector<True_Peak> peaks = {{40.0f, 500.0f, 0.2f}, {41.0f, 300.0f, 0.2f}};
    Make_Pattern(peaks, 39.0f, 42.0f, 0.02f, 7u);
    // Row 1 is switched off: the second row takes the first peak's parameters.
    Shared_State().Fit_Peak_Count = 3;
    Shared_State().Fit_Peaks[2] = Shared_State().Fit_Peaks[1];
    Shared_State().Fit_Peaks[1] = Shared_State().Fit_Peaks[0];
    Shared_State().Fit_Peaks[0].Refine_Flags[0] = 0;
    Shared_State().Fit_Peaks[0].Position = 12.5f;
    Fit();
    ASSERT_EQ(error_, 0);
    EXPECT_FLOAT_EQ(Shared_State().Fit_Peaks[0].Position, 12.5f);  // the unused row is left alone
    EXPECT_FLOAT_EQ(Shared_State().Fit_Peaks[1].Position, Value(12));
    EXPECT_FLOAT_EQ(Shared_State().Fit_Peaks[2].Position, Value(16));
    // The intensity cell times the dialog's scale gives the refined area back.
    EXPECT_NEAR(Shared_State().Fit_Peaks[1].Intensity * Cw_Intensity_Scale(Shared_State().Fit_Peaks[1].Full_Width), Value(13), 1e-3f * Value(13));
    EXPECT_FLOAT_EQ(Shared_State().Fit_Range_Low.Y, Value(10));
    EXPECT_FLOAT_EQ(Shared_State().Fit_Range_High.Y, Value(11));
    EXPECT_FLOAT_EQ(Shared_State().Fit_Lambda1, Lambda1);
    const Diffraction_Pattern& d = Shared_State().Profile_Data[0];
    ASSERT_EQ(d.Y_Calc.size(), d.X.size());
    for (std::size_t i = 0; i < d.X.size(); ++i) {
        if (d.X[i] <= 39.0f || d.X[i] >= 42.0f) {
            EXPECT_EQ(d.Y_Calc[i], d.Y[i]) << "point " << i << " outside the range keeps its observed value";
        } else {
            float yc = 0.0f;
            Cw_Peak_Model(1, d.X[i], yc, {}, nullptr);  // no free values: the refined list itself
            EXPECT_NEAR(d.Y_Calc[i], yc, 1e-3f * std::abs(yc) + 1e-3f) << "point " << i;
        }
    }
}

TEST_F(CwPeakFit, ZeroVarianceGivesWeightZeroNotAnInfiniteWeight) {
    const std::vector<True_Peak> peaks = {{50.0f, 600.0f, 0.15f}};
    Make_Pattern(peaks, 49.0f, 51.0f, 0.01f, 99u);
    // A wild point with a zero variance next to the peak: with weight 0 it does not count.
    Diffraction_Pattern& d = Shared_State().Profile_Data[0];
    for (std::size_t i = 0; i < d.X.size(); ++i)
        if (std::abs(d.X[i] - 50.05f) < 0.004f) {
            d.Y[i] = 1e6f;
            d.Variance[i] = 0.0f;
        }
    Fit();
    ASSERT_EQ(error_, 0);
    EXPECT_TRUE(std::isfinite(Value(12)));
    EXPECT_NEAR(Value(12), 50.0f, 3.0f * Sigma(12));
    EXPECT_NEAR(Value(13), 600.0f, 3.0f * Sigma(13));
}

TEST_F(CwPeakFit, ReportLayoutToTheColumn) {
    Make_Pattern({{30.0f, 400.0f, 0.12f}}, 29.5f, 30.5f, 0.01f, 3u);
    Fit();
    const std::vector<std::string> lines = Lines(folder_ / "sample_pf.out");
    ASSERT_GT(lines.size(), 50u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[3], "                  --- PROGRAM: ELLIPSA ---");
    EXPECT_EQ(lines[7].substr(0, 29), " => TITLE: synthetic doublets");
    EXPECT_EQ(lines[7].size(), 11u + 180u);
    EXPECT_EQ(lines[10], " => 2Theta(init)    :    29.500000");
    EXPECT_EQ(lines[11], " => 2Theta(fin )    :    30.500000");
    EXPECT_EQ(lines[12], " => Number of peaks :     1");
    EXPECT_EQ(lines[13], " => Number of background points :     2");
    EXPECT_EQ(lines[14], " => Number of cycles:    40");
    EXPECT_EQ(lines[15], " => Wave (A)               :      1.540560      1.544390");
    EXPECT_EQ(lines[18], " => Kalph2/Kalph1 ratio    :      0.500000  0");
    EXPECT_EQ(lines[20], " => Asymmetry parameter D_L:      0.000000  0");
    EXPECT_EQ(lines[31], " => Parameter Eta0         :      0.400000  0");
    EXPECT_EQ(lines[35], "      Scatt. Variable     Background  Flag");
    EXPECT_EQ(lines[36], "           29.5000           90.0000   1");
    EXPECT_EQ(lines[39], "      Position      Intensity      D-Gamma         D-Eta          Flags");
    EXPECT_EQ(lines[41], "     30.020000        320.00      0.144000      0.000000       1  1  1  0");
    EXPECT_EQ(lines[43], " => Total number of refined parameters:    5");
}

TEST_F(CwPeakFit, ResolutionFileHeaderThenAppendedBlocks) {
    Make_Pattern({{30.0f, 400.0f, 0.12f}, {31.0f, 300.0f, 0.12f}}, 29.5f, 31.5f, 0.01f, 5u);
    Fit_Part().Cw_Fit_State.Irf_Output = true;
    Fit();
    const fs::path irf = folder_ / "sample_pf.IRF";
    std::vector<std::string> lines = Lines(irf);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "! Resolution function (IRESO=8) : 2theta(deg.)   HG(deg.)   HL(deg.)   S_L   D_L");
    EXPECT_EQ(lines[1], "       2    <<<< Include number of points in the following list");
    EXPECT_EQ(lines[2].size(), 1u + 12u + 1u + 4u * 12u);
    EXPECT_EQ(lines[2].substr(0, 13), runtime::Format("(1x,f12.6)", Fit_Part().Fitted_Cw_Peaks[0].Position));
    // A second run with one peak appends one line; the header keeps the first count.
    Shared_State().Fit_Peaks[1].Refine_Flags[0] = 0;
    Fit_Part().Cw_Fit_State.Irf_Output = true;
    Fit();
    lines = Lines(irf);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(0, 8), "       2");
}

TEST_F(CwPeakFit, NoUsedPeakFitsTheBackgroundAlone) {
    Make_Pattern({{30.0f, 400.0f, 0.12f}}, 29.5f, 30.5f, 0.01f, 11u);
    Shared_State().Fit_Peaks[0].Refine_Flags[0] = 0;
    Fit_Part().Cw_Fit_State.Irf_Output = true;
    Fit();
    EXPECT_EQ(error_, 0);
    EXPECT_EQ(Fit_Part().Cw_Fit_Parameters.param_count, 11);
    EXPECT_TRUE(Fit_Part().Fitted_Cw_Peaks.empty());
    const std::vector<std::string> irf = Lines(folder_ / "sample_pf.IRF");
    ASSERT_EQ(irf.size(), 2u);
    EXPECT_EQ(irf[1].substr(0, 8), "       0");
}

TEST_F(CwPeakFit, EmptyRangeIsRefusedWithAMessage) {
    Make_Pattern({{30.0f, 400.0f, 0.12f}}, 29.5f, 30.5f, 0.01f, 1u);
    Shared_State().Fit_Range_High.X = Shared_State().Fit_Range_Low.X;
    const std::vector<float> before = Shared_State().Profile_Data[0].Y;
    Fit();
    EXPECT_EQ(error_, 1);
    ASSERT_FALSE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes.back().text, "No data point lies between 2Theta(init) and 2Theta(fin)!");
    EXPECT_FLOAT_EQ(Shared_State().Fit_Peaks[0].Position, 30.02f);
}

TEST(CwFitNames, ParameterNamesAndBaseNames) {
    Name_Cw_Fit_Parameters(2, 100);
    const auto& names = Fit_Part().Cw_Fit_Parameters.names;
    EXPECT_EQ(names[0], "Ka2/Ka1-ratio");
    EXPECT_EQ(names[8], "X-PV");
    EXPECT_EQ(names[10], "background_2");
    EXPECT_EQ(names[11], "Bragg_Pos_1");
    EXPECT_EQ(names[11 + 4 * 8 + 2], "Shf_Gamma_9");
    EXPECT_EQ(names[11 + 4 * 9 + 3], "Shf_EtaPV_10");
    EXPECT_EQ(names[11 + 4 * 99], "Bragg_Pos_100");
    EXPECT_EQ(names[11 + 4 * 100], "");

    struct Case {
        const char* path;
        const char* base;
    };
    for (const Case& c : {Case{"sample.dat", "sample"}, Case{"/runs.2009/sample", "/runs.2009/sample"},
                          Case{"C:\\runs.2009\\sample", "C:\\runs.2009\\sample"},
                          Case{"/data/a.b.xy", "/data/a.b"}, Case{"/data/.hidden", "/data/.hidden"},
                          Case{"plain", "plain"}})
        EXPECT_EQ(Fit_Base_Name(c.path), c.base) << c.path;
}

TEST(CwFitWidths, SplitWidthsRecomposeTheFwhmAndEta) {
    for (const float eta : {0.05f, 0.3f, 0.5f, 0.9f, 1.0f}) {
        float hg = 0.0f, hl = 0.0f;
        ASSERT_TRUE(Split_Pseudo_Voigt_Width(0.2f, eta, hg, hl));
        const double sum = std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                           4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5);
        EXPECT_NEAR(std::pow(sum, 0.2), 0.2, 1e-5) << eta;
        const double q = hl / 0.2;
        EXPECT_NEAR(1.36603 * q - 0.47719 * q * q + 0.11116 * q * q * q, eta, 1e-5) << eta;
    }
    float hg = 0.0f, hl = 0.0f;
    EXPECT_FALSE(Split_Pseudo_Voigt_Width(0.0f, 0.5f, hg, hl));
    EXPECT_FALSE(Split_Pseudo_Voigt_Width(0.2f, 1.01f, hg, hl));
    EXPECT_FALSE(Split_Pseudo_Voigt_Width(0.2f, 0.0f, hg, hl));
}

// The derivatives against central differences, for a doublet, for a peak above the angle where
// Ka2 has a Bragg angle (the ratio then changes nothing) and for an eta below its floor in the
// Ka1 component (the value used is the floor: its derivative is zero).
TEST(CwFitModel, AnalyticDerivativesMatchFiniteDifferences) {
    struct Case {
        const char* what;
        std::vector<float> start;
        std::vector<float> xs;
    };
    const std::vector<Case> cases = {
        {"doublet", {0.5f, 0.03f, 0.02f, 0.01f, -0.005f, 0.01f, 0.002f, 0.3f, 0.002f, 80.0f, 60.0f, 60.3f, 500.0f, 0.02f, 0.05f},
         {60.2f, 60.3f, 60.45f, 60.7f}},
        {"no Ka2", {0.5f, 0.03f, 0.02f, 0.01f, -0.005f, 0.01f, 0.002f, 0.3f, 0.002f, 80.0f, 60.0f, 173.0f, 500.0f, 0.2f, 0.05f},
         {172.8f, 173.0f, 173.1f, 173.3f}},
        {"negative eta", {0.5f, 0.03f, 0.02f, 0.01f, -0.005f, 0.01f, 0.002f, -0.3f, 0.0f, 80.0f, 60.0f, 60.3f, 500.0f, 0.02f, 0.05f},
         {60.2f, 60.3f, 60.45f, 60.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fit_Part().Cw_Fit_State = Cw_Fit_State_Record{};
        Fit_Part().Cw_Fit_State.Background_Positions = {c.xs.front() - 1.0f, c.xs.back() + 1.0f};
        Fit_Part().Cw_Fit_State.Wavelength_Ratio = Lambda2 / Lambda1;
        Fit_Part().Cw_Fit_State.Asymmetry_On = true;
        auto& list = Fit_Part().Cw_Fit_Parameters;
        list.param_count = 15;
        const std::vector<float>& start = c.start;
        for (std::size_t i = 0; i < start.size(); ++i) {
            list.values[i] = start[i];
            list.codes[i] = 1;
        }
        std::vector<float> derivatives(start.size());
        for (const float x : c.xs) {
            float y = 0.0f;
            Cw_Peak_Model(1, x, y, start, derivatives.data());
            for (std::size_t i = 0; i < start.size(); ++i) {
                if (i == 1 || i == 2) continue;  // the asymmetry derivatives are the library's own
                // The position's derivative holds the widths and eta fixed, which depend on the angle.
                if (i == 11) continue;
                const float h = std::max(1e-3f * std::abs(start[i]), 1e-4f);
                std::vector<float> plus(start), minus(start);
                plus[i] += h;
                minus[i] -= h;
                float yp = 0.0f, ym = 0.0f;
                Cw_Peak_Model(1, x, yp, plus, nullptr);
                Cw_Peak_Model(1, x, ym, minus, nullptr);
                const double numeric = (double(yp) - ym) / (double(plus[i]) - minus[i]);
                EXPECT_NEAR(derivatives[i], numeric, 2e-2 * std::abs(numeric) + 2e-2)
                    << "parameter " << i + 1 << " at " << x;
            }
        }
    }
}

}  // namespace
