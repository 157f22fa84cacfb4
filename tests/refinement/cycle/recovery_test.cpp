// Whole refinements that must find a known answer, for constant-wavelength X-ray and neutron,
// time-of-flight and energy-dispersive jobs. A pattern is simulated from a known model by
// the engine itself (one cycle's calculated profile and background) with Poisson noise from the
// library's seeded generator; the model is then perturbed (cell, positions, B, profile widths,
// scale, zero) and refined from its control file as a user runs it. Every refined parameter
// must come back within three of its standard uncertainties, with a Chi2 near 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "library/random/random_generators.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/refinement/control_templates.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

const char* const Dimensions = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

// The last screen line: the stop's line when the job stopped.
std::string& Last_Screen_Line() {
    static std::string line;
    return line;
}
void No_Final_Results(Refinement_Model::Refinement_Job&, int) {}

// The PbSO4 X-ray job (Cu K-alpha doublet, pseudo-Voigt with axial divergence, general
// calculation mode) with explicit refinement codes: 1 zero; 2-4 Pb x, z, B; 5-6 S x, z; 7-8
// O1 x, z; 9-12 O1 beta11, beta22, beta33, beta13; 13 scale; 14-16 U, V, W; 17 Y; 18-20 a, b,
// c. The background points are fixed. Values are the placeholders {name}.
const char* const Control_Template = "pbso4_xray.rcf";

using Values = std::map<std::string, double>;

// The true model, and the perturbation the refinement starts from: cell by 0.2 %, positions by
// 0.01, B and the betas by 30 %, widths by 20-30 %, scale by 10 % (peaks of about 5e4 counts over
// a background of 200), zero by 0.01 degrees.
const Values Truth = {{"zero", -0.0123}, {"pbx", 0.1879}, {"pbz", 0.1671}, {"pbb", 1.38},    {"sx", 0.0653},
                      {"sz", 0.6842},    {"ox", 0.9083},  {"oz", 0.5953},  {"b11", 0.0050}, {"b22", 0.0060},
                      {"b33", 0.0070},   {"b13", 0.0010}, {"scale", 0.0018}, {"u", 0.0141},  {"v", -0.0119},
                      {"w", 0.0036},     {"y", 0.082},    {"a", 8.479},   {"b", 5.397},     {"c", 6.958}};
const Values Start = {{"zero", -0.0023}, {"pbx", 0.1979}, {"pbz", 0.1571}, {"pbb", 1.794},   {"sx", 0.0753},
                      {"sz", 0.6742},    {"ox", 0.9183},  {"oz", 0.6053},  {"b11", 0.0065}, {"b22", 0.0078},
                      {"b33", 0.0091},   {"b13", 0.0013}, {"scale", 0.00198}, {"u", 0.0180}, {"v", -0.0150},
                      {"w", 0.0045},     {"y", 0.100},    {"a", 8.496},   {"b", 5.386},     {"c", 6.972}};

// Parameter number of each varied value.
const std::map<std::string, int> Number_Of = {
    {"zero", 1}, {"pbx", 2},  {"pbz", 3},  {"pbb", 4},    {"sx", 5},  {"sz", 6},  {"ox", 7},
    {"oz", 8},   {"b11", 9},  {"b22", 10}, {"b33", 11},   {"b13", 12}, {"scale", 13}, {"u", 14},
    {"v", 15},   {"w", 16},   {"y", 17},   {"a", 18},     {"b", 19},  {"c", 20}};

// Number formats of the values that need more room or digits than "%8.5f".
using Formats = std::map<std::string, const char*>;
const Formats Default_Formats = {{"a", "%10.6f"}, {"b", "%10.6f"}, {"c", "%10.6f"}, {"a2", "%10.6f"},
                                 {"scale", "%11.8f"}, {"scale2", "%11.8f"}};

// The control file of template `layout` (tests/refinement/data/templates) with the values `v`.
std::string Control_Text(const char* layout, const Values& v, int ncy, const Formats& formats = Default_Formats) {
    std::string text = test_support::Control_Template(layout);
    const auto put = [&text](const std::string& key, const std::string& value) {
        test_support::Fill_Placeholder(text, key, value);
    };
    char buffer[32];
    for (const auto& [key, value] : v) {
        const auto f = formats.find(key);
        std::snprintf(buffer, sizeof buffer, f == formats.end() ? "%8.5f" : f->second, value);
        put(key, buffer);
    }
    std::snprintf(buffer, sizeof buffer, "%3d", ncy);
    put("ncy", buffer);
    return text;
}

struct Job_Result {
    std::vector<double> calculated;  // YC + BK of every point of pattern 1
    std::vector<std::string> screen;
    std::string stop;                // the last screen line when the job stopped
    float chi2 = 0.0f;               // conventional Chi2 of pattern 1, all non-excluded points
    int cycles = 0;
    std::vector<float> value, sigma;  // VALX and SVALX by parameter number
};

// Runs the job "pbso4" of the current directory as the console program does.
Job_Result Run_Job() {
    Job_Result r;
    const Screen_Sink previous = Screen_Message_Sink;
    Screen_Message_Sink = [&r](std::string_view line) {
        r.screen.emplace_back(line);
        Last_Screen_Line() = std::string(line);
    };
    if (test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>("pbso4")) r.stop = Last_Screen_Line().empty() ? "stopped" : Last_Screen_Line();
    Screen_Message_Sink = previous;
    Answer_Line_Source = nullptr;
    for (int u = 1; u <= 40; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    const Pattern_Record& p = Per_Pattern_Block[0];
    for (int i = 0; i < p.NPTS; ++i)
        r.calculated.push_back(double(Pattern_Point_Arrays.YC(i, 0)) + double(Pattern_Point_Arrays.BK(i, 0)));
    r.chi2 = Refinement_Setup::Pattern_Agreement[0].All.Conventional_Chi2;
    r.cycles = Job.Current_Cycle;
    for (std::size_t n = 0; n < Parameter_Arrays.VALX.size(); ++n) {
        r.value.push_back(Parameter_Arrays.VALX[n]);
        r.sigma.push_back(Parameter_Arrays.SVALX[n]);
    }
    return r;
}

// The observed pattern of the control file's range: Thmin, Step, Thmax, then the counts.
void Write_Counts(const fs::path& file, const std::string& header, const std::vector<int>& counts) {
    std::ofstream out(file, std::ios::binary);
    out << header;
    char buffer[16];
    for (std::size_t i = 0; i < counts.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, " %8d", counts[i]);
        out << buffer << ((i + 1) % 10 == 0 || i + 1 == counts.size() ? "\n" : "");
    }
}

struct Recovery : ::testing::Test {
    Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    void SetUp() override {
        // The final output writers are not part of this test: the refined model is read from
        // memory after the cycles.
        Refinement_Cycle::Job_Routines.Final_Results = No_Final_Results;
    }
    void TearDown() override {
        Refinement_Cycle::Job_Routines = saved;
        Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
    }
};

// Two phases in one neutron pattern (lambda 1.594, no doublet): PbSO4 and silicon, each with
// its own scale, widths and cell. The silicon cell starts at its true value: the Lorentz factor
// of a reflection is fixed when the reflection list is built, so a cell that moves by 0.2 %
// during the refinement leaves the intensities of its phase computed at the first angles,
// which biases a phase with few reflections (silicon's scale by 1 % and B by 5 %). Codes: 1
// zero; 2-4 Pb x, z, B; 5-6 S x, z; 7-8 O1 x, z; 9 PbSO4 scale; 10-12 U, V, W; 13 Y; 14-16 a,
// b, c; 17 Si scale; 18 Si W; 19 Si a (the three cubic edges together); 20 Si B.
const char* const Neutron_Template = "pbso4_silicon_neutrons.rcf";

const Values Neutron_Truth = {{"zero", 0.0150}, {"pbx", 0.1879}, {"pbz", 0.1671}, {"pbb", 1.38},   {"sx", 0.0653},
                              {"sz", 0.6842},   {"ox", 0.9083},  {"oz", 0.5953},  {"scale", 0.05},  {"eta", 0.10},
                              {"u", 0.0500},    {"v", -0.0800},  {"w", 0.0600},   {"a", 8.479},    {"b", 5.397},
                              {"c", 6.958},     {"scale2", 0.005}, {"w2", 0.0500},  {"a2", 5.4310},  {"sib", 0.50}};
const Values Neutron_Start = {{"zero", 0.0250}, {"pbx", 0.1979}, {"pbz", 0.1571}, {"pbb", 1.794},  {"sx", 0.0753},
                              {"sz", 0.6742},   {"ox", 0.9183},  {"oz", 0.6053},  {"scale", 0.055}, {"eta", 0.13},
                              {"u", 0.0620},    {"v", -0.0960},  {"w", 0.0720},   {"a", 8.496},    {"b", 5.386},
                              {"c", 6.972},     {"scale2", 0.0045}, {"w2", 0.0620}, {"a2", 5.4310},  {"sib", 0.65}};
const std::map<std::string, int> Neutron_Numbers = {
    {"zero", 1}, {"pbx", 2},   {"pbz", 3},    {"pbb", 4}, {"sx", 5}, {"sz", 6},     {"ox", 7},  {"oz", 8},   {"scale", 9},
    {"u", 10},   {"v", 11},    {"w", 12},     {"eta", 13}, {"a", 14}, {"b", 15},     {"c", 16},  {"scale2", 17},
    {"w2", 18},  {"a2", 19},   {"sib", 20}};

// The PbSO4 neutron time-of-flight job (back-to-back exponentials convoluted with a
// pseudo-Voigt, profile 9, one bank at 2theta = 150 degrees) with explicit refinement codes:
// 1 zero; 2-4 Pb x, z, B; 5-6 S x, z; 7-8 O1 x, z; 9 scale; 10 Sig-1; 11 Gam-1; 12-14 a, b, c.
// The background points are fixed. The reflection windows are wide (Wdt 20) and formed anew
// every cycle (Ias 1): the Lorentzian tails cut at the start widths would otherwise differ from
// those of the simulation. Values are the placeholders {name}.
const char* const Tof_Template = "pbso4_tof.rcf";


// The true model, and the perturbation the refinement starts from: cell by 0.2 %, positions by
// 0.01, B by 30 %, widths by 25 %, scale by 10 %, zero by 6 microseconds.
const Values Tof_Truth = {{"zero", 3.0},   {"pbx", 0.1879}, {"pbz", 0.1671}, {"pbb", 1.38},   {"sx", 0.0653},
                      {"sz", 0.6842},  {"ox", 0.9083},  {"oz", 0.5953},  {"scale", 1000.0}, {"sig1", 25.0},
                      {"gam1", 3.0},   {"a", 8.479},    {"b", 5.397},    {"c", 6.958}};
const Values Tof_Start = {{"zero", -3.0},  {"pbx", 0.1979}, {"pbz", 0.1571}, {"pbb", 1.794},  {"sx", 0.0753},
                      {"sz", 0.6742},  {"ox", 0.9183},  {"oz", 0.6053},  {"scale", 1100.0}, {"sig1", 31.25},
                      {"gam1", 3.75},  {"a", 8.496},    {"b", 5.386},    {"c", 6.972}};

// Parameter number of each varied value.
const std::map<std::string, int> Tof_Numbers = {{"zero", 1}, {"pbx", 2},   {"pbz", 3},  {"pbb", 4},  {"sx", 5},
                                              {"sz", 6},   {"ox", 7},    {"oz", 8},   {"scale", 9}, {"sig1", 10},
                                              {"gam1", 11}, {"a", 12},   {"b", 13},   {"c", 14}};
// The PbSO4 job as an energy-dispersive X-ray pattern (energy in keV from 14 to 60, E = Zero +
// Dtt1 / d + Dtt2 / d^2, pseudo-Voigt of profile 7) with explicit refinement codes: 1 zero;
// 2-4 Pb x, z, B; 5-6 S x, z; 7-8 O1 x, z; 9-12 O1 beta11, beta22, beta33, beta13; 13 scale;
// 14-16 U, V, W; 17 Y; 18-20 a, b, c. The background points are fixed. Values are the
// placeholders {name}.
const char* const Energy_Template = "pbso4_energy.rcf";


// The true model, and the perturbation the refinement starts from: cell by 0.2 %, positions by
// 0.01, B and the betas by 30 %, widths by 20-30 %, scale by 10 % (peaks of about 5e4 counts over
// a background of 200), zero by 0.01 degrees.
const Values Energy_Truth = {{"zero", 0.0123}, {"pbx", 0.1879}, {"pbz", 0.1671}, {"pbb", 1.38}, {"sx", 0.0653},
                      {"sz", 0.6842},   {"ox", 0.9083},  {"oz", 0.5953},  {"b11", 0.0050}, {"b22", 0.0060},
                      {"b33", 0.0070},  {"b13", 0.0010}, {"scale", 0.0018}, {"u", 0.00002},
                      {"v", 0.00100},   {"w", 0.0100},   {"y", 0.030},    {"a", 8.479},   {"b", 5.397},  {"c", 6.958}};
const Values Energy_Start = {{"zero", 0.0023}, {"pbx", 0.1979}, {"pbz", 0.1571}, {"pbb", 1.794}, {"sx", 0.0753},
                      {"sz", 0.6742},   {"ox", 0.9183},  {"oz", 0.6053},  {"b11", 0.0065}, {"b22", 0.0078},
                      {"b33", 0.0091},  {"b13", 0.0013}, {"scale", 0.00198}, {"u", 0.000026},
                      {"v", 0.00120},   {"w", 0.0130},   {"y", 0.036},    {"a", 8.496},   {"b", 5.386},  {"c", 6.972}};

// Parameter number of each varied value.
const std::map<std::string, int> Energy_Numbers = {{"zero", 1}, {"pbx", 2},    {"pbz", 3}, {"pbb", 4}, {"sx", 5},
                                              {"sz", 6},   {"ox", 7},     {"oz", 8},  {"b11", 9}, {"b22", 10},
                                              {"b33", 11}, {"b13", 12},   {"scale", 13}, {"u", 14},
                                              {"v", 15},   {"w", 16},   {"y", 17},     {"a", 18},  {"b", 19},  {"c", 20}};

// The counts of the job of `layout` at `truth` (points counted from the control file's range),
// written to pbso4.dat in `dir`: the engine's calculated pattern with Poisson noise from a fixed
// seed. With `calibrate_scales` the scale factors of `truth` and `start` are first set so that
// the strongest point holds about 5e4 counts, as a good laboratory or neutron pattern does.
std::vector<int> Simulated_Counts(const fs::path& dir, const char* layout, Values& truth, Values& start, std::size_t points,
                                  const std::string& header, const Formats& formats, bool calibrate_scales) {
    // 1. The calculated pattern of the true model: one cycle on a flat placeholder pattern.
    const auto simulate = [&] {
        std::ofstream(dir / "pbso4.rcf", std::ios::binary) << Control_Text(layout, truth, 1, formats);
        Write_Counts(dir / "pbso4.dat", header, std::vector<int>(points, 100));
        return Run_Job();
    };
    Job_Result simulated = simulate();
    EXPECT_EQ(simulated.stop, "") << "the simulation stopped";
    if (simulated.calculated.size() != points) {
        ADD_FAILURE() << "the simulation has " << simulated.calculated.size() << " points";
        return {};
    }
    const double peak = *std::max_element(simulated.calculated.begin(), simulated.calculated.end());
    EXPECT_GT(peak, 0.0);
    if (calibrate_scales && peak > 0.0) {
        for (Values* v : {&truth, &start})
            for (auto& [key, value] : *v)
                if (key.rfind("scale", 0) == 0) value *= 5.0e4 / peak;
        simulated = simulate();
        EXPECT_EQ(simulated.stop, "") << "the simulation stopped";
    }

    // 2. Poisson counts around it, from a fixed seed.
    const std::array<int, 2> seeds{20261219, 7};
    LTMD_Random_Generators::Set_Random_Seeds(seeds);
    std::vector<int> counts;
    double highest = 0;
    for (double mean : simulated.calculated) {
        int k = 0;
        LTMD_Random_Generators::Poisson_Random_Count(float(mean), k);
        counts.push_back(k);
        highest = std::max(highest, mean);
    }
    EXPECT_GT(highest, 1000.0) << "peaks too weak for a meaningful recovery";
    EXPECT_LT(highest, 1.0e7) << "counts too large for the data file's fields";
    Write_Counts(dir / "pbso4.dat", header, counts);
    return counts;
}

// Simulates the job of `layout` at `truth` (points counted from the control file's range),
// refines it from `start` and checks every parameter of `numbers` and the fit's Chi2.
void Recover(const char* layout, Values truth, Values start, const std::map<std::string, int>& numbers,
             std::size_t points, const std::string& header, const Formats& formats = Default_Formats,
             bool calibrate_scales = true) {
    test_support::Scratch_Directory dir("recovery_pbso4", true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    const std::vector<int> counts =
        Simulated_Counts(dir.path(), layout, truth, start, points, header, formats, calibrate_scales);
    ASSERT_EQ(counts.size(), points);

    // 3. The refinement from the perturbed model.
    std::ofstream(dir.path() / "pbso4.rcf", std::ios::binary) << Control_Text(layout, start, 30, formats);
    const Job_Result fit = Run_Job();
    ASSERT_EQ(fit.stop, "") << "the refinement stopped";
    EXPECT_NEAR(fit.chi2, 1.0, 0.1);
    // Every refined parameter of the job is checked, none left out.
    std::vector<int> checked;
    for (const auto& entry : numbers) checked.push_back(entry.second);
    std::sort(checked.begin(), checked.end());
    std::vector<int> refined(std::size_t(Job.N_Refined_Parameters));
    std::iota(refined.begin(), refined.end(), 1);
    EXPECT_EQ(checked, refined);
    for (const auto& [name, number] : numbers) {
        const double found = fit.value[std::size_t(number)];
        const double sigma = fit.sigma[std::size_t(number)];
        const double expected = truth.at(name);
        EXPECT_GT(sigma, 0.0) << name;
        EXPECT_LE(std::fabs(found - expected), 3.0 * sigma)
            << name << ": found " << found << " +- " << sigma << ", true " << expected << ", start " << start.at(name);
    }
}

TEST_F(Recovery, OnePhaseXrayConstantWavelengthJobFindsTheModel) {
    Recover(Control_Template, Truth, Start, Number_Of, 5501, "   10.0000    0.0200  120.0000\n");
}

TEST_F(Recovery, TwoPhaseNeutronConstantWavelengthJobFindsBothModels) {
    Recover(Neutron_Template, Neutron_Truth, Neutron_Start, Neutron_Numbers, 2801, "   10.0000    0.0500  150.0000\n");
}

TEST_F(Recovery, OnePhaseNeutronTimeOfFlightJobFindsTheModel) {
    Formats formats = Default_Formats;
    formats["zero"] = formats["sig1"] = "%9.4f";
    Recover(Tof_Template, Tof_Truth, Tof_Start, Tof_Numbers, 3001, "  8000.0000    4.0000 20000.0000\n", formats, false);
}

TEST_F(Recovery, OnePhaseEnergyDispersiveJobFindsTheModel) {
    Formats formats = Default_Formats;
    formats["u"] = "%11.8f";
    Recover(Energy_Template, Energy_Truth, Energy_Start, Energy_Numbers, 2301, "   14.0000    0.0200   60.0000\n", formats,
            false);
}

// Iwg 2 means unit weights: the fit, its Chi2 and its esds are those of a plain least-squares fit
// in which every point weighs 1, here the same job with the counts given a sigma of 1 each (Iwg
// 0, an x y sigma file). Its Chi2 is the sum of the squared count differences over N - P.
TEST_F(Recovery, UnitWeightsAreTheWeightsOfTheFitItsChi2AndItsEsds) {
    test_support::Scratch_Directory dir("recovery_unit_weights", true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    Values truth = Truth, start = Start;
    const std::size_t points = 5501;
    const std::vector<int> counts = Simulated_Counts(dir.path(), Control_Template, truth, start, points,
                                                     "   10.0000    0.0200  120.0000\n", Default_Formats, true);
    ASSERT_EQ(counts.size(), points);
    // The job refined from `start` with one line of its control file replaced.
    const auto refine_with_line = [&](const std::string& from, const std::string& to) {
        std::string text = Control_Text(Control_Template, start, 30);
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        std::ofstream(dir.path() / "pbso4.rcf", std::ios::binary) << text;
        return Run_Job();
    };

    // Iwg 2 on the counts.
    const Job_Result unit =
        refine_with_line("\n   0   7   1   4   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0\n",
                         "\n   0   7   1   4   2   0   1   0   2   0   0   0   0   0   0   0   0   0   0\n");
    ASSERT_EQ(unit.stop, "") << "the Iwg 2 refinement stopped";

    // Iwg 0 on the same counts with sigma 1 (Ins 10).
    {
        std::ofstream out(dir.path() / "pbso4.dat", std::ios::binary);
        char line[64];
        for (std::size_t i = 0; i < points; ++i) {
            std::snprintf(line, sizeof line, "%10.4f %9d %5.2f\n", 10.0 + 0.02 * double(i), counts[i], 1.0);
            out << line;
        }
    }
    const Job_Result plain =
        refine_with_line("\n   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n",
                         "\n   0   0   1   0   0   0   0   0   0   0  10   0   0   0   0   0   0\n");
    ASSERT_EQ(plain.stop, "") << "the sigma-1 refinement stopped";

    // The two runs stop within the convergence factor (shifts below 0.05 of the esds).
    ASSERT_EQ(unit.value.size(), plain.value.size());
    ASSERT_EQ(unit.calculated.size(), points);
    for (int n = 1; n <= Job.N_Refined_Parameters; ++n) {
        const std::size_t k = std::size_t(n);
        ASSERT_GT(plain.sigma[k], 0.0f) << n;
        EXPECT_NEAR(unit.value[k], plain.value[k], 0.1 * plain.sigma[k]) << "parameter " << n;
        EXPECT_NEAR(unit.sigma[k] / plain.sigma[k], 1.0, 1.0e-3) << "parameter " << n;
    }
    // Points 2 to 5400 take part (the excluded regions end at 10 and begin at 118 degrees).
    double sum = 0.0;
    for (std::size_t i = 1; i + 101 < points; ++i) {
        const double r = counts[i] - unit.calculated[i];
        sum += r * r;
    }
    const double chi2 = sum / double(points - 102 - std::size_t(Job.N_Refined_Parameters));
    EXPECT_NEAR(unit.chi2 / chi2, 1.0, 1.0e-3);
    EXPECT_NEAR(plain.chi2 / chi2, 1.0, 1.0e-3);
}

}  // namespace
