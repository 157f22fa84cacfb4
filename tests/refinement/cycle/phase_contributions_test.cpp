// The phase contribution files on small jobs run through the job driver: the files of all
// phases, less the background each carries, add up to the calculated pattern the cycle's own
// point pass forms from the same model (for several peak shapes of the second phase, and for a
// time-of-flight job); the header and body layouts for equal and unequal steps, Ipr 2 without
// the background, the energy-dispersive file without points, and the stop when the file cannot
// be opened.
#include "refinement/cycle/phase_contributions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

const char* const Dimensions = "MaxPOINT = 4000 !\nMaxREFLX = 2000 !\nMaxPARAM = 50 !\nMaxOVERL = 100 !\n";

std::string Last_Line;  // the last screen line: the stop's line when the job stopped
void No_Final_Results(Refinement_Model::Refinement_Job&, int) {}

// Two phases in one X-ray pattern (Cu K-alpha doublet) with the asymmetry on below 40 degrees:
// PbSO4 with the axial-divergence pseudo-Voigt (profile 7), silicon with a pseudo-Voigt whose
// mixing follows X (profile 5) and two asymmetry terms. Zero and the displacement terms are
// not 0; one cycle refines the two scales.
const char* const Cw_Job = R"(PbSO4 and silicon, X-rays, two phases
! Files => DAT-file: pbso4,  RCF-file: pbso4
!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut
   0   7   2   4   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0
!
!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0
!
! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1
 1.540560 1.544390  0.50000   40.000  8.0000  0.7998  0.0000   40.00    0.0000  0.0000
!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0
   1  0.05  1.00  1.00  1.00  1.00     10.0000   0.050000    90.0000   0.000   0.000
!
!    2Theta/TOF/E(Kev)   Background  for Pattern#  1
   10.0000   210.0000    0.00
   40.0000   180.0000    0.00
   70.0000   150.0000    0.00
   90.0000   140.0000    0.00
!
!  Excluded regions (LowT  HighT) for Pattern#  1
    0.00    10.00
   88.00   180.00
!
!
    2    !Number of refined parameters
!
!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1
  -0.0123   0.00  0.01000   0.00  -0.0200   0.00 0.000000    0.00   0
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
PbSO4 anglesite
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   3   0   0 0.0 0.0 1.0   0   0   0   0   0    1213.000   0   7   0
!
P n m a                  <--Space group symbol
!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes
Pb     PB        0.18790  0.25000  0.16710  1.38000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
S      S         0.06530  0.25000  0.68420  0.37000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
O1     O         0.90830  0.25000  0.59530  1.95000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
!-------> Profile Parameters for Pattern #  1
!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model
   0.00180      0.00000  0.00000  0.00000  0.00000  0.00000       0
     11.00000     0.00     0.00     0.00     0.00     0.00
!       U         V          W           X           Y        GauSiz   LorSiz Size-Model
   0.01410  -0.01190   0.00360   0.00000   0.08200   0.00000   0.00000    0
      0.00       0.00       0.00      0.00       0.00      0.00      0.00
!     a          b         c        alpha      beta       gamma      #Cell Info
   8.479000   5.397000   6.958000  90.000000  90.000000  90.000000
      0.00000     0.00000     0.00000   0.00000   0.00000   0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L
   0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.02000  0.03000
      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00
!-------------------------------------------------------------------------------
!  Data for PHASE number:   2  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
Silicon
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   1   0   0 0.0 0.0 1.0   0   0   0   0   0     449.380   0   5   0
!
F d -3 m                 <--Space group symbol
!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes
Si     SI       0.12500  0.12500  0.12500  0.50000   1.00000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
!-------> Profile Parameters for Pattern #  1
!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model
   0.00050      0.30000  0.00000  0.00000  0.00000  0.00000       0
     21.00000     0.00     0.00     0.00     0.00     0.00
!       U         V          W           X           Y        GauSiz   LorSiz Size-Model
   0.02000  -0.01500   0.01000   0.00400   0.00000   0.00000   0.00000    0
      0.00       0.00       0.00      0.00       0.00      0.00      0.00
!     a          b         c        alpha      beta       gamma      #Cell Info
   5.431000   5.431000   5.431000  90.000000  90.000000  90.000000
      0.00000     0.00000     0.00000   0.00000   0.00000   0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4
   0.00000  0.00000  0.05000  0.01000  0.02000  0.00500
      0.00      0.00      0.00      0.00      0.00      0.00
!  2Th1/TOF1    2Th2/TOF2  Pattern to plot
     12.000      88.000       1
)";

// PbSO4 in a time-of-flight bank at 150 degrees, back-to-back exponentials with a pseudo-Voigt
// (profile 9); one cycle refines the scale.
const char* const Tof_Job = R"(PbSO4 anglesite, neutron time of flight, one phase
! Files => DAT-file: pbso4,  RCF-file: pbso4
!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut
   1   9   1   4   2   0   1   0   0   0   1   0   0   0   0   1   0   0   0
!
!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0
!
!   Bkpos    Wdt    Iabscor -> Patt# 1
 14000.000 20.0000    0
!NCY  Eps  R_at  R_an  R_pr  R_gl     Tof-min     <Step>     Tof-max    PSD    Sent0
   1  0.05  1.00  1.00  1.00  1.00   8000.0000     8.0000  20000.0000   0.000   0.000
!
!    2Theta/TOF/E(Kev)   Background  for Pattern#  1
  7000.0000   210.0000    0.00
 11000.0000   180.0000    0.00
 15000.0000   150.0000    0.00
 21000.0000   140.0000    0.00
!
!  Excluded regions (LowT  HighT) for Pattern#  1
      0.00   8100.00
  19900.00  30000.00
!
!
    1    !Number of refined parameters
!
!  Zero    Code    Dtt1    Code    Dtt2    Code 2ThetaBank Code MORE ->Patt# 1
   3.0000   0.00 6000.00000  0.00 -1.50000   0.00 150.0000   0.00   0
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
PbSO4 anglesite
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   3   0   0 0.0 0.0 1.0   0   0   0   0   0    1213.000   0   9   0
!
P n m a                  <--Space group symbol
!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes
Pb     PB        0.18790  0.25000  0.16710  1.38000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
S      S         0.06530  0.25000  0.68420  0.37000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
O1     O         0.90830  0.25000  0.59530  1.20000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
!-------> Profile Parameters for Pattern #  1
!  Scale        Extinc      Bov      Str1      Str2      Str3   Strain-Model
 1000.0000      0.00000  0.00000  0.00000  0.00000  0.00000       0
     11.00000     0.00     0.00     0.00     0.00     0.00
!     Sig-2      Sig-1      Sig-0        Xt         Yt         Z1      Z0      Size-Model
   0.00000  25.00000   4.00000   0.00000   0.00000   0.00000   0.00000    0
      0.00       0.00      0.00      0.00      0.00      0.00      0.00
!    Gam-2     Gam-1     Gam-0     LStr       LSiz
   0.00000   3.00000   0.00000   0.00000   0.00000
      0.00       0.00      0.00      0.00      0.00
!     a          b         c        alpha      beta       gamma      #Cell Info
   8.479000   5.397000   6.958000  90.000000  90.000000  90.000000
      0.00000     0.00000     0.00000   0.00000   0.00000   0.00000
!  Pref1    Pref2     alph0    beta0    alph1    beta1
   0.00000  0.00000  0.00000  0.03000  0.10000  0.00500
      0.00      0.00      0.00      0.00      0.00      0.00
!  Abs1   Code     Abs2   Code
   0.00000   0.00  0.00000   0.00
!  2Th1/TOF1    2Th2/TOF2  Pattern to plot
   8000.000  20000.000       1
)";

// PbSO4 in an energy-dispersive X-ray pattern (E = Zero + Dtt1 / d + Dtt2 / d^2, profile 7);
// one cycle refines the scale.
const char* const Energy_Job = R"(PbSO4 anglesite, energy-dispersive X-rays, one phase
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
   1  0.05  1.00  1.00  1.00  1.00     14.0000   0.040000    60.0000   0.000   0.000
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
    1    !Number of refined parameters
!
!  Zero    Code    Dtt1    Code    Dtt2    Code  2ThetaBank  Code MORE ->Patt# 1
   0.0123   0.00  62.00000   0.00  0.20000   0.00  0.000000    0.00   0
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
PbSO4 anglesite
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   3   0   0 0.0 0.0 1.0   0   0   0   0   0    1213.000   0   7   0
!
P n m a                  <--Space group symbol
!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes
Pb     PB        0.18790  0.25000  0.16710  1.38000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
S      S         0.06530  0.25000  0.68420  0.37000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
O1     O         0.90830  0.25000  0.59530  1.95000   0.50000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
!-------> Profile Parameters for Pattern #  1
!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model
   0.00180      0.00000  0.00000  0.00000  0.00000  0.00000       0
     11.00000     0.00     0.00     0.00     0.00     0.00
!       U         V          W           X           Y        GauSiz   LorSiz Size-Model
   0.00002   0.00100   0.01000   0.00000   0.03000   0.00000   0.00000    0
      0.00       0.00       0.00      0.00       0.00      0.00      0.00
!     a          b         c        alpha      beta       gamma      #Cell Info
   8.479000   5.397000   6.958000  90.000000  90.000000  90.000000
      0.00000     0.00000     0.00000   0.00000   0.00000   0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L
   0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000
      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00
!  2Th1/TOF1    2Th2/TOF2  Pattern to plot
     15.000      58.000       1
)";

void Write_Counts(const fs::path& file, const std::string& header, std::size_t points) {
    std::ofstream out(file, std::ios::binary);
    out << header;
    for (std::size_t i = 0; i < points; ++i) out << "      100" << ((i + 1) % 10 == 0 || i + 1 == points ? "\n" : "");
}

struct Phase_Contributions : ::testing::Test {
    Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    test_support::Scratch_Directory dir{"phase_contributions", true};
    Screen_Sink previous_sink = Screen_Message_Sink;
    std::vector<std::string> screen;

    void SetUp() override {
        Refinement_Cycle::Job_Routines.Final_Results = No_Final_Results;
        Screen_Message_Sink = [this](std::string_view line) {
            screen.emplace_back(line);
            Last_Line = std::string(line);
        };
    }
    void TearDown() override {
        Screen_Message_Sink = previous_sink;
        Refinement_Cycle::Job_Routines = saved;
        Answer_Line_Source = nullptr;
        for (int u = 1; u <= 40; ++u)
            if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
        Deallocate_Refinement_Arrays(Process_Job);
    }

    // Runs the job of `control` on a flat pattern of `points` counts as the console program does.
    void Run_Job(const char* control, const std::string& header, std::size_t points) {
        std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
        std::ofstream(dir.path() / "pbso4.rcf", std::ios::binary) << control;
        Write_Counts(dir.path() / "pbso4.dat", header, points);
        std::string stop;
        if (test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>("pbso4")) stop = Last_Line.empty() ? "stopped" : Last_Line;
        for (int u = 1; u <= 40; ++u)
            if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
        ASSERT_EQ(stop, "");
        ASSERT_EQ(std::size_t(Per_Pattern_Block[0].NPTS), points);
    }

    // The cycle's point pass on the model as it stands (the loop of the profile pass): YC of
    // every point, each reflection prepared before the first point that needs it.
    static void Recalculate(void (*reflection)(Refinement_Model::Refinement_Job&, int, int, int&, int&),
                            void (*point)(Refinement_Model::Refinement_Job&, int, int, float)) {
        Pattern_Record& pat = Per_Pattern_Block[0];
        const int maxreflx = Refinement_Limits.MaxREFLX;
        int neg_g = 0, neg_l = 0, next = 1;
        for (int i = 1; i <= pat.NPTS; ++i) {
            const int k = Pattern_Point_Arrays.KR(i - 1, 0);
            if (k == maxreflx) {
                Pattern_Point_Arrays.YC(i - 1, 0) = 0.0f;
                continue;
            }
            const int first = k % maxreflx, last = (k / maxreflx) % maxreflx;
            pat.Point_Window_First = first;
            pat.Point_Window_Last = last;
            if (first == 0 || last == 0) {
                Pattern_Point_Arrays.YC(i - 1, 0) = 0.0f;
                continue;
            }
            for (int r = next; r <= last; ++r) reflection(Refinement_Model::Process_Job, r, 1, neg_g, neg_l);
            next = std::max(next, last + 1);
            point(Refinement_Model::Process_Job, i, 1, Pattern_Point_Arrays.TXV(i - 1, 0));
        }
    }

    static std::string Sub_File(int phase) { return "pbso4" + std::to_string(phase) + ".sub"; }

    // The values of a file of unequal steps: abscissa and value of each point line.
    struct Body {
        std::string header;
        std::vector<double> x, value;
    };
    static Body Read_Pairs(int phase) {
        const std::vector<std::string> lines = test_support::Read_Lines(Sub_File(phase));
        Body b;
        if (lines.empty()) return b;
        b.header = lines[0];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), 28u) << lines[i];
            b.x.push_back(std::stod(lines[i].substr(0, 14)));
            b.value.push_back(std::stod(lines[i].substr(14, 14)));
        }
        return b;
    }
    static Body Read_Integers(int phase) {
        const std::vector<std::string> lines = test_support::Read_Lines(Sub_File(phase));
        Body b;
        if (lines.empty()) return b;
        b.header = lines[0];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size() % 8, 0u) << lines[i];
            EXPECT_TRUE(lines[i].size() == 80 || i + 1 == lines.size()) << "ten per line but the last";
            for (std::size_t at = 0; at + 8 <= lines[i].size(); at += 8) b.value.push_back(std::stod(lines[i].substr(at, 8)));
        }
        return b;
    }

    // The files of phases 1 .. nph less the background each carries, against YC point by point,
    // within the files' four decimals (half a count for equal steps) and `relative` of the value.
    static void Expect_Sum_Is_Calculated_Pattern(int nph, double relative, bool integers = false) {
        const Pattern_Record& pat = Per_Pattern_Block[0];
        std::vector<double> sum(std::size_t(pat.NPTS), 0.0);
        double peak = 0.0;
        for (int q = 1; q <= nph; ++q) {
            const Body b = integers ? Read_Integers(q) : Read_Pairs(q);
            ASSERT_EQ(b.value.size(), sum.size());
            for (int i = 1; i <= pat.NPTS; ++i) sum[std::size_t(i - 1)] += b.value[std::size_t(i - 1)] - Refinement_Broadening::Point_Background(Process_Job, i, 1);
        }
        int differing = 0;
        for (int i = 1; i <= pat.NPTS; ++i) {
            const double yc = Pattern_Point_Arrays.YC(i - 1, 0);
            peak = std::max(peak, yc);
            if (std::fabs(sum[std::size_t(i - 1)] - yc) > (integers ? 0.5 : 1.0e-4) * nph + relative * std::fabs(yc) && differing++ < 5)
                ADD_FAILURE() << "point " << i << " x " << Pattern_Point_Arrays.TXV(i - 1, 0) << ": files " << sum[std::size_t(i - 1)]
                              << ", YC " << yc;
        }
        EXPECT_GT(peak, 100.0) << "the pattern has peaks";
    }
};

// The sum over the phases equals YC for every peak shape of the second phase; the first phase
// keeps the axial-divergence profile. The mixing of profiles 5, 11 and 12 follows the Lorentzian
// strain coefficient xi too, as in the point routine.
TEST_F(Phase_Contributions, ConstantWavelengthFilesAddUpToTheCalculatedPattern) {
    Run_Job(Cw_Job, "   10.0000    0.0500   90.0000\n", 1601);
    Pattern_Record& pat = Per_Pattern_Block[0];
    Phase_Pattern_Record& si = pat.Phase[1];
    // The cycle fitted the scales to the flat placeholder pattern: the peaks come back.
    pat.Phase[0].Profile_Value[0] = 0.0018f;
    si.Profile_Value[0] = 0.0005f;
    si.Profile_Value[32] = 0.05f;  // xi
    si.Profile_Value[15] = 0.02f;  // Y
    si.Profile_Value[48] = 0.4f;   // eta of the right side and its slope (profile 11)
    si.Profile_Value[49] = 0.002f;
    pat.Constant_Step = 0;  // the values to four decimals
    for (const int npr : {5, 6, 11, 12, 4, 0, 1, 2, 3}) {
        SCOPED_TRACE(npr);
        si.Npr = npr;
        si.Profile_Value[16] = npr == 6 ? 1.5f : 0.3f;  // Shape1: the Pearson VII exponent m or eta
        Recalculate(Refinement_Cycle::Calc_Reflection_CW, Refinement_Cycle::Calc_Point_Profile_CW);
        for (int q = 1; q <= 2; ++q) Refinement_Cycle::Write_Phase_Contributions(Refinement_Model::Process_Job, 1, q);
        Expect_Sum_Is_Calculated_Pattern(2, 2.0e-5);
    }
    // The abscissa column is x less the zero and the displacement terms, sin and cos of x / 2.
    const Body b = Read_Pairs(1);
    const float zero = pat.Pattern_Value[0], sycos = pat.Pattern_Value[1], sysin = pat.Pattern_Value[2];
    ASSERT_NE(sycos, 0.0f);
    for (std::size_t i = 0; i < b.x.size(); i += 400) {
        const double x = Pattern_Point_Arrays.TXV(long(i), 0);
        const double h = x / 2 * 3.141592653589793 / 180;
        EXPECT_NEAR(b.x[i], x - (zero + sycos * std::cos(h) + sysin * std::sin(h)), 2e-6) << i;
    }
    EXPECT_EQ(b.header, "! Phase No:   1" + std::string("PbSO4 anglesite") + std::string(164 - 15, ' '));
    EXPECT_EQ(std::count(screen.begin(), screen.end(), " => Contribution to Yi for phase:       2"), 9);
}

// Equal steps: the header with the range less the zero, the nearest integers ten per line.
// Ipr 2 leaves the background out.
TEST_F(Phase_Contributions, EqualStepsWriteIntegersAndIprTwoLeavesTheBackgroundOut) {
    Run_Job(Cw_Job, "   10.0000    0.0500   90.0000\n", 1601);
    Pattern_Record& pat = Per_Pattern_Block[0];
    Recalculate(Refinement_Cycle::Calc_Reflection_CW, Refinement_Cycle::Calc_Point_Profile_CW);
    for (const int ipr : {0, 2}) {
        SCOPED_TRACE(ipr);
        pat.Ipr = ipr;
        Refinement_Cycle::Write_Phase_Contributions(Refinement_Model::Process_Job, 1, 2);
        const Body b = Read_Integers(2);
        char header[64];
        std::snprintf(header, sizeof header, "%10.4f%10.6f%10.4f   ! Phase No:   2Silicon", 10.0 + 0.0123, 0.05, 90.0 + 0.0123);
        EXPECT_EQ(b.header, header + std::string(164 - 7, ' '));
        ASSERT_EQ(b.value.size(), 1601u);  // 160 full lines and one of a single value
        pat.Constant_Step = 0;
        Refinement_Cycle::Write_Phase_Contributions(Refinement_Model::Process_Job, 1, 2);
        const Body exact = Read_Pairs(2);
        pat.Constant_Step = 1;
        ASSERT_EQ(exact.value.size(), 1601u);
        for (std::size_t i = 0; i < b.value.size(); ++i) {
            ASSERT_EQ(b.value[i], std::round(exact.value[i])) << i;
            const double background = Refinement_Broadening::Point_Background(Process_Job, int(i + 1), 1);
            if (ipr == 2 && Pattern_Point_Arrays.KR(long(i), 0) == 0) {
                EXPECT_EQ(exact.value[i], 0.0) << i;
            }
            if (ipr == 0) {
                EXPECT_GE(exact.value[i], background - 1e-3) << i;
            }
        }
    }
}

// An energy-dispersive pattern of unequal steps: the header line only.
TEST_F(Phase_Contributions, EnergyDispersiveUnequalStepsWriteTheHeaderOnly) {
    Run_Job(Cw_Job, "   10.0000    0.0500   90.0000\n", 1601);
    Per_Pattern_Block[0].Uni = 2;
    Per_Pattern_Block[0].Constant_Step = 0;
    Refinement_Cycle::Write_Phase_Contributions(Refinement_Model::Process_Job, 1, 1);
    EXPECT_EQ(test_support::Read_File(Sub_File(1)), "! Phase No:   1PbSO4 anglesite" + std::string(164 - 15, ' ') + "\n");
}

// A file that cannot be made stops the program with the opener's message.
TEST_F(Phase_Contributions, UnopenableFileStops) {
    Run_Job(Cw_Job, "   10.0000    0.0500   90.0000\n", 1601);
    fs::create_directory(Sub_File(2));  // a directory where the file should go
    try {
        Refinement_Cycle::Write_Phase_Contributions(Refinement_Model::Process_Job, 1, 2);
        ADD_FAILURE() << "no stop";
    } catch (const Refinement_Model::Refinement_Stop&) {
        EXPECT_NE(Last_Line.find("Error opening file"), std::string::npos) << Last_Line;
        EXPECT_NE(Last_Line.find(Sub_File(2)), std::string::npos) << Last_Line;
    }
}

TEST_F(Phase_Contributions, TimeOfFlightFileAddsUpToTheCalculatedPattern) {
    Run_Job(Tof_Job, "  8000.0000    8.0000 20000.0000\n", 1501);
    Pattern_Record& pat = Per_Pattern_Block[0];
    pat.Constant_Step = 0;
    pat.Phase[0].Profile_Value[0] = 1000.0f;  // the scale before the cycle fitted it to flat counts
    Recalculate(Refinement_Cycle::Calc_Reflection_TOF, Refinement_Cycle::Calc_Point_Profile_TOF);
    Refinement_Cycle::Write_Phase_Contributions(Refinement_Model::Process_Job, 1, 1);
    Expect_Sum_Is_Calculated_Pattern(1, 2.0e-5);
    const Body b = Read_Pairs(1);
    for (std::size_t i = 0; i < b.x.size(); i += 300)
        EXPECT_NEAR(b.x[i], Pattern_Point_Arrays.TXV(long(i), 0) - pat.Pattern_Value[0], 1e-6) << i;
}

// An energy-dispersive pattern (equal steps: whole counts) for the profiles of its point routine.
TEST_F(Phase_Contributions, EnergyDispersiveFileAddsUpToTheCalculatedPattern) {
    Run_Job(Energy_Job, "   14.0000    0.0400   60.0000\n", 1151);
    Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    pp.Profile_Value[0] = 0.0018f;  // the scale before the cycle fitted it to flat counts
    pp.Profile_Value[14] = 0.002f;  // X: the mixing of profile 5 follows the energy
    for (const int npr : {7, 5, 6}) {
        SCOPED_TRACE(npr);
        pp.Npr = npr;
        pp.Profile_Value[16] = npr == 6 ? 1.5f : 0.3f;
        Recalculate(Refinement_Cycle::Calc_Reflection_Energy, Refinement_Cycle::Calc_Point_Profile_Energy);
        Refinement_Cycle::Write_Phase_Contributions(Refinement_Model::Process_Job, 1, 1);
        Expect_Sum_Is_Calculated_Pattern(1, 2.0e-5, true);
    }
}

}  // namespace
