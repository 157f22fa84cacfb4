// An energy-dispersive X-ray refinement that must find a known answer. The pattern is simulated
// from a known model by the engine itself (one cycle's calculated profile and background) with
// Poisson noise from the library's seeded generator; the model is then perturbed (cell,
// positions, B, widths, scale, zero) and refined from its control file as a user runs it. Every
// refined parameter must come back within three of its standard uncertainties, with a Chi2
// near 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "library/profiles/random_generators.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/setup/background_files.hpp"
#include "refinement/setup/laue_conditions.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

const char* const Dimensions = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

struct Stopped {
    std::string text;
};
std::string& Last_Screen_Line() {
    static std::string line;
    return line;
}
[[noreturn]] void Throwing_Stop() { throw Stopped{Last_Screen_Line()}; }
void No_Final_Results(int) {}

// The PbSO4 job as an energy-dispersive X-ray pattern (energy in keV from 14 to 60, E = Zero +
// Dtt1 / d + Dtt2 / d^2, pseudo-Voigt of profile 7) with explicit refinement codes: 1 zero;
// 2-4 Pb x, z, B; 5-6 S x, z; 7-8 O1 x, z; 9-12 O1 beta11, beta22, beta33, beta13; 13 scale;
// 14-16 U, V, W; 17 Y; 18-20 a, b, c. The background points are fixed. Values are the
// placeholders {name}.
const char* const Control_Template = R"(PbSO4 anglesite, energy-dispersive X-rays, one phase
! Files => DAT-file: pbso4,  RCF-file: pbso4
!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut
   0   7   1   4   2   0   1   0   0   0   0   0   0   0   0   2   0   0   0
!
!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0
!
!   Bkpos    Wdt    Iabscor
   30.000  8.0000   0
!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0
 {ncy}  0.05  1.00  1.00  1.00  1.00     14.0000   0.020000    60.0000   0.000   0.000
!
!    2Theta/TOF/E(Kev)   Background  for Pattern#  1
   14.0000   210.0000    0.00
   25.0000   180.0000    0.00
   40.0000   150.0000    0.00
   60.0000   140.0000    0.00
!
!  Excluded regions (LowT  HighT) for Pattern#  1
    0.00    14.00
   59.00   200.00
!
!
   20    !Number of refined parameters
!
!  Zero    Code    Dtt1    Code    Dtt2    Code  2ThetaBank  Code MORE ->Patt# 1
 {zero}  11.00  62.00000   0.00  0.00000   0.00  0.000000    0.00   0
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     5.12
!-------------------------------------------------------------------------------
PbSO4 anglesite
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   3   0   0 0.0 0.0 1.0   0   0   0   0   0    1213.000   0   7   0
!
P n m a                  <--Space group symbol
!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes
Pb     PB       {pbx}  0.25000  {pbz}  {pbb}   0.50000   0   0   0    0
                  21.00     0.00    31.00    41.00      0.00
S      S        {sx}  0.25000  {sz}  0.37000   0.50000   0   0   0    0
                  51.00     0.00    61.00     0.00      0.00
O1     O        {ox}  0.25000  {oz}  1.95000   0.50000   0   0   2    0
                  71.00     0.00    81.00     0.00      0.00
!     beta11   beta22   beta33   beta12   beta13   beta23  /Codes
   0.00500  0.00600  0.00700  0.00000  0.00100  0.00000
     91.00   101.00   111.00     0.00   121.00     0.00
!-------> Profile Parameters for Pattern #  1
!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model
  {scale}      0.00000  0.00000  0.00000  0.00000  0.00000       0
    131.00000     0.00     0.00     0.00     0.00     0.00
!       U         V          W           X           Y        GauSiz   LorSiz Size-Model
   {u}   {v}   {w}   0.00000   {y}   0.00000   0.00000    0
    141.00     151.00     161.00      0.00     171.00      0.00      0.00
!     a          b         c        alpha      beta       gamma      #Cell Info
   {a}   {b}   {c}  90.000000  90.000000  90.000000
    181.00000   191.00000   201.00000   0.00000   0.00000   0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L
   0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000
      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00
!  2Th1/TOF1    2Th2/TOF2  Pattern to plot
     15.000      58.000       1
)";

using Values = std::map<std::string, double>;

// The true model, and the perturbation the refinement starts from: cell by 0.2 %, positions by
// 0.01, B by 30 %, widths by 20-30 %, scale by 10 % (peaks of about 5e4 counts over a background of 200), zero by 0.01 degrees.
const Values Truth = {{"zero", 0.0123}, {"pbx", 0.1879}, {"pbz", 0.1671}, {"pbb", 1.38}, {"sx", 0.0653},
                      {"sz", 0.6842},   {"ox", 0.9083},  {"oz", 0.5953},  {"scale", 0.0018}, {"u", 0.00002},
                      {"v", 0.00100},   {"w", 0.0100},   {"y", 0.030},    {"a", 8.479},   {"b", 5.397},  {"c", 6.958}};
const Values Start = {{"zero", 0.0023}, {"pbx", 0.1979}, {"pbz", 0.1571}, {"pbb", 1.794}, {"sx", 0.0753},
                      {"sz", 0.6742},   {"ox", 0.9183},  {"oz", 0.6053},  {"scale", 0.00198}, {"u", 0.000026},
                      {"v", 0.00120},   {"w", 0.0130},   {"y", 0.036},    {"a", 8.496},   {"b", 5.386},  {"c", 6.972}};

// Parameter number of each varied value.
const std::map<std::string, int> Number_Of = {{"zero", 1}, {"pbx", 2},    {"pbz", 3}, {"pbb", 4}, {"sx", 5},
                                              {"sz", 6},   {"ox", 7},     {"oz", 8},  {"scale", 13}, {"u", 14},
                                              {"v", 15},   {"w", 16},   {"y", 17},     {"a", 18},  {"b", 19},  {"c", 20}};

std::string Control_Text(const Values& v, int ncy) {
    std::string text = Control_Template;
    const auto put = [&text](const std::string& key, const std::string& value) {
        const std::string mark = "{" + key + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), value);
    };
    char buffer[32];
    for (const auto& [key, value] : v) {
        std::snprintf(buffer, sizeof buffer,
                      key == "a" || key == "b" || key == "c" ? "%10.6f" : key == "scale" || key == "u" ? "%11.8f" : "%8.5f", value);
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
    Job.Control_File_Code = "pbso4";
    Job.Command_Line_Data_File = false;
    Job.Multi_Pattern_Mode = false;
    for (Pattern_Record& p : Per_Pattern_Block) {
        p.Data_File_Name.clear();
        p.Data_File_Extension.clear();
        p.Pattern_Flag = 1;
    }
    Answer_Line_Source = [] { return std::string(); };
    LTMD_Text_Utilities::Reset_FindFMT_State();
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    Job_File_State = Job_File_State_Record{};
    Job_Error = false;
    Job_Error_Message.clear();
    Refinement_Setup::Reset_Observed_Reader();
    Refinement_Setup::Reset_Reflection_Services();
    Refinement_Setup::Free_Incident_Spectrum_Histogram();
    Refinement_Setup::Background_Profile_Store = Refinement_Setup::Background_Profile_Store_Record{};
    const Screen_Sink previous = Screen_Message_Sink;
    Screen_Message_Sink = [&r](std::string_view line) {
        r.screen.emplace_back(line);
        Last_Screen_Line() = std::string(line);
    };
    try {
        Refinement_Cycle::Run_Refinement_Job(0);
    } catch (const Stopped& s) {
        r.stop = s.text.empty() ? "stopped" : s.text;
    }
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
void Write_Counts(const fs::path& file, const std::vector<int>& counts) {
    std::ofstream out(file, std::ios::binary);
    out << "   14.0000    0.0200   60.0000\n";
    char buffer[16];
    for (std::size_t i = 0; i < counts.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, " %8d", counts[i]);
        out << buffer << ((i + 1) % 10 == 0 || i + 1 == counts.size() ? "\n" : "");
    }
}

struct Recovery : ::testing::Test {
    Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    void SetUp() override {
        Program_Stop_Hook = Throwing_Stop;
        // The final output writers are not part of this test: the refined model is read from
        // memory after the cycles.
        Refinement_Cycle::Job_Routines.Final_Results = No_Final_Results;
    }
    void TearDown() override {
        Refinement_Cycle::Job_Routines = saved;
        Program_Stop_Hook = nullptr;
        Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
        Deallocate_Refinement_Arrays();
    }
};

TEST_F(Recovery, OnePhaseEnergyDispersiveJobFindsTheModel) {
    test_support::Scratch_Directory dir("recovery_energy_pbso4", true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;

    // 1. The calculated pattern of the true model: one cycle on a flat placeholder pattern.
    std::ofstream(dir.path() / "pbso4.rcf", std::ios::binary) << Control_Text(Truth, 1);
    Write_Counts(dir.path() / "pbso4.dat", std::vector<int>(2301, 100));
    const Job_Result truth = Run_Job();
    ASSERT_EQ(truth.stop, "") << "the simulation stopped";
    ASSERT_EQ(truth.calculated.size(), 2301u);

    // 2. Poisson counts around it, from a fixed seed.
    const std::array<int, 2> seeds{20261219, 7};
    LTMD_Random_Generators::Set_Random_Seeds(seeds);
    std::vector<int> counts;
    double highest = 0;
    for (double mean : truth.calculated) {
        int k = 0;
        LTMD_Random_Generators::Poisson_Random_Count(float(mean), k);
        counts.push_back(k);
        highest = std::max(highest, mean);
    }
    ASSERT_GT(highest, 1000.0) << "peaks too weak for a meaningful recovery";

    Write_Counts(dir.path() / "pbso4.dat", counts);

    // 3. The refinement from the perturbed model.
    std::ofstream(dir.path() / "pbso4.rcf", std::ios::binary) << Control_Text(Start, 30);
    const Job_Result fit = Run_Job();
    ASSERT_EQ(fit.stop, "") << "the refinement stopped";
    EXPECT_NEAR(fit.chi2, 1.0, 0.1) << "after " << fit.cycles << " cycles";
    for (const auto& [name, number] : Number_Of) {
        const double found = fit.value[std::size_t(number)];
        const double sigma = fit.sigma[std::size_t(number)];
        const double expected = Truth.at(name);
        EXPECT_GT(sigma, 0.0) << name;
        EXPECT_LE(std::fabs(found - expected), 3.0 * sigma)
            << name << ": found " << found << " +- " << sigma << ", true " << expected << ", start "
            << Start.at(name);
    }
}

}  // namespace
