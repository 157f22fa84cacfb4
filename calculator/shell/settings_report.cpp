/*
 * Turns the shared settings record into a text listing. OUTPUT_SETTING fetches the record once and
 * hands it by const reference to one function per section, and these run in the order in which the
 * sections appear. Fields become text through Line, Number_Line or Switch_Line, and finished lines
 * leave through WRITE_INFO. The measurement temperature, the debug flags and the user matrices
 * come straight from Shared_State(), so they must be filled before the call just as the record
 * must. No section depends on what another one did, so moving a call only moves its output.
 */
#include "calculator/shell/settings_report.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// A literal followed by a text item without its trailing blanks.
void Line(std::string_view literal, std::string_view item = {}) {
    // Only the item is trimmed: the literal keeps its closing blank, so an empty item still gives
    // a complete label such as "   > lab            = ".
    WRITE_INFO(std::string(literal) + std::string(Trim_Right(item)));
}

// A literal followed by a number in a fixed field and, optionally, a comment; the message is
// passed without trailing blanks, so the leading blanks of the field stay.
template <class T>
void Number_Line(std::string_view literal, std::string_view format, T value, std::string_view comment = {}) {
    std::string text(literal);
    text += runtime::Format(format, value);
    text += comment;
    // The trim covers the whole text, so it also removes blanks at the end of a comment; without a
    // comment the line ends with the last character of the number.
    WRITE_INFO(Trim_Right(text));
}

// The "= 1" / "= 0" switch lines of the options: the label, the digit and the comment.
void Switch_Line(std::string_view label, bool on, std::string_view comment) {
    // The value takes exactly one character, so the blanks that open the comment are enough to fix
    // the column of the "!".
    WRITE_INFO(std::string(label) + (on ? "1" : "0") + std::string(comment));
}

void Heading(std::string_view heading) {
    // The empty line comes first and separates the section from the one before it.
    WRITE_INFO("");
    WRITE_INFO(heading);
}

void External_Applications(const Settings_Data& s) {
    Heading(" [EXTERNAL APPLICATIONS]");
    // The rows hold references to the caller's Application entries, so nothing is copied and the
    // table must not outlive s.
    const struct {
        const Application& program;
        std::string_view label;
    } programs[] = {{s.MY_EDITOR, "   > EDITOR   : "}, {s.MY_BROWSER, "   > BROWSER  : "}, {s.MY_PDFLATEX, "   > PDFLATEX : "}};
    for (const auto& p : programs) {
        // The flag decides, not the text: a command held by an entry that is not marked as defined
        // is not shown.
        if (p.program.defined)
            Line(p.label, p.program.command);
        else
            Line(p.label, "  not defined.");
    }
}

void Web_Addresses(const Settings_Data& s) {
    Heading(" [WEB ADDRESS]");
    // The count is capped by the array size because it is used as an index below; zero or a
    // negative count leaves just the heading.
    const int count = std::min<int>(s.WEB_count, static_cast<int>(s.WEB_name.size()));
    for (int i = 0; i < count; ++i) {
        // Cutting and then padding gives every name exactly ten characters, which keeps the "="
        // signs in one column: a three-letter name gets seven blanks, a twelve-letter name loses
        // its last two letters.
        std::string name = s.WEB_name[static_cast<std::size_t>(i)].substr(0, 10);
        name.resize(10, ' ');
        Line("   > " + name + " = ", s.WEB_address[static_cast<std::size_t>(i)]);
    }
}

void Device_And_User(const Settings_Data& s) {
    Heading(" [DEVICE]");
    Line("   > diffractometer = ", s.DEVICE_diffractometer);
    Line("   > lab            = ", s.DEVICE_lab);
    Line("   > radiation      = ", s.DEVICE_radiation);
    Line("   > wave_A         = ", s.DEVICE_wave);
    // This is the temperature of the shared cell measurement data, not a field of the settings
    // record; INS_temperature is a separate value and is listed under [CREATE INS].
    Line("   > temperature    = ", Shared_State().CIF_CELL_MEASUREMENT.temperature);
    Heading(" [USER]");
    Line("   > name           = ", s.USER_name);
    Line("   > first_name     = ", s.USER_first_name);
    Line("   > address        = ", s.USER_address);
    Line("   > email          = ", s.USER_email);
    Line("   > web            = ", s.USER_web);
    Line("   > team           = ", s.USER_team);
}

void Numbers(const Settings_Data& s) {
    Heading(" [ARRAYS DIMENSIONS]");
    Number_Line("   > hkl_reflections = ", "(I8)", s.Max_ref);
    Heading(" [PARAMETERS]");
    Number_Line("   > I_sig          = ", "(F5.2)", s.SEARCH_I_sig);
    // The literal ends at "=" without a blank, so the gap comes from the field itself: 0.05 fills
    // four of the five columns and leaves one blank, while 10.00 fills all five and follows the
    // sign directly.
    Number_Line("   > threshold      =", "(F5.2)", s.SEARCH_threshold);
    Number_Line("   > d_max_A        = ", "(F5.2)", s.CONNECTIVITY_dmax);
    Heading(" [CREATE INS]");
    Number_Line("   > Temperature    = ", "(F8.2)", s.INS_temperature);
    // Eight columns, as the temperature: the start-up -999 and thresholds such as 0.05 show.
    Number_Line("   > U_threshold    = ", "(F8.2)", s.U_threshold);
}

void Command_Line_Arguments(const Settings_Data& s) {
    Heading(" [COMMAND LINE ARGUMENT]");
    Switch_Line("   > create_ACE    = ", s.create_ACE, "");
    Switch_Line("   > create_CEL       = ", s.create_CEL, "");
    Switch_Line("   > create_LMK       = ", s.create_LMK, "");
    Switch_Line("   > create_SCN       = ", s.create_SCN, "");
    Switch_Line("   > create_CIF_PYMOL = ", s.create_CIF_PYMOL, "");
    Switch_Line("   > create_INS       = ", s.create_INS, "");
    Switch_Line("   > create_PAT_PRF   = ", s.create_PAT_PRF, "");
}

void Programs(const Settings_Data& s) {
    Heading(" [PROGRAMS]");
    Line("   > structure_solution_name         = ", s.Structure_solution_name);
    Line("   > structure_solution_reference    = ", s.Structure_solution_reference);
    Line("   > structure_solution_cif_ref      = ", s.Structure_solution_cif_ref);
    Line("   > structure_refinement_name       = ", s.Structure_refinement_name);
    Line("   > structure_refinement_reference  = ", s.Structure_refinement_reference);
    Line("   > structure_refinement_cif_ref    = ", s.Structure_refinement_cif_ref);
    Line("   > absorption_correction_name      = ", s.Absorption_correction_name);
    Line("   > absorption_correction_reference = ", s.Absorption_correction_reference);
    Line("   > absorption_correction_cif_ref   = ", s.Absorption_correction_cif_ref);
}

void Options(const Settings_Data& s) {
    Heading(" [OPTIONS]");
    Number_Line("   > LOCK_wave_value            = ", "(F5.2)", s.LOCK_wave_value,
                "       ! lock wavelength to anticathode value");
    Switch_Line("   > CIF_format80               = ", s.CIF_format80,
                "           ! formatted line, when creating a CIF file, ");
    // Second half of the CIF_format80 comment; it has to stay directly behind that switch line to
    // be readable.
    WRITE_INFO("                                                if more than 80 characters");
    Number_Line("   > CIF_torsion_limit          = ", "(F6.2)", s.CIF_torsion_limit,
                "      ! exclude torsion angle if greater");
    Switch_Line("   > include_RES_file           = ", s.Include_RES_file,
                "           ! include .RES file in the archive_vernadin.cif file");
    Switch_Line("   > include_HKL_file           = ", s.Include_HKL_file,
                "           ! include .HKL file in the archive_vernadin.cif file");
    Switch_Line("   > update_parameters          = ", s.Update_parameters,
                "           ! update parameters after transformation (cell parameters, atomic coordinates) ");
    Switch_Line("   > report_header              = ", s.Report_header, "           ! Write header in structural report");
    // The nexalo.out line appears in expert mode only; otherwise the setting is left out of the
    // listing whatever its value.
    if (s.Expert_mode) {
        WRITE_INFO("   > expert_mode                = 1           ! Expert mode activated");
        if (s.Keep_nexalo_out)
            WRITE_INFO("   > nexalo.out               = 1           ! keep nexalo.out");
        else
            WRITE_INFO("   > nexalo.out               = 0           ! remove nexalo.out");
    } else {
        WRITE_INFO("   > expert_mode                = 0           ! Expert mode OFF");
    }
    // At most one debug line is written: level 3 hides level 2 when both flags are set, and with
    // neither set there is no line.
    if (Shared_State().DEBUG.Debug_mod_level_3)
        WRITE_INFO("   > debug_mode level 3         = 1           ! Debug mode (level 3) activated");
    else if (Shared_State().DEBUG.Debug_mod_level_2)
        WRITE_INFO("   > debug_mode level 2         = 1           ! Debug mode (level 2) activated");
    if (s.Skip_start_menu)
        WRITE_INFO("   > skip_start_menu            = 1           ! Skip start menu");
    else
        WRITE_INFO("   > skip_start_menu            = 0           ! Start menu ON");
    Switch_Line("   > hkl_statistics             = ", s.hkl_statistics,
                "           ! Output statistics on hkl reflections");
    // The format text has no fixed width, so the comment behind it moves with its length.
    WRITE_INFO("   > hkl_format                 = " + std::string(Trim_Right(s.hkl_format)) +
               "   ! format for .hkl file (h,k,lF2,sig)");
    // Only the first character of the type is shown; an empty type gives an empty string here, not
    // an exception.
    WRITE_INFO("   > Cartesian frame type       = " + s.cartesian_frame.type.substr(0, 1) + "   ! A: x//A ; C:x//c");
    if (s.pdp_cu)
        WRITE_INFO("   > pdp_cu                     = 1           ! Ka Cu for powder diffraction pattern simulation");
    else
        WRITE_INFO("   > pdp_cu                     = 0           ! Current wavelength for powder diffraction pattern simulation");
    // The comparison is exact apart from trailing blanks. Every other text, an empty one or
    // "Neutrons" with a capital included, is listed as X.
    const bool neutrons = Trim_Right(s.pdp_beam) == "neutrons";
    WRITE_INFO(std::string("   > pdp_beam                   = ") + (neutrons ? "N" : "X") +
               "           ! Simulation of powder diffraction pattern : N for neutrons / X for X-rays");
    Number_Line("   > pdp_wave                   = ", "(F10.5)", s.pdp_wave,
                "  ! Wavelength used for powder diffraction pattern simulation");
}

constexpr std::string_view U_Comment = "       ! U value of the Cagliotti formula : FWHM2 = U*TAN**2(theta) + V*TAN(theta) + W";
constexpr std::string_view Eta_Comment = "       ! Lorentzian components : eta = eta0 + 2theta * eta1";

// The profile and pattern block of one radiation; prefix "X" or "N".
void Pattern_Block(std::string_view profile_title, std::string_view pattern_title, const std::string& p,
                   const Profile_Record& profile, const Pattern_Record& pattern) {
    // The titles go out directly, not through Heading, so no empty line separates the two blocks
    // or their halves.
    WRITE_INFO(profile_title);
    Number_Line("   > " + p + "_profile_U            = ", "(F10.5)", profile.U, U_Comment);
    Number_Line("   > " + p + "_profile_V            = ", "(F10.5)", profile.V);
    Number_Line("   > " + p + "_profile_W            = ", "(F10.5)", profile.W);
    Number_Line("   > " + p + "_profile_eta0         = ", "(F10.5)", profile.eta0, Eta_Comment);
    Number_Line("   > " + p + "_profile_eta1         = ", "(F10.5)", profile.eta1);
    WRITE_INFO(pattern_title);
    Number_Line("   > " + p + "_Pattern_background     = ", "(F10.5)", pattern.background);
    Number_Line("   > " + p + "_Pattern_scale          = ", "(F10.5)", pattern.scale);
    Number_Line("   > " + p + "_Pattern_step           = ", "(F10.5)", pattern.step);
    Number_Line("   > " + p + "_Pattern_xmin           = ", "(F10.5)", pattern.xmin);
    Number_Line("   > " + p + "_Pattern_xmax           = ", "(F10.5)", pattern.xmax);
}

void Pattern_Simulation(const Settings_Data& s) {
    Heading("[PATTERN SIMULATION (Pseudo-Voigt function)]");
    // Both radiations are listed whichever beam is chosen under [OPTIONS].
    Pattern_Block(" X-ray pattern profile :", " X-ray Diffraction pattern :", "X", s.X_profile, s.X_Pattern);
    Pattern_Block(" Neutron pattern profile :", " Neutron diffraction pattern :", "N", s.N_profile, s.N_Pattern);
}

// A matrix element: a whole number in F3.0; any other value as the fraction or decimal it is
// (1/2, -2/3, 0.1230) behind a blank, never rounded to a whole number (0.5 is not "0.").
std::string Matrix_Element(float x) {
    // The test for a whole number is exact, without a tolerance, so 0.9999 takes the fraction
    // path. NaN is equal to nothing, itself included, and would end up there too without the
    // isfinite test.
    if (!std::isfinite(x) || x == std::round(x)) return runtime::Format("(F3.0)", x);
    std::string text;
    LTMD_Text_Utilities::Real_To_Fraction_Text_Upto24(x, text);
    // A leading plus is dropped and a minus stays, so "+1/2" becomes " 1/2" with the blank added
    // below. That blank separates the element from its neighbour, as the unused column of F3.0
    // does for " 1.".
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    return " " + text;
}

// The user matrices are entries 34 to 33 + count of the matrix table, their elements in the
// order the settings file gives them (column by column).
void User_Matrices(const Settings_Data& s) {
    // The count is the highest matrix number read, not the number of matrices, so a file with only
    // mat_3 gives three lines. The cap keeps the index within the user entries of the table.
    const int count = std::min(s.USER_MAT_count, User_Mat_Max);
    // Without user matrices the heading is left out as well.
    if (count <= 0) return;
    Heading("[USER TRANSFORMATION MATRICES]");
    for (int i = 1; i <= count; ++i) {
        // i counts from 1 and the table from 0: with 33 built-in entries MAT_1 is at index 33, the
        // 34th entry. Read_User_Matrix stores with the same offset, so both must change together.
        const LTMD::Mat3<float>& m = Shared_State().TRANSF_MAT[static_cast<std::size_t>(Transf_Mat_Builtin + i - 1)];
        // The format puts "=" in column 33 (3 + 6 + 1 + 22 + 1). I1 has room for one digit, like
        // the mat_ keys of the reader.
        std::string line = runtime::Format("(3X,A,I1,22X,A)", "> MAT_", i, "=");
        // The column is the outer loop, matching the reader, which puts number 3 * column + row
        // into [row][column]; the fourth number printed is therefore m[0][1]. Two extra blanks set
        // the columns apart, so a unit matrix starts with "   1. 0. 0.   0. 1. 0.".
        for (int column = 0; column < 3; ++column) {
            line += "  ";
            for (int row = 0; row < 3; ++row)
                line += Matrix_Element(m[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
        }
        line += "   !  ";
        // The texts exist for user matrices only, so their index has no built-in offset.
        line += Trim_Right(Shared_State().USER_MAT_TEXT[static_cast<std::size_t>(i - 1)]);
        // With an empty text this trim removes the blanks behind the "!", and the line ends with
        // that sign.
        WRITE_INFO(Trim_Right(line));
    }
}

void User_Shortcuts(const Settings_Data& s) {
    // Shortcuts are listed in debug mode only; otherwise not even the heading appears.
    if (!Shared_State().DEBUG.Debug_mode) return;
    Heading("[USER SHORTCUTS]");
    const int count = std::min<int>(s.SHORTCUT_count, static_cast<int>(s.SHORTCUT_KW.size()));
    for (int i = 0; i < count; ++i) {
        // The reader keeps words of up to 32 characters, but the listing shows the first 20,
        // padded to that width to align the "=" signs.
        std::string word = s.SHORTCUT_KW[static_cast<std::size_t>(i)].substr(0, 20);
        word.resize(20, ' ');
        Line(word + " = ", s.SHORTCUT_DETAILS[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

void OUTPUT_SETTING() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "output_setting");
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    // A blank file name stands for "no settings file". The return comes before any section, so
    // start-up defaults are not listed in that case.
    if (Trim_Right(s.VERNADIN_ini).empty()) {
        WRITE_INFO("");
        WRITE_INFO("  No VERNADIN.ini setting file has been defined.");
        WRITE_INFO("");
        return;
    }
    External_Applications(s);
    Web_Addresses(s);
    Device_And_User(s);
    Numbers(s);
    Command_Line_Arguments(s);
    Programs(s);
    Options(s);
    Pattern_Simulation(s);
    User_Matrices(s);
    User_Shortcuts(s);
}

}  // namespace Calculator
