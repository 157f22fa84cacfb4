// The antiferromagnet of the control-file fixtures whose moments are combinations of the basis
// functions of one irreducible representation (Isy -2) taken through whole jobs: the fixture's
// own data carry no magnetic peaks, so the engine first simulates the neutron pattern of the
// fixture with Poisson noise (fixed seeds), then the basis-function coefficients are displaced
// and refined back from that pattern; they must come back within three standard uncertainties.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/output/final_job_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

constexpr const char* Job_Code = "magbf";

// One line of the fixture replaced by another; the fixture must hold it exactly once.
bool Replace_Line(std::vector<std::string>& lines, const std::string& old_line, const std::string& new_line) {
    int found = 0;
    for (std::string& line : lines)
        if (line == old_line) {
            line = new_line;
            ++found;
        }
    return found == 1;
}

// The fixture's control file made into a simulation (`job` 3, Dum 1: the counts with Poisson
// noise go to the .sim file) or a refinement (`job` 1) of the coefficients C1, C2, C3 only.
// C3 is made real: the fixture marks it imaginary, and at its k = (1/2, 0, 0), equivalent to
// -k, an imaginary coefficient on a real basis vector gives no moment, so the data could not
// hold it.
std::string Control_File(int job, const std::array<float, 3>& c, bool refined) {
    std::vector<std::string> lines =
        test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / "magnetic_basis_functions.rcf");
    char text[200];
    bool ok = true;
    std::snprintf(text, sizeof text, "   %d   5   1   3   0   0   0   %d   0   0   0   0   0   0   0   0   0   0   0",
                  job, job == 3 ? 1 : 0);
    ok &= Replace_Line(lines, "   1   5   1   3   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0", text);
    ok &= Replace_Line(lines, "  0  0  1", "  0  0  0");
    ok &= Replace_Line(lines, " 10  0.10  1.00  1.00  1.00  1.00     5.0000   0.050000   120.0000   0.000   0.000",
                       " 15  0.01  1.00  1.00  1.00  1.00     5.0000   0.050000   120.0000   0.000   0.000");
    std::snprintf(text, sizeof text, "       %d    !Number of refined parameters", refined ? 3 : 0);
    ok &= Replace_Line(lines, "       6    !Number of refined parameters", text);
    // Zero, scale and U, W stay fixed; only the coefficients carry codes. The fixture's scale
    // makes the magnetic peaks too weak against its background to hold the coefficients.
    ok &= Replace_Line(lines, " 0.5200       0.2000   0.0000   0.0000   0.0000   0.0000       0",
                       " 40.000       0.2000   0.0000   0.0000   0.0000   0.0000       0");
    ok &= Replace_Line(lines, "  0.01200   11.00  0.00000    0.00  0.00000    0.00 0.000000    0.00   0",
                       "  0.01200    0.00  0.00000    0.00  0.00000    0.00 0.000000    0.00   0");
    ok &= Replace_Line(lines, "  51.00000     0.000    0.000    0.000    0.000    0.000",
                       "   0.00000     0.000    0.000    0.000    0.000    0.000");
    ok &= Replace_Line(lines, "     61.000     0.000     71.000     0.000     0.000     0.000     0.000",
                       "      0.000     0.000      0.000     0.000     0.000     0.000     0.000");
    std::snprintf(text, sizeof text,
                  "Mn   MMN2   1  0  0.12500 0.25000 0.37500  0.30000 0.50000 %7.3f %7.3f %7.3f  #moment on a",
                  double(c[0]), double(c[1]), double(c[2]));
    ok &= Replace_Line(
        lines, "Mn   MMN2   1  0  0.12500 0.25000 0.37500  0.30000 0.50000  3.100   0.000   0.500  #moment on a", text);
    ok &= Replace_Line(lines, "                  31.00    0.00    0.00    0.00     0.00   41.00    0.00    0.00",
                       refined ? "                   0.00    0.00    0.00    0.00     0.00   11.00   21.00   31.00"
                               : "                   0.00    0.00    0.00    0.00     0.00    0.00    0.00    0.00");
    if (!ok) return std::string();
    std::string s;
    for (const std::string& line : lines) s += line + "\n";
    return s;
}

bool Run_Job_Text(const std::string& control, std::vector<std::string>& screen) {
    return final_job_support::Run_Job_Text(Job_Code, control, screen);
}

using final_job_support::Last;

// The end of run with fixed seeds of the noise, so that the simulated pattern is the same on
// every run.
void (*Installed_Final_Results)(Refinement_Model::Refinement_Job&, int) = nullptr;
void Seeded_Final_Results(Refinement_Model::Refinement_Job& job, int max_phases) {
    Job.Random_Seeds.fill(0);
    Job.Random_Seeds[0] = 2468013;
    Job.Random_Seeds[1] = 1357924;
    Installed_Final_Results(job, max_phases);
}

struct Magnetic_Basis_Refinement : final_job_support::Final_Job_Test {
    void SetUp() override {
        Final_Job_Test::SetUp();
        Installed_Final_Results = Refinement_Cycle::Job_Routines.Final_Results;
        Refinement_Cycle::Job_Routines.Final_Results = Seeded_Final_Results;
    }
};

TEST_F(Magnetic_Basis_Refinement, Simulated_Pattern_Refines_Back_To_Its_Coefficients) {
    test_support::Scratch_Directory dir("magnetic_basis_refinement", true);
    std::ofstream("refinora.dim", std::ios::binary) << final_job_support::Dimensions;
    // The two sites carry (C1, C2, C3) and (C1, -C2, C3): the pattern is even in C2, so only
    // its size is compared.
    const std::array<float, 3> truth{3.1f, 0.4f, 0.5f};

    const std::string simulation = Control_File(3, truth, false);
    ASSERT_FALSE(simulation.empty()) << "the fixture's lines changed";
    std::vector<std::string> screen;
    ASSERT_TRUE(Run_Job_Text(simulation, screen)) << Last(screen);
    const std::string simulated = std::string(Job_Code) + ".sim";
    ASSERT_TRUE(fs::exists(simulated));
    fs::copy_file(simulated, std::string(Job_Code) + ".dat", fs::copy_options::overwrite_existing);

    ASSERT_TRUE(Run_Job_Text(Control_File(1, {2.6f, 0.7f, 0.9f}, true), screen)) << Last(screen);
    const Atom_Record& mn = Atom[0];
    for (int i = 0; i < 3; ++i) {
        const int n = mn.Param_Number[std::size_t(5 + i)];
        ASSERT_GE(n, 1);
        const float s = Parameter_Arrays.SVALX[std::size_t(n)];
        EXPECT_GT(s, 0.0f);
        const float value = i == 1 ? std::fabs(mn.Param[std::size_t(5 + i)]) : mn.Param[std::size_t(5 + i)];
        EXPECT_LE(std::fabs(value - truth[std::size_t(i)]), 3.0f * s)
            << "C" << i + 1 << ": " << mn.Param[std::size_t(5 + i)] << " +- " << s;
        // The pattern must really hold the coefficient: its uncertainty is a small part of it.
        EXPECT_LT(s, 0.5f * truth[std::size_t(i)]) << "C" << i + 1;
    }
}

// A powder job of the fixture with two magnetic domains, the second the first with every moment
// reversed, and Hkl 10: the first cycle writes one row per magnetic reflection to the domain
// contribution file. Reversing the moments leaves |M_perp|^2 as it was, so both domains give
// the same intensity, and the row's F2mag is their sum weighted by the populations.
TEST_F(Magnetic_Basis_Refinement, Powder_Job_Writes_The_Domain_Contribution_Rows) {
    test_support::Scratch_Directory dir("magnetic_domain_rows", true);
    std::ofstream("refinora.dim", std::ios::binary) << final_job_support::Dimensions;
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / "magnetic_basis_functions.dat", std::string(Job_Code) + ".dat",
                  fs::copy_options::overwrite_existing);
    std::vector<std::string> lines =
        test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / "magnetic_basis_functions.rcf");
    ASSERT_TRUE(Replace_Line(lines, "   0   0   1   0   1   0   0   0   0   1   0   0   0   0   0   0   0",
                             "   0   0   1   0   0   0   0   0   0   1   0   0   0  10   0   0   0"));
    ASSERT_TRUE(Replace_Line(lines, " 10  0.10  1.00  1.00  1.00  1.00     5.0000   0.050000   120.0000   0.000   0.000",
                             "  2  0.10  1.00  1.00  1.00  1.00     5.0000   0.050000   120.0000   0.000   0.000"));
    ASSERT_TRUE(Replace_Line(lines, "Mn magnetic phase",
                             "Mn magnetic phase\nCOMMANDS\nMAGDOM u,v,w,0 : 0.6 0.0\nMAGDOM -u,-v,-w,0 : 0.4 0.0\nEND COMMANDS"));
    std::string control;
    for (const std::string& line : lines) control += line + "\n";
    std::vector<std::string> screen;
    ASSERT_TRUE(Run_Job_Text(control, screen)) << Last(screen);

    const std::vector<std::string> file = test_support::Read_Lines(std::string(Job_Code) + "_mdom.hkl");
    std::size_t heading = 0;
    while (heading < file.size() && file[heading].find("D: 1      D: 2") == std::string::npos) ++heading;
    ASSERT_LT(heading, file.size()) << "no domain heading";
    std::vector<std::array<double, 3>> seen;
    int strong = 0;
    for (std::size_t i = heading + 1; i < file.size(); ++i) {
        std::array<double, 6> v{};
        std::istringstream row(file[i]);
        for (double& x : v) row >> x;
        ASSERT_FALSE(row.fail()) << file[i];
        EXPECT_NEAR(v[4], v[5], 1.5e-4) << file[i];
        EXPECT_NEAR(v[3], 0.6 * v[4] + 0.4 * v[5], 1.5e-4) << file[i];
        const std::array<double, 3> hkl{v[0], v[1], v[2]};
        EXPECT_EQ(std::count(seen.begin(), seen.end(), hkl), 0) << "reflection listed twice: " << file[i];
        seen.push_back(hkl);
        if (v[3] > 0.01) ++strong;
        // k = (1/2, 0, 0): every magnetic reflection has a half-integer h.
        EXPECT_NEAR(std::fabs(std::fmod(v[0], 1.0)), 0.5, 1e-6) << file[i];
    }
    EXPECT_GT(seen.size(), 20u);
    EXPECT_GT(strong, 0);
}

}  // namespace
