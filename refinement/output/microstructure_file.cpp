// The microstructure file of a phase: heading by the pattern's abscissa, the reflection lines
// and, for the Thompson-Cox-Hastings profile, the averages of size and strain.
#include "refinement/output/microstructure_file.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/point_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

// Writes a phase's size and strain analysis to a .mic file in three stages: begin opens it and
// writes the heading, add lists one reflection at a time, and end writes the averages and commits.
// The open file and its pattern and phase are kept in the job, and add and end do nothing unless
// called for that same pair. The caller carries the running sums between the stages; begin resets
// them. This check of the 1-based pattern and phase numbers guards the begin stage, before either
// is used as an index.
bool valid(int t, int phase) { return t >= 1 && t <= Max_Patterns && phase >= 1 && phase <= Max_Phases; }

Microstructure_File_State& mic(Refinement_Job& job) {
    return job.Microstructure_File;
}

constexpr const char* Two_Theta_Heading[] = {
    "!  Micro-structural analysis based in the parameters used in the input control file RCF",
    nullptr,  // line 7, a pair
    nullptr,  // line 8, a pair
    "!  In such a case the items are: s, HGo, HGi, HLo, HLi, HG^2, HL, h, k, l, ivk",
    "!  If negative values for HG^2 or HL are calculated, the resolution may be wrong",
    "!   ",
    "!  A summary of Micro-structural model is given at the end of the file.",
    "!  FWHM (HG, HL, ...) are given in the same unit as that of the scattering variable",
    "!  Integral breadths (Beta) are given in reciprocal lattice units (1/angstroms) x 1000",
    "!  Apparent sizes are given in the same units as lambda (angstroms) (Scherrer Formula)",
    "!  Strains are given in %% (x 10000) (Strain= e = 1/2 * beta * d)",
    "!  The strain here correspond to 1/4 of the apparent strain defined by Stokes and Wilson",
    "!  It is the so-called Maximum (upper limit) strain, related by a constant factor to the ",
    "!  root-mean-square-strain (RMSS). In case of Gaussian distribution; e(RMS)=SQRT(2/pi) e ",
    "!",
    "!  An apparent size equal to 99999 means no size broadening",
    "!  The following items are output:",
    "!     s=1/d : reciprocal distance,   HGo, HGi: observed and instrumental Gaussian FWHM    ",
    "!                                    HLo, HLi: observed and instrumental Lorentzian FWHM    ",
    "!     betaG, betaL, beta: Gaussian, Lorentzian and total Sample Integral Breadth   ",
    "!      ",
    "!     \"beta\" is calculated using the De Keijser formula (J.Appl.Cryst. 1982, 15, 308-31)  ",
    "!     For internal calculations we use beta_TCH  (see below)  ",
    "!      ",
    nullptr,  // line 30, a pair
    "!      ",
    "!     The apparent sizes/strains are calculated for each reflection using the formula:  ",
    "!      ",
    "!      App-size (Angstroms) =  1/(Beta-size)",
    "!      Max-strain (%%) =  1/2 (Beta-strain) * d(hkl) = 1/4 eta(app-strain Stokes-Wilson)",
    "!      ",
    "!      (Beta-size) is obtained from the size parameters contributing to the FWHM:",
    "!              FWHM^2 (G-size) = Hgz^2 = IG/cos^2(theta)",
    "!              FWHM   (L-size) = Hlz   = ( Y + F(Sz))/cos(theta) ",
    "!     (Beta-strain) is obtained from the strain parameters contributing to the FWHM: ",
    "!              FWHM^2 (G-strain) = Hgs^2 =   = (U+[(1-z)DST]^2) tan^2(theta) ",
    "!              FWHM   (L-strain) = Hls   = (X+ z DST) tan(theta) ",
    "!      ",
    "!       In both cases (H,eta) are calculated from TCH formula and then Beta-pV is calculated",
    "!                beta-pV= 0.5*H/( eta/pi+(1.0-eta)/sqrt(pi/Ln2))",
    "!      ",
    "!      The standard deviations appearing in the global average apparent size and strain is",
    "!      calculated using the different reciprocal lattice directions. ",
    "!      It is a measure of the degree of anisotropy, not of the estimated error!",
    "!      ",
    nullptr,  // line 51, a pair
};

void heading(Refinement_Job& job, runtime::Whole_File& f, int t, int phase) {
    const int u = f.Unit();
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(t - 1)];
    // With Uni = 1 the heading is a single remark; values other than 0 and 1 give no heading at
    // all.
    if (p.Uni == 1) {
        f.Check(runtime::Write(u, "(A)", "!   Microstructural analysis not available at present for T.O.F."));
        return;
    }
    if (p.Uni != 0) return;
    f.Check(runtime::Write(u, "(A)", "!  MICRO-STRUCTURAL ANALYSIS FROM REFINORA (still under development!)"));
    f.Check(runtime::Write(u, "(A)", "!  =================================================================="));
    // The name is padded to its full length, of which the A30 field prints the first 30
    // characters.
    f.Check(runtime::Write(u, "(2(A,I3),1X,A30)", "!  Pattern No:", t, " Phase No: ", phase,
                           runtime::Fixed(std::string_view(job.Phase[std::size_t(phase - 1)].Phase_Name), 164)));
    f.Check(runtime::Write(u, "(A,A)", "!  Code of RCF-file: ", runtime::Fixed(std::string_view(job.Job.Control_File_Code), 512)));
    f.Check(runtime::Write(u, "(A,A)", "!  Date and Time   : ", runtime::Fixed(std::string_view(job.Job.Date_Time_Text), 70)));
    int line = 6;
    for (const char* text : Two_Theta_Heading) {
        if (text) {
            f.Check(runtime::Write(u, "(A)", text));
        } else if (line == 7) {
            f.Check(runtime::Write(u, "(A,A)", "!  The values are given for each individual reflection in order to take into account",
                                   " eventual anisotropic broadening"));
        } else if (line == 8) {
            f.Check(runtime::Write(u, "(A,A)", "!  In some cases the comment \"<- Resolution limited\" appears, this means that the ",
                                   "reflection is not broadened"));
        } else if (line == 30) {
            f.Check(runtime::Write(u, "(A,A)",
                                   "!     betaVo, HpVo,  eta: Integral Breadth, FWHM and eta values of the total observed",
                                   " pseudo-Voigt profile "));
        } else {
            f.Check(runtime::Write(
                u, "(A,A)",
                "!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo",
                "  App-size Max-strain    h     k     l     twtet/TOF       HpVo     eta     Icalc     Iobs   Beta_TCH"));
        }
        // Counts ordinary and paired lines alike, otherwise the tests on the line number would
        // miss their entries.
        ++line;
    }
}

// The first and third reasons are common to size and strain; the caller supplies the opening
// sentence and the second reason. The slash in the format puts an empty line in front.
void no_average(runtime::Whole_File& f, const char* first, const char* second_reason) {
    const int u = f.Unit();
    f.Check(runtime::Write(u, "(/,A)", first));
    f.Check(runtime::Write(u, "(A)", "  Possible reasons: (1) The broadening of reflections is resolution limited"));
    f.Check(runtime::Write(u, "(A)", second_reason));
    f.Check(runtime::Write(u, "(A)", "                    (3) The resolution function is not properly given"));
}

// Mean and spread (sqrt of |mean of squares - squared mean|) of n values.
void mean_spread(int n, double sum, double sum2, double& mean, double& spread) {
    // n must not be zero; both callers test the count first.
    mean = sum / n;
    // For equal values rounding can make the difference slightly negative, and the absolute value
    // keeps the root real. Values 100 and 200 give a mean of 150 and a spread of sqrt(25000 -
    // 22500) = 50.
    spread = std::sqrt(std::abs(sum2 / n - mean * mean));
}

}  // namespace

// Lets code that writes to this file's unit from elsewhere pass on its result, so that a failed
// write there counts for the whole file. Without an open file the result is ignored.
void Record_Microstructure_Write(Refinement_Job& job, const runtime::Io_Result& result) {
    Microstructure_File_State& s = mic(job);
    if (s.Open) s.File.Check(result);
}

void Begin_Microstructure_File(Refinement_Job& job, int t, int phase, Microstructure_Sums& sums) {
    // Done before any return, so the caller has zero counts even when no file is begun.
    sums = Microstructure_Sums{};
    // Patterns with Res = 0 get no file, and the later stages then pass over them because the
    // stored pair does not match or nothing is open.
    if (!valid(t, phase) || job.Per_Pattern_Block[std::size_t(t - 1)].Res == 0) return;
    Microstructure_File_State& s = mic(job);
    // A file left open by an earlier begin without its end is committed first, since the new one
    // uses the same unit.
    if (s.Open) Commit_Whole_Job_File(s.File);
    // Cleared before the attempt, so a failed opening leaves the state closed and the later calls
    // have no effect.
    s.Open = false;
    const std::string name = Job_Code(job) + Phase_File_Label(phase) + Pattern_File_Suffix(job, t) + ".mic";
    if (!Open_Whole_Job_File(job, s.File, name, Microstructure_Unit)) return;
    s.Open = true;
    // Pattern and phase are remembered so that a call for another pair cannot write into this
    // file.
    s.Pattern = t;
    s.Phase = phase;
    heading(job, s.File, t, phase);
}

void Add_Reflection_Microstructure(Refinement_Job& job, int t, int phase, const Final_Reflection& r, Microstructure_Sums& sums) {
    Microstructure_File_State& s = mic(job);
    if (!s.Open || s.Pattern != t || s.Phase != phase) return;
    // Both flags start at 1, meaning no value. Any other value after the call counts the
    // reflection for that average.
    int no_size = 1, no_strain = 1;
    List_Reflection_Microstructure(job, t, phase, r, sums, no_size, no_strain);
    // Size and strain are counted separately, because a reflection may give one and not the other.
    // The counts are the divisors of the averages, so they have to agree with the number of terms
    // in the sums.
    if (no_size != 1) ++sums.Size_Count;
    if (no_strain != 1) ++sums.Strain_Count;
}

// Needs the same sums that were passed for each reflection; nothing is recomputed from the file.
void End_Microstructure_File(Refinement_Job& job, int t, int phase, const Microstructure_Sums& sums) {
    Microstructure_File_State& s = mic(job);
    if (!s.Open || s.Pattern != t || s.Phase != phase) return;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(t - 1)];
    int npr = p.Phase[std::size_t(phase - 1)].Npr;
    // A profile number of 0 in the phase means that the pattern's own number applies.
    if (npr == 0) npr = p.Npr;
    const int u = s.File.Unit();
    // Other profiles get no averages, but the file is still committed below.
    if (npr == 7) {
        double mean = 0.0, spread = 0.0;
        // A zero count gives the list of possible reasons instead of a division by zero.
        if (sums.Size_Count == 0) {
            no_average(s.File, "  Average apparent size cannot be calculated (no size broadening)! ",
                       "                    (2) No size parameter has been refined");
        } else {
            mean_spread(sums.Size_Count, sums.Size_Sum, sums.Size_Sum2, mean, spread);
            s.File.Check(runtime::Write(u, "(/,2(A,F9.2),A)",
                                        "  Average apparent size   and standard deviation (anisotropy): ", float(mean),
                                        " (", float(spread), ")"));
        }
        if (sums.Strain_Count == 0) {
            no_average(s.File, "  Average apparent strain cannot be calculated! ",
                       "                    (2) No strain parameter has been refined");
        } else {
            mean_spread(sums.Strain_Count, sums.Strain_Sum, sums.Strain_Sum2, mean, spread);
            s.File.Check(runtime::Write(u, "(2(A,F9.4),A)",
                                        "  Average maximum strain and standard deviation (anisotropy): ", float(mean),
                                        " (", float(spread), ")"));
        }
    }
    // The state is closed before the commit, so results recorded afterwards no longer reach this
    // file.
    s.Open = false;
    Commit_Whole_Job_File(s.File);
    // For these phases a size file and a strain file follow, each only if at least one reflection
    // contributed. They are written after the commit, when the .mic file is already finished.
    if (std::abs(job.Phase[std::size_t(phase - 1)].Jvi) == 5) {
        if (sums.Size_Count > 0) Write_Size_File(job, phase, t);
        if (sums.Strain_Count > 0) Write_Strain_File(job, phase, t);
    }
}


}  // namespace Refinement_Output
