// A collinear antiferromagnet (k = (1/2, 0, 0), moments given as Fourier coefficients along the
// cell axes, Jbt 1) taken through whole jobs: the engine simulates its neutron powder pattern
// with Poisson noise, the moments are displaced and refined back from that pattern; the moments
// must come back within three standard uncertainties (along the axes, and in spherical form,
// Jbt -1), and the end of run writes the phase's reflection file with the observed and
// calculated |F|^2.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/output/final_job_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

constexpr const char* Job_Code = "magfc";

// The control file: `job` 3 simulates (Dum 1: the counts with Poisson noise go to the .sim
// file), 1 refines; m holds Rx, Ry, Rz; `refined` gives codes to
// the three moment components.
std::string Control_File(int job, const std::array<float, 3>& m, bool refined, int jbt = 1) {
    char moment[160];
    std::snprintf(moment, sizeof moment,
                  "Mn   MMN2   1  0  0.12500 0.25000 0.37500  0.30000 0.50000 %7.3f %7.3f %7.3f", double(m[0]),
                  double(m[1]), double(m[2]));
    const std::string codes = refined ? "                  0.00    0.00    0.00    0.00     0.00   11.00   21.00   31.00"
                                      : "                  0.00    0.00    0.00    0.00     0.00    0.00    0.00    0.00";
    std::ostringstream s;
    s << "Antiferromagnetic Mn phase, moments as Fourier coefficients\n"
         "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n"
      << "   " << job << "   5   1   3   0   0   0   " << (job == 3 ? 1 : 0)
      << "   0   0   0   0   0   0   0   0   0   0   0\n"
      << "!\n"
         "!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n"
         "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n"
         "!\n"
         "! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n"
         " 2.42000 2.42000  0.00000   40.000  8.0000  0.0000  0.0000   20.00    0.0000  0.0000\n"
         "!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0\n"
         " 15  0.01  1.00  1.00  1.00  1.00     5.0000   0.050000   120.0000   0.000   0.000\n"
         "!\n"
         "!2Theta/TOF/E(Kev)   Background  for Pattern#  1\n"
         "       5.0000      60.0000      0.00\n"
         "      60.0000      50.0000      0.00\n"
         "     120.0000      55.0000      0.00\n"
         "!\n"
         "!\n"
         "!\n"
      << "       " << (refined ? 3 : 0) << "    !Number of refined parameters\n"
      << "!\n"
         "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1\n"
         "  0.01200    0.00  0.00000    0.00  0.00000    0.00 0.000000    0.00   0\n"
         "!-------------------------------------------------------------------------------\n"
         "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     4.10\n"
         "!-------------------------------------------------------------------------------\n"
         "Mn magnetic phase\n"
         "!\n"
         "!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
      << "   1   0   0 0.0 0.0 0.0  " << (jbt < 0 ? "" : " ") << jbt << "   0  -1   0   0         0.000   1   5   0\n"
         "!\n"
         "P 1 21/m 1               <--Space group symbol\n"
         "! Nsym   Cen  Laue MagMat\n"
         "  2  1  2  1\n"
         "!\n"
         "SYMM x,y,z\n"
         "MSYM u,v,w,0.0\n"
         "SYMM -x,y+1/2,-z\n"
         "MSYM -u,v,-w,0.0\n"
         "!\n"
         "!Atom Typ  Mag Vek    X      Y      Z       Biso    Occ      Rx      Ry      Rz\n"
         "!     Ix     Iy     Iz    beta11  beta22  beta33    MagPh\n"
      << moment << "\n"
      << codes << "\n"
      << "   0.000   0.000   0.000   0.000   0.000   0.000   0.00000\n"
         "    0.00    0.00    0.00    0.00    0.00    0.00    0.00\n"
         "!-------> Profile Parameters for Pattern #  1\n"
         "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n"
         " 40.000       0.2000   0.0000   0.0000   0.0000   0.0000       0\n"
         "   0.00000     0.000    0.000    0.000    0.000    0.000\n"
         "!       U         V          W           X           Y        GauSiz   LorSiz Size-Model\n"
         "   0.250000  -0.300000   0.150000   0.000000   0.050000   0.000000   0.000000    0\n"
         "      0.000     0.000      0.000     0.000     0.000     0.000     0.000\n"
         "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
         "   5.120000   6.080000   7.250000  90.000000 104.500000  90.000000\n"
         "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n"
         "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4\n"
         "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000\n"
         "     0.00     0.00     0.00     0.00     0.00     0.00\n"
         "! Propagation vectors:\n"
         "   0.5000000   0.0000000   0.0000000           Propagation Vector  1\n"
         "    0.000000    0.000000    0.000000\n";
    return s.str();
}

bool Run_Job_Text(const std::string& control, std::vector<std::string>& screen) {
    return final_job_support::Run_Job_Text(Job_Code, control, screen);
}

using final_job_support::Last;

// The end of run of this build with fixed seeds of the noise, so that the simulated pattern is
// the same on every run.
void (*Installed_Final_Results)(Refinement_Model::Refinement_Job&, int) = nullptr;
void Seeded_Final_Results(Refinement_Model::Refinement_Job& job, int max_phases) {
    Job.Random_Seeds.fill(0);
    Job.Random_Seeds[0] = 1234567;
    Job.Random_Seeds[1] = 7654321;
    Installed_Final_Results(job, max_phases);
}

struct Magnetic_Refinement : final_job_support::Final_Job_Test {
    void SetUp() override {
        Final_Job_Test::SetUp();
        Installed_Final_Results = Refinement_Cycle::Job_Routines.Final_Results;
        Refinement_Cycle::Job_Routines.Final_Results = Seeded_Final_Results;
    }
};

TEST_F(Magnetic_Refinement, Simulated_Pattern_Refines_Back_To_Its_Moments) {
    test_support::Scratch_Directory dir("magnetic_refinement", true);
    std::ofstream("refinora.dim", std::ios::binary) << final_job_support::Dimensions;
    // F2 is even in Ry here (the 2-fold keeps the b component on both sites): its start is
    // away from 0, and only its size is compared.
    const std::array<float, 3> truth{3.1f, 0.6f, 0.9f};

    std::vector<std::string> screen;
    ASSERT_TRUE(Run_Job_Text(Control_File(3, truth, false), screen)) << Last(screen);
    const std::string simulated = std::string(Job_Code) + ".sim";
    ASSERT_TRUE(fs::exists(simulated));
    fs::copy_file(simulated, std::string(Job_Code) + ".dat", fs::copy_options::overwrite_existing);

    ASSERT_TRUE(Run_Job_Text(Control_File(1, {2.6f, 0.9f, 1.3f}, true), screen)) << Last(screen);
    const Atom_Record& mn = Atom[0];
    const auto& sigma = Parameter_Arrays.SVALX;
    for (int i = 0; i < 3; ++i) {
        const int n = mn.Param_Number[std::size_t(5 + i)];
        ASSERT_GE(n, 1);
        const float s = sigma[std::size_t(n)];
        EXPECT_GT(s, 0.0f);
        const float value = i == 1 ? std::fabs(mn.Param[std::size_t(5 + i)]) : mn.Param[std::size_t(5 + i)];
        EXPECT_LE(std::fabs(value - truth[std::size_t(i)]), 3.0f * s)
            << "component " << i + 1 << ": " << mn.Param[std::size_t(5 + i)] << " +- " << s;
    }

    // The phase's reflection file of the end of run, with its RF2 line and heading.
    const std::vector<std::string> hkl = test_support::Read_Lines(std::string(Job_Code) + "1.hkl");
    ASSERT_GE(hkl.size(), 6u);
    EXPECT_EQ(hkl[0].substr(0, 15), "! Phase No:   1");
    EXPECT_NE(hkl[1].find(" RF2 = Sum{|F2obs-F2cal|}/Sum{F2obs} = "), std::string::npos);
    EXPECT_EQ(hkl[2], " Number of propagation vectors:  1");
}

// The same antiferromagnet with its moment in spherical form (Jbt -1: modulus, phi and theta
// in the Cartesian frame of the cell) refines back to its modulus and angles.
TEST_F(Magnetic_Refinement, Spherical_Moment_Refines_Back) {
    test_support::Scratch_Directory dir("magnetic_refinement_spherical", true);
    std::ofstream("refinora.dim", std::ios::binary) << final_job_support::Dimensions;
    const std::array<float, 3> truth{3.2f, 20.0f, 70.0f};
    std::vector<std::string> screen;
    ASSERT_TRUE(Run_Job_Text(Control_File(3, truth, false, -1), screen)) << Last(screen);
    fs::copy_file(std::string(Job_Code) + ".sim", std::string(Job_Code) + ".dat", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Run_Job_Text(Control_File(1, {2.8f, 28.0f, 62.0f}, true, -1), screen)) << Last(screen);
    const Atom_Record& mn = Atom[0];
    for (int i = 0; i < 3; ++i) {
        const int n = mn.Param_Number[std::size_t(5 + i)];
        ASSERT_GE(n, 1);
        const float s = Parameter_Arrays.SVALX[std::size_t(n)];
        EXPECT_GT(s, 0.0f);
        EXPECT_LE(std::fabs(mn.Param[std::size_t(5 + i)] - truth[std::size_t(i)]), 3.0f * s)
            << "slot " << 6 + i << ": " << mn.Param[std::size_t(5 + i)] << " +- " << s;
    }
}

}  // namespace
