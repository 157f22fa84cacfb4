// One refinement cycle of whole jobs through the real routines: the reflection windows, the
// background, the reflection preparation with its structure factors, the point profiles with
// the normal matrix, the Chi2, the solution and the shifts with the cycle listing.
//
// Two constant-wavelength X-ray jobs (Cu K-alpha doublet, pseudo-Voigt with axial divergence,
// general calculation mode) are written as control files by the benchmark itself:
//   small: one P 21/c phase of 30 atoms, 3,001 points, 35 refined parameters;
//   medium: that phase (12 atoms with refined coordinates) with a P n m a phase, 10,001 points,
//   79 parameters;
//   large: that phase with a P n m a and an F d -3 m phase, 20,001 points, 100 parameters.
// The three sizes grow in points, in reflections within a point's window and in non-zero
// derivatives per point, so that the cycle's cost can be set against those products
// (benchmarks/refinement_cycle_scaling.py prints them side by side).
// Their observed patterns are simulated once from the model (one cycle's calculated pattern
// with Poisson noise of a fixed seed), so that the cycles start near the minimum and every
// iteration does the same work. Each job is then set up once as the console program does and
// the cycle loop is run with NCY = 1 as many times as the benchmark asks.
//
// BM_Cycle times the cycle with the build's routines, the points on the threads of
// REFINORA_THREADS (every core when it is not set). BM_Cycle_Split runs the same cycle with
// the routine table's entries (and the structure-factor hook of the reflection routine) wrapped
// in clocks and allocation counts, and reports per cycle (milliseconds, allocations): sf the
// structure factors, refl_prep the rest of the reflection preparation, points_nm the point
// profiles with the normal matrix, solve the solution, results the shifts and the cycle
// listing, order the reflection windows (first cycle of a run only: later_cycle_ms is the
// cycle without them), background, agreement, and rest the loop itself. The wrappers' clocks
// add a little to every part (one clock pair per point and per reflection); wrapped point
// routines run one point after the other on one thread, so its points_nm is that of the
// single-threaded pass. It also counts,
// outside the clocks, the non-zero derivatives the point routine leaves for each point.
// BM_Cycle_Loop_Only measures the loop with routines that do almost nothing.
// Each cycle benchmark reports wall_ms and cpu_ms, the wall time and the CPU time of all the
// process's threads per cycle: run with REFINORA_THREADS=1 and =8 they show what the threads
// cost beside what they save.
// BM_Cycle_Tof_Wdt/<Wdt> runs one cycle of a time-of-flight job (profile 9 with a Lorentzian
// width, 3,001 points) with the peak window of the argument: its cost should grow in
// proportion to the reflections of a point's window (window_reflections).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "benchmarks/allocation_counter.hpp"
#include "benchmarks/console_tool_kit.hpp"
#include "library/random/random_generators.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/cw_reflection.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"

using benchmark_support::Allocations;
using namespace Refinement_Model;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// The jobs.

struct Atom_Line {
    std::string label, type;
    double x, y, z, b, occ;
    std::array<int, 5> number{};  // parameters of x, y, z, B, Occ (0 fixed)
};

struct Phase_Spec {
    std::string title, group;
    std::array<double, 6> cell{};
    std::array<int, 6> cell_number{};  // a b c alpha beta gamma; equal numbers tie lengths
    double scale = 0.0;
    int scale_number = 0;
    std::array<int, 5> width_number{};  // U V W X Y
    std::vector<Atom_Line> atoms;
};

struct Job_Spec {
    std::string name;
    double thmin = 10.0, step = 0.02, thmax = 70.0;
    int zero_number = 0;
    std::vector<std::array<double, 2>> background;  // 2theta, height
    std::vector<int> background_number;
    std::vector<Phase_Spec> phases;
    int parameters = 0;  // the highest parameter number
    // The output flags line (Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana).
    std::string output_flags = "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
    int points() const { return int((thmax - thmin) / step + 0.5) + 1; }
};

// Deterministic positions in (0.03, 0.97): a general position of every group used.
struct Positions {
    std::uint32_t s = 12345u;
    double next() {
        s = s * 1664525u + 1013904223u;
        return 0.03 + 0.94 * double(s >> 8) / double(1u << 24);
    }
};

// The 30-atom monoclinic phase: a molecular crystal of C, N, O with two S. The first `xyz`
// atoms have refined coordinates, every B is tied to one overall parameter.
Phase_Spec Monoclinic_Phase(int& next, int xyz) {
    Phase_Spec p;
    p.title = "Molecular crystal, thirty atoms";
    p.group = "P 21/c";
    p.cell = {8.721, 10.112, 6.738, 90.0, 103.45, 90.0};
    p.scale = 0.035;
    p.scale_number = next++;
    for (int j : {0, 1, 2, 4}) p.cell_number[std::size_t(j)] = next++;
    for (int j : {0, 1, 2, 4}) p.width_number[std::size_t(j)] = next++;  // U V W Y
    Positions r;
    const char* const types[] = {"C", "C", "N", "C", "O", "C", "C", "N", "C", "O"};
    for (int a = 0; a < 30; ++a) {
        Atom_Line at;
        at.type = a == 7 || a == 21 ? "S" : types[a % 10];
        at.label = at.type + std::to_string(a + 1);
        at.x = r.next();
        at.y = r.next();
        at.z = r.next();
        at.b = 1.2 + 0.02 * a;
        at.occ = 1.0;
        if (a < xyz)
            for (int j = 0; j < 3; ++j) at.number[std::size_t(j)] = next++;
        p.atoms.push_back(at);
    }
    const int overall_b = next++;
    for (Atom_Line& at : p.atoms) at.number[3] = overall_b;
    return p;
}

Phase_Spec Orthorhombic_Phase(int& next) {
    Phase_Spec p;
    p.title = "Lead sulphate";
    p.group = "P n m a";
    p.cell = {8.479, 5.397, 6.958, 90.0, 90.0, 90.0};
    p.scale = 0.0006;
    p.scale_number = next++;
    for (int j : {0, 1, 2}) p.cell_number[std::size_t(j)] = next++;
    for (int j : {0, 1, 2, 4}) p.width_number[std::size_t(j)] = next++;
    p.atoms = {{"Pb", "PB", 0.1879, 0.25, 0.1671, 1.38, 0.5, {}},
               {"S", "S", 0.0653, 0.25, 0.6842, 0.37, 0.5, {}},
               {"O1", "O", 0.9083, 0.25, 0.5953, 1.95, 0.5, {}},
               {"O2", "O", 0.1935, 0.25, 0.5436, 1.45, 0.5, {}},
               {"O3", "O", 0.0811, 0.0272, 0.8086, 1.30, 1.0, {}}};
    for (Atom_Line& at : p.atoms) {
        at.number[0] = next++;
        if (at.y != 0.25) at.number[1] = next++;
        at.number[2] = next++;
        at.number[3] = next++;
    }
    return p;
}

Phase_Spec Cubic_Phase(int& next) {
    Phase_Spec p;
    p.title = "Silicon";
    p.group = "F d -3 m";
    p.cell = {5.4309, 5.4309, 5.4309, 90.0, 90.0, 90.0};
    p.scale = 0.02;
    p.scale_number = next++;
    p.cell_number[0] = p.cell_number[1] = p.cell_number[2] = next++;
    for (int j : {0, 2, 4}) p.width_number[std::size_t(j)] = next++;  // U W Y
    p.atoms = {{"Si", "SI", 0.125, 0.125, 0.125, 0.45, 1.0 / 48.0 * 2.0, {}}};
    p.atoms[0].number[3] = next++;
    return p;
}

// small: 1 zero + 6 background + 9 profile + 18 coordinates + 1 overall B = 35.
Job_Spec Small_Job() {
    Job_Spec j;
    j.name = "cyclea";
    j.thmin = 10.0;
    j.step = 0.02;
    j.thmax = 70.0;
    int next = 1;
    j.zero_number = next++;
    j.background = {{10, 320}, {20, 260}, {32, 220}, {45, 200}, {58, 190}, {70, 185}};
    for (std::size_t b = 0; b < j.background.size(); ++b) j.background_number.push_back(next++);
    j.phases.push_back(Monoclinic_Phase(next, 6));
    j.parameters = next - 1;
    return j;
}

// The jobs from 10 to 130 degrees: the zero and eight background heights refined, the
// monoclinic phase with `xyz` atoms of refined coordinates, the P n m a phase and, if asked,
// the F d -3 m one.
Job_Spec Wide_Range_Job(const std::string& name, double step, int xyz, bool cubic) {
    Job_Spec j;
    j.name = name;
    j.thmin = 10.0;
    j.step = step;
    j.thmax = 130.0;
    int next = 1;
    j.zero_number = next++;
    j.background = {{10, 320}, {25, 250}, {40, 215}, {55, 200}, {70, 190}, {90, 180}, {110, 175}, {130, 170}};
    for (std::size_t b = 0; b < j.background.size(); ++b) j.background_number.push_back(next++);
    j.phases.push_back(Monoclinic_Phase(next, xyz));
    j.phases.push_back(Orthorhombic_Phase(next));
    if (cubic) j.phases.push_back(Cubic_Phase(next));
    j.parameters = next - 1;
    return j;
}

// medium: 1 zero + 8 background + 9 + 8 profile + (36 + 1) + 16 atoms = 79.
Job_Spec Medium_Job() { return Wide_Range_Job("cyclem", 0.012, 12, false); }

// large: 1 zero + 8 background + 9 + 8 + 5 profile + (51 + 1) + 16 + 1 atoms = 100.
Job_Spec Large_Job() { return Wide_Range_Job("cycleb", 0.006, 17, true); }

std::string F(const char* format, double v) {
    char b[48];
    std::snprintf(b, sizeof b, format, v);
    return b;
}
std::string Code(int number) { return F("%9.2f", number == 0 ? 0.0 : 10.0 * number + 1.0); }

// The control file in the single-pattern layout of the console program.
std::string Control_Text(const Job_Spec& j) {
    std::string t;
    t += j.name + ": benchmark job, X-ray Cu K-alpha1,2\n";
    t += "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n";
    char line[256];
    std::snprintf(line, sizeof line, "   0   7 %3d %3d   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0\n",
                  int(j.phases.size()), int(j.background.size()));
    t += line;
    t += "!\n!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n";
    t += j.output_flags + "\n!\n";
    t += "! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n";
    t += " 1.540560 1.544390  0.50000   40.000  8.0000  0.7998  0.0000   30.00    0.0000  0.0000\n";
    t += "!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0\n";
    std::snprintf(line, sizeof line, "  1  0.05  1.00  1.00  1.00  1.00  %10.4f %10.6f %10.4f   0.000   0.000\n!\n",
                  j.thmin, j.step, j.thmax);
    t += line;
    t += "!    2Theta/TOF/E(Kev)   Background  for Pattern#  1\n";
    for (std::size_t b = 0; b < j.background.size(); ++b)
        t += F("%10.4f", j.background[b][0]) + F("%11.4f", j.background[b][1]) + Code(j.background_number[b]) + "\n";
    t += "!\n!  Excluded regions (LowT  HighT) for Pattern#  1\n";
    t += F("%8.2f", 0.0) + F("%8.2f", j.thmin - 1.0) + "\n" + F("%8.2f", j.thmax + 1.0) + F("%8.2f", 180.0) + "\n!\n!\n";
    std::snprintf(line, sizeof line, "%5d    !Number of refined parameters\n!\n", j.parameters);
    t += line;
    t += "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1\n";
    t += "  0.00000" + Code(j.zero_number) + "  0.00000   0.00  0.00000   0.00 0.000000    0.00   0\n";
    for (std::size_t ph = 0; ph < j.phases.size(); ++ph) {
        const Phase_Spec& p = j.phases[ph];
        t += "!-------------------------------------------------------------------------------\n";
        std::snprintf(line, sizeof line, "!  Data for PHASE number: %3d  ==> Current R_Bragg for Pattern#  1:     0.00\n",
                      int(ph + 1));
        t += line;
        t += "!-------------------------------------------------------------------------------\n";
        t += p.title + "\n!\n";
        t += "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n";
        std::snprintf(line, sizeof line, "%4d   0   0 0.0 0.0 1.0   0   0   0   0   0    1000.000   0   7   0\n!\n",
                      int(p.atoms.size()));
        t += line;
        t += p.group + "                  <--Space group symbol\n";
        t += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
        for (const Atom_Line& a : p.atoms) {
            std::snprintf(line, sizeof line, "%-6s %-5s %9.5f %9.5f %9.5f %9.5f %9.5f   0   0   0    0\n",
                          a.label.c_str(), a.type.c_str(), a.x, a.y, a.z, a.b, a.occ);
            t += line;
            t += "              ";
            for (int n : a.number) t += Code(n);
            t += "\n";
        }
        t += "!-------> Profile Parameters for Pattern #  1\n";
        t += "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n";
        t += F("%12.6f", p.scale) + "      0.00000  0.00000  0.00000  0.00000  0.00000       0\n";
        t += Code(p.scale_number) + "     0.00     0.00     0.00     0.00     0.00\n";
        t += "!       U         V          W           X           Y        GauSiz   LorSiz Size-Model\n";
        t += "   0.01410  -0.01190   0.00360   0.00000   0.08200   0.00000   0.00000    0\n";
        for (int n : p.width_number) t += Code(n);
        t += "     0.00     0.00\n";
        t += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
        for (double c : p.cell) t += F("%11.6f", c);
        t += "\n";
        for (int n : p.cell_number) t += Code(n);
        t += "\n";
        t += "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L\n";
        t += "   0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.02000  0.03000\n";
        t += "      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
    }
    t += "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n";
    t += F("%11.3f", j.thmin + 2.0) + F("%11.3f", j.thmax - 2.0) + "       1\n";
    return t;
}

const char* const Dimensions = "MaxPOINT = 40000 !\nMaxREFLX = 12000 !\nMaxPARAM = 120 !\nMaxOVERL = 600 !\n";

void Write_Counts(const fs::path& file, double thmin, double step, double thmax, const std::vector<int>& counts) {
    std::ofstream out(file, std::ios::binary);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%10.4f %10.6f %10.4f\n", thmin, step, thmax);
    out << buffer;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, " %8d", counts[i]);
        out << buffer << ((i + 1) % 10 == 0 || i + 1 == counts.size() ? "\n" : "");
    }
}

// ---------------------------------------------------------------------------------------------
// Running a job as the console program does.

std::string g_last_line;  // the last screen line: the stop's line when the job stopped
void No_Final_Results(Refinement_Model::Refinement_Job&, int) {}
std::vector<float> g_model_pattern;  // YC + background of the simulation cycle

// Runs the job of `code` in the current directory with `cycles` as its cycle step and `final`
// as its end-of-run step.
void Run_Job(const std::string& code, void (*cycles)(Refinement_Model::Refinement_Job&, int&, int),
             void (*final)(Refinement_Model::Refinement_Job&, int) = No_Final_Results) {
    Screen_Message_Flavour = Screen_Flavour::Console;
    Screen_Message_Sink = [](std::string_view line) { g_last_line = std::string(line); };
    const Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    Refinement_Cycle::Job_Routines.Final_Results = final;
    Refinement_Cycle::Job_Routines.Refinement_Cycles = cycles;
    std::string stop;
    if (test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(code)) stop = g_last_line.empty() ? "stopped" : g_last_line;
    Refinement_Cycle::Job_Routines = saved;
    Screen_Message_Sink = nullptr;
    Screen_Message_Flavour = Screen_Flavour::Console;
    Answer_Line_Source = nullptr;
    for (int u = 1; u <= 200; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    if (!stop.empty()) throw std::runtime_error("job " + code + " stopped: " + stop);
}

// The scratch directory of the jobs, made once per program run and entered; removed, with what
// the jobs wrote there, when the program ends.
const fs::path& Job_Directory() {
    static const Benchmark_Support::Scratch_Folder folder("refinora_cycle_benchmark");
    static const bool written = [] {
        std::ofstream(folder.path() / "refinora.dim", std::ios::binary) << Dimensions;
        return true;
    }();
    (void)written;
    fs::current_path(folder.path());
    return folder.path();
}

// One cycle that computes the model's pattern and applies no shift (the shifts would move the
// background points away from the background under YC).
void No_Cycle_Results(Refinement_Model::Refinement_Job&, int, int) {}
void Model_Pattern_Cycle(Refinement_Model::Refinement_Job& job, int& end_flag, int npar) {
    Refinement_Cycle::Cycle_Routines.Cycle_Results = No_Cycle_Results;
    Refinement_Cycle::Run_Refinement_Cycles(job, end_flag, npar);
    Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
    const Pattern_Record& p = Per_Pattern_Block[0];
    g_model_pattern.clear();
    for (int i = 1; i <= p.NPTS; ++i)
        g_model_pattern.push_back(Pattern_Point_Arrays.YC(i - 1, 0) +
                                  Refinement_Broadening::Point_Background(job, i, 1));
}

// The counts of job `name` (its control file in the current directory, its data file
// `points` placeholder counts written here): the model's pattern with Poisson noise of a
// fixed seed.
std::vector<int> Simulated_Counts(const std::string& name, double thmin, double step, double thmax, int points) {
    // A flat placeholder pattern above every background value: a refinement sets a background
    // above the largest observed count to 0.
    Write_Counts(name + ".dat", thmin, step, thmax, std::vector<int>(std::size_t(points), 100000));
    Run_Job(name, Model_Pattern_Cycle);
    const std::array<int, 2> seeds{20261219, 7};
    LTMD_Random_Generators::Set_Random_Seeds(seeds);
    std::vector<int> counts;
    for (const float mean : g_model_pattern) {
        int k = 0;
        LTMD_Random_Generators::Poisson_Random_Count(std::max(mean, 1.0f), k);
        counts.push_back(k);
    }
    Deallocate_Refinement_Arrays(Process_Job);
    return counts;
}

// The job's control file and its simulated observed pattern, made once per program run.
void Prepare_Job(const Job_Spec& j) {
    static std::map<std::string, bool> made;
    const fs::path& dir = Job_Directory();
    if (made[j.name]) return;
    std::ofstream(dir / (j.name + ".rcf"), std::ios::binary) << Control_Text(j);
    const std::vector<int> counts = Simulated_Counts(j.name, j.thmin, j.step, j.thmax, j.points());
    Write_Counts(dir / (j.name + ".dat"), j.thmin, j.step, j.thmax, counts);
    made[j.name] = true;
}

// ---------------------------------------------------------------------------------------------
// A time-of-flight job by peak window: PbSO4 on a bank at 150 degrees (difC 10000, 3,001
// points from 8,000 to 20,000 microseconds), back-to-back exponentials convoluted with a
// pseudo-Voigt (profile 9 with a Lorentzian width), 11 refined parameters. Wdt sets the
// reflections within a point's window and so the cost of the points, which should grow in
// proportion to them (window_reflections). The observed pattern is simulated once, at Wdt 40,
// and every Wdt refines against it.

constexpr double Tof_Min = 8000.0, Tof_Step = 4.0, Tof_Max = 20000.0;
constexpr int Tof_Points = 3001;

std::string Tof_Control_Text(double wdt) {
    char line[128];
    std::string t = "PbSO4 anglesite: benchmark job, time-of-flight bank at 150 degrees, profile 9\n";
    t += "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n";
    t += "   1   9   1   0   0   0   0   0   0   0   0   0   0   0   0   1   0   0   0\n!\n";
    t += "!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n";
    t += "   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n!\n";
    t += "!  Bkpos     Wdt    Iabscor\n";
    std::snprintf(line, sizeof line, " 8000.000 %8.4f   0\n", wdt);
    t += line;
    t += "!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0\n";
    std::snprintf(line, sizeof line, "  1  0.05  1.00  1.00  1.00  1.00  %10.4f %10.4f %10.4f   0.000   0.000\n!\n!\n",
                  Tof_Min, Tof_Step, Tof_Max);
    t += line;
    t += "   11    !Number of refined parameters\n!\n";
    t += "!  Zero    Code    Dtt1    Code     Dtt2    Code  2ThetaBank Code  MORE\n";
    t += "  -5.0000  21.00 10000.000  0.00   0.0000   0.00   150.000  0.00    0\n";
    t += "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)\n";
    t += "   100.000     0.000     0.000     0.000     0.000     0.000\n";
    t += "     31.00     41.00      0.00      0.00      0.00      0.00\n";
    t += "!-------------------------------------------------------------------------------\n";
    t += "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n";
    t += "!-------------------------------------------------------------------------------\n";
    t += "PbSO4\n!\n";
    t += "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n";
    t += "   5   0   0 0.0 0.0 1.0   0   0   0   0   0    1213.036   0   9   0\n!\n";
    t += "P n m a                   <--Space group symbol\n";
    t += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    t += "Pb     PB     0.18790  0.25000  0.16710  1.38000  0.50000   0   0   0    0\n";
    t += "               101.00     0.00   111.00     0.00      0.00\n";
    t += "S      S      0.06530  0.25000  0.68420  0.37000  0.50000   0   0   0    0\n";
    t += "                 0.00     0.00     0.00     0.00      0.00\n";
    t += "O1     O      0.90830  0.25000  0.59530  1.95000  0.50000   0   0   0    0\n";
    t += "                 0.00     0.00     0.00     0.00      0.00\n";
    t += "O2     O      0.19340  0.25000  0.54360  1.60000  0.50000   0   0   0    0\n";
    t += "                 0.00     0.00     0.00     0.00      0.00\n";
    t += "O3     O      0.08110  0.02730  0.80900  1.28000  1.00000   0   0   0    0\n";
    t += "                 0.00     0.00     0.00     0.00      0.00\n";
    t += "!-------> Profile Parameters for Pattern #  1\n";
    t += "!  Scale      Extinc      Bov      Str1      Str2      Str3   Strain-Model\n";
    t += "   2.00000     0.00000  0.00000  0.00000  0.00000  0.00000       0\n";
    t += "    11.00000     0.00     0.00     0.00     0.00     0.00\n";
    t += "!  Sigma-2    Sigma-1    Sigma-0    Xt        Yt        Z1       Zs0   Size-Model\n";
    t += "   0.00000   40.00000   0.00000   0.00000   0.00000   0.00000   0.00000    0\n";
    t += "      0.00     51.00      0.00      0.00      0.00      0.00      0.00\n";
    t += "!  Gamma-2    Gamma-1    Gamma-0    LStr      LSiz\n";
    t += "   0.00000   4.00000   0.00000   0.00000   0.00000\n";
    t += "      0.00     61.00      0.00      0.00      0.00\n";
    t += "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
    t += "   8.480000   5.397000   6.958000  90.000000  90.000000  90.000000\n";
    t += "   71.00000   81.00000   91.00000    0.00000    0.00000    0.00000\n";
    t += "!  Pref1    Pref2     alph0     beta0     alph1     beta1\n";
    t += "   0.00000  0.00000  0.00000   0.03000   0.60000   0.00500\n";
    t += "      0.00      0.00      0.00      0.00      0.00      0.00\n";
    t += "!  Absorption / additional shape (value, code, value, code)\n";
    t += "   0.00000    0.00    0.00000    0.00\n";
    t += "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n";
    t += "   8000.000   20000.000       1\n";
    return t;
}

// The folder of the time-of-flight jobs, entered: a wide window of this pattern holds more
// reflections than the other jobs' overlap dimension.
void Enter_Tof_Directory() {
    const fs::path dir = Job_Directory() / "tof";
    if (!fs::exists(dir)) {
        fs::create_directories(dir);
        std::ofstream(dir / "refinora.dim", std::ios::binary)
            << "MaxPOINT = 40000 !\nMaxREFLX = 12000 !\nMaxPARAM = 120 !\nMaxOVERL = 4000 !\n";
    }
    fs::current_path(dir);
}

// The name of the job of Wdt `wdt`, its control file and the simulated pattern written once.
std::string Prepare_Tof_Job(int wdt) {
    static std::vector<int> counts;
    static std::map<int, bool> made;
    Enter_Tof_Directory();
    const std::string name = "tofw" + std::to_string(wdt);
    if (made[wdt]) return name;
    if (counts.empty()) {
        std::ofstream("tofsim.rcf", std::ios::binary) << Tof_Control_Text(40.0);
        counts = Simulated_Counts("tofsim", Tof_Min, Tof_Step, Tof_Max, Tof_Points);
    }
    std::ofstream(name + ".rcf", std::ios::binary) << Tof_Control_Text(double(wdt));
    Write_Counts(name + ".dat", Tof_Min, Tof_Step, Tof_Max, counts);
    made[wdt] = true;
    return name;
}

// ---------------------------------------------------------------------------------------------
// The parts of a cycle, timed through the routine table.

using Clock = std::chrono::steady_clock;

struct Section {
    double seconds = 0.0;
    long long allocations = 0;
    long long calls = 0;
};
enum Section_Index { Structure_Factors, Reflections, Points, Solve, Results, Order, Background, Agreement, Section_Count };
std::array<Section, Section_Count> g_sections;
long long g_nonzero_derivatives = 0;  // over the point calls of the measured cycles
Refinement_Cycle::Cycle_Routine_Table g_real;  // the routines the wrappers call
Refinement_Cycle::CW_Structure_Factor_Routine g_real_structure_factor = nullptr;

struct Timed {
    Section& part;
    Clock::time_point start = Clock::now();
    long long before = Allocations.load(std::memory_order_relaxed);
    explicit Timed(Section_Index i) : part(g_sections[std::size_t(i)]) {}
    ~Timed() {
        part.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        part.allocations += Allocations.load(std::memory_order_relaxed) - before;
        ++part.calls;
    }
};

float Timed_Structure_Factor(Refinement_Model::Refinement_Job& job, int n, int k, int ph, int nsym, int nat, int offset,
                             int cen, const std::array<float, 3>& h, float s2) {
    Timed t(Structure_Factors);
    return g_real_structure_factor(job, n, k, ph, nsym, nat, offset, cen, h, s2);
}
template <void (*Refinement_Cycle::Cycle_Routine_Table::*Entry)(Refinement_Model::Refinement_Job&, int, int, int&,
                                                                int&)>
void Timed_Reflection(Refinement_Model::Refinement_Job& job, int k, int n, int& g, int& l) {
    Timed t(Reflections);
    (g_real.*Entry)(job, k, n, g, l);
}
// The derivatives the point routine leaves in DERIV for the point just computed.
void Count_Point_Derivatives() {
    const int npar = std::min<int>(Job.N_Refined_Parameters, int(Parameter_Arrays.DERIV.size()));
    const float* deriv = Parameter_Arrays.DERIV.data();
    g_nonzero_derivatives += std::count_if(deriv, deriv + std::max(npar, 0), [](float d) { return d != 0.0f; });
}
template <void (*Refinement_Cycle::Cycle_Routine_Table::*Entry)(Refinement_Model::Refinement_Job&, int, int, float)>
void Timed_Point(Refinement_Model::Refinement_Job& job, int i, int n, float x) {
    {
        Timed t(Points);
        (g_real.*Entry)(job, i, n, x);
    }
    Count_Point_Derivatives();
}
void Timed_Solve(Refinement_Model::Refinement_Job& job, int npar, float& condition,
                 Refinement_Cycle::Normal_Matrix_Diagnosis* diagnosis) {
    Timed t(Solve);
    g_real.Solve(job, npar, condition, diagnosis);
}
void Timed_Results(Refinement_Model::Refinement_Job& job, int c, int code) {
    Timed t(Results);
    g_real.Cycle_Results(job, c, code);
}
void Timed_Order(Refinement_Model::Refinement_Job& job, int n, int npts) {
    Timed t(Order);
    g_real.Order_Reflections(job, n, npts);
}
void Timed_Background(Refinement_Model::Refinement_Job& job, int n) {
    Timed t(Background);
    g_real.Compute_Background(job, n);
}
void Timed_Agreement(Refinement_Model::Refinement_Job& job, int n, int c, int flag) {
    Timed t(Agreement);
    g_real.Agreement_Sums(job, n, c, flag);
}

void Install_Timed_Routines() {
    using T = Refinement_Cycle::Cycle_Routine_Table;
    g_real = Refinement_Cycle::Default_Cycle_Routines();
    T t = g_real;
    t.Reflection_CW = Timed_Reflection<&T::Reflection_CW>;
    t.Reflection_Routine = Timed_Reflection<&T::Reflection_Routine>;
    t.Reflection_PV = Timed_Reflection<&T::Reflection_PV>;
    t.Point_CW = Timed_Point<&T::Point_CW>;
    t.Point_Routine = Timed_Point<&T::Point_Routine>;
    t.Point_PV = Timed_Point<&T::Point_PV>;
    t.Solve = Timed_Solve;
    t.Cycle_Results = Timed_Results;
    t.Order_Reflections = Timed_Order;
    t.Compute_Background = Timed_Background;
    t.Agreement_Sums = Timed_Agreement;
    Refinement_Cycle::Cycle_Routines = t;
    g_real_structure_factor = Refinement_Cycle::Structure_Factor_Routines.CW_Structure_Factor;
    Refinement_Cycle::Structure_Factor_Routines.CW_Structure_Factor = Timed_Structure_Factor;
}

void Remove_Timed_Routines() {
    Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
    if (g_real_structure_factor)
        Refinement_Cycle::Structure_Factor_Routines.CW_Structure_Factor = g_real_structure_factor;
    g_real_structure_factor = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The benchmark: the job's cycle step runs the measured loop.

benchmark::State* g_state = nullptr;
bool g_split = false;

// The CPU time of the process so far, every thread's.
double Process_Cpu_Seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1.0e-9 * double(t.tv_nsec);
}

void Measured_Cycles(Refinement_Model::Refinement_Job& job, int& end_flag, int npar) {
    benchmark::State& state = *g_state;
    const Pattern_Record& p = Per_Pattern_Block[0];
    int reflections = 0, atoms = 0;
    for (int ph = 0; ph < Job.Nph; ++ph) {
        reflections += p.Phase[std::size_t(ph)].Reflection_Count;
        atoms += Phase[std::size_t(ph)].Nat;
    }
    // Every iteration is one cycle; no convergence within it, so that each iteration lists
    // the cycle once.
    Job.NCY = 1;
    Job.Eps = 1.0e-6f;
    Screen_Message_Flavour = Screen_Flavour::Silent;
    if (g_split) Install_Timed_Routines();
    g_sections = {};
    g_nonzero_derivatives = 0;
    long long made = 0, runs = 0;
    double total = 0.0, fastest = 1.0e30, cpu = 0.0;
    for (auto _ : state) {
        const long long before = Allocations.load();
        const double cpu_before = Process_Cpu_Seconds();
        const Clock::time_point start = Clock::now();
        Refinement_Cycle::Run_Refinement_Cycles(job, end_flag, npar);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        cpu += Process_Cpu_Seconds() - cpu_before;
        made += Allocations.load() - before;
        ++runs;
        total += s;
        fastest = std::min(fastest, s);
        benchmark::DoNotOptimize(end_flag);
        if (end_flag != 0) state.SkipWithError("the cycle ended abnormally");
    }
    if (g_split) Remove_Timed_Routines();
    Screen_Message_Flavour = Screen_Flavour::Console;

    const double n = double(std::max<long long>(runs, 1));
    state.counters["points"] = double(p.NPTS);
    state.counters["reflections"] = double(reflections);
    state.counters["atoms"] = double(atoms);
    state.counters["parameters"] = double(npar);
    state.counters["bragg_points"] = double(p.Cycle_Bragg_Points);
    // Reflections in the window of a point, on average over the points with reflections.
    {
        const int maxreflx = Refinement_Limits.MaxREFLX;
        long long sum = 0, with = 0;
        for (int i = 0; i < p.NPTS && maxreflx > 0; ++i) {
            const int k = Pattern_Point_Arrays.KR(i, 0);
            const int first = k % maxreflx, last = (k / maxreflx) % maxreflx;
            if (k == maxreflx || first == 0 || last == 0) continue;
            sum += last - first + 1;
            ++with;
        }
        state.counters["window_reflections"] = with > 0 ? double(sum) / double(with) : 0.0;
        // The (point, reflection) pairs whose profile a cycle evaluates.
        state.counters["point_reflections"] = double(sum);
    }
    state.counters["allocs_per_cycle"] = double(made) / n;
    state.counters["fastest_ms"] = 1.0e3 * fastest;
    // The wall time and the CPU time of every thread of the process, per cycle: on several
    // threads their ratio is the threads kept busy, and the CPU time beside that of one thread
    // the cost of sharing the points out.
    state.counters["wall_ms"] = 1.0e3 * total / n;
    state.counters["cpu_ms"] = 1.0e3 * cpu / n;
    state.counters["chi2"] = Job.Current_Chi2;  // near 1: the cycles run at the minimum
    if (!g_split) return;
    double parts = 0.0;
    for (int i = Reflections; i < Section_Count; ++i) parts += g_sections[std::size_t(i)].seconds;
    state.counters["cycle_ms"] = 1.0e3 * total / n;
    // The loop itself: clearing and completing the matrix, the Chi2, the damping, the clocks.
    state.counters["rest_ms"] = 1.0e3 * (total - parts) / n;
    // The reflection windows are ordered in the first cycle of a run only (Ias = 0): every
    // iteration here is a first cycle, a later cycle of a run costs the cycle without them.
    state.counters["later_cycle_ms"] = 1.0e3 * (total - g_sections[Order].seconds) / n;
    const auto put = [&](const char* name, double seconds, long long allocations) {
        state.counters[std::string(name) + "_ms"] = 1.0e3 * seconds / n;
        state.counters[std::string(name) + "_allocs"] = double(allocations) / n;
    };
    const auto put_section = [&](const char* name, Section_Index i) {
        put(name, g_sections[std::size_t(i)].seconds, g_sections[std::size_t(i)].allocations);
    };
    const Section& sf = g_sections[Structure_Factors];
    const Section& refl = g_sections[Reflections];
    put_section("sf", Structure_Factors);
    // The reflection preparation without the structure factors it calls.
    put("refl_prep", refl.seconds - sf.seconds, refl.allocations - sf.allocations);
    put_section("points_nm", Points);
    put_section("solve", Solve);
    put_section("results", Results);
    put_section("order", Order);
    put_section("background", Background);
    put_section("agreement", Agreement);
    state.counters["sf_calls"] = double(sf.calls) / n;
    state.counters["point_calls"] = double(g_sections[Points].calls) / n;
    state.counters["nonzero_derivatives_per_point"] =
        g_sections[Points].calls > 0 ? double(g_nonzero_derivatives) / double(g_sections[Points].calls) : 0.0;
}

void Run_Benchmark(benchmark::State& state, const Job_Spec& j, bool split) {
    try {
        Prepare_Job(j);
        g_state = &state;
        g_split = split;
        Run_Job(j.name, Measured_Cycles);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    g_state = nullptr;
    Deallocate_Refinement_Arrays(Process_Job);
}

// One cycle of the time-of-flight job with the Wdt of the argument.
void BM_Cycle_Tof_Wdt(benchmark::State& state) {
    try {
        const std::string name = Prepare_Tof_Job(int(state.range(0)));
        g_state = &state;
        g_split = false;
        Run_Job(name, Measured_Cycles);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    g_state = nullptr;
    Deallocate_Refinement_Arrays(Process_Job);
    Job_Directory();
}

// ---------------------------------------------------------------------------------------------
// The loop alone: point and reflection routines that do almost nothing, so that what is
// measured is the cost the loop adds to the profile routines (per point, and per cycle for the
// matrix), with the allocations of one run.
namespace loop_only {

int g_npar = 0;

// A point adds its observed value and one term per parameter on the diagonal, so that the
// matrix can be solved.
void Point(Refinement_Model::Refinement_Job&, int i, int n, float) {
    Pattern_Point_Arrays.YC(i - 1, n - 1) = 1.0f;
    const int a = 1 + (i % g_npar);
    Parameter_Arrays.RJAC(a - 1, a - 1) += 1.0f;
    Parameter_Arrays.VX[std::size_t(a - 1)] += 1.0e-6f;
}
void Reflection(Refinement_Model::Refinement_Job&, int, int, int&, int&) {}
void Order(Refinement_Model::Refinement_Job&, int, int) {}
void Background(Refinement_Model::Refinement_Job&, int) {}
void Agreement(Refinement_Model::Refinement_Job&, int n, int, int) { Refinement_Setup::Pattern_Agreement[std::size_t(n - 1)].All.Residual = 1.0f; }
void Results(Refinement_Model::Refinement_Job&, int, int) {}

void BM_Cycle_Loop_Only(benchmark::State& state) {
    const int points = int(state.range(0));
    g_npar = int(state.range(1));
    constexpr int reflections = 2000;
    Reset_Model_Defaults(Process_Job);
    Refinement_Limits = {points, reflections + 1, g_npar, 64};
    Job.NPATT = 1;
    Job.Nph = 1;
    Allocate_Refinement_Arrays(Process_Job);
    Job.NCY = 1;
    Job.Eps = 0.1f;
    Job.Stop_On_Divergence = true;
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Job = 0;
    p.Pattern_Flag = 1;
    p.NPTS = points;
    p.Nba = 2;  // background not recomputed: the points with reflections only
    for (int i = 1; i <= points; ++i) {
        Pattern_Point_Arrays.TXV(i - 1, 0) = float(i);
        // Ten reflections a point on average, windows moving along the pattern.
        const int first = std::max(1, (i * reflections) / points - 5);
        const int last = std::min(reflections, first + 10);
        Pattern_Point_Arrays.KR(i - 1, 0) = first + (reflections + 1) * last;
    }
    for (int a = 0; a < g_npar; ++a) Parameter_Arrays.NAMPAR[std::size_t(a)] = "P" + std::to_string(a + 1);
    Job.N_Refined_Parameters = g_npar;

    Refinement_Cycle::Cycle_Routine_Table t = Refinement_Cycle::Default_Cycle_Routines();
    t.Order_Reflections = Order;
    t.Compute_Background = Background;
    t.Reflection_CW = Reflection;
    t.Point_CW = Point;
    t.Agreement_Sums = Agreement;
    t.Cycle_Results = Results;
    Refinement_Cycle::Cycle_Routines = t;
    Screen_Message_Flavour = Screen_Flavour::Silent;

    long long made = 0;
    for (auto _ : state) {
        int end_flag = 0;
        const long long before = Allocations.load();
        Refinement_Cycle::Run_Refinement_Cycles(Refinement_Model::Process_Job, end_flag, g_npar);
        made = Allocations.load() - before;
        benchmark::DoNotOptimize(end_flag);
    }
    state.counters["allocations_per_run"] = double(made);
    state.counters["ns_per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Screen_Message_Flavour = Screen_Flavour::Console;
    Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {};
}

}  // namespace loop_only

// ---------------------------------------------------------------------------------------------
// The end of the job: the whole end-of-run sequence after one cycle, with the reflection
// listing (Ioc 1), the correlations (Mat 1), the structure-factor and reflection files (Fou 1,
// Hkl 1) and the CIF files of the structure and the pattern with the VESTA file (Rpa -1).
// Each iteration runs the job (read, set-up, one cycle) and times the end-of-run step only.

double g_final_seconds = 0.0;
long long g_final_allocations = 0;

void Timed_Final_Results(Refinement_Model::Refinement_Job& job, int max_phases) {
    Screen_Message_Flavour = Screen_Flavour::Silent;
    const long long before = Allocations.load();
    const Clock::time_point start = Clock::now();
    Refinement_Output::Write_Final_Results(job, max_phases);
    g_final_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    g_final_allocations = Allocations.load() - before;
    Screen_Message_Flavour = Screen_Flavour::Console;
}

void One_Cycle(Refinement_Model::Refinement_Job& job, int& end_flag, int npar) {
    Job.NCY = 1;
    Screen_Message_Flavour = Screen_Flavour::Silent;
    Refinement_Cycle::Run_Refinement_Cycles(job, end_flag, npar);
    Screen_Message_Flavour = Screen_Flavour::Console;
}

Job_Spec With_Exports(Job_Spec j) {
    j.name += "_final";
    j.output_flags = "   0   0   1   1   0   0   0   0   0   0   0  -1   0   1   1   0   0";
    return j;
}

void Run_Final_Benchmark(benchmark::State& state, const Job_Spec& j) {
    try {
        Prepare_Job(j);
        const Refinement_Cycle::Cycle_Results_Routines saved = Refinement_Cycle::Cycle_Results_Calls;
        Refinement_Output::Install_Final_Output_Routines();
        const Refinement_Cycle::Job_Routine_Table routines = Refinement_Cycle::Job_Routines;
        int reflections = 0, points = 0;
        for (auto _ : state) {
            Run_Job(j.name, One_Cycle, Timed_Final_Results);
            state.SetIterationTime(g_final_seconds);
            points = Per_Pattern_Block[0].NPTS;
            reflections = 0;
            for (int ph = 0; ph < Job.Nph; ++ph) reflections += Per_Pattern_Block[0].Phase[std::size_t(ph)].Reflection_Count;
            Deallocate_Refinement_Arrays(Process_Job);
        }
        Refinement_Cycle::Job_Routines = routines;
        Refinement_Cycle::Cycle_Results_Calls = saved;
        Refinement_Cycle::Cycle_Routines = Refinement_Cycle::Default_Cycle_Routines();
        state.counters["points"] = double(points);
        state.counters["reflections"] = double(reflections);
        state.counters["allocations"] = double(g_final_allocations);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_Final_Output_Small(benchmark::State& state) { Run_Final_Benchmark(state, With_Exports(Small_Job())); }
void BM_Final_Output_Large(benchmark::State& state) { Run_Final_Benchmark(state, With_Exports(Large_Job())); }

void BM_Cycle_Small(benchmark::State& state) { Run_Benchmark(state, Small_Job(), false); }
void BM_Cycle_Medium(benchmark::State& state) { Run_Benchmark(state, Medium_Job(), false); }
void BM_Cycle_Large(benchmark::State& state) { Run_Benchmark(state, Large_Job(), false); }
void BM_Cycle_Split_Small(benchmark::State& state) { Run_Benchmark(state, Small_Job(), true); }
void BM_Cycle_Split_Medium(benchmark::State& state) { Run_Benchmark(state, Medium_Job(), true); }
void BM_Cycle_Split_Large(benchmark::State& state) { Run_Benchmark(state, Large_Job(), true); }

}  // namespace

BENCHMARK(loop_only::BM_Cycle_Loop_Only)->Args({3000, 35})->Args({20000, 100})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cycle_Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Final_Output_Small)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Final_Output_Large)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cycle_Split_Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cycle_Medium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cycle_Split_Medium)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cycle_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cycle_Split_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cycle_Tof_Wdt)->Arg(8)->Arg(12)->Arg(16)->Arg(20)->Arg(24)->Arg(30)->Arg(40)->Arg(60)->Arg(80)->Unit(benchmark::kMillisecond);
