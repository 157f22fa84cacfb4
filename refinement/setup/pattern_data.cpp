/*
 * Takes a pattern from its control-file parameters to a filled and checked set of points.
 * Set_Up_Pattern_Data runs three steps whose order counts: the listing step also stores a refined
 * wavelength, the loading step settles the number of points, and the size check then compares that
 * number with the array limits. Loading either hands over to the observed-pattern reader and
 * adjusts variances afterwards, or lays out a regular grid for a calculated pattern. The steps
 * share the job's pattern records and point arrays, and pass results on through them. The anode
 * indices are a separate pass over the patterns.
 */
#include "refinement/setup/pattern_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/content_density.hpp"
#include "refinement/setup/local_frames.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "refinement/setup/sample_temperature.hpp"
#include "refinement/setup/variance_correction.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Pattern numbers start at 1 and the records at 0; n = 0 would wrap to a huge index, so callers
// must pass at least 1.
Pattern_Record& pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }

// Value and codeword of pattern place s (1-based).
float value(const Pattern_Record& p, int s) { return p.Pattern_Value[std::size_t(s - 1)]; }
float code(const Pattern_Record& p, int s) { return p.Pattern_Code[std::size_t(s - 1)]; }

// Values, or codewords, of background coefficients Bck_first .. Bck_first+count-1.
std::span<const float> coefficients(const Pattern_Record& p, int first, int count) {
    // Coefficient 0 sits at index 13, which is place 14 in the numbering of value() and code(). A
    // block with first = 6 and count = 6 covers indices 19 to 24. The range must lie inside the
    // array, as subspan does not check it.
    return std::span<const float>(p.Pattern_Value).subspan(std::size_t(13 + first), std::size_t(count));
}
std::span<const float> coefficient_codes(const Pattern_Record& p, int first, int count) {
    return std::span<const float>(p.Pattern_Code).subspan(std::size_t(13 + first), std::size_t(count));
}

void listing(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }
void summary(std::string_view text) { runtime::Write_Line(Summary_Unit, text); }

// Six coefficients from Bck_first in `value_format`, then their codewords (6F12.2).
void coefficient_block(const Pattern_Record& p, int first, std::string_view value_format) {
    runtime::Write(Listing_Unit, value_format, coefficients(p, first, 6));
    runtime::Write(Listing_Unit, "(6F12.2)", coefficient_codes(p, first, 6));
}

// The origin in F8.3, or where that cannot hold it (a time of flight of 10,000 microseconds
// and more) in F12.3, the width the time-of-flight control file gives it.
void polynomial_origin_lines(const Pattern_Record& p) {
    // A number too wide for its field is written as asterisks, so a trial write shows whether F8.3
    // is enough: 9999.999 just fits, while 12500.000 needs nine characters and takes F12.3.
    const bool fits = runtime::Format("(F8.3)", p.Bkpos).find('*') == std::string::npos;
    runtime::Write(Listing_Unit, fits ? "(A,/,A,F8.3,A,/,6E12.5,/,6F12.2)" : "(A,/,A,F12.3,A,/,6E12.5,/,6F12.2)",
                   " => Background parameters and codes ==>", " => Origin of polynomial at 2theta/TOF/E(KeV): ",
                   p.Bkpos, "  ", coefficients(p, 0, 6), coefficient_codes(p, 0, 6));
}

// The background type is held as a size in Nba and a separate sign, and both must match: 1 with a
// negative sign is listed quite differently from 1 without. A combination that no branch names
// lists nothing here.
void background_parameter_lines(const Pattern_Record& p) {
    const bool negative = p.Nba_Sign < 0;
    if (!negative && p.Nba == 0) {
        polynomial_origin_lines(p);
    } else if (negative && p.Nba == 3) {
        polynomial_origin_lines(p);
        // The origin lines have already shown coefficients 0 to 5, so this block goes on with 6 to
        // 11.
        coefficient_block(p, 6, "(6E15.6)");
    } else if (negative && p.Nba == 2) {
        runtime::Write(Listing_Unit, "(A,F8.2)", " => Window for Fourier filtering :", p.Background_Filter_Window);
        runtime::Write(Summary_Unit, "(A,F8.2)", " => Window for Fourier filtering :", p.Background_Filter_Window);
    } else if (negative && p.Nba == 4) {
        listing(" => Background parameters and codes for cosine Fourier series ==>");
        // Three blocks of six make 18 coefficients, each block followed by its own codewords.
        for (int first : {0, 6, 12}) coefficient_block(p, first, "(6E12.5)");
    } else if (negative && p.Nba == 5) {
        listing(" => Background parameters and codes for Chebychev polynomials ==>");
        // Four blocks, 24 coefficients, reach up to index 36 of the value and code arrays.
        for (int first : {0, 6, 12, 18}) coefficient_block(p, first, "(6F12.5)");
    } else if (negative && p.Nba == 1) {
        static constexpr std::pair<const char*, int> Blocks[] = {
            {" => Background Polynomial parameters and codes ==>", 0},
            {" => Background Bc(i) parameters and codes ==>", 12},
            {" => Background D(i) parameters and codes ==>", 18}};
        for (const auto& [head, first] : Blocks) {
            listing(head);
            listing("");
            coefficient_block(p, first, "(6E12.5)");
        }
    } else if (!negative && p.Nba == 1) {
        listing("");
        listing(" => Background read from file and transformed according to:");
        listing("    Back(2q) = a * BackRead[ (1+c)*2q+d ] + b");
        listing("");
        listing(" => Background coefficients a,b,c,d and codes ==>");
        listing("");
        runtime::Write(Listing_Unit, "(10X,4F12.6)", coefficients(p, 0, 4));
        runtime::Write(Listing_Unit, "(10X,4F12.2)", coefficient_codes(p, 0, 4));
    }
}

void abscissa_parameter_lines(const Pattern_Record& p) {
    if (p.Uni == 1 || p.Uni == 2) {
        const bool tof = p.Uni == 1;
        // Places 2 and 3 are shared: here their codes belong to dtt1 and dtt2, while further down
        // the same places hold peak-shift parameters. The values printed here come from the
        // effective fields instead of the places, so the two must not be taken for one another.
        runtime::Write(Listing_Unit, "(A,2F10.3,/,A,2F10.3,/,A,F10.3)",
                       tof ? " => D-spacing to T.O.F. coefficient dtt1 and code: "
                           : " =>    s=1/d to Energy(Kev) coefficient dtt1 and code: ",
                       p.Dtt1_Effective, code(p, 2),
                       tof ? " => D-spacing to T.O.F. coefficient dtt2 and code: "
                           : " =>    s=1/d to Energy(Kev) coefficient dtt2 and code: ",
                       p.Dtt2_Effective, code(p, 3),
                       tof ? " => T.O.F. 2theta average detector angle      : "
                           : " => X-rays Energy Dispersive 2theta detector angle: ",
                       p.Detector_2Theta);
        // The format repeats its group of a label, a value and a code five times, matching the
        // five parameters of places 4 to 8; adding one means changing the repeat count too.
        if (tof && p.Npr == 10)
            runtime::Write(Listing_Unit, "(5(A,2F10.3,/))", " => T.O.F. Zero for Thermal spectrum and code : ",
                           value(p, 4), code(p, 4), " => D-spacing to T.O.F. coefficient 1 and code: ",
                           p.Dtt1t_Effective, code(p, 5), " => D-spacing to T.O.F. coefficient 2 and code: ",
                           p.Dtt2t_Effective, code(p, 6), " => Cross-over position in s=1/d      and code: ",
                           value(p, 7), code(p, 7), " => Width of the cross-over region    and code: ",
                           value(p, 8), code(p, 8));
        return;
    }
    // The switch changes only the labels; both branches print places 2 and 3.
    if (p.Job_Ilo_Switch)
        runtime::Write(Listing_Unit, "(A,2F8.2,/,A,2F8.2)", " => Perpendicular Displacement parameter and code: ",
                       value(p, 2), code(p, 2), " => Parallel      Displacement parameter and code: ", value(p, 3),
                       code(p, 3));
    else
        runtime::Write(Listing_Unit, "(A,2F8.2,/,A,2F8.2)", " => Displacement peak-shift parameter and code: ",
                       value(p, 2), code(p, 2), " => Transparency peak-shift parameter and code: ", value(p, 3),
                       code(p, 3));
}

// Job codes -1, 0, 1 and 4 read a data file. The others, -4 among them, get a computed grid.
bool measured_data(const Pattern_Record& p) { return std::abs(p.Job) <= 1 || p.Job == 4; }

// Rows of the point arrays that pattern n may use.
int point_rows(const Refinement_Job& job) { return std::max(0, job.Refinement_Limits.MaxPOINT); }

void range_lines(int unit, const Pattern_Record& p) {
    if (p.Uni == 1) {
        runtime::Write_Line(unit, " ==> T.O.F. range, and number of points:");
        runtime::Write(unit, "(2(A,F14.6),/,A,I6)", "    TOFmin: ", p.Thmin, "  TOFmax: ", p.Thmax,
                       "    No. of points: ", p.NPTS);
    } else if (p.Uni == 2) {
        runtime::Write_Line(unit, " ==> Energy range, and number of points:");
        runtime::Write(unit, "(2(A,F14.6),/,A,I6)", "   Emin: ", p.Thmin, "  Emax: ", p.Thmax, "    No. of points: ",
                       p.NPTS);
    } else {
        runtime::Write_Line(unit, " ==> Angular range, step and number of points:");
        runtime::Write(unit, "(3(A,F14.6),A,I6)", "     2Thmin: ", p.Thmin, "  2Thmax: ", p.Thmax, "  Step: ", p.Step,
                       "  No. of points: ", p.NPTS);
    }
}

std::string data_file_text(const Pattern_Record& p) {
    std::string text(Trim_Blanks(p.Data_File_Name));
    const std::string_view ext = Trim_Blanks(p.Data_File_Extension);
    // The extension is joined as it stands, so it has to bring its own dot.
    if (!ext.empty()) text += ext;
    return text;
}

void read_measured_data(Refinement_Job& job, int n) {
    Pattern_Record& p = pattern(job, n);
    Write_Screen_Message(runtime::Format("(A,I2)", " => Reading intensity file of pattern ", n) + "  " +
                         data_file_text(p));
    // The range of an observed pattern is the data file's; the control file's range line is
    // not used, and a line that says otherwise is noted (excluded regions narrow the range).
    const float line_min = p.Thmin, line_step = p.Step, line_max = p.Thmax;
    // The reader works on the same record that p refers to, so the three copies above must be
    // taken before this call.
    Read_Observed_Patterns(job, n);
    // Half a step of difference is tolerated, plus a little for rounding and for a zero step. With
    // a step of 0.02 the tolerance is 0.0101, so a start that differs by 0.01 passes in silence
    // and one that differs by 0.02 is noted. A range line whose limits are both zero counts as not
    // given.
    const float tolerance = 0.5f * std::fabs(p.Step) + 1.0e-4f;
    if (p.NPTS >= 1 && (line_min != 0.0f || line_max != 0.0f) &&
        (std::fabs(line_min - p.Thmin) > tolerance || std::fabs(line_max - p.Thmax) > tolerance))
        Write_Screen_Message(runtime::Format("(A,F0.4,1X,F0.4,1X,F0.4,A,F0.4,A,F0.4,A)", " => The range line ", line_min,
                                             line_step, line_max, " is not used: the data file gives ", p.Thmin, " to ",
                                             p.Thmax, " (narrow the range with excluded regions)"));
    // This comes before the choice by Iwg below, so Iwg = 2 ends with unit variances whatever was
    // stored earlier.
    if (p.Cor == 2 && p.Cor_Kind == 2 && p.NPTS >= 1) Normalise_By_Incident_Spectrum(job, n);
    // The profile code can change here, so anything that depends on the final Prf has to wait
    // until the points are loaded.
    if (!p.Constant_Step && p.Prf == 1) p.Prf = -3;
    // Check_Pattern_Size runs only after loading, so the count is bounded here to keep the
    // variance loops inside the column. For an Iwg other than 2 or 3 the variances stay as they
    // are.
    const int npts = std::clamp(p.NPTS, 0, point_rows(job));
    if (p.Iwg == 2) {
        for (int i = 0; i < npts; ++i) job.Pattern_Point_Arrays.VAR(i, n - 1) = 1.0f;
    } else if (p.Iwg == 3) {
        Apply_Variance_Correction_File(job, n, npts);
    }
    // The reduction itself was made at the end of the reading, so NPTS and the step listed below
    // are already the reduced ones: 1001 points with a factor of 10 show as 101.
    if (p.Ste >= 2)
        runtime::Write(Listing_Unit, "(A,I2)", " => The number of data points has been reduced by a factor of ",
                       p.Ste);
    range_lines(Summary_Unit, p);
    range_lines(Listing_Unit, p);
}

void point_limit_stop(const Refinement_Job& job, const Pattern_Record& p) {
    // Counts past five digits are written whole, not as "*****".
    const auto count = [](int v) { return runtime::Format(v > 99999 || v < -9999 ? "(I0)" : "(I5)", v); };
    runtime::Write_Line(Listing_Unit, " => Program can handle only" + count(job.Refinement_Limits.MaxPOINT) + " points");
    runtime::Write_Line(Listing_Unit, "     " + count(p.NPTS) + " points were input");
    std::string screen = " Too many data points NPTS>MaxPOINT!";
    // Only a measured pattern has a data file behind its count; for a calculated one the name
    // would mislead.
    if (measured_data(p)) screen += " File: " + data_file_text(p);
    Write_Screen_Message(screen);
    Show_Stop_Warning(" Too many data points ", 1);
}

}  // namespace

// Besides listing, this may overwrite Lambda1 and Lambda2, so it has to run before code that needs
// the wavelengths in use.
void Write_Pattern_Global_Parameters(Refinement_Job& job, int n) {
    Pattern_Record& p = pattern(job, n);
    runtime::Write(Listing_Unit, "(A,/,A,2F10.4)", " => Global parameters and codes ==>", " => Zero-point: ",
                   value(p, 1), code(p, 1));
    // Place 9 replaces the wavelengths only for Uni 0, when its codeword is above 0.5 and its
    // value above 0.01, so an unset place cannot wipe out the control file's wavelengths.
    if (p.Uni == 0 && code(p, 9) > 0.5f && value(p, 9) > 0.01f) {
        // A doublet keeps its ratio Lambda2/Lambda1 from the control file, as the cycles do:
        // the refined value moves both lines, never merges them.
        const float ratio = p.Lambda1 > 0.0f && p.Lambda2 > 0.0f ? p.Lambda2 / p.Lambda1 : 1.0f;
        p.Lambda1 = value(p, 9);
        p.Lambda2 = value(p, 9) * ratio;
        summary(" => Wavelength is refined");
        runtime::Write(Listing_Unit, "(A,F9.6,F8.2)", " => Refined Wavelength: ", value(p, 9), code(p, 9));
    }
    if ((p.MORE == 1 || p.MORE == 3) && (p.Ilo == 0 || p.Ilo == 3 || p.Ilo == -1)) {
        summary(" => Microabsorption is refined");
        runtime::Write(Listing_Unit, "(A,3(F8.4,F8.2))", " => Microabsorption parameters P0,Cp,Tau: ", value(p, 10),
                       code(p, 10), value(p, 11), code(p, 11), value(p, 12), code(p, 12));
    }
    background_parameter_lines(p);
    abscissa_parameter_lines(p);
}

// Calculated patterns follow the rounding rule of the in-line formats: 5 to 15 by 0.5 gives 21.5,
// hence 21 points.
int Calculated_Pattern_Points(float thmin, float step, float thmax) { return Regular_Grid_Points(thmin, step, thmax); }

void Load_Pattern_Points(Refinement_Job& job, int n) {
    Pattern_Record& p = pattern(job, n);
    if (measured_data(p)) {
        read_measured_data(job, n);
    } else {
        p.Constant_Step = 1;
        // A zero step gives the largest int, which the next test refuses. An empty range gives 0,
        // and then no abscissa is written.
        p.NPTS = Calculated_Pattern_Points(p.Thmin, p.Step, p.Thmax);
        // The abscissae go into a column of MaxPOINT rows: a longer range is refused first.
        if (p.NPTS > job.Refinement_Limits.MaxPOINT) point_limit_stop(job, p);
        Fill_Regular_Abscissae(job, n);
    }
    // This applies to measured and calculated patterns alike, but only in a sequential run that
    // was given a temperature file.
    if (job.Sequential_Mode != 0 && job.Temperature_File_Given) Read_Pattern_Temperature(job, n);
}

// Gives the smallest power of two that is not below 2 * (npts + window), and at least 2. With 3000
// points and a window of 500 the target is 7000 and the size 8192; a target of exactly 4096 stays
// 4096.
long long Fourier_Filter_Size(int npts, float window) {
    constexpr double Too_Large = 4.0e18;
    const double w = std::round(static_cast<double>(window));  // halves away from zero
    const double m = 2.0 * (static_cast<double>(npts) + w);
    // Written as a negation so that a NaN window also ends here. The value returned is above any
    // int limit, so the caller refuses it. Below this bound the doubling stops at 2^62 at the
    // latest, which a long long still holds.
    if (!(m < Too_Large)) return static_cast<long long>(Too_Large);
    long long size = 2;
    while (static_cast<double>(size) < m) size *= 2;
    return size;
}

void Check_Pattern_Size(Refinement_Job& job, int n) {
    const Pattern_Record& p = pattern(job, n);
    // A measured pattern gets this module's own limit test here, as the loading step makes it only
    // for calculated ones.
    if (p.NPTS > job.Refinement_Limits.MaxPOINT) point_limit_stop(job, p);
    if (p.Nba == 2 && p.Nba_Sign < 0) {
        const long long size = Fourier_Filter_Size(p.NPTS, p.Background_Filter_Window);
        // The filter can be refused although the points themselves fit: with room for 8000 points,
        // the 3000 points and window of 500 that need 8192 stop the program.
        if (size > job.Refinement_Limits.MaxPOINT) {
            const auto values = [](std::string_view text, auto v) {
                // The value's type is left open because the four calls pass an int, a float and a
                // long long.
                Write_Screen_Message(std::string(text) + std::string(Trim_Blanks(runtime::Format_List(v))));
            };
            values(" Too many data points for Fourier filtering, NPTS= ", p.NPTS);
            values("                                          FWINDOW= ", p.Background_Filter_Window);
            values(" Power of 2 higher than 2*(NPTS+FWINDOW)-> M(2^k)= ", size);
            values(" M(2^k) should be less than ", job.Refinement_Limits.MaxPOINT);
            Show_Stop_Warning(" You should diminish your maximum 2Theta/TOF/En ! ", 1);
        }
    }
}

void Set_Up_Pattern_Data(Refinement_Job& job, int n) {
    Write_Pattern_Global_Parameters(job, n);
    Load_Pattern_Points(job, n);
    Check_Pattern_Size(job, n);
}

int Anode_Index_For_Wavelength(float lambda) {
    // Cr, Fe, Cu, Mo K-alpha1 wavelengths (angstrom); anything shorter takes the Ag column.
    static constexpr float Anode_Wavelength[4] = {2.28962f, 1.93597f, 1.54051f, 0.70926f};
    // The shift lets a wavelength up to about 0.1 below a table entry still match it. For 1.5406
    // the shifted 1.6406 fails against the first two entries and passes the third, giving 3;
    // 0.5594 becomes 0.6594, passes none and gives 5.
    const float shifted = lambda + 0.1f;
    // The first entry exceeded wins, so the table must stay in descending order.
    for (int k = 0; k < 4; ++k)
        if (shifted > Anode_Wavelength[k]) return k + 1;
    return 5;
}

void Set_Anode_Indices(Refinement_Job& job) {
    // Every record is cleared first, so those past NPATT, and those whose Job is not chosen below,
    // end with 0, an index the lookup never returns.
    for (Pattern_Record& p : job.Per_Pattern_Block) p.Anode_Index = 0;
    const int patterns = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    for (int n = 1; n <= patterns; ++n) {
        Pattern_Record& p = pattern(job, n);
        // Lambda1 is taken as it stands, so a refined wavelength counts only if it has been stored
        // before this pass.
        if (p.Job == 0 || p.Job == 2 || p.Job == 4 || p.Job == -4) p.Anode_Index = Anode_Index_For_Wavelength(p.Lambda1);
    }
}

}  // namespace Refinement_Setup
