// The powder pattern of a structure file's pattern request, for builds whose reflection-list
// command is not installed: the library's reflection generation and structure factors, the
// Lorentz-polarisation factor, pseudo-Voigt peaks on the Caglioti width, an XY and a PRF file.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/cif/cel_ace_export.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;
using LTMD_Text_Utilities::Trim_Blanks;

constexpr float Pi = 3.1415927f;
// A grid finer than this many points is refused rather than computed for hours.
constexpr long long Max_Pattern_Points = 10'000'000;

bool Begins(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The library atom records of the calculator's atoms: occupancy as a fraction of the general
// multiplicity, isotropic displacement only.
LTMD_Atom_Lists::Site_Atom_List_Type Library_Atoms() {
    const auto& A = ATOM_LIST_DATA;
    const auto& SPG = SYMMETRY_DATA.SPG;
    const int count = std::clamp(A.atom_count, 0, Max_Atoms);
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(count, atoms);
    for (int i = 0; i < count && i < int(atoms.Atom.size()); ++i) {
        const std::size_t k = std::size_t(i);
        auto& atom = atoms.Atom[k];
        const auto& x = A.ATOM_COORD[k];
        const std::string type(Trim_Blanks(A.ATOM_TYP[k]));
        atom.Label = A.ATOM_LABEL[k];
        atom.Chem_Symbol = type.substr(0, 2);
        atom.Scatt_Symbol = type.substr(0, 4);
        atom.X = {x[0], x[1], x[2]};
        atom.Biso = A.ATOM_BISO[k];
        atom.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(atom.X, SPG);
        // Scales the site occupancy to the general position: an occupancy of 1 on a site of
        // multiplicity 4, in a group of multiplicity 8, gives 1 x 4 / 8 = 0.5. A group without a
        // multiplicity gives 0 and avoids the division.
        atom.Occ = SPG.Multiplicity > 0 ? A.ATOM_OCC_PERC[k] * float(atom.Multiplicity) / float(SPG.Multiplicity) : 0.0f;
    }
    return atoms;
}

void Framed(std::string_view text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

// The decimals of the PRF intensity columns for the largest scaled value so far.
int Prf_Decimals(float scaled_max) {
    // Keeps a value to seven characters of its F8 column, which leaves one for a blank or a sign:
    // 99.9999, 999.999, 9999.99 and 99999.9 all take seven.
    if (scaled_max < 100.0f) return 4;
    if (scaled_max < 1000.0f) return 3;
    if (scaled_max < 10000.0f) return 2;
    if (scaled_max < 100000.0f) return 1;
    return 0;
}

}  // namespace

// Computes (1 + k m cos^2 2theta) / (2 sin^2 theta cos theta); k is 0 for neutrons, which leaves
// the Lorentz part alone. At two_theta 60 X-rays give (1 + 0.79 x 0.25) / (2 x 0.25 x 0.866) =
// 2.77 and neutrons 2.31. The divisor vanishes at 0 and 180, so the angle must lie strictly
// between them.
float Lorentz_Polarisation(bool xrays, float two_theta) {
    const float theta = two_theta / 2.0f;
    const float k = xrays ? 1.0f : 0.0f, monochromator = xrays ? 0.79f : 1.0f;
    const float c2 = Cosine_Deg_Single(two_theta), s = Sine_Deg_Single(theta);
    return (1.0f + k * monochromator * c2 * c2) / (2.0f * s * s * Cosine_Deg_Single(theta));
}

// Writes both files side by side: headers first, then one line per grid point in each, then one
// row per peak in the PRF file. The peaks need no order, as each grid point goes through the whole
// list. The point and peak counts in the PRF header must match the rows that follow.
void Write_Powder_Pattern(bool xrays, float wavelength, float xmin, float xmax, const std::vector<Peak_Line>& peaks) {
    const Settings_Data& s = SETTINGS_DATA;
    const Keyword_Flags& K = KEYWORD_FLAGS;
    const Profile_Record& profile = xrays ? s.X_profile : s.N_profile;
    const Pattern_Record& pattern = xrays ? s.X_Pattern : s.N_Pattern;
    const float step = pattern.step, R = pattern.range_factor, S = pattern.scale, B = pattern.background;
    // Single precision, as the grid itself: 1/0.025 makes 40 points.
    const float span = step > 0.0f ? (xmax - xmin) / step : 0.0f;
    // Compared as a float before the cast, because converting a value beyond the range of long
    // long is undefined. A step of 0 or less, or xmax below xmin, ends in 0 points: headers and
    // peak rows are still written.
    if (span > float(Max_Pattern_Points)) {
        Framed("  !! A 2theta step of " + runtime::Format("(F10.6)", step) + " makes too many pattern points.");
        return;
    }
    const long long points = span > 0.0f ? (long long)span : 0;

    // Named after the structure file: its folder kept, its extension gone.
    std::string input_kind, input_name, base;
    // A run that read neither a CIF nor an INS file, or whose file name is blank, gets the fixed
    // names below. quartz.cif gives quartz_vernadin.PRF and quartz_pat.XY.
    if (K.KEYWORD_READ_CIF && !Trim_Blanks(K.CIF_FILE_NAME).empty())
        input_kind = "CIF", input_name = std::string(Trim_Blanks(K.CIF_FILE_NAME));
    else if (K.KEYWORD_READ_INS && !Trim_Blanks(K.INS_FILE_NAME).empty())
        input_kind = "INS", input_name = std::string(Trim_Blanks(K.INS_FILE_NAME));
    const std::string prf_name = input_kind.empty() ? "vernadin_pat.prf"
                                                    : std::string(File_Stem(input_name)) + "_vernadin.PRF";
    const std::string xy_name = input_kind.empty() ? "vernadin_pat.xy" : std::string(File_Stem(input_name)) + "_pat.XY";

    const std::string beam_text = xrays ? "X-ray" : "neutrons";
    runtime::Whole_File xy, prf;
    // The XY file is opened first and the test stops at a failure, so a negative unit of xy tells
    // which of the two names to report.
    if (!xy.Open(xy_name) || !prf.Open(prf_name)) {
        Framed("  !! " + (xy.Unit() < 0 ? xy_name : prf_name) + " cannot be created.");
        return;
    }
    // Passes each write result to Check, so a failed line is not handled here but shows up at
    // Commit.
    auto line = [](runtime::Whole_File& file, std::string_view text) {
        file.Check(runtime::Write_Line(file.Unit(), LTMD_Text_Utilities::Trim_Right(text)));
    };

    line(xy, "! Simulation of " + beam_text + " diffraction pattern. XY file created by VERNADIN");
    if (!input_kind.empty()) line(xy, "! Input " + input_kind + " file : " + input_name);
    line(xy, runtime::Format("('! Wavelength  = ',F12.5,' A')", wavelength));
    line(xy, runtime::Format("('! 2theta_min  = ',F8.3)", xmin));
    line(xy, runtime::Format("('! 2theta_max  = ',F8.3)", xmax));
    line(xy, runtime::Format("('! 2theta_step = ',F8.3)", step));
    line(xy, "! Profile function : pseudo-Voigt (PV =  eta*L + (1-eta)*G");
    line(xy, "!                                  eta = eta0 + 2Theta*eta1");
    line(xy, runtime::Format("('! Pseudo-Voigt profile : eta = ',2F8.3)", profile.eta0, profile.eta1));
    line(xy, runtime::Format("('! Resolution UVW parameters = ',3F8.4)", profile.U, profile.V, profile.W));
    line(xy, runtime::Format("('! Constant background value = ',F6.0)", B));
    line(xy, "!" + std::string(80, '-'));

    std::string title = "Simulation of " + beam_text + " diffraction pattern. PRF file created by VERNADIN";
    if (xrays && !input_kind.empty()) title += " (input " + input_kind + " file :" + input_name + ")";
    line(prf, title);
    line(prf, runtime::Format("('  1',I7,5F12.5,I5)", points, wavelength, wavelength, 0.0f, 0.0f, 0.0f, 0));
    line(prf, runtime::Format("(3I5)", int(peaks.size()), 0, 0));
    line(prf, " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK");

    // Unit-area Gaussian and Lorentzian of FWHM H: 2 sqrt(ln2/pi)/H exp(-4 ln2 d^2/H^2) and
    // 2/(pi H) / (1 + 4 d^2/H^2); the width is Caglioti's sqrt(U tan^2 + V tan + W).
    float y_max = 0.0f;
    // x is computed from the index and not summed up, so rounding errors do not pile up. From 10
    // to 120 in steps of 0.025 there are 4400 points, the first at 10 and the last at 119.975, one
    // step short of xmax.
    for (long long i = 1; i <= points; ++i) {
        const float x = xmin + step * float(i - 1);
        const float t = std::tan(x / 2.0f * Pi / 180.0f);
        const float fwhm = std::sqrt(profile.U * t * t + profile.V * t + profile.W);
        const float eta = profile.eta0 + profile.eta1 * x;
        // Both heights go with 1/fwhm, which keeps the area of a peak at its intensity whatever
        // the width, apart from the cut tails. A width of 0.1 gives ag = 9.39 and al = 6.37.
        const float ag = 2.0f * 0.46971864f / fwhm, bg = 2.7725887f / (fwhm * fwhm);
        const float al = 2.0f / (Pi * fwhm), bl = 4.0f / (fwhm * fwhm);
        float y = 0.0f;
        for (const Peak_Line& p : peaks) {
            const float d = x - p.two_theta;
            // A peak counts within 2 R widths on either side: R = 4 and a width of 0.1 reach 0.8
            // degrees. Written as a negation, the test also skips the peak when the width is NaN,
            // from a negative sum under the root, as it does for a width of 0; the point then
            // holds just the background.
            if (!(std::fabs(d) < 2.0f * R * fwhm)) continue;
            y += ((1.0f - eta) * ag * std::exp(-bg * d * d) + eta * al / (1.0f + bl * d * d)) * p.intensity;
            y_max = std::max(y_max, y);
        }
        const float yc = S * y + B;
        line(xy, runtime::Format("(2X,F15.5,2X,F15.5)", x, yc));
        // y_max only grows, so with a positive scale the decimals can drop from one line to the
        // next but not come back: once S * y_max passes 1000, the format turns from F8.3 to F8.2.
        const std::string f = "F8." + std::to_string(Prf_Decimals(S * y_max));
        // The calculated value fills both the Yobs and the Ycal column, so their difference is
        // written as 0.
        line(prf, runtime::Format("(F12.4,4(A,"  + f + "))", x, "\t", yc, "\t", yc, "\t", 0.0f, "\t", B));
    }
    // The tabs leave the four intensity columns empty, so that 0, the indices and the last pair
    // land under Posr, (hkl) and K.
    for (const Peak_Line& p : peaks)
        line(prf, runtime::Format("(F12.4,4(A,8X),A,7X,'0',A,'(',3I3,')',A,2I3)", p.two_theta, "\t", "\t", "\t", "\t",
                                  "\t", "\t", p.hkl[0], p.hkl[1], p.hkl[2], "\t", 0, 1));
    // Committed on its own line with the result kept, so that prf is committed even when xy
    // failed; one || over both calls could skip the second. The message names xy if it failed,
    // else prf.
    const bool written = xy.Commit();
    if (!prf.Commit() || !written) {
        Framed("  !! " + (written ? prf_name : xy_name) + " cannot be created.");
        return;
    }
    WRITE_INFO("");
    WRITE_INFO("   " + std::string(xrays ? "X-ray" : "Neutrons") + " diffraction pattern has been created (" + xy_name +
               " and " + prf_name + " files).");
    WRITE_INFO("   (" + prf_name + " is meant for an outside plotter.)");
}

// Turns the range, wavelength and beam of the shared state, with cell, space group and atoms, into
// the peaks for Write_Powder_Pattern. Checks come first, then the reflection list, then one pass
// that gives each reflection its structure factor, angle and intensity. i_max is complete only
// after that pass, so the table needs a second one. Missing parameters, reflections or atoms end
// the routine without files.
void Simulate_Powder_Pattern() {
    const Keyword_Flags& K = KEYWORD_FLAGS;
    const Settings_Data& s = SETTINGS_DATA;
    bool& on_screen = KEYWORD_FLAGS.ON_SCREEN;
    const bool kept_on_screen = on_screen;
    // The pattern asked for by the settings or the command line is quiet unless its _out form was.
    if ((s.create_PAT_PRF || COMMAND_LINE_FLAGS.ARG_CREATE_PAT_PRF) && !s.create_PAT_PRF_out) on_screen = false;
    // Puts ON_SCREEN back through its destructor, which covers the early returns below as well as
    // the normal end.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{on_screen, kept_on_screen};

    const float wavelength = CELL_AND_BEAM_DATA.wavelength;
    const std::string beam(LTMD_Text_Utilities::Trim_Right(CELL_AND_BEAM_DATA.BEAM_TYPE));
    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("('    . hkl list generation (l=',F8.5,' A)')", wavelength));
        WRITE_INFO("      ---------------------------------");
        WRITE_INFO("");
    } else {
        WRITE_INFO("     ... generation of hkl reflexions ...");
    }
    if (!K.KEYWORD_SG) return Framed(" SPGR parameter (space group) is a mandatory parameter for this calculation !");
    if (!K.KEYWORD_CELL) return Framed(" CELL parameters (in A) are mandatory parameters for this calculation !");
    // Written as a negation to catch NaN too; the wavelength is a divisor just below.
    if (!(wavelength > 0.0f))
        return Framed(" WAVE parameter (wavelength in A) is a mandatory parameter for this calculation !");

    // The 2theta range in sin(theta)/lambda.
    const float smin = std::sin(K.GEN_HKL_MIN * Pi / 360.0f) / wavelength;
    // Pi / 360 halves the 2theta angle and turns it into radians in one step: 60 degrees at a
    // wavelength of 1.5 gives 0.5 / 1.5 = 0.333.
    const float smax = std::sin(K.GEN_HKL_MAX * Pi / 360.0f) / wavelength;
    CREATE_CELL_OBJECT();
    const auto& cell = CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    const auto& SPG = SYMMETRY_DATA.SPG;
    // min and max put the limits in order for the estimate, and a negative estimate becomes 0.
    const int capacity = std::max(
        0, LTMD_REFLECTIONS_UTILITIES::Reflections_In_Shell_Estimate(std::max(smin, smax), cell.Volume, std::min(smin, smax)));
    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
    LTMD_REFLECTIONS_UTILITIES::Generate_Unique_SF_Reflections_Sorted(cell, SPG, true, smin, smax, 's', capacity, list);
    const int count = std::clamp(list.NRef, 0, int(list.Ref.size()));
    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("('   Nb of reflections in the ',F7.2,' - ',F7.2,' 2Theta (deg.) range: ',I6)",
                                   K.GEN_HKL_MIN, K.GEN_HKL_MAX, count));
        WRITE_INFO("");
    }
    // Without reflections or atoms no pattern is written; the count above has been shown by then
    // if the output is on screen.
    if (count == 0 || ATOM_LIST_DATA.atom_count <= 0) return;
    if (!(on_screen && K.GEN_HKL_OUT))
        WRITE_INFO(runtime::Format("('     ... calculation of (',A,') structure factors for the ',I6,' reflexions ...')",
                                   beam, count));

    // Structure factors of the powder (the mean of F(h) and F(-h)) for the beam.
    const bool neutrons = Begins(beam, "neutrons"), electrons = Begins(beam, "electrons");
    const std::string code = neutrons ? "NUC" : electrons ? "ELE" : "XRA";
    const auto atoms = Library_Atoms();
    // Must run before the loop, with the same atoms the structure factors are computed from. The
    // wavelength goes along for X-rays alone.
    LTMD_Fcalc::Prepare_Fcalc_Work(atoms, code, code == "XRA" ? std::optional<float>(wavelength) : std::nullopt);
    std::vector<Peak_Line> peaks(std::size_t(count), Peak_Line{});
    std::vector<float> lp(std::size_t(count), 0.0f), f2(std::size_t(count), 0.0f);
    // Cancels out of the I/Imax column, so it changes just the height of the pattern.
    const float scale = neutrons ? 0.1f : 1.0e-5f;
    float i_max = 0.0f;
    for (int i = 0; i < count; ++i) {
        auto& ref = list.Ref[std::size_t(i)];
        float sf2 = 0.0f;
        LTMD::Complex_sp fc{};
        LTMD_Fcalc::CALC_HKL_STRFACTOR("P", code.substr(0, 1), ref.Hkl[0], ref.Hkl[1], ref.Hkl[2], ref.Stl * ref.Stl,
                                       atoms, SPG, sf2, nullptr, &fc);
        ref.F_Calc = std::sqrt(sf2), ref.A = fc.real(), ref.B = fc.imag();
        ref.Phase = LTMD_Numerics::Arctan2_Deg_Single(ref.B, ref.A);
        const float z = wavelength * ref.Stl;
        // An arcsine written with atan: Stl 0.333 at a wavelength of 1.5 gives z = 0.5 and 60
        // degrees. From z = 1 on the root would be zero or imaginary, so the angle is set to 180.
        float two_theta = z * z >= 1.0f ? 180.0f : 2.0f * std::atan(z / std::sqrt(1.0f - z * z)) * 180.0f / Pi;
        // Both shift terms use the angle before the shift. The shifted one then serves as peak
        // position and in the Lorentz-polarisation factor.
        two_theta += K.SHIFT_2TH_CONSTANT + K.SHIFT_2TH_COS * std::cos(two_theta * Pi / 180.0f) +
                     K.SHIFT_2TH_SIN * std::sin(two_theta * Pi / 180.0f);
        Peak_Line& p = peaks[std::size_t(i)];
        p.two_theta = two_theta;
        p.hkl = ref.Hkl;
        f2[std::size_t(i)] = sf2;
        // For electrons the factor and the intensity keep their initial 0, and the table leaves
        // out their columns.
        if (!electrons) {
            lp[std::size_t(i)] = Lorentz_Polarisation(!neutrons, two_theta);
            p.intensity = scale * float(ref.Mult) * lp[std::size_t(i)] * sf2;
            i_max = std::max(i_max, p.intensity);
        }
    }

    if (on_screen && K.GEN_HKL_OUT) {
        const std::string head = "           H   K   L   Mult        2Theta     SinTh/Lda          dspc          |Fc|";
        WRITE_INFO(electrons ? head + "         Phase        F-Real        F-Imag        |Fc|^2"
                             : head + "         Phase        F-Real        F-Imag           Lp         |Fc|^2       I/Imax");
        WRITE_INFO("");
        for (int i = 0; i < count; ++i) {
            const auto& ref = list.Ref[std::size_t(i)];
            const auto& p = peaks[std::size_t(i)];
            // 0.5 / Stl is the spacing d, from wavelength = 2 d sin(theta): Stl 0.25 gives 2.0.
            const std::string row = runtime::Format("(I5,3X,3I4,2X,I5,7F14.5)", i + 1, ref.Hkl, ref.Mult, p.two_theta,
                                                    ref.Stl, 0.5f / ref.Stl, ref.F_Calc, ref.Phase, ref.A, ref.B);
            const float relative = i_max > 0.0f ? 100.0f * p.intensity / i_max : 0.0f;
            WRITE_INFO(electrons ? row + runtime::Format("(F14.3)", f2[std::size_t(i)])
                                 : row + runtime::Format("(2F14.3,3X,F10.3)", lp[std::size_t(i)], f2[std::size_t(i)],
                                                         relative));
        }
    } else {
        WRITE_INFO("     ... calculation of powder diffraction profiles ...");
    }
    // Any beam but neutrons goes on with the X-ray profile and pattern settings.
    Write_Powder_Pattern(!neutrons, wavelength, K.GEN_HKL_MIN, K.GEN_HKL_MAX, peaks);
}

}  // namespace Calculator
