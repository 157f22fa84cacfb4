/*
 * Writes the run-conditions part of a refinement report to the listing and summary units: job
 * type, geometry, weighting, background, profile, input/output options, cycles and restraints. The
 * public functions walk over the patterns and pick fixed sentences through small helpers that map
 * option codes to text. It is more than a printer, because it also stores derived state in the
 * job: the job description, the X-ray and background-from-file flags, the plot option, the cycle
 * number and some background codes. Write_Pattern_Conditions has to run before
 * Write_Input_Output_Options and Write_Cycles_And_Background, since both read values that it sets.
 * Combinations the run cannot continue with go to the stop routines.
 */
#include "refinement/setup/pattern_report.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "library/maths/text_trim.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Output unit of the "<code>.sym" file, which Write_Input_Output_Options opens when Sym is 1 or
// more. It is fixed here, so no other file may be open on unit 3 at that moment.
constexpr int Symmetry_Unit = 3;
constexpr std::size_t Data_Line_Length = 132;
// Width to which the text of a restraint is padded or cut. One term takes 21 characters (8 for the
// coefficient, 7 for " * Par(", 3 for the number, 3 for ") +"), so 12 terms use 252 of them.
constexpr std::size_t Restraint_Text_Length = 256;

// Patterns are numbered from 1 in the report and stored from 0, so pattern 1 is element 0. There
// is no range check: p = 0 would turn into a huge unsigned index, so callers must stay within 1 to
// patterns(job) or test p first.
Pattern_Record& pattern(Refinement_Job& job, int p) { return job.Per_Pattern_Block[std::size_t(p - 1)]; }

void listing(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }
void summary(std::string_view text) { runtime::Write_Line(Summary_Unit, text); }
// The listing gets the line first and then the summary, so a line sent here appears with identical
// wording in the two reports.
void both(std::string_view text) {
    listing(text);
    summary(text);
}

template <class... A>
void write(int unit, std::string_view format, const A&... items) {
    runtime::Write(unit, format, items...);
}
template <class... A>
void write_both(std::string_view format, const A&... items) {
    write(Listing_Unit, format, items...);
    write(Summary_Unit, format, items...);
}

// The stored count is held between 0 and Max_Patterns so that loops built on it cannot index
// beyond the pattern block. A zero or negative count simply makes those loops do nothing.
int patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }

// A background given by points (positions and heights) rather than by coefficients.
bool background_by_points(const Pattern_Record& r) { return r.Nba >= 2 && (r.Nba_Sign >= 0 || r.Nba >= 6); }

// Limits the count to the room in the position array, which guards the loops that list or fix
// points. It doesn't tell whether the background is given by points at all, so
// background_by_points has to be asked first.
int background_points(const Pattern_Record& r) { return std::clamp(r.Nba, 0, Max_Background_Points); }

// Chooses the job sentence from the absolute value of Job and uses a negative sign for the
// variant, so Job -1 gives the neutron sentence followed by the Time-Of-Flight one. The sentence
// is also stored as the job description. That field belongs to the whole job, so each pattern
// described later replaces what an earlier one left there.
void job_type_line(Refinement_Job& job, const Pattern_Record& r) {
    // A single-crystal job (Cry not 0) makes its patterns count as integrated intensities whatever
    // their own flag says. In a powder job (Cry 0) the Int flag of the pattern decides.
    const bool integrated = job.Job.Cry != 0 || r.Int;
    std::string line, further;
    if (r.Job == 0) {
        line = integrated ? " => Refinement/Calculation of X-ray integrated intensity data (Laue or Monochromatic)"
                          : " => Global Refinement of X-ray powder diffraction data";
        if (r.Uni == 2) further = " => Energy Dispersive X-ray data";
    } else if (std::abs(r.Job) == 1) {
        line = integrated ? " => Refinement/Calculation of Neutron integrated intensity(Laue or monochromatic) data or "
                            "Flipping Ratios"
                          : " => Global Refinement of neutron powder data ";
        if (r.Job < 0) further = " => Neutron Time-Of-Flight data";
    } else if (std::abs(r.Job) == 4) {
        // Electron data count as integrated only in a single-crystal job, not by the Int flag.
        line = job.Job.Cry != 0 ? " => Refinement/Calculation of Electron Diffraction integrated intensity data"
                            : " => Global Refinement of Electron diffraction data ";
        if (r.Job < 0) further = " => Calculation of Electron Diffraction structure factors";
    } else {
        // Calculation types such as 2 and 3 print nothing here and leave the stored description
        // untouched. Write_Pattern_Conditions writes their sentence itself.
        return;
    }
    job.Job.Job_Description = line;
    both(line);
    if (!further.empty()) both(further);
}

// A null result means that there is no sentence for the code, and the caller then prints no line.
// Write_Pattern_Conditions asks only when the pattern has been marked as X-ray, which is why the
// neutron wording appears just as part of case 0.
const char* geometry_line(int ilo) {
    switch (ilo) {
        case 0: return "    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)";
        case -1: return "    Lorentz-Polarisation not applied: profile LP-corrected";
        case 1: return "    Flat plate with PSD";
        case 2: return "    Transmission Geometry (Flat Sample)";
        case -2: return "    Debye-Scherrer Geometry (X-rays)";
        case 3: return "    Synchrotron Debye-Scherrer Geometry";
        default: return nullptr;
    }
}

// Code 0 has no sentence here and gives null, so nothing is printed for it. Patterns with a code
// below 1 get their wavelength lines later, from instrument_lines.
const char* abscissa_line(int uni) {
    switch (uni) {
        case 1: return " => Abcisa variable is T.O.F. in microsecs";
        case 2: return " => Abcisa variable is Energy in Kev";
        case 3: return " => Abcisa variable is Q in recipr. Angstr";
        case 4: return " => Abcisa variable is S in recipr. Angstr";
        default: return nullptr;
    }
}

const char* orientation_line(int nor) {
    switch (nor) {
        case 1: return " => March-Dollase model for preferred orientation";
        case 2: return " => Multi-axial March-Dollase model for preferred orientation";
        case 3: return " => Multi-axial March-Dollase-Wright model for preferred orientation";
        default: return nullptr;
    }
}

// The same Iwg code stands for different formulas depending on the kind of data. Code 2, for
// example, means unit weights for a powder profile but a modified variance for integrated
// intensities. Codes 1, 2 and the default finish inside the switch; only code 3 goes on to print
// coefficients.
void weighting_lines(const Refinement_Job& job, const Pattern_Record& r, int p) {
    const bool integrated = job.Job.Cry != 0 || r.Int;
    switch (r.Iwg) {
        case 1:
            listing(integrated ? " => Same weights for all reflections will be applied, using average variance"
                               : " => Maximum Likelihood weighting scheme ( w=1/(calculated variance) )");
            return;
        case 2:
            listing(integrated ? " => Modified weights: w(H)=1.0/(Variance(GobsH)+0.2*(GobsH+2GcalH)/3)"
                               : " => Unit weights will be applied");
            return;
        case 3: break;
        default: listing(" => Conventional weights: w=1.0/Variance(yobs)"); return;
    }
    Weighting_Scheme w;
    // The table of weighting schemes may be shorter than the number of patterns. A pattern without
    // an entry keeps the default-constructed scheme, which avoids reading past the end of the
    // vector.
    if (job.Reflection_Arrays.WGHT.size() >= std::size_t(p)) w = job.Reflection_Arrays.WGHT[std::size_t(p - 1)];
    const float* c = w.Coefficient;
    if (integrated) {
        listing(" => SHELX-like weights: w = q / [ variance(Fo^2) + (a*P)^2 + b*P + d + e*sin(theta)/Lambda ]");
        listing("    with P = f*max(0,Fo^2)+(1-f)*Fc^2");
        listing("    q=exp[c*(sin(theta)/lambda)^2] if c is positive");
        listing("    q=1-exp[c*(sin(theta)/lambda)^2] if c is negative");
        listing("");
        listing("    User=gigen weighting coefficients:   a        b        c        d        e        f");
        write(Listing_Unit, "(A,6F9.4)", "    WGHT                            ", c[0], c[1], c[2], c[3], c[4], c[5]);
    } else {
        listing(" => SHELX-like weights: w = 1 / [ variance(yobs) + (a*P)^2 + b*P + d ]");
        listing("    with P = f*max(0,yobs)+(1-f)*ycal");
        listing("");
        listing("    User=gigen weighting coefficients:   a        b        d        f");
        // The powder formula has no q factor and no sin(theta) term, so coefficients c and e
        // (indices 2 and 4) are left out and a, b, d and f are printed from indices 0, 1, 3 and 5.
        // The column titles above follow that selection.
        write(Listing_Unit, "(A,4F9.4)", "    WGHT                            ", c[0], c[1], c[3], c[5]);
    }
}

// The kind of background comes from Nba together with its separately stored sign. With Nba 4, a
// non-negative sign means linear interpolation between 4 points and a negative one the cosine
// Fourier series. From 6 upwards a negative sign means cubic splines through that many points. For
// Nba 0 the sign plays no part.
void background_line(Pattern_Record& r) {
    const bool negative = r.Nba_Sign < 0;
    if (r.Nba == 0) {
        listing(" => Background refined by polynomial function");
    } else if (r.Nba == 1) {
        listing(negative ? " => Background refined by Debye-like and Polynomial functions"
                         : " => Background read from file");
    } else if (!negative) {
        write(Listing_Unit, "(A,I4,A)", " => Background linearly interpolated between the ", r.Nba, " points given");
    } else if (r.Nba == 2) {
        listing(" => Background adjusted by Fourier filtering ");
        // This assignment changes a setting in the middle of a report routine.
        // Write_Input_Output_Options later prints Ppl and copies it to the parameter file, so it
        // must run after this line for the two reports to agree with the run.
        r.Ppl = 2;  // the filtered background is written to the .bac file
    } else if (r.Nba == 3) {
        listing(" => Background adjusted by 12-terms polynomial function ");
    } else if (r.Nba == 4) {
        listing(" => Background adjusted by 12/18-terms cosine Fourier series ");
    } else if (r.Nba == 5) {
        listing(" => Background adjusted by 24-terms Chebychev polynomials ");
    } else {
        write(Listing_Unit, "(A,I4,A)", " => Background interpolated by cubic splines between the ", r.Nba,
              " points given");
    }
}

void pseudo_voigt_lines() {
    listing(" => Pseudo-Voigt function (ETA variable)");
    listing("                 X-parameter correspond to: ETA=ETA0+X*2theta");
    listing("                       pV(x)= ETA*L(x)+(1-ETA)*G(x)");
}

void axial_divergence_note() {
    listing("    This function is convoluted with asymmetry due to axial ");
    listing("    divergence as formulated by: ");
    listing("    C.J. van Laar and W.B. Yelon, J. Appl. Cryst. 17, 47 (1984)");
    listing("    and using the method of:");
    listing("    L.W. Finger, D.E. Cox and A.P. Jephcoat, J. Appl. Cryst. 27, 892 (1994)");
    listing("    Adapted from the routine PROFVAL: L.W. Finger, J. Appl. Cryst. 31, 111 (1998)");
}

// The selected number goes to both reports, while the description goes to the listing alone. A
// number without a case still gets the first line and no description.
void profile_function_lines(const Refinement_Job& job, const Pattern_Record& r) {
    write_both("(A,I4,A)", " => The ", r.Npr, "th default profile function was selected");
    switch (r.Npr) {
        case 4:
            listing(" => Tripled pseudo-Voigt function (ETA unique)");
            listing("      p4(x) = X*pV(x-D) + (1-X-Y)*pV(x) + Y*pV(x+D) ");
            listing("          D = Shp1*tan(theta)      ");
            listing("      pV(x) = ETA*L(x)+(1-ETA)*G(x)");
            break;
        case 5: pseudo_voigt_lines(); break;
        case 6:
            listing(" => Normalized Pearson VII (m exponent variable)");
            listing("                 X and Y parameters correspond to:");
            listing("                m=m0+100*X/2theta+10000*Y/2theta**2 ");
            break;
        case 7:
            // Profile 7 is described differently for time-of-flight abscissae (Uni 1); the
            // axial-divergence note belongs to the other branch only.
            if (r.Uni == 1) {
                listing(" => T-C-H Pseudo-Voigt function for Time-of-flight");
                listing("    This function is supposedly appropriate for pulse-shaping TOF machines ");
            } else {
                listing(" => T-C-H Pseudo-Voigt function ");
                axial_divergence_note();
            }
            break;
        case 8: {
            // The file the profile is read from: "<code>.shp" when there is one, else the shared one.
            const std::string own = std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code)) + ".shp";
            listing(" => Numerical profile provided by user in file " + (runtime::File_Exists(own) ? own : std::string("GLOBAL.SHP")));
            break;
        }
        case 9:
        case 10:
            listing(" => T.O.F Profile Function #1 ");
            listing("    Decay double Exponential convoluted with pseudo-Voigt:");
            listing("    Omega(DT) = (1-eta)N {Exp(u).Erfc(y)+ Exp(v).Erfc(z)} +  ");
            listing("                2N eta/pi{-Im[Exp(p)E1(p)]-Im[Exp(q)E1(q)]}  ");
            break;
        case 11:
            listing(" => Split pseudo-Voigt function ");
            listing("    For x<=0 eta and FWHM (H) are different than for x>0");
            listing("     x<=0    pV(x)= {ETAl*L(x,Hl)+(1-ETAl)*G(x,Hl)}/(N/4)");
            listing("     x>0     pV(x)= {ETAr*L(x,Hr)+(1-ETAr)*G(x,Hr)}/(N/4)");
            listing("   L(x,H)=1/{1+4*(x/H)^2};  G(x,H)= exp{-4Ln2*(x/H)^2}");
            listing("   N ={Hl*((pi-a)*ETAl+a)+Hr*((pi-a)*ETAr+a)}; a=sqrt(pi/Ln2)");
            break;
        case 12:
            pseudo_voigt_lines();
            axial_divergence_note();
            break;
        case 13:
            listing(" => T.O.F Profile Function #3 ");
            listing("    Ikeda-Carpenter function convoluted with pseudo-Voigt:");
            listing("    Omega(DT) =  (1+delta(t)*R) <*> TCH-Pseudo-Voigt  ");
            break;
        default: break;
    }
    // Profiles 7 and 12 are the two whose description includes the axial-divergence convolution,
    // and their constant tables are filled here if they are not ready yet. The flag keeps a second
    // pattern with such a profile from computing them again. Anyone who removes or skips this
    // report step has to keep the initialisation somewhere.
    if ((r.Npr == 7 || r.Npr == 12) && !LTMD_Profile_Functions::Profile_Tables_Ready)
        LTMD_Profile_Functions::Init_Profile_Constant_Tables();
}

// Opens a file for writing or ends in Show_Stop_Warning with the name and unit in the message.
// With append false an old file is replaced; with append true an existing file is kept and
// extended, and a missing one is created.
void open_or_stop(int unit, const std::string& name, bool append) {
    runtime::Open_Options options;
    options.access = runtime::Access::Write;
    options.status = append ? runtime::Status::Unknown : runtime::Status::Replace;
    options.append = append;
    if (runtime::Open(unit, name, options).ok()) return;
    Show_Stop_Warning(" => Error opening file: " + name + " Unit:" + std::to_string(unit), 1);
}

// Writes the header block of the parameter file, whose unit must already be open. The per-pattern
// values are written in loops, one row per pattern, so the number of rows under a heading equals
// the number of patterns.
void parameter_file_header(Refinement_Job& job) {
    const int n = patterns(job);
    const int u = Parameter_File_Unit;
    runtime::Write_Line(u, "TITL " + Report_Title(job.Job.Title));
    runtime::Write_Line(u, "FILES => RCF-file : " + std::string(Trim_Right(job.Job.Control_File_Code)));
    {
        // One 512-character field per pattern; the format's reversion starts a record for each
        // data file after the first.
        std::vector<runtime::Fixed_Text_Out> names;
        for (int p = 1; p <= n; ++p)
            names.push_back(runtime::Fixed(std::string_view(pattern(job, p).Data_File_Name), 512));
        write(u, "(A,A)", "FILES => DAT-files: ", names);
    }
    write(u, "(A,A)", "DATE & TIME ", runtime::Fixed(job.Job.Date_Time_Text, 70));
    runtime::Write_Line(u, "REM   NPHASE    IDUM   IASG    NRELL   ICRYG ");
    write(u, "(A,5(I5,3X))", "GLB1 ", job.Job.Nph, job.Job.Dum, job.Job.Ias, job.Job.Nre, job.Job.Cry);
    runtime::Write_Line(u, "REM   JOBTYP   NPROF  NBCKGD   NEXCRG   NSCAT   NORI");
    for (int p = 1; p <= n; ++p) {
        const Pattern_Record& r = pattern(job, p);
        write(u, "(A,6(I5,3X))", "GLB1 ", r.Job, r.Npr, r.Nba, r.Nex, r.Nsc, r.Nor);
    }
    runtime::Write_Line(u, "REM    IWGT    ILOR   IRESO    ISTEP    IXUNIT  ICORR ");
    for (int p = 1; p <= n; ++p) {
        const Pattern_Record& r = pattern(job, p);
        write(u, "(A,6(I5,3X))", "GLB2 ", r.Iwg, r.Ilo, r.Res, r.Ste, r.Uni, r.Cor);
    }
    runtime::Write_Line(u, "REM   IOT   IPL   IPC   MAT   NXT  lst1  lst2  lst3  NLIN  PL_PRF");
    for (int p = 1; p <= n; ++p) {
        const Pattern_Record& r = pattern(job, p);
        write(u, "(A,10(I4,2X))", "OUT1 ", r.Ipr, r.Ppl, r.Ioc, job.Job.Mat, job.Job.Rcf, r.Ls1, r.Ls2, r.Ls3, job.Job.NLI, r.Prf);
    }
    runtime::Write_Line(u, "REM   instr  JCIL  JSY  jlkh  jfou ISHOR ianaly");
    for (int p = 1; p <= n; ++p) {
        const Pattern_Record& r = pattern(job, p);
        write(u, "(A,7(I4,2X))", "OUT2 ", r.Ins, job.Job.Rpa, job.Job.Sym, r.Hkl, r.Fou, job.Job.Sho, r.Ana);
    }
    // From here the options already written are repeated in another grouping: first the job-wide
    // values on one row, then the per-pattern ones. The labels OUT1 and OUT2 therefore occur twice
    // with different columns, and the REM line above each row is what tells them apart.
    runtime::Write_Line(u, "REM    MAT   NXT   NLIN  JCIL  JSY  ISHOR ");
    write(u, "(A,6(I4,2X))", "OUT1 ", job.Job.Mat, job.Job.Rcf, job.Job.NLI, job.Job.Rpa, job.Job.Sym, job.Job.Sho);
    runtime::Write_Line(u, "REM    IOT   IPL   IPC  LST1  LST2  LST3  ");
    for (int p = 1; p <= n; ++p) {
        const Pattern_Record& r = pattern(job, p);
        write(u, "(A,6(I4,2X))", "OUT2 ", r.Ipr, r.Ppl, r.Ioc, r.Ls1, r.Ls2, r.Ls3);
    }
    runtime::Write_Line(u, "REM  PL_PRF INSTR  JLKH JFOU  IANALY");
    for (int p = 1; p <= n; ++p) {
        const Pattern_Record& r = pattern(job, p);
        write(u, "(A,5(I4,2X))", "OUT3 ", r.Prf, r.Ins, r.Hkl, r.Fou, r.Ana);
    }
}

void output_option_lines(const Pattern_Record& r) {
    if (r.Ipr != 0) listing(" => Output Obs and Calc intensities on last cycle");
    if (r.Ppl == 1) listing(" => Generate line printer plot");
    if (r.Ppl == 2) listing(" => Generate bacground file *.bac");
    if (r.Ppl == 3) listing(" => Difference curve in file *.bac ");
    if (r.Prf != 0) listing(" => Generate file *.PRF for plot");
    if (r.Ioc != 0) listing(" => Output Integrated Intensities");
    if (r.Ls1 != 0) listing(" => Print reflection list");
}

// Formats 4 and 11 also accept the negative code and share one sentence. Null marks a code with no
// known format, which instrument_lines turns into a message in the summary.
const char* data_format_line(int ins) {
    switch (ins) {
        case 0: return " => Data supplied in free format for pattern:";
        case 1: return " => Data in P01,P03 (QXF) format for pattern:";
        case 2: return " => Data in P02(QXF) format, Step=0.2 in 2theta for pattern:";
        case 3: return " => Data in P02,P14 format for pattern:";
        case 4:
        case -4: return " => Data in BNBL(Synchrotron) format for pattern:";
        case 5: return " => Data in GENERAL FORMAT for TWO AXIS instrument for pattern:";
        case 6: return " => Data in P01,P03 format as prepared by P01(P03)SUM for pattern:";
        case 7: return " => Data in P05,P14L format for pattern:";
        case 8: return " => Data in DMC format at Wurenlingen for pattern:";
        case 9: return " => UXD data from Socabim Eva-2 Software for pattern:";
        case 10: return " => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:";
        case 11:
        case -11: return " => Variable time data collection (format as LHPM) for pattern:";
        case 12: return " => Data read from GSAS file for pattern:";
        default: return nullptr;
    }
}

// Lists the data format, print options, wavelengths and absorption of one powder pattern. The
// caller clears Ls3 beforehand for single-phase jobs and skips integrated patterns. An unknown
// format code is only reported here; the remaining lines are still written.
void instrument_lines(const Refinement_Job& job, Pattern_Record& r, int p) {
    if (const char* text = data_format_line(r.Ins)) {
        write_both("(/,A,I3)", text, p);
    } else {
        write(Summary_Unit, "(/,A,I3)", " => Invalid instr parameter for pattern:", p);
    }
    if (job.Job.Nph != 1 && r.Ls3 != 0) listing(" => Print merged reflection list");
    if (r.Ls2 == 1) listing(" => Print corrected data");
    if (std::abs(r.Ls2) == 4) listing(" => Plot pattern at each cycle");
    if (r.Ana == 1) summary(" => Analysis of refinement at the end");
    // Wavelength, monochromator, asymmetry limit and muR are printed only for Uni below 1. For the
    // other abscissae just the type of the absorption correction is reported.
    if (r.Uni < 1) {
        write_both("(A,2F8.5)", " => Wavelengths: ", r.Lambda1, r.Lambda2);
        write(Listing_Unit, "(A,F8.4)", " => Alpha2/Alpha1 ratio: ", r.Ratio);
        if (r.Lambda2_UVW == 1) listing(" => Different U,V,W parameters for Lambda(2) will be read");
        write_both("(A,F8.5)", " => Cos(Monochromator angle)= ", r.Cthm);
        if (r.Ins == 4) write_both("(A,F8.5)", " => Polarization= ", r.Rpolarz);
        write(Listing_Unit, "(A,F8.3,A)", " => Asymmetry correction for angles lower than ", r.AsyLim, " degrees");
        write_both("(A,2F8.4)", " => Absorption correction (AC), muR-eff = ", r.muR, r.Second_muR);
        // The named correction is listed only for a positive muR; the tiny threshold treats
        // rounding residue as zero. A negative muR skips this block, so the limits below don't
        // apply to it.
        if (r.muR > 1.0e-6f) {
            switch (r.Iabscor) {
                case 1: both(" => AC : Transmission geometry (STOE)"); break;
                case 2: {
                    both(" => AC : Cylinder Debye-Scherrer (Hewat formula)");
                    // The two-term expansion holds for small muR only (at muR 1.5 it biases the
                    // displacement parameters by several esd).
                    // Beyond 1.79 the formula's transmission rises with muR at back angles
                    // (its exponent has its minimum there at 2theta = 180): refused.
                    const float mur = std::max(r.muR, r.Second_muR);
                    // The larger of the two muR values decides, so 0.8 and 1.2 are judged as 1.2:
                    // that passes this test and brings the warning below, while 1.9 is refused
                    // here. Transmission geometry (Ilo 2) is exempt from both tests.
                    if (r.Ilo != 2 && mur > 1.79f)
                        Stop_With_Warning(" muR = " + std::string(LTMD_Text_Utilities::Trim_Left(runtime::Format("(F6.3)", mur))) +
                                          " is beyond the two-term (Hewat) cylinder formula, whose transmission"
                                          " rises with muR above 1.79: give muR negative to select the Lobanov"
                                          " and Alte da Veiga formula");
                    if (r.Ilo != 2 && mur > 1.0f) {
                        const std::string warning = " => W A R N I N G: muR = " + runtime::Format("(F6.3)", mur) +
                                                    " > 1: the two-term formula is for small muR; a negative muR selects"
                                                    " the Lobanov and Alte da Veiga formula";
                        both(warning);
                        Write_Screen_Message(warning);
                    }
                    break;
                }
                case 4: both(" => AC : Cylinder Debye-Scherrer (N.N Lobanov & L. Alte da Veiga formula)"); break;
                default: break;
            }
        }
    } else {
        write_both("(A,I2)", " => Absorption correction type:", r.Iabscor);
    }
    write_both("(A,F8.2)", " => Base of peaks: 2.0*HW*", r.Wdt);
}

// Prints each global restraint as a sum of coefficient times parameter, followed by the target
// value and its sigma. The number of restraints and the terms of each are limited to the array
// sizes before they are used as loop bounds.
void restraint_lines(const Refinement_Job& job) {
    const int n = std::clamp(job.Job.NLI, 0, Max_Linear_Restraints);
    listing("");
    listing(" ==>  GLOBAL LINEAR RESTRAINTS");
    listing("");
    write(Listing_Unit, "(A,I3,A)", " =>  A set of ", job.Job.NLI, " linear restraints have been provided:");
    for (int i = 0; i < n; ++i) {
        const Linear_Restraint_Record& c = job.Job.Linear_Restraint[std::size_t(i)];
        const int terms = std::clamp(c.N_Coeff, 0, Max_Restraint_Terms);
        write(Listing_Unit, "(A,A,A,I3,A)", "    Restraint named: ", runtime::Fixed(c.Identifier, 8), " with ",
              c.N_Coeff, " coefficients");
        std::string text;
        for (int t = 0; t < terms; ++t)
            text += runtime::Format("(F8.4,A,I3,A)", c.Restraint_Coeff[std::size_t(t)], " * Par(",
                                    c.Param_Number[std::size_t(t)], ") +");
        // Padding to a fixed width puts a blank behind the final plus sign, which the arrow needs
        // for its second character. The blanks left over are trimmed when the line is written.
        text.resize(Restraint_Text_Length, ' ');
        // The last plus sign and the blank after it become the arrow to the restraint value.
        const std::size_t plus = text.rfind('+');
        // A restraint without terms contains no plus sign, so no arrow is made. With coefficients
        // 1 and -1 on parameters 3 and 5 the text ends in "-1.0000 * Par(  5) ->" and the value
        // follows.
        if (plus != std::string::npos) {
            text[plus] = '-';
            if (plus + 1 < text.size()) text[plus + 1] = '>';
        }
        write(Listing_Unit, "(A,F10.5,A,F10.5)", std::string(Trim_Right(text)), c.Restraint_Value, "+/-",
              c.Restraint_Sigma);
    }
}

}  // namespace

// Trailing blanks go first and Title_Without_Comm is applied to what remains. The listing, the
// summary and the files opened here take their title through this function, so they show the same
// text.
std::string Report_Title(std::string_view title) {
    return std::string(Title_Without_Comm(Trim_Right(title)));
}

// Prints one line per pattern with the data file and the weight of that pattern in the joint
// refinement. The extension is added only if something is left of it after trimming, and a pattern
// with neither name nor extension shows a single blank as its name.
void Write_Data_File_Lines(Refinement_Job& job) {
    for (int p = 1; p <= patterns(job); ++p) {
        const Pattern_Record& r = pattern(job, p);
        std::string name(Trim_Right(r.Data_File_Name));
        const std::string_view extension = LTMD_Text_Utilities::Trim_Blanks(r.Data_File_Extension);
        if (!extension.empty()) name += extension;
        if (name.empty()) name = " ";
        std::string line = runtime::Format("(A,A,T40,A,F7.4)", " => DAT file code: ", name,
                                           " -> Relative contribution:", r.W_PAT);
        // Lines longer than 132 characters are cut rather than wrapped, so one pattern always
        // takes one line.
        if (line.size() > Data_Line_Length) line.resize(Data_Line_Length);
        both(Trim_Right(line));
    }
}

void Write_Run_Title_To_Summary(const Refinement_Job& job) { summary(" => Title:" + Report_Title(job.Job.Title)); }

namespace {

// A calculation job (Job 2 or 3) computes the pattern of the model and refines nothing: a data
// file named on the command line and refinement codes are said to be unused, on the screen
// and in the listing, rather than left to look like a refinement.
void calculation_job_notes(const Refinement_Job& job, const Pattern_Record& r) {
    // Two independent notes may follow, each starting with this text: one for a data file given on
    // the command line, one for refinement codes. A calculation job with neither prints nothing.
    // The second test needs N_Refined_Parameters to be counted before this report is written.
    const std::string head = " => Calculation job (Job " + std::to_string(r.Job) + "): ";
    const auto note = [](const std::string& text) {
        listing(text);
        Write_Screen_Message(text);
    };
    if (job.Job.Command_Line_Data_File && !LTMD_Text_Utilities::Trim_Right(r.Data_File_Name).empty())
        note(head + "the data file " + std::string(LTMD_Text_Utilities::Trim_Right(r.Data_File_Name)) +
             std::string(LTMD_Text_Utilities::Trim_Right(r.Data_File_Extension)) +
             " is not used; set Job 0 (X-rays) or 1 (neutrons) to refine against it");
    if (job.Job.N_Refined_Parameters > 0)
        note(head + "the refinement codes are not used; set Job 0 (X-rays) or 1 (neutrons) to refine");
}

}  // namespace

// Reports the conditions of one pattern and sets its X-ray and background-from-file flags on the
// way. Numbers outside 1 to Max_Patterns are ignored without a message. The text gets shorter in
// two steps: single-crystal jobs leave after the job type, and integrated patterns leave before
// asymmetry, background and profile.
void Write_Pattern_Conditions(Refinement_Job& job, int p) {
    if (p < 1 || p > Max_Patterns) return;
    Pattern_Record& r = pattern(job, p);
    r.Background_From_File = Background_Read_From_File(r);
    // The flag is cleared first so that a value from an earlier call cannot survive. It becomes 1
    // for Job 0, and for Job 2 as well once the single-crystal exit is passed; neutron and
    // electron types keep 0. Write_Cycles_And_Background relies on it for the low-angle line.
    r.Xray_Pattern = 0;

    write_both("(/,A,I3,/)", " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:", p);
    if (r.Job == 0) r.Xray_Pattern = 1;
    job_type_line(job, r);
    if (r.Cor != 0) both(" => Intensities corrections in file *.cor");
    if (job.Job.Cry != 0) return;

    if (r.Job == 2) {
        r.Xray_Pattern = 1;
        listing(" => Pattern calculation, X-ray");
    }
    if (r.Xray_Pattern == 1)
        if (const char* text = geometry_line(r.Ilo)) both(text);
    if (const char* text = abscissa_line(r.Uni)) both(text);
    if (std::abs(r.Job) == 3) listing(" => Pattern calculation, Neutrons");
    if (r.Job == 2 || std::abs(r.Job) == 3) calculation_job_notes(job, r);
    // Types from 5 upwards, of either sign, have no meaning here and end in the stop routine. The
    // lines above have already been written by then, so the listing shows which pattern was
    // concerned.
    if (std::abs(r.Job) >= 5) Show_Stop_Warning(" Invalid JOBTYP ", 1);
    listing(" => Title:" + Report_Title(job.Job.Title));
    // The slashes in the format split this single call into three lines. Nsc is printed without
    // its sign because the line reports a count.
    write(Listing_Unit, "(A,I4/A,I4/A,I4)", " => Number of phases: ", job.Job.Nph, " => Number of excluded regions: ", r.Nex,
          " => Number of scattering factors supplied: ", std::abs(r.Nsc));
    if (const char* text = orientation_line(r.Nor)) listing(text);
    weighting_lines(job, r, p);
    if (r.Int) return;
    listing(" => Asymmetry correction as in J.F.Berar & G.Baldinozzi, J. Appl. Cryst. 26, 128 (1993)");
    background_line(r);
    profile_function_lines(job, r);
}

// Restraints are printed for any kind of job that has them, between the two search types, which
// exclude each other because they test the same Cry value. Both searches need at least one
// parameter, and Nre equal to 0 goes to the stop routine.
void Write_Search_And_Restraint_Lines(const Refinement_Job& job) {
    if (job.Job.Cry == 2) {
        write_both("(A,I3,A)", " => Montecarlo search for a number of ", job.Job.Nre, " parameters");
        if (job.Job.Nre == 0) Show_Stop_Warning("Montecarlo search for 0 parameters???", 1);
    }
    if (job.Job.NLI >= 1) restraint_lines(job);
    if (job.Job.Cry == 3) {
        write_both("(A,I3,A)", " => Simulated Annealing for a number of ", job.Job.Nre, " parameters");
        if (job.Job.Nre == 0) Show_Stop_Warning("Simulated Annealing for 0 parameters???", 1);
    }
}

// Opens the optional files first, since the title and header lines that follow are written to
// their units. The symmetry file is replaced on each run, while the parameter file is appended to,
// so headers of successive runs accumulate in it. Plot option and other per-pattern values are
// taken as Write_Pattern_Conditions left them.
void Write_Input_Output_Options(Refinement_Job& job) {
    const std::string code(Trim_Right(job.Job.Control_File_Code));
    if (job.Job.Sym >= 1) open_or_stop(Symmetry_Unit, code + ".sym", false);
    if (job.Job.Rpa >= 1) open_or_stop(Parameter_File_Unit, code + ".rpa", true);
    listing("");
    listing(" ==> INPUT/OUTPUT OPTIONS:");
    listing("");
    if (job.Job.Sym == 1) runtime::Write_Line(Symmetry_Unit, Report_Title(job.Job.Title));
    if (job.Job.Rpa >= 1) parameter_file_header(job);

    if (job.Job.Cry == 0)
        for (int p = 1; p <= patterns(job); ++p)
            if (!pattern(job, p).Int) output_option_lines(pattern(job, p));
    // The line needs two refined parameters or more: with a single one, the matrix would hold
    // nothing but the correlation of that parameter with itself.
    if (job.Job.Mat != 0 && job.Job.N_Refined_Parameters >= 2) listing(" => Output Correlation Matrix");
    if (job.Job.Rcf != 0) listing(" => Generate new input file *.RCF");

    for (int p = 1; p <= patterns(job); ++p) {
        Pattern_Record& r = pattern(job, p);
        // This happens after the parameter file header was written, so the header still carries
        // the value of Ls3 as it was given. The change has to come before instrument_lines, which
        // prints according to it.
        if (job.Job.Nph == 1) r.Ls3 = 0;  // one phase: nothing to merge
        if (job.Job.Cry == 0 && !r.Int) instrument_lines(job, r, p);
    }
}

// Settles the number of cycles, lists the relaxation factors and then, for powder jobs, the
// background points and excluded regions of each pattern. It modifies the job: NCY may be reduced
// and codes of background heights may be cleared.
void Write_Cycles_And_Background(Refinement_Job& job) {
    bool one_cycle = job.Job.Cry >= 2;
    for (int p = 1; p <= patterns(job); ++p) {
        const int kind = std::abs(pattern(job, p).Job);
        // Types 0, 1 and 4 of either sign keep the requested cycles; the others calculate without
        // refining. One such pattern is enough to limit the whole run, so patterns with Job 0 and
        // Job 3 together give a single cycle.
        if (kind >= 2 && kind != 4) one_cycle = true;
    }
    // NCY is overwritten before it is printed, so the listing shows the number really used and not
    // the one requested.
    if (one_cycle) job.Job.NCY = 1;
    write(Listing_Unit, "(/,A,I4)", " => Number of cycles: ", job.Job.NCY);

    write(Listing_Unit, "(A,A,F5.2)", " => Relaxation factors ==>", "    for coordinates: ", job.Job.R_at);
    write(Listing_Unit, "(A,F5.2)", " => for anisotropic temperature factors: ", job.Job.R_an);
    if (job.Job.Cry == 0) {
        write(Listing_Unit, "(A,F5.2)", " => for halfwidth/strain/size parameters: ", job.Job.R_pr);
        write(Listing_Unit, "(A,F5.2)", " => for lattice constants and propagation vectors: ", job.Job.R_gl);
    }
    if (std::abs(job.Job.Cry) < 2) write(Listing_Unit, "(A,F6.1)", " => EPS-value for convergence: ", job.Job.Eps);

    for (int p = 1; p <= patterns(job); ++p) {
        const Pattern_Record& r = pattern(job, p);
        // The low-angle factor is listed only for X-ray patterns with a positive limit angle and
        // geometry 0, 3 or -1. The X-ray flag comes from Write_Pattern_Conditions.
        if (!r.Int && r.Sent0 > 0.0f && (r.Ilo == 0 || r.Ilo == 3 || r.Ilo == -1) && r.Xray_Pattern == 1)
            write(Listing_Unit, "(A,F8.2)",
                  " => Low angle scale factor multiplied by sin(theta)/sin(t0), where t0=", r.Sent0);
    }
    if (job.Job.Cry != 0) return;

    for (int p = 1; p <= patterns(job); ++p) {
        Pattern_Record& r = pattern(job, p);
        if (r.Int) continue;
        // Zero for a background described by coefficients. This one value switches off both the
        // table of points and the search for points in excluded regions, as the loops below then
        // have nothing to run over.
        const int points = background_by_points(r) ? background_points(r) : 0;
        // Every background given by points is listed, the linear interpolation between two to
        // five points as well: no other section of the report shows them.
        if (points > 0 && !r.Background_From_File) {
            listing(" => Background ==> ");
            listing("    Position   Intensity");
            for (int i = 0; i < points; ++i)
                write(Listing_Unit, "(3F12.2)", r.Background_Position[std::size_t(i)],
                      r.Pattern_Value[std::size_t(13 + i)], r.Pattern_Code[std::size_t(13 + i)]);
            listing("");
        }
        // The number of regions is limited to the size of the LowT and HighT arrays. A pattern
        // without regions moves on to the next one, so it gets no empty heading.
        const int regions = std::clamp(r.Nex, 0, Max_Excluded_Regions);
        if (regions == 0) continue;
        if (r.Background_Refined) {
            for (int j = 0; j < regions; ++j)
                for (int i = 0; i < points; ++i) {
                    const float position = r.Background_Position[std::size_t(i)];
                    // Both limits belong to the region: with 10 to 20 excluded, a point at exactly
                    // 20 is fixed too. No observed data remain there to determine its height, so a
                    // zero code keeps the height at its present value. A point lying in two
                    // overlapping regions is reported once for each.
                    if (r.LowT[std::size_t(j)] <= position && position <= r.HighT[std::size_t(j)]) {
                        // With Aut 1 the code went before the numbering; it goes here otherwise.
                        r.Pattern_Code[std::size_t(Background_First_Slot + i)] = 0.0f;
                        write(Listing_Unit, "(2(A,F12.2))", " => Background height fixed to",
                              r.Pattern_Value[std::size_t(Background_First_Slot + i)],
                              " at point (in excluded region): ", position);
                    }
                }
        }
        write(Listing_Unit, "(/,A,I3)", " => Excluded regions for Pattern#", p);
        listing("    From     to");
        for (int j = 0; j < regions; ++j)
            write(Listing_Unit, "(2F12.4)", r.LowT[std::size_t(j)], r.HighT[std::size_t(j)]);
    }
}

// Prints the counter as it stands, so the call belongs after the refinement codes have been
// numbered.
void Write_Refined_Parameter_Count(const Refinement_Job& job) {
    write(Listing_Unit, "(A,I5)", " => Number of Least-Squares parameters varied: ", job.Job.N_Refined_Parameters);
}

}  // namespace Refinement_Setup
