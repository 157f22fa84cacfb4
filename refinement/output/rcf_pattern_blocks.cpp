// Pattern blocks of the control file: what each pattern's instrument, scan, background and
// scattering data look like, in the layout the control-file reader reads back.
#include "refinement/output/rcf_pattern_blocks.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "library/maths/text_trim.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Pattern numbers are 1-based here and in all the writers below, so pattern 1 is element 0.
// Nothing is checked: the caller must pass a number from 1 up to the size of Per_Pattern_Block.
Pattern_Record& pattern(Refinement_Job& job, int i) { return job.Per_Pattern_Block[std::size_t(i - 1)]; }

// Value and code of pattern parameter k (1-based).
float value(const Pattern_Record& r, int k) { return r.Pattern_Value[std::size_t(k - 1)]; }
// Codes lie in an array parallel to the values, so the same k gives a parameter and its code.
float code(const Pattern_Record& r, int k) { return r.Pattern_Code[std::size_t(k - 1)]; }

std::string trimmed(const std::string& s) { return std::string(Trim_Right(s)); }

// The VARY line ("!" first) and the FIX line as the reader kept them.
void write_vary_fix(RCF_Lines& out, const Pattern_Record& r) {
    // The bare "!" belongs to the VARY line and goes out only with it; a FIX line on its own gets
    // none.
    if (r.Vary_Flag) {
        out("(a)", "!");
        out("(a)", trimmed(r.Vary_Line));
    }
    if (r.Fix_Flag) out("(a)", trimmed(r.Fix_Line));
}

// Ratio and muR can carry a setting in their sign, which Write_RCF_Pattern_Blocks applies just
// before it calls this. The signs must therefore be set before the line is written.
void write_wavelength_block(Refinement_Job& job, RCF_Lines& out, int i) {
    const Pattern_Record& r = pattern(job, i);
    out("(a,a,i2)", "! Lambda1  Lambda2    Ratio",
        "    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt#", i);
    // Ten values meet ten fields by position, so an argument moved without its field puts a number
    // in the wrong column.
    out("(2F9.6,F9.5,F9.3,3F8.4,F8.2,1X,F9.4,F8.4)", r.Lambda1, r.Lambda2, r.Ratio, r.Bkpos, r.Wdt, r.Cthm, r.muR,
        r.AsyLim, r.Rpolarz, r.Second_muR);
    write_vary_fix(out, r);
    out("(a)", "!");
}

// Counterpart of the wavelength block for Uni 1 and 2. The line has no wavelengths, and Iabscor
// gets a column of its own instead of showing in the sign of muR.
void write_bkpos_block(Refinement_Job& job, RCF_Lines& out, int i) {
    const Pattern_Record& r = pattern(job, i);
    out("(a,i3)", "!  Bkpos        Wdt    Iabscor for Pattern#", i);
    out("(F12.3,F8.2,I6)", r.Bkpos, r.Wdt, r.Iabscor);
    write_vary_fix(out, r);
}

// The classic layout puts the range of pattern 1 on the NCY line itself and returns. The other
// layout writes the NCY line without a range and then a range line for each pattern that is not of
// integrated intensities.
void write_cycle_block(Refinement_Job& job, RCF_Lines& out, bool classic) {
    const char* head = "!NCY  Eps  R_at  R_an  R_pr  R_gl";
    if (classic) {
        const Pattern_Record& r = pattern(job, 1);
        // The reader reads the NCY line of this layout for every pattern kind, with the range
        // of a constant-wavelength pattern for every kind but time of flight, energy and Laue.
        switch (r.Uni) {
        case 1:
            out("(a,a)", head, "    TOF-min      <Step>       TOF-max ");
            out("(I3,1X,5(F5.2,1X),3f12.4)", job.Job.NCY, job.Job.Eps, job.Job.R_at, job.Job.R_an, job.Job.R_pr, job.Job.R_gl, r.Thmin,
                r.Step, r.Thmax);
            break;
        case 2:
            out("(a,a)", head, "      Emin       <Step>       Emax    ");
            out("(I3,1X,5(F5.2,1X),f11.4,f11.6,f11.4)", job.Job.NCY, job.Job.Eps, job.Job.R_at, job.Job.R_an, job.Job.R_pr, job.Job.R_gl,
                r.Thmin, r.Step, r.Thmax);
            break;
        case 10:
            out("(a)", head);
            // No range is passed for this kind, since Write_RCF_Laue_Block has already written
            // Thmin and Thmax on its own line. As in Fortran, the format ends at the first field
            // left without a value, so the three f12.4 print nothing.
            out("(I3,1X,5(F5.2,1X),3f12.4)", job.Job.NCY, job.Job.Eps, job.Job.R_at, job.Job.R_an, job.Job.R_pr, job.Job.R_gl);
            break;
        default:
            out("(a,a)", head, "     Thmin       Step       Thmax    PSD    Sent0");
            out("(I3,1X,5(F5.2,1X),f11.4,f11.6,f11.4,2F8.3)", job.Job.NCY, job.Job.Eps, job.Job.R_at, job.Job.R_an, job.Job.R_pr,
                job.Job.R_gl, r.Thmin, r.Step, r.Thmax, r.PSD, r.Sent0);
            break;
        }
        return;
    }
    out("(a)", head);
    out("(I3,1X,5(F5.2,1X))", job.Job.NCY, job.Job.Eps, job.Job.R_at, job.Job.R_an, job.Job.R_pr, job.Job.R_gl);
    // One range line for each pattern without integrated intensities, as the reader reads it:
    // a Laue pattern, or any kind other than time of flight and energy, in the
    // constant-wavelength form.
    for (int i = 1; i <= job.Job.NPATT; ++i) {
        const Pattern_Record& r = pattern(job, i);
        if (r.Int) continue;
        switch (r.Uni) {
        case 1:
            out("(a,i2)", "!    TOF-min      <Step>       TOF-max  -> Patt#:", i);
            out("(3F12.4)", r.Thmin, r.Step, r.Thmax);
            break;
        case 2:
            out("(a,i2)", "!      Emin      <Step>       Emax    -> Patt#:", i);
            // Only three values are passed: PSD and Sent0 belong to the default form, and the
            // 2F8.3 at the end stays unused.
            out("(F11.4,F11.6,F11.4,2F8.3)", r.Thmin, r.Step, r.Thmax);
            break;
        default:
            out("(a,i2)", "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#:", i);
            out("(F11.4,F11.6,F11.4,2F8.3)", r.Thmin, r.Step, r.Thmax, r.PSD, r.Sent0);
            break;
        }
    }
}

// Called for Nba below -5 or above 1, where the size of Nba is the number of points. Positions
// come from Background_Position, while heights and codes share the pattern parameter slots from 14
// on: point 1 is slot 14, point 2 slot 15.
void write_background_points(Refinement_Job& job, RCF_Lines& out, int i) {
    const Pattern_Record& r = pattern(job, i);
    const int n = std::min(std::abs(r.Nba), Max_Background_Points);
    out("(a,i3)", "!2Theta/TOF/E(Kev)   Background  for Pattern#", i);
    for (int j = 1; j <= n; ++j) {
        const float position = r.Background_Position[std::size_t(j - 1)];
        // The sign of Nba decides whether codes are written. Nba = 8 gives eight lines of
        // position, height and code; Nba = -20 gives twenty lines of position and height alone.
        if (r.Nba < -5) out("(2(1X,F14.4))", position, value(r, 13 + j));
        else out("(2(1X,F14.4),F14.2)", position, value(r, 13 + j), code(r, 13 + j));
    }
    out("(a)", "! ");
}

void write_excluded_regions(Refinement_Job& job, RCF_Lines& out, int i) {
    const Pattern_Record& r = pattern(job, i);
    out("(a,i3)", "! Excluded regions (LowT  HighT) for Pattern#", i);
    // Nex is capped at the size the arrays are declared for, so a larger count cannot run past
    // LowT and HighT.
    const int n = std::min(r.Nex, Max_Excluded_Regions);
    for (int j = 0; j < n; ++j) out("(2F12.2)", r.LowT[std::size_t(j)], r.HighT[std::size_t(j)]);
    out("(a)", "! ");
}

// The size of Nsc is the number of entries and its sign their form: a positive Nsc gives each
// entry at most one line of nine coefficients, a negative one gives a table of points. Nsc = -2
// thus writes two entries, each with its own table unless its kind has none.
void write_scattering_factors(Refinement_Job& job, RCF_Lines& out, int i) {
    const Pattern_Record& r = pattern(job, i);
    out("(a,i3)", "! Additional scattering factors for Pattern#", i);
    const int count = std::min(std::abs(r.Nsc), Max_Scattering_Entries);
    const int job_kind = std::abs(r.Job);
    for (int j = 0; j < count; ++j) {
        const Scattering_Factor_Entry& s = r.Scattering_Factor[std::size_t(j)];
        // The name is cut or padded to exactly four characters so that the numbers after it start
        // in the same column: "Fe" becomes "Fe" and two blanks.
        std::string name = s.Name.substr(0, std::min<std::size_t>(4, s.Name.size()));
        name.resize(4, ' ');
        out("(A,1X,F10.5,1X,F10.5,I4)", name, s.Dfp, s.Dfpp, s.Kind);
        if (r.Nsc > 0) {
            // Kind 2 never has a coefficient line, and kind 0 has one only for Job 0, 2 or 4 (or
            // -4); other kinds always have one. Kind 0 with Job 1 therefore leaves just the name
            // line, and with Job 2 the coefficients follow it.
            const bool written = s.Kind != 2 && (s.Kind != 0 || r.Job == 0 || r.Job == 2 || job_kind == 4);
            if (written)
                out("(8(F12.5,1X),F12.5)", s.Coefficients[0], s.Coefficients[1], s.Coefficients[2], s.Coefficients[3],
                    s.Coefficients[4], s.Coefficients[5], s.Coefficients[6], s.Coefficients[7], s.Coefficients[8]);
        } else {
            // A set of kind 2 (f', f'' alone), or of kind 0 for neutrons, has no table: the reader
            // reads none for it, so neither points nor the end line are written.
            if (s.Kind == 2 || (s.Kind == 0 && (job_kind == 1 || job_kind == 3))) continue;
            const int n = std::min(s.N_Points, Max_Scattering_Points);
            for (int k = 0; k < n; ++k) out("(F8.3,1X,F12.5)", s.Point_X[std::size_t(k)], s.Point_Y[std::size_t(k)]);
            // This line ends the table and is needed because the number of points is not written
            // anywhere. An entry with no points still gets it.
            out("(a)", "  -100.0");
        }
    }
}

// One group of six background coefficients (first is the coefficient number, 1-based):
// values on one line, codes on the next.
void write_coefficient_group(RCF_Lines& out, const Pattern_Record& r, int first) {
    // Coefficient 1 sits in parameter slot 14, so first = 1 covers slots 14 to 19 and first = 7
    // slots 20 to 25. The slash in the format starts the line of codes.
    const int k = 13 + first;
    out("(6F12.3,/,6F12.2)", value(r, k), value(r, k + 1), value(r, k + 2), value(r, k + 3), value(r, k + 4),
        value(r, k + 5), code(r, k), code(r, k + 1), code(r, k + 2), code(r, k + 3), code(r, k + 4), code(r, k + 5));
}

// Nba selects the background model, and with it the groups of six that go out. Nba = -4 writes
// three groups, slots 14 to 31, and Nba = -5 four, slots 14 to 37. A group is written whole,
// including coefficients that are not in use.
void write_background_coefficients(Refinement_Job& job, RCF_Lines& out, int i) {
    const Pattern_Record& r = pattern(job, i);
    const char* comment = "!   Background coefficients/codes  for Pattern#";
    switch (r.Nba) {
    case 0:
        out("(a,i3,a)", comment, i, "  (Polynomial of 6th degree)");
        write_coefficient_group(out, r, 1);
        break;
    case -1:
        out("(a,i3,a)", comment, i, "  (Debye-like + Polynomial of 6th degree)");
        write_coefficient_group(out, r, 1);
        out("(a,i3)", "!  Additional background coefficients/codes for Pattern#", i);
        // The additional coefficients start at number 13, not 7: this model uses slots 14 to 19
        // and 26 to 37, and slots 20 to 25 are not written.
        write_coefficient_group(out, r, 13);
        write_coefficient_group(out, r, 19);
        break;
    case -3:
        out("(a,i3,a)", comment, i, "  (Polynomial of 9th degree + terms 1/T, 1/T^2, and 1/T^3)");
        write_coefficient_group(out, r, 1);
        write_coefficient_group(out, r, 7);
        break;
    case -4:
        out("(a)", "!");
        out("(a,i3,a)", comment, i, "  (Fourier cosine series, up to 18 coefficients)");
        for (int first : {1, 7, 13}) write_coefficient_group(out, r, first);
        break;
    case -5:
        out("(a)", "!");
        out("(a,i3,a)", comment, i, "  (Chebychev polynomials, up to 24 coefficients)");
        for (int first : {1, 7, 13, 19}) write_coefficient_group(out, r, first);
        break;
    case 1:
        out("(a,i3)", "!   Background Tranf_coefficients/codes for Pattern#", i);
        // This model has only four coefficients, slots 14 to 17, and its codes are written with
        // five decimals like the values, unlike the groups of six.
        out("(4F14.5,/,4F14.5)", value(r, 14), value(r, 15), value(r, 16), value(r, 17), code(r, 14), code(r, 15),
            code(r, 16), code(r, 17));
        break;
    default: break;  // points and the Fourier window are written elsewhere
    }
}

// Writes the zero shifts and related parameters by Uni, then the optional blocks chosen by MORE,
// then the background. It is called only when Cry is 0 and for patterns that are not of integrated
// intensities. The pattern is taken as non-const because the bank angle is stored back into it.
void write_instrument_block(Refinement_Job& job, RCF_Lines& out, int i) {
    Pattern_Record& r = pattern(job, i);
    const auto v = [&](int k) { return value(r, k); };
    const auto c = [&](int k) { return code(r, k); };
    out("(a)", "!");
    // The bank angle goes back as an angle, not as the 2 sin(theta) the run holds in its place.
    const float bank = r.Bank_Two_Theta();
    if (r.Uni == 1) {
        // Element 8 is parameter slot 9, which v(9) prints further down, so the angle has to be
        // stored before that line is written. The slot keeps the angle afterwards; bank was taken
        // from the record before this overwrites it.
        r.Pattern_Value[8] = bank;
        // The lines starting with "!" show the instrument's own constants with the shifts added,
        // for information only. With Dtt1_i = 7000 and a shift of 2.5 the comment shows 7002.5,
        // while the data line below carries just 2.5.
        if (r.Res == 5) {
            out("(a)", "!    Zero_i+SHF    Dtt1_i+SHF    Dtt2_i+SHF    TwoThetaBank (Only shifts are refined)");
            out("(A,4F14.5)", "!", r.Resolution.Zero_i + v(1), r.Dtt1_i + v(2), r.Dtt2_i + v(3), r.TwoThetaBank);
        } else if (r.Res == 6) {
            out("(a)", "! Zero_i+SHF      Dtt1_i+SHF     TwoThetaBank (Only shifts are refined)");
            out("(A,3F14.5)", "!", r.Resolution.Zero_i + v(1), r.Dtt1_i + v(2), r.TwoThetaBank);
        }
        out("(a,a,i2)", "!    Zero    Code      Dtt1    Code", "      Dtt2    Code   2ThetaBank  -> Patt#", i);
        out("(3(F10.3,f8.2),f10.3,i4)", v(1), c(1), v(2), c(2), v(3), c(3), v(9));
        // Profile 10 has five more parameters, slots 4 to 8: all the values on one line, all the
        // codes on the next.
        if (r.Npr == 10) {
            if (r.Res == 6) {
                out("(a)", "! Zerot_i+SHF    Dtt1t_i+SHF    Dtt2t_i+SHF   xcross_i+SHF   wcross_i+SHF");
                out("(A,5F14.5)", "!", r.Resolution.Zerot_i + v(4), r.Dtt1t_i + v(5), r.Dtt2t_i + v(6),
                    r.Resolution.xcross_i + v(7), r.Resolution.wcross_i + v(8));
            }
            out("(a)", "!   Zerot/Code    Dtt1t/Code    Dtt2t/Code    x-cross/Code   Width/Code");
            out("(5F14.4,/,5F14.2)", v(4), v(5), v(6), v(7), v(8), c(4), c(5), c(6), c(7), c(8));
        }
    } else if (r.Uni == 2) {
        r.Pattern_Value[8] = bank;
        if (r.Res != 0) {
            out("(a)", "!    Zero_i+SHF    StE1_i+SHF    StE2_i+SHF    TwoThetaBank (Only shifts are refined)");
            out("(A,4F14.5)", "!", r.Resolution.Zero_i + v(1), r.Dtt1_i + v(2), r.Dtt2_i + v(3), r.TwoThetaBank);
        }
        out("(a,a,i2)", "!    Zero    Code      StE1    Code", "      StE2    Code    2ThetaBank  -> Patt#", i);
        out("(3(F10.5,f8.2),f10.3,i4)", v(1), c(1), v(2), c(2), v(3), c(3), v(9));
    } else {
        out("(a,a,i2)", "!  Zero    Code    SyCos    Code   SySin", "    Code  Lambda     Code MORE ->Patt#", i);
        // For the remaining kinds slot 9 holds the wavelength, not a bank angle, so it is written
        // unchanged together with its code.
        out("(3(F9.5,f7.1),f9.6,f8.2,i4)", v(1), c(1), v(2), c(2), v(3), c(3), v(9), c(9), r.MORE);
    }
    // MORE works as two switches: 1 writes the microabsorption block, 2 the background profiles, 3
    // both, in this order.
    if (r.MORE == 1 || r.MORE == 3) {
        out("(a)", "!");
        out("(a,i3)", "! Microabsorption coefficients for Pattern#", i);
        out("(a)", "!   P0    Cod_P0    Cp   Cod_Cp     Tau  Cod_Tau");
        out("(3(F8.4,F8.2))", v(10), c(10), v(11), c(11), v(12), c(12));
    }
    if (r.MORE == 2 || r.MORE == 3) {
        out("(a)", "!");
        out("(a,i3)", "! Number and coefficients of profiles contributing to background of Pattern#", i);
        const int n = std::clamp(r.N_Background_Profiles, 0, Max_Background_Profiles);
        float values[Max_Background_Profiles] = {};
        float codes[Max_Background_Profiles] = {};
        for (int k = 0; k < n; ++k) {
            // The profile coefficients start at slot 291, so profile 1 is slot 291 and profile 2
            // slot 292. They are gathered into arrays because their number varies and the format
            // takes them as one span.
            values[k] = v(291 + k);
            codes[k] = c(291 + k);
        }
        const std::span<const float> vs(values, std::size_t(n));
        const std::span<const float> cs(codes, std::size_t(n));
        out("(I4,10F12.4)", r.N_Background_Profiles, vs);
        // The four skipped columns stand under the count of the line above, which puts each code
        // below its coefficient.
        out("(4X,10F12.4)", cs);
        // The first entry alone decides whether the list of file codes is written; if it is blank,
        // later ones are not looked at. All n codes go on a single line.
        if (n > 0 && !Trim_Blanks(r.Background_Profile_Codes[0]).empty()) {
            out("(a)", "! Codes of files containing additional background profiles");
            std::string line = "    ";
            for (int k = 0; k < n; ++k) line += std::string(Trim_Blanks(r.Background_Profile_Codes[std::size_t(k)])) + "  ";
            out("(a)", line);
        }
    }
    // For Nba = -2 the window is the whole background description: write_background_coefficients
    // falls to its default case and adds nothing.
    if (r.Nba == -2) {
        out("(a)", "!");
        out("(F10.2,A,I3)", r.Background_Filter_Window, "    Window for Fourier filtering for Pattern#", i);
    }
    write_background_coefficients(job, out, i);
}

}  // namespace

// Writes everything specific to a Laue pattern: counts and range, file names, VARY and FIX lines,
// incident spectrum, absorption and detector efficiency. The last three share the pattern
// parameter array in fixed places: efficiency in slots 1 to 12, absorption in 13 to 40, fluxes
// from 41 on. Changing one of these ranges makes it overlap its neighbour.
void Write_RCF_Laue_Block(Refinement_Job& job, RCF_Lines& out, int i) {
    Pattern_Record& r = pattern(job, i);
    const auto v = [&](int k) { return value(r, k); };
    const auto c = [&](int k) { return code(r, k); };
    // Writes six consecutive slots on one line, either the values or the codes; first is a 1-based
    // slot number, and format must provide six fields.
    const auto six = [&](int first, const char* format, bool codes) {
        if (codes) out(format, c(first), c(first + 1), c(first + 2), c(first + 3), c(first + 4), c(first + 5));
        else out(format, v(first), v(first + 1), v(first + 2), v(first + 3), v(first + 4), v(first + 5));
    };
    // Only the heading depends on this test; the data line that follows has the same layout in
    // both cases.
    if (r.Inc_Spect == 0 && r.Abs_Model == 0 && r.Det_Eff == 0) {
        out("(a)", "!   Information about Monochromatic multiphasic single crystals");
        out("(a)", "! SXtal_Sets  Inc_Spect. Abs_Model  Det_Eff  SinTheta/L(min)   SinTheta/L(max)    Delta(SinT/Lamb)");
    } else {
        out("(a)", "!   Information about Laue patterns");
        out("(a)", "! Laue_Sets   Inc_Spect. Abs_Model  Det_Eff  SinTheta/L(min)   SinTheta/L(max)    Delta(SinT/Lamb)");
    }
    out("(4I10,3F17.5)", r.Laue_Sets, r.Inc_Spect, r.Abs_Model, r.Det_Eff, r.Thmin, r.Thmax, r.Delta_SinT_Lamb);
    out("(a)", "!   List of Intensity files:");
    // Without an allocated table of names no file line is written, and Laue_Sets is held to the
    // rows the table has. The count on the line above still shows Laue_Sets itself.
    const int sets = job.Laue_File_Names.Allocated() ? std::min(r.Laue_Sets, job.Laue_File_Names.Rows) : 0;
    for (int j = 1; j <= sets; ++j) out("(a)", "     " + trimmed(job.Laue_File_Names.At(j, i)));
    // Not done through write_vary_fix, because here a FIX line is followed by a "!" line, which
    // that function does not write.
    if (r.Vary_Flag) {
        out("(a)", "!");
        out("(a)", trimmed(r.Vary_Line));
    }
    if (r.Fix_Flag) {
        out("(a)", trimmed(r.Fix_Line));
        out("(a)", "!");
    }
    // incident spectrum
    if (r.Inc_Spect == 1) {
        out("(a)", "!");
        out("(a)", "! Chebychev coefficients for modelling the incident spectrum (up to 60 values) ");
        out("(a)", "! Codes are hidden, for refining use: VARY flux_n (max: VARY flux_60)");
        out("(a)", "!   Lambda_min     Lambda_max    Lambda_norm");
        out("(3F15.5)", r.Lambda_min, r.Lambda_max, r.Lambda_norm);
        out("(a)", "!");
        // The loop runs over first = 41, 47, ... 95, which makes ten lines of six and covers slots
        // 41 to 100.
        for (int first = 41; first <= 95; first += 6) six(first, "(6F12.5)", false);
    } else if (r.Inc_Spect == 2) {
        out("(a)", "! The incident spectrum is fixed and stored in the file below");
        out("(a)", "W_HISTOGRAM  " + std::string(Trim_Blanks(r.Histogram_File_Name)));
        out("(a)", "!");
    } else if (r.Inc_Spect != 0) {
        // Any other nonzero Inc_Spect is itself the number of histogram points: 30 writes thirty
        // rows with fluxes from slots 41 to 70. A negative number writes the headings and no rows.
        out("(a)", "!");
        out("(a)", "! Histogram coefficients for interpolating the incident spectrum ");
        out("(a)", "!    Wavelength         Flux             Code");
        // the fluxes sit in places 41..100 and the wavelengths in the background positions
        const int n = std::min(r.Inc_Spect, Pattern_Parameter_Slots - 40);
        // The cap on n keeps 40 + k within the parameter slots for the last row.
        for (int k = 1; k <= n; ++k)
            out("(2F15.5,F15.2)", r.Background_Position[std::size_t(k - 1)], v(40 + k), c(40 + k));
    }
    // absorption
    if (r.Abs_Model == 1) {
        // The four exponential coefficients, slots 13 to 16, are the only ones here with their
        // codes written. Two groups of six for each variable follow, slots 17 to 28 for the
        // horizontal and 29 to 40 for the vertical one.
        out("(a)", "!");
        out("(a)", "! Coefficients for modelling the absorption correction");
        out("(a)", "! A, B, C, D coefficients (exponential) and codes");
        out("(4F12.5)", v(13), v(14), v(15), v(16));
        out("(4F12.2)", c(13), c(14), c(15), c(16));
        out("(a)", "! Absorption Chebychev coefficients for horizontal variable ");
        out("(a)", "! Codes are hidden, for refining use: VARY abs_n (max: VARY abs_12)");
        six(17, "(6F12.5)", false);
        six(23, "(6F12.5)", false);
        out("(a)", "! Absorption Chebychev coefficients for vertical variable ");
        six(29, "(6F12.5)", false);
        six(35, "(6F12.5)", false);
        out("(a)", "!");
    } else if (r.Abs_Model == 2) {
        out("(a)", "!");
        out("(a)", "! Absorption Coefficients for pseudo-spherical correction ");
        // The same six slots, 13 to 18, go out twice: first the values, then the codes with two
        // decimals.
        six(13, "(6F12.5)", false);
        six(13, "(6F12.2)", true);
    }
    // detector efficiency
    if (r.Det_Eff == 1) {
        out("(a)", "!");
        out("(a)", "! Detector Efficiency correction coefficients ... (codes hidden, use VARY eff_n)");
        if (r.Job == 0 || r.Job == 2) out("(a)", "! The First coefficient is the synchrotron polarisation: rho ");
        six(1, "(6F12.5)", false);
        six(7, "(6F12.5)", false);
    }
}

// Writes the pattern part of the control file in the numbered steps below, whose order is the
// order of the file and must match the reader's. Background points come out in step 3, but
// background coefficients only in step 6, after the number of refined parameters. With Cry
// nonzero, steps 3 and 6 are left out. The job is not const: signs and bank angles are changed in
// it on the way.
void Write_RCF_Pattern_Blocks(Refinement_Job& job, RCF_Lines& out, bool classic) {
    const int npatt = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    // 1. instrument information per pattern
    for (int i = 1; i <= npatt; ++i) {
        Pattern_Record& r = pattern(job, i);
        // A pattern of integrated intensities has no instrument lines here unless it is a Laue
        // one, whose block also holds its list of intensity files.
        if (r.Int && r.Uni != 10) continue;
        // The wavelength line has no column for Lambda2_UVW, so the setting travels as a negative
        // Ratio: 0.5 is written as -0.5. Taking the magnitude first keeps the sign negative when
        // the job is written a second time.
        if (r.Lambda2_UVW == 1) r.Ratio = -std::abs(r.Ratio);
        if (job.Job.Cry != 0) {
            // With Cry nonzero only Laue patterns write a block in this step; other kinds add
            // nothing.
            if (r.Uni == 10) Write_RCF_Laue_Block(job, out, i);
        } else if (r.Uni == 1 || r.Uni == 2) {
            write_bkpos_block(job, out, i);
        } else if (r.Uni == 10) {
            Write_RCF_Laue_Block(job, out, i);
        } else {
            // Iabscor = 4 is likewise passed on through the sign, here of muR, as the wavelength
            // line has no Iabscor column.
            if (r.Iabscor == 4) r.muR = -std::abs(r.muR);
            write_wavelength_block(job, out, i);
        }
    }
    // 2. cycles and ranges
    write_cycle_block(job, out, classic);
    out("(a)", "!");
    // 3. background points and excluded regions (none for a pattern of integrated
    // intensities, which the reader leaves out here)
    if (job.Job.Cry == 0) {
        for (int i = 1; i <= npatt; ++i) {
            const Pattern_Record& r = pattern(job, i);
            if (r.Int) continue;
            // Values of Nba from -5 to 1 are not point lists; they are handled in step 6 as
            // coefficients or as the Fourier window.
            if (r.Nba < -5 || r.Nba > 1) write_background_points(job, out, i);
            if (r.Nex > 0) write_excluded_regions(job, out, i);
        }
    }
    // 4. additional scattering factors
    for (int i = 1; i <= npatt; ++i)
        if (pattern(job, i).Nsc != 0) write_scattering_factors(job, out, i);
    // 5. number of refined parameters
    out("(a)", "!");
    // The count goes out for every job, whatever Cry is, and the text after the number is a
    // trailing remark on the same line.
    out("(I8,A)", job.Job.N_Refined_Parameters, "    !Number of refined parameters");
    // 6. instrument and background blocks
    if (job.Job.Cry == 0)
        for (int i = 1; i <= npatt; ++i)
            if (!pattern(job, i).Int) write_instrument_block(job, out, i);
}

}  // namespace Refinement_Output
