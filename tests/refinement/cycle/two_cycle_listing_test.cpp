// The listing of a whole two-cycle job against an expected listing laid out independently. The
// PbSO4 X-ray job of data/two_cycle (one phase; zero, background, scale, U, V, W, the cell, Pb
// x, z, B and O1 beta11 refined; one Pb-S distance restraint; Sho = 0, so every cycle is
// listed) runs through Run_Refinement_Job as the console program runs it: once with two cycles that do not
// converge, once with a convergence factor that makes the first cycle converge. After each
// call of the cycle results the test takes the numbers of the call (values from the model,
// shifts and deviations from the solution and from the work data of the profile and pattern
// steps) and hands them to a gfortran program (data/two_cycle/two_cycle_listing.f90) that
// writes every block with its Fortran formats in the order of the cycle results. The cycle
// sections of the listing (.out) and of the summary (.sum) must then agree line by line: a
// wrong column, a block out of order, a missing block or a wrong label all show. The pattern
// R-factor block of the agreement report and the agreement sums' report of the factor for
// correlated residuals, which are tested on their own, stand in the expected files as "@SKIP"
// lines, and the RF-factor of the phase, which the job does not keep, as an "@PREFIX" line.
//
// The counts of the data file were simulated by the engine (one cycle's calculated profile and
// background) from the model of the control file with zero -0.0123, background 200 and -8, Pb
// at (0.1879, 0.25, 0.1671) with B 1.38, O1 isotropic, no restraint, scale 0.0018, U, V, W
// 0.0141, -0.0119, 0.0036 and the cell 8.479, 5.397, 6.958, with Poisson noise from the
// library's generator; the control file starts from a perturbed model. Only the layout of the
// listing is tested here, not the quality of the fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/cycle/pattern_globals.hpp"
#include "refinement/cycle/profile_results.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

const char* const Dimensions = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
const char* const Code = "pbso4_two_cycles";

void No_Final_Results(Refinement_Model::Refinement_Job&, int) {}

// The numbers of every call of the cycle results, in the layout the Fortran program reads.
std::ostringstream& Numbers() {
    static std::ostringstream numbers;
    return numbers;
}
// (cycle, code) of every call, in order.
std::vector<std::pair<int, int>>& Calls() {
    static std::vector<std::pair<int, int>> calls;
    return calls;
}

std::string Real(float x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " %.9g", double(x));
    return buffer;
}

// Wraps the cycle results: the solution as the cycle leaves it, the call itself, then the
// values after it and the work data its steps left.
void Recording_Cycle_Results(Refinement_Model::Refinement_Job&, int c, int code) {
    const auto& a = Parameter_Arrays;
    const std::vector<float> vx(a.VX.begin(), a.VX.end());
    std::vector<float> diagonal;
    for (int n = 1; n <= Job.N_Refined_Parameters; ++n) diagonal.push_back(a.RJAC(n - 1, n - 1));

    Refinement_Cycle::Write_Cycle_Results(Refinement_Model::Process_Job, c, code);

    const auto& w = Refinement_Model::Process_Job.Cycle_Results_State;
    std::ostringstream& o = Numbers();
    Calls().emplace_back(c, code);
    o << c << ' ' << code << ' ' << int(w.Listing) << ' ' << int(w.Final) << '\n';
    o << Job.N_Refined_Parameters << Real(Job.Current_Chi2) << '\n';
    o << Phase[0].Phase_Name << '\n' << Phase[0].Space_Group_Symbol << '\n';
    const Pattern_Record& r = Per_Pattern_Block[0];
    o << r.Phase[0].Reflection_Count << Real(r.Lambda1) << Real(r.Lambda2) << '\n';
    // The atoms: label, site multiplicity and value, shift and sigma of X, Y, Z, Biso, Occ (R_at),
    // then of the six betas (R_an), after the level of the phase's displacement description.
    o << Phase[0].Nat << ' ' << Phase[0].Atom_Line_Level << '\n';
    const auto quantities = [&](const Atom_Record& at, std::size_t first, std::size_t count, float relaxation) {
        std::string shifts, sigmas;
        for (std::size_t k = first; k < first + count; ++k) {
            o << Real(at.Param[k]);
            const int n = at.Param_Number[k];
            const float m = at.Code[k];
            const float dv = n > 0 ? relaxation * m * vx[std::size_t(n - 1)] : 0.0f;
            const float sv = n > 0 ? std::fabs(std::sqrt(std::fabs(diagonal[std::size_t(n - 1)])) * m) : 0.0f;
            shifts += Real(dv);
            sigmas += Real(sv);
        }
        o << shifts << sigmas << '\n';
    };
    for (int i = 0; i < Phase[0].Nat; ++i) {
        const Atom_Record& at = Atom[std::size_t(i)];
        o << at.Atom << '\n' << int(at.Mult);
        quantities(at, 0, 5, Job.R_at);
        quantities(at, 12, 6, Job.R_an);
    }
    // The distance restraints: their count, mean weighted square and r.m.s. as the cycle left
    // them, S2, then per restraint the two labels, Dobs, Dcalc and sigma.
    const Phase_Record& ph = Phase[0];
    o << ph.Dis << ' ' << ph.Restraint_Count[0] << Real(ph.Restraint_Mean_Weighted[0]) << Real(ph.Restraint_Rms[0])
      << Real(Job.Weighted_Residual_Sum) << '\n';
    for (int k = 0; k < ph.Dis; ++k) {
        const Distance_Constraint_Record& d = ph.Distance_Constraint[std::size_t(k)];
        o << d.Dist_Labels[0] << '\n'
          << d.Dist_Labels[1] << '\n'
          << Real(d.Dist_Value) << Real(d.Dist_Calc) << Real(d.Dist_Sigma) << '\n';
    }
    const Refinement_Cycle::Profile_Results_Work& p = Refinement_Cycle::Last_Profile_Results(Refinement_Model::Process_Job);
    for (std::size_t s = 0; s < 60; ++s)
        o << s + 1 << Real(r.Phase[0].Profile_Value[s]) << Real(p.Profile_Slot_Shifts[s])
          << Real(p.Profile_Slot_Sigmas[s]) << '\n';
    for (std::size_t i = 0; i < 6; ++i)
        o << i + 1 << Real(p.Cell_Constants[i]) << Real(p.Profile_Slot_Shifts[5 + i]) << Real(p.Cell_Sigmas[i]) << '\n';
    const Refinement_Cycle::Pattern_Globals_Work& g = Refinement_Cycle::Last_Pattern_Globals(Refinement_Model::Process_Job);
    for (std::size_t k = 0; k < 20; ++k)
        o << k + 1 << Real(r.Pattern_Value[k]) << Real(g.Cycle_Shifts[k]) << Real(g.Cycle_Sigmas[k]) << '\n';
    o << Real(r.Phase[0].R_Bragg) << '\n';
}

// Lines from `lead` lines before the first one that starts with `first` up to the first line
// that holds `stop`, excluded with the empty line and the line of one blank that open the run
// clock's block before it.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& first,
                                 const std::string& stop, std::size_t lead = 0) {
    std::size_t begin = 0;
    while (begin < lines.size() && lines[begin].rfind(first, 0) != 0) ++begin;
    if (begin == lines.size()) return {};
    begin -= std::min(begin, lead);
    std::vector<std::string> section;
    for (std::size_t i = begin; i < lines.size() && lines[i].find(stop) == std::string::npos; ++i)
        section.push_back(lines[i]);
    if (section.size() + begin < lines.size())
        for (const char* opening : {" ", ""})
            if (!section.empty() && section.back() == opening) section.pop_back();
    return section;
}

// Line-by-line comparison. An expected "@SKIP text" stands for a block of another routine: the
// job's next line must start with the text, and the job's lines are skipped up to the next
// non-empty expected line (with the empty lines before it), or to the end when none follows.
// An expected "@PREFIX text" is a line of which only the text before its number is compared.
void Compare(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
             const std::string& file) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& e = expected[i];
        if (e.rfind("@SKIP ", 0) == 0) {
            const std::string head = e.substr(6);
            ASSERT_LT(j, actual.size()) << file << ": the job's listing ends before the block \"" << head << "\"";
            ASSERT_EQ(actual[j].substr(0, head.size()), head)
                << file << " line " << j + 1 << " (expected line " << i + 1 << ")";
            std::size_t k = i + 1;
            while (k < expected.size() && expected[k].empty()) ++k;
            if (k == expected.size()) return;
            const std::size_t blanks = k - i - 1;
            std::size_t found = j + 1;
            while (found < actual.size() && actual[found] != expected[k]) ++found;
            ASSERT_LT(found, actual.size())
                << file << ": no line \"" << expected[k] << "\" after the block \"" << head << "\"";
            ASSERT_GE(found, j + 1 + blanks)
                << file << ": the block \"" << head << "\" is followed by too few empty lines";
            j = found - blanks;
            continue;
        }
        ASSERT_LT(j, actual.size()) << file << ": the job's listing ends before expected line " << i + 1 << ": \"" << e
                                    << "\"";
        if (e.rfind("@PREFIX ", 0) == 0) {
            const std::string head = e.substr(8);
            EXPECT_EQ(actual[j].substr(0, head.size()), head)
                << file << " line " << j + 1 << " (expected line " << i + 1 << ")";
            ++j;
            continue;
        }
        ASSERT_EQ(actual[j], e) << file << " line " << j + 1 << " (expected line " << i + 1 << ")";
        ++j;
    }
    EXPECT_EQ(j, actual.size()) << file << ": the job's section has lines after the expected ones, from \""
                                << (j < actual.size() ? actual[j] : "") << "\"";
}

struct Two_Cycle_Listing : ::testing::Test {
    Refinement_Cycle::Job_Routine_Table saved_job = Refinement_Cycle::Job_Routines;
    Refinement_Cycle::Cycle_Routine_Table saved_cycle = Refinement_Cycle::Cycle_Routines;
    void SetUp() override {
        // The final output is not part of the cycle listing.
        Refinement_Cycle::Job_Routines.Final_Results = No_Final_Results;
        Refinement_Cycle::Cycle_Routines.Cycle_Results = Recording_Cycle_Results;
        Numbers().str("");
        Calls().clear();
    }
    void TearDown() override {
        Refinement_Cycle::Job_Routines = saved_job;
        Refinement_Cycle::Cycle_Routines = saved_cycle;
        Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
    }
};

// Runs the fixture's job with the convergence factor `eps` (a field of six characters; the
// control file's own 0.01 when empty), checks the (cycle, code) of the calls of the cycle results and compares the
// cycle sections of the listing and the summary with the expected ones.
void Run_And_Compare(const std::string& eps, const std::vector<std::pair<int, int>>& calls) {
    test_support::Scratch_Directory dir("two_cycle_listing", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "two_cycle";
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    const std::string name(Code);
    fs::copy_file(data / (name + ".dat"), dir.path() / (name + ".dat"));
    std::string control = test_support::Read_File(data / (name + ".rcf"));
    const std::string ncy_line = "   2  0.01  1.00";
    const std::size_t at = control.find(ncy_line);
    ASSERT_NE(at, std::string::npos);
    if (!eps.empty()) control.replace(at + 4, 6, eps);
    std::ofstream(dir.path() / (name + ".rcf"), std::ios::binary) << control;

    // The job as the console program runs it.
    bool stopped = false;
    {
        Screen_Message_Capture screen;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(Code).has_value();
    }
    Answer_Line_Source = nullptr;
    for (int u = 1; u <= 40; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    ASSERT_FALSE(stopped) << "the job stopped";
    ASSERT_EQ(Calls(), calls);
    ASSERT_EQ(Phase[0].Dis, 1);
    ASSERT_EQ(Phase[0].Restraint_Count[0], 1) << "the restraint was not applied";
    ASSERT_EQ(Phase[0].Atom_Line_Level, 1) << "O1 has betas: the phase lists its displacement block";

    // The expected sections, from the numbers of the calls.
    std::ofstream(dir.path() / "numbers.txt", std::ios::binary) << Calls().size() << '\n' << Numbers().str();
    const std::string built = runtime::Run_Program_To_File(
        {"gfortran", "-o", (dir.path() / "two_cycle_listing").string(), (data / "two_cycle_listing.f90").string()},
        (dir.path() / "gfortran.log").string());
    if (!built.empty()) GTEST_SKIP() << "gfortran could not build the expected listing: " << built;
    const std::string ran = runtime::Run_Program_To_File(
        {(dir.path() / "two_cycle_listing").string(), "numbers.txt", "expected.out", "expected.sum"},
        (dir.path() / "listing.log").string());
    ASSERT_EQ(ran, "");

    const std::vector<std::string> out = test_support::Read_Lines(dir.path() / (std::string(Code) + ".out"));
    const std::vector<std::string> sum = test_support::Read_Lines(dir.path() / (std::string(Code) + ".sum"));
    const std::string plus = " " + std::string(120, '+');
    // The cycle section of the listing runs from the first cycle's rule to the run clock's
    // lines; that of the summary from the final cycle's results to the same lines.
    Compare(test_support::Read_Lines(dir.path() / "expected.out"), Section(out, plus, "CPU Time:"), "listing");
    Compare(test_support::Read_Lines(dir.path() / "expected.sum"),
            Section(sum, " ==> RESULTS OF REFINEMENT:", "CPU Time:", 1), "summary");
}

// Eps 0.01 from a perturbed start: neither cycle converges; both are listed, the second with the
// summary blocks.
TEST_F(Two_Cycle_Listing, TwoListedCyclesFollowTheLayoutsOfTheCycleResults) { Run_And_Compare("", {{1, 0}, {2, 0}}); }

// Eps 9999: the first cycle's shifts are within the convergence bound, so cycle 1 is listed
// once as solved and once more, with the convergence lines and the summary, after convergence.
TEST_F(Two_Cycle_Listing, ConvergedCycleFollowsTheLayoutsOfTheCycleResults) {
    Run_And_Compare(" 9999.", {{1, 0}, {1, 123}});
}

}  // namespace
