// Structure solution end to end with the built console program: p-nitrotoluene (ten non-H
// atoms, one rigid body with a nitro torsion) in P 1 21/c 1 from F^2 computed by gemmi with 3 %
// noise (data/make_molecule_solution.py writes the intensities, the control files and the
// truth). Of ten annealing runs from random starts with their own seeds some must find the
// structure, judged by the atoms, not by the parameters (the group's origin, angles and
// torsion have many equivalent values); a refinement from a written solution then brings the
// atoms onto the truth. The atoms are placed in the test from the group values by the group
// model's formula, independently of the program's set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/search/search_cost.hpp"
#include "refinement/search/simulated_annealing.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SOLUTION_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLUTION_UNDER_SANITIZER 1
#endif
#endif
#ifndef SOLUTION_UNDER_SANITIZER
#define SOLUTION_UNDER_SANITIZER 0
#endif

namespace {

namespace fs = std::filesystem;
using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

const fs::path Data = fs::path(REFINORA_TEST_DATA);
constexpr const char* Code = "pnt";
constexpr const char* Group_Names[7] = {"X0", "Y0", "Z0", "THETA", "PHI", "CHI", "TORS"};
// The refined parameters of the group, in the order of Group_Names.
constexpr const char* Refined_Names[7] = {"X_RGB_M1", "Y_RGB_M1", "Z_RGB_M1", "ThRGB_M1",
                                          "PhRGB_M1", "ChRGB_M1", "PhiIn_M9"};

struct Internal_Atom {
    std::string label, element;
    double r = 0, theta = 0, phi = 0;  // phi of a nitro oxygen: at the true torsion
    bool nitro = false;
};

struct Site {
    std::string element;
    Vec x{};
};

struct Truth {
    std::array<double, 6> cell{};
    int reflections = 0;
    double r_noise = 0;
    std::map<std::string, double> group;
    std::vector<Internal_Atom> internal;
    std::vector<Site> atoms;
};

Truth Read_Truth() {
    Truth t;
    std::ifstream in(Data / "molecule_truth.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string key;
        row >> key;
        if (key == "cell") {
            for (double& c : t.cell) row >> c;
        } else if (key == "reflections") {
            row >> t.reflections;
        } else if (key == "r_noise") {
            row >> t.r_noise;
        } else if (key == "internal") {
            Internal_Atom a;
            int nitro = 0;
            row >> a.label >> a.element >> a.r >> a.theta >> a.phi >> nitro;
            a.nitro = nitro != 0;
            t.internal.push_back(a);
        } else if (key == "atom") {
            Site s;
            std::string label;
            row >> label >> s.element >> s.x[0] >> s.x[1] >> s.x[2];
            t.atoms.push_back(s);
        } else {
            row >> t.group[key];
        }
    }
    return t;
}

// Fractional to Cartesian with x along a and y in the ab plane (monoclinic, b unique).
Mat Orthogonalisation(const Truth& t) {
    const double a = t.cell[0], b = t.cell[1], c = t.cell[2], beta = t.cell[4] * M_PI / 180.0;
    return {{{a, 0.0, c * std::cos(beta)}, {0.0, b, 0.0}, {0.0, 0.0, c * std::sin(beta)}}};
}

Vec Times(const Mat& m, const Vec& v) {
    Vec r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// The atoms of the molecule for the group values: N . Rz(PHI) Ry(THETA) v(r, theta, phi + CHI)
// + origin, the nitro phis moved with the torsion.
std::vector<Site> Place_Molecule(const Truth& t, const std::map<std::string, double>& g) {
    const Mat a = Orthogonalisation(t);
    const double ct = std::cos(g.at("THETA")), st = std::sin(g.at("THETA"));
    const double cp = std::cos(g.at("PHI")), sp = std::sin(g.at("PHI"));
    const Mat rot = {{{ct * cp, -sp, st * cp}, {ct * sp, cp, st * sp}, {-st, 0.0, ct}}};
    std::vector<Site> out;
    for (const Internal_Atom& ia : t.internal) {
        double f = ia.phi + g.at("CHI");
        if (ia.nitro) f += g.at("TORS") - t.group.at("TORS");
        const Vec v = {ia.r * std::sin(ia.theta) * std::cos(f), ia.r * std::sin(ia.theta) * std::sin(f),
                       ia.r * std::cos(ia.theta)};
        const Vec c = Times(rot, v);
        // Cartesian to fractional: back substitution through the upper-triangular matrix.
        Vec x{};
        x[2] = c[2] / a[2][2];
        x[1] = c[1] / a[1][1];
        x[0] = (c[0] - a[0][2] * x[2]) / a[0][0];
        out.push_back({ia.element, {x[0] + g.at("X0"), x[1] + g.at("Y0"), x[2] + g.at("Z0")}});
    }
    return out;
}

// The largest distance (angstrom) from a true atom to the nearest found atom of its element,
// for the best of the molecule's images under the operators of P 1 21/c 1, the eight origins
// of the group (the inversion centres at 0 and 1/2) and the lattice translations. The group is
// centrosymmetric, so the mirror image of the molecule is among these images.
double Deviation_From_Truth(const Truth& t, const std::vector<Site>& found) {
    const Mat a = Orthogonalisation(t);
    struct Operator {
        Vec sign, shift;
    };
    const std::array<Operator, 4> ops = {{{{1, 1, 1}, {0, 0, 0}},
                                          {{-1, 1, -1}, {0, 0.5, 0.5}},
                                          {{-1, -1, -1}, {0, 0, 0}},
                                          {{1, -1, 1}, {0, 0.5, 0.5}}}};
    double best = 1e30;
    for (const Operator& op : ops)
        for (int o = 0; o < 8; ++o) {
            const Vec origin = {0.5 * (o & 1), 0.5 * ((o >> 1) & 1), 0.5 * ((o >> 2) & 1)};
            double worst = 0.0;
            for (const Site& truth : t.atoms) {
                double nearest = 1e30;
                for (const Site& s : found) {
                    if (s.element != truth.element) continue;
                    Vec d{};
                    for (int i = 0; i < 3; ++i) {
                        d[i] = op.sign[i] * s.x[i] + op.shift[i] + origin[i] - truth.x[i];
                        d[i] -= std::round(d[i]);
                    }
                    const Vec c = Times(a, d);
                    nearest = std::min(nearest, std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]));
                }
                worst = std::max(worst, nearest);
            }
            best = std::min(best, worst);
        }
    return best;
}

std::string Read_Text(const fs::path& p) { return test_support::Read_File(p); }

void Write_Text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The job's files in the current directory: the intensities and a small dimension file.
void Write_Job_Files() {
    fs::copy_file(Data / "molecule_solution.int", std::string(Code) + ".int", fs::copy_options::overwrite_existing);
    Write_Text("refinora.dim", "MaxPOINT = 10000 !\nMaxREFLX = 600 !\nMaxPARAM = 50 !\nMaxOVERL = 50 !\n");
}

// The annealing control file with the seed of its schedule line replaced.
std::string Annealing_Control(unsigned seed) {
    std::istringstream in(Read_Text(Data / "molecule_anneal.rcf"));
    std::string out, line;
    bool schedule = false;
    while (std::getline(in, line)) {
        if (schedule) {
            std::istringstream row(line);
            std::vector<std::string> v;
            for (std::string w; row >> w;) v.push_back(w);
            if (!v.empty()) v.back() = std::to_string(seed);
            line.clear();
            for (const std::string& w : v) line += "  " + w;
            schedule = false;
        }
        if (line.rfind("!  T_ini", 0) == 0) schedule = true;
        out += line + "\n";
    }
    return out;
}

// The refinement control file started from the group values.
std::string Refinement_Control(const Truth& t, const std::map<std::string, double>& g) {
    std::string text = Read_Text(Data / "molecule_refine.rcf.in");
    auto put = [&](const std::string& token, double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%10.6f", v);
        for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), buf);
    };
    for (const char* n : Group_Names)
        if (std::string(n) != "TORS") put("@" + std::string(n) + "@", g.at(n));
    for (const Internal_Atom& ia : t.internal)
        if (ia.nitro) put("@TORS_" + ia.label + "@", ia.phi + g.at("TORS") - t.group.at("TORS"));
    return text;
}

int Run_Refx() { return test_support::Run_Program(REFX_PROGRAM, {Code}); }

// The group values of the atom lines of a phase block (a solution file or a control file):
// THETA and PHI on the first line of the group's first atom, X0 Y0 Z0 CHI on its third, the
// torsion as the internal phi of the first nitro oxygen.
bool Group_Values(const std::string& block, const Truth& t, std::map<std::string, double>& g) {
    std::istringstream in(block);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    auto words = [](const std::string& l) {
        std::istringstream row(l);
        std::vector<std::string> w;
        for (std::string x; row >> x;) w.push_back(x);
        return w;
    };
    std::string nitro;
    for (const Internal_Atom& ia : t.internal)
        if (ia.nitro && nitro.empty()) nitro = ia.label;
    bool first = false, oxygen = false;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        const std::vector<std::string> w = words(lines[i]);
        if (w.size() < 10 || lines[i][0] == '!') continue;
        const std::vector<std::string> third = words(lines[i + 2]);
        if (w[0] == "M1" && third.size() >= 7) {
            g["THETA"] = std::atof(w[8].c_str());
            g["PHI"] = std::atof(w[9].c_str());
            g["X0"] = std::atof(third[3].c_str());
            g["Y0"] = std::atof(third[4].c_str());
            g["Z0"] = std::atof(third[5].c_str());
            g["CHI"] = std::atof(third[6].c_str());
            first = true;
        } else if (w[0] == nitro && third.size() >= 3) {
            g["TORS"] = std::atof(third[2].c_str());
            oxygen = true;
        }
    }
    return first && oxygen;
}

// The cost of the "==> Current R_Bragg: " line of a solution file.
double Solution_Cost(const std::string& block) {
    const std::string key = "==> Current R_Bragg: ";
    const std::size_t at = block.find(key);
    return at == std::string::npos ? 1e30 : std::atof(block.c_str() + at + key.size());
}

// The last listed value of the refined parameter `name`, from the lines
// "->  Parameter number    k :    name    value ( +/- sigma )" of the listing.
bool Refined_Value(const std::string& listing, const std::string& name, double& v) {
    bool found = false;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        std::string arrow, parameter, number, colon, n;
        int k = 0;
        double value = 0.0;
        if (row >> arrow >> parameter >> number >> k >> colon >> n >> value && arrow == "->" &&
            parameter == "Parameter" && colon == ":" && n == name) {
            v = value;
            found = true;
        }
    }
    return found;
}

// Refines the group from `start` with the built program; the atoms placed from the refined
// values, empty when the run or the listing failed.
std::vector<Site> Refine_From(const Truth& t, const std::map<std::string, double>& start, std::string& why) {
    Write_Text(std::string(Code) + ".rcf", Refinement_Control(t, start));
    const int status = Run_Refx();
    if (status != 0) {
        why = "refx ended with status " + std::to_string(status);
        return {};
    }
    const std::string listing = Read_Text(std::string(Code) + ".out");
    std::map<std::string, double> refined;
    for (int k = 0; k < 7; ++k)
        if (!Refined_Value(listing, Refined_Names[k], refined[Group_Names[k]])) {
            why = std::string("no refined value of ") + Refined_Names[k];
            return {};
        }
    return Place_Molecule(t, refined);
}

struct Structure_Solution : ::testing::Test {
    test_support::Scratch_Directory dir{"structure_solution", true};
    Truth truth = Read_Truth();
    void SetUp() override {
        ASSERT_EQ(truth.atoms.size(), 10u);
        ASSERT_EQ(truth.internal.size(), 10u);
        Write_Job_Files();
    }
};

// The fixture itself: the group values of the truth file place the atoms of the truth file.
TEST_F(Structure_Solution, TrueGroupValuesPlaceTheTrueAtoms) {
    EXPECT_LT(Deviation_From_Truth(truth, Place_Molecule(truth, truth.group)), 1e-4);
    // A shift of the origin by a lattice half-translation, the inversion-related molecule and
    // a turn of the nitro group by half a turn are the same structure; a 0.3 A shift is not.
    std::map<std::string, double> g = truth.group;
    g["X0"] += 0.5;
    g["TORS"] += M_PI;
    EXPECT_LT(Deviation_From_Truth(truth, Place_Molecule(truth, g)), 1e-4);
    std::vector<Site> inverted = Place_Molecule(truth, truth.group);
    for (Site& s : inverted)
        for (double& x : s.x) x = 0.5 - x;
    EXPECT_LT(Deviation_From_Truth(truth, inverted), 1e-4);
    g = truth.group;
    g["Y0"] += 0.3 / truth.cell[1];
    EXPECT_NEAR(Deviation_From_Truth(truth, Place_Molecule(truth, g)), 0.3, 1e-3);
}

const Truth* Cost_Truth = nullptr;
std::vector<std::pair<std::string, double>> Costs;

void Set_Group(const std::map<std::string, double>& g) {
    using Refinement_Model::Atom;
    Atom[0].Param[6] = float(g.at("THETA"));
    Atom[0].Param[7] = float(g.at("PHI"));
    Atom[0].Param[11] = float(g.at("X0"));
    Atom[0].Param[12] = float(g.at("Y0"));
    Atom[0].Param[13] = float(g.at("Z0"));
    Atom[0].Param[14] = float(g.at("CHI"));
    for (std::size_t j = 0; j < Cost_Truth->internal.size(); ++j) {
        const Internal_Atom& ia = Cost_Truth->internal[j];
        if (ia.nitro) Atom[j].Param[10] = float(ia.phi + g.at("TORS") - Cost_Truth->group.at("TORS"));
    }
}

void Evaluate_Costs(Refinement_Model::Refinement_Job&, int pattern, int) {
    using namespace Refinement_Model;
    const Refinement_Intensities::Intensity_Block block = Refinement_Intensities::Phase_Intensity_Block(Process_Job, pattern, 1);
    float sum = 0.0f;
    for (int i = block.first; i <= block.last; ++i) sum += Reflection_Arrays.FOBS(i - 1, pattern - 1);
    const Truth& t = *Cost_Truth;
    std::map<std::string, double> moved = t.group, turned = t.group, equivalent = t.group;
    moved["Y0"] += 1.0 / t.cell[1];
    turned["CHI"] += 0.3;
    equivalent["X0"] += 0.5;
    equivalent["TORS"] += M_PI;
    for (const auto& [name, g] : std::vector<std::pair<std::string, std::map<std::string, double>>>{
             {"truth", t.group}, {"moved", moved}, {"turned", turned}, {"equivalent", equivalent}}) {
        Set_Group(g);
        ++Job.Current_Cycle;  // as the search does: the group is set up again
        float cost = 0.0f;
        Refinement_Search::Annealing_Cost_Function(Process_Job, pattern, 1, 0, block.last, block.first, sum, cost);
        Costs.emplace_back(name, cost);
    }
    Costs.emplace_back("reflections", double(block.last - block.first + 1));
}

// Runs the job of Code in this process with the integrated-intensity routines, `annealing` as
// its search and no end-of-run output; true when it stopped.
bool Run_In_Process(void (*annealing)(Refinement_Model::Refinement_Job&, int, int)) {
    const Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    Refinement_Intensities::Install_Intensity_Routines();
    Refinement_Cycle::Job_Routines.Simulated_Annealing = annealing;
    Refinement_Cycle::Job_Routines.Final_Results = [](Refinement_Model::Refinement_Job&, int) {};
    bool stopped = false;
    {
        Refinement_Model::Screen_Message_Capture quiet;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(Code).has_value();
    }
    Refinement_Cycle::Job_Routines = saved;
    for (int u = 1; u <= 40; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    return stopped;
}

TEST_F(Structure_Solution, SearchCostOfTheTruthIsTheNoise) {
    Write_Text(std::string(Code) + ".rcf", Annealing_Control(1));
    Cost_Truth = &truth;
    Costs.clear();
    ASSERT_FALSE(Run_In_Process(Evaluate_Costs));
    ASSERT_EQ(Costs.size(), 5u);
    std::map<std::string, double> c(Costs.begin(), Costs.end());
    EXPECT_EQ(c["reflections"], truth.reflections);
    // The scale is set from the data at each evaluation, which takes a little of the noise.
    EXPECT_LT(c["truth"], truth.r_noise + 0.3);
    EXPECT_GT(c["truth"], 0.5 * truth.r_noise);
    EXPECT_NEAR(c["equivalent"], c["truth"], 0.05);
    EXPECT_GT(c["moved"], 5.0 * truth.r_noise);
    EXPECT_GT(c["turned"], 5.0 * truth.r_noise);
}

// The snapshot simann.scn (Ls2 0 of the file reads as 4) of an in-process search: rewritten a
// few times a second (more often while the cost reaches new bests), the run ends with the file
// of a run that rewrites it after every cycle, in a small part of its writes.
TEST_F(Structure_Solution, AnnealingSnapshotEndsAsTheSceneOfTheLastCycle) {
    Write_Text(std::string(Code) + ".rcf", Annealing_Control(1000u));
    Refinement_Search::Annealing_Output_State& output = Refinement_Model::Process_Job.Annealing_Output;
    const auto saved_interval = output.Snapshot_Interval;
    const auto run = [&](std::chrono::steady_clock::duration interval, long long& written) {
        fs::remove("simann.scn");
        output.Snapshot_Interval = interval;
        EXPECT_FALSE(Run_In_Process(Refinement_Search::Simulated_Annealing_Search));
        written = output.Snapshots_Written;
        output.Snapshot_Interval = saved_interval;
        return Read_Text("simann.scn");
    };
    long long every = 0, throttled = 0;
    const std::string after_every_cycle = run(std::chrono::steady_clock::duration::zero(), every);
    // an interval longer than the machine has been up: the clock's zero is never far enough back
    const std::string kept = run(std::chrono::hours(24 * 365 * 100), throttled);
    ASSERT_FALSE(after_every_cycle.empty());
    EXPECT_EQ(kept, after_every_cycle);
    // a snapshot after each cycle (a line of code.cfg each), and with the interval out of reach
    // only the first cycle's and the last one's
    long long cycles = 0;
    for (const std::string& line : test_support::Read_Lines(std::string(Code) + ".cfg"))
        if (!line.empty() && line[0] != '!') ++cycles;
    EXPECT_EQ(every, cycles);
    EXPECT_EQ(throttled, 2);
    const std::string with_default = run(saved_interval, throttled);
    EXPECT_EQ(with_default, after_every_cycle);
    EXPECT_LT(throttled, every / 10);
}

// The refinement alone: from the truth displaced by about 0.15 A and a few degrees, the
// integrated-intensity refinement of the group brings every atom within 0.05 A.
TEST_F(Structure_Solution, RefinementFromADisplacedStartReachesTheTruth) {
    std::map<std::string, double> start = truth.group;
    start["X0"] += 0.010;
    start["Y0"] -= 0.012;
    start["Z0"] += 0.008;
    start["THETA"] += 0.05;
    start["PHI"] -= 0.04;
    start["CHI"] += 0.05;
    start["TORS"] -= 0.06;
    ASSERT_GT(Deviation_From_Truth(truth, Place_Molecule(truth, start)), 0.15);
    std::string why;
    const std::vector<Site> refined = Refine_From(truth, start, why);
    ASSERT_FALSE(refined.empty()) << why;
    EXPECT_LT(Deviation_From_Truth(truth, refined), 0.05);
}

// Ten annealing runs (four under the sanitizer) from random starts, each with its own seed;
// then the refinement from the best run's solution file.
TEST_F(Structure_Solution, AnnealingFromRandomStartsFindsTheStructure) {
    const int runs = SOLUTION_UNDER_SANITIZER ? 4 : 10;
    // The cost of the truth is the noise (R of the noisy data against the exact F^2); a found
    // structure's cost lies within noise of it.
    const double cost_limit = 1.5 * truth.r_noise + 0.5;
    int successes = 0;
    double seconds = 0.0;
    std::string best_block;
    double best_cost = 1e30;
    for (int run = 0; run < runs; ++run) {
        const unsigned seed = 1000u + 7919u * unsigned(run);
        Write_Text(std::string(Code) + ".rcf", Annealing_Control(seed));
        fs::remove(std::string(Code) + ".so1");
        const auto t0 = std::chrono::steady_clock::now();
        const int status = Run_Refx();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const std::string screen = Read_Text("stdout.txt");
        if (screen.find("Simulated_Annealing_Search: not available") != std::string::npos)
            GTEST_SKIP() << "the simulated annealing of this build is a placeholder";
        ASSERT_EQ(status, 0) << "seed " << seed;
        const std::string block = Read_Text(std::string(Code) + ".so1");
        ASSERT_FALSE(block.empty()) << "no solution file for seed " << seed;
        std::map<std::string, double> g;
        ASSERT_TRUE(Group_Values(block, truth, g)) << block;
        const double cost = Solution_Cost(block);
        const double deviation = Deviation_From_Truth(truth, Place_Molecule(truth, g));
        const bool found = cost <= cost_limit && deviation < 0.2;
        std::printf("  seed %6u: cost %8.3f, largest atom deviation %7.3f A%s\n", seed, cost, deviation,
                    found ? "  (found)" : "");
        if (found) ++successes;
        if (cost < best_cost) {
            best_cost = cost;
            best_block = block;
        }
    }
    std::printf("  Structure solution: %d of %d runs found the structure, %.2f s per run (%.1f s in all)\n",
                successes, runs, seconds / runs, seconds);
    RecordProperty("successes", successes);
    RecordProperty("runs", runs);
    // About half of the runs of this schedule find the structure (23 of 40 seeds); the others
    // end in a false minimum with the molecule 2.7 A away. A run's path is chaotic: any change of
    // the last digit of a cost (the rounding of a build, a table value) draws other paths, so
    // the bar is one that a success rate of one half clears but for one time in two hundred.
    EXPECT_GE(successes, SOLUTION_UNDER_SANITIZER ? 1 : 2);

    std::map<std::string, double> g;
    ASSERT_TRUE(Group_Values(best_block, truth, g));
    std::string why;
    const std::vector<Site> refined = Refine_From(truth, g, why);
    ASSERT_FALSE(refined.empty()) << why;
    EXPECT_LT(Deviation_From_Truth(truth, refined), 0.05);
}

}  // namespace
