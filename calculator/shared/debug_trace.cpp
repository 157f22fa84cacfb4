// The debug file: header, trace lines, labelled lines and the settings dumps.
#include "calculator/shared/debug_trace.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// Column 34 holds the colon: one blank and the label fill 33 columns.
constexpr std::size_t Label_Width = 32;

// A failed write is ignored, so an unwritable debug file does not stop the run here. Debug_mode is
// not looked at: the line goes to debug_unit whatever the mode.
void Debug_Line(std::string_view line) { (void)runtime::Write_Line(Shared_State().DEBUG.debug_unit, line); }

// The parentheses matter: with braces the string would be just two characters, the one of code 75
// and '*'.
const std::string Star_Line = " " + std::string(75, '*');

// A dump line whose value is a number in a fixed field followed by its comment, trailing
// blanks removed (a comment "   ! " ends the value with "!").
template <class T>
void Dump_Number(std::string_view label, std::string_view format, T value, std::string_view comment) {
    std::string text = runtime::Format(format, value);
    text += comment;
    WRITE_DEBUG_PROC(label, Trim_Right(text));
}

void Dump_Text(std::string_view label, std::string_view value) { WRITE_DEBUG_PROC(label, Trim_Right(value)); }

// A switch as "1" or "0", five blanks and the comment.
void Dump_Switch(std::string_view label, bool value, std::string_view comment) {
    // The comment "! " loses its last blank, so a switch that is on reads "1     !", the same text
    // that WRITE_DEFAULT_VALUES spells out by hand.
    std::string text = value ? "1     " : "0     ";
    text += comment;
    WRITE_DEBUG_PROC(label, Trim_Right(text));
}

void Dump_Program_Texts(const Settings_Data& s) {
    Dump_Text("Structure_solution_name", s.Structure_solution_name);
    Dump_Text("Structure_solution_reference", s.Structure_solution_reference);
    Dump_Text("Structure_solution_cif_ref", s.Structure_solution_cif_ref);
    Dump_Text("Structure_refinement_name", s.Structure_refinement_name);
    Dump_Text("Structure_refinement_reference", s.Structure_refinement_reference);
    Dump_Text("Structure_refinement_cif_ref", s.Structure_refinement_cif_ref);
    Dump_Text("Absorption_correction_name", s.Absorption_correction_name);
    Dump_Text("Absorption_correction_reference", s.Absorption_correction_reference);
    Dump_Text("Absorption_correction_cif_ref", s.Absorption_correction_cif_ref);
}

// The CIF items of the diffractometer named by the [DEVICE] section, chosen by the beginning of
// its name in upper case (the names are no prefixes of one another, so the order is free).
void Dump_Device_Block(std::string_view diffractometer) {
    // The upper-case copy makes the test blind to case, and only the beginning counts: "Apex II"
    // and "apex" both take the APEX branch. A name with none of the five beginnings, or a blank
    // one, writes no line at all.
    const std::string name = U_CASE(Trim_Right(diffractometer));
    const Cif_Parameter& c = Shared_State().CIF_PARAMETER;
    auto begins = [&](std::string_view prefix) { return name.starts_with(prefix); };
    if (begins("APEX") || begins("X2S")) {
        Dump_Text("MEASUREMENT_device_type", c.MEASUREMENT_device_type);
        Dump_Text("MEASUREMENT_method", c.MEASUREMENT_method);
        Dump_Text("MEASUREMENT_detector", c.DIFFRACTION_detector);
        Dump_Text("RADIATION_wavelength", c.RADIATION_wavelength);
        Dump_Text("RADIATION_type", c.RADIATION_type);
        Dump_Text("RADIATION_source", c.RADIATION_source);
        Dump_Text("RADIATION_monochromator", c.RADIATION_monochromator);
        Dump_Text("RADIATION_probe", c.RADIATION_probe);
    } else if (begins("KCCD")) {
        Dump_Text("MEASUREMENT_device_type", c.MEASUREMENT_device_type);
        Dump_Text("MEASUREMENT_method", c.MEASUREMENT_method);
        Dump_Text("MEASUREMENT_device", c.MEASUREMENT_device);
        Dump_Text("DIFFRACTION_source", c.DIFFRACTION_source);
        Dump_Text("DIFFRACTION_detector", c.DIFFRACTION_detector);
        Dump_Text("DIFFRACTION_detector_area", c.DIFFRACTION_detector_area);
        Dump_Text("RADIATION_wavelength", c.RADIATION_wavelength);
        Dump_Text("RADIATION_type", c.RADIATION_type);
        Dump_Text("RADIATION_source", c.RADIATION_source);
        Dump_Text("RADIATION_monochromator", c.RADIATION_monochromator);
        Dump_Text("RADIATION_probe", c.RADIATION_probe);
    } else if (begins("SAPHIRE") || begins("EXCALIBUR")) {
        Dump_Text("MEASUREMENT_device_type", c.MEASUREMENT_device_type);
        Dump_Text("MEASUREMENT_method", c.MEASUREMENT_method);
        Dump_Text("DIFFRACTION_detector", c.DIFFRACTION_detector);
        Dump_Text("DIFFRACTION_detector_area", c.DIFFRACTION_detector_area);
    }
}

// The prefix becomes a std::string because a string_view cannot be joined to a literal with +.
// With "X" the first label is "X_profile_U".
void Dump_Profile(std::string_view prefix, const Profile_Record& p) {
    const std::string head(prefix);
    Dump_Number(head + "_profile_U", "(F8.5)", p.U, "   ! ");
    Dump_Number(head + "_profile_V", "(F8.5)", p.V, "   ! ");
    Dump_Number(head + "_profile_W", "(F8.5)", p.W, "   ! ");
    Dump_Number(head + "_profile_eta0", "(F8.5)", p.eta0, "   ! ");
    Dump_Number(head + "_profile_eta1", "(F8.5)", p.eta1, "   ! ");
}

// The search, connectivity, reflection-count and temperature settings, as both dumps show them.
void Dump_Search_Numbers(const Settings_Data& s) {
    // Field width and leading blanks belong together: 5 + 4 here and 6 + 3 in the next line both
    // put the "!" after nine characters, so a change of one width calls for a change of its
    // blanks.
    Dump_Number("SEARCH_I_sig", "(F5.2)", s.SEARCH_I_sig, "    ! sigma_I (used in the SEARCH_GROUP routine)");
    Dump_Number("SEARCH_threshold", "(F6.3)", s.SEARCH_threshold,
                "   ! I > threshold * I_max (used in the SEARCH_GROUP routine)");
    Dump_Number("CONNECTIVITY_dmax", "(F6.2)", s.CONNECTIVITY_dmax, "    ! (in A) for connectivity calculations ");
    Dump_Number("Max_ref", "(I10)", s.Max_ref, "    ! Max. number of hkl reflections in a file");
    Dump_Number("temperature", "(F8.2)", s.INS_temperature, "  ! experimental temperature");
}

// The profile of a radiation, then the step, background and scale of its pattern under the
// labels the dump gives them (step, background, scale).
void Dump_Pattern(std::string_view prefix, const Profile_Record& profile, const Pattern_Record& pattern,
                  const std::array<std::string_view, 3>& labels) {
    // The prefix reaches only the profile lines; the three pattern labels are taken as given,
    // because the two dumps word them differently ("Pattern step" and "X_Pattern step" for the
    // same value).
    Dump_Profile(prefix, profile);
    Dump_Number(labels[0], "(F8.5)", pattern.step, "   ! ");
    Dump_Number(labels[1], "(F10.5)", pattern.background, "   ! ");
    Dump_Number(labels[2], "(F10.5)", pattern.scale, "   ! ");
}

}  // namespace

// Writes the header from the state at this moment: the version and the debug level must be set
// before, since a second call returns at once while the unit is connected and does not renew the
// header.
void OPEN_DEBUG_FILE() {
    const int unit = Shared_State().DEBUG.debug_unit;
    // Debug asked for both on the command line and in the settings file: one file, one header.
    if (runtime::Is_Connected(unit)) return;
    // Replace discards a debug file left by an earlier run, so the file holds one run only.
    const runtime::Open_Options replace{runtime::Status::Replace, runtime::Access::Write};
    if (!runtime::Open(unit, Debug_File_Name, replace).ok()) {
        WRITE_INFO("");
        WRITE_INFO("  !! Problem opening vernadin_debug.txt file !!");
        WRITE_INFO("");
        Shared_State().DEBUG.Debug_mode = false;
        (void)runtime::Close(unit);
        return;
    }
    Debug_Line(" ");
    Debug_Line(Star_Line);
    Debug_Line("      VERNADIN_debug.txt file (VERNADIN version : " +
               std::string(Trim_Right(Shared_State().SETTINGS_DATA.VERNADIN_version)) + ")");
    // The flags are separate and more than one may be set, so the highest is tested first: with 1
    // and 3 both on, the header says 3. With none set it names no level.
    if (Shared_State().DEBUG.Debug_mod_level_3) Debug_Line("           . debug level : 3");
    else if (Shared_State().DEBUG.Debug_mod_level_2) Debug_Line("           . debug level : 2");
    else if (Shared_State().DEBUG.Debug_level_1) Debug_Line("           . debug level : 1");
    Debug_Line(Star_Line);
    Debug_Line(" ");
}

// The first character of the label picks the layout: "!" writes the label alone, "-" a rule of 60
// dashes, anything else the label, a colon and the value; a blank label gives an empty line. The
// value is dropped in all but the labelled layout.
void WRITE_DEBUG_PROC(std::string_view FIELD, std::string_view value) {
    const std::string_view label = Trim_Right(FIELD);
    // This test has to precede label.front(), which is undefined on an empty view.
    if (label.empty()) {
        Debug_Line("");
        return;
    }
    std::string line = " ";
    if (label.front() == '!') {
        line += label;
    } else if (label.front() == '-') {
        line.append(60, '-');
    } else {
        // "U_threshold" has 11 characters and gets 21 blanks, which brings the colon to column 34
        // and the value to column 36. Without the size test, the unsigned difference would wrap
        // round to a huge count for a label of 33 characters.
        line += label;
        // A label of 32 characters or more runs straight into the colon.
        if (label.size() < Label_Width) line.append(Label_Width - label.size(), ' ');
        line += ": ";
        line += value;
    }
    Debug_Line(line);
}

// Level 2 lines show the routine in upper case; level 3 lines are indented further and in lower
// case. Another level writes nothing, and neither does a blank name. The level flags of the shared
// state are not consulted, so the decision to trace lies with the caller.
void WRITE_DEBUG_PROC_LEVEL(int level, std::string_view routine) {
    const std::string_view name = Trim_Right(routine);
    if (name.empty()) return;
    if (level == 2) Debug_Line(" . debug_level 2 :  routine = " + U_CASE(name));
    else if (level == 3) Debug_Line("         level 3 :  ..." + L_CASE(name));
}

void WRITE_DEBUG_USER_MATRIX(int number, const LTMD::Mat3<float>& matrix, std::string_view text) {
    std::string value;
    for (int column = 0; column < 3; ++column)
        value += runtime::Format("(2X,3F4.0)", matrix[0][column], matrix[1][column], matrix[2][column]);
    value += "   ! ";
    value += Trim_Right(text);
    WRITE_DEBUG_PROC(runtime::Format("(A,I2)", "User matrix #", number), Trim_Right(value));
}

// Dumps the settings as they stand at the call, so it belongs after the settings file has been
// read.
void WRITE_DEBUG_LEVEL_1() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const Cif_Parameter& c = Shared_State().CIF_PARAMETER;
    WRITE_DEBUG_PROC("", "");
    Dump_Text("VERNADIN_ini        :", s.VERNADIN_ini);
    Dump_Text("VERNADIN_css        :", s.VERNADIN_css);
    Dump_Text("VERNADIN_report_css :", s.VERNADIN_report_css);
    Dump_Text("BROWSER", s.MY_BROWSER.command);
    Dump_Text("EDITOR", s.MY_EDITOR.command);
    Dump_Text("WORD", s.MY_WORD.command);
    Dump_Text("PDFLATEX", s.MY_PDFLATEX.command);
    if (s.WEB_count > 0) {
        // A WEB_count beyond the array is cut to the size of WEB_name. WEB_address runs on the
        // same index, so it must be at least as long.
        const int count = s.WEB_count < int(s.WEB_name.size()) ? s.WEB_count : int(s.WEB_name.size());
        for (int i = 0; i < count; ++i) {
            Dump_Text("WEB_name", s.WEB_name[std::size_t(i)]);
            Dump_Text("WEB_address", s.WEB_address[std::size_t(i)]);
        }
    } else {
        WRITE_DEBUG_PROC("WEB_name", "?");
        WRITE_DEBUG_PROC("WEB_address", "?");
    }
    Dump_Text("USER_name", s.USER_name);
    Dump_Text("USER_first_name", s.USER_first_name);
    Dump_Text("USER_address", s.USER_address);
    Dump_Text("USER_web", s.USER_web);
    Dump_Text("USER_team", s.USER_team);
    Dump_Text("DEVICE_diffractometer", s.DEVICE_diffractometer);
    Dump_Text("DEVICE_lab", s.DEVICE_lab);
    Dump_Text("DEVICE_radiation", s.DEVICE_radiation);
    Dump_Text("DEVICE_wave", s.DEVICE_wave);
    Dump_Device_Block(s.DEVICE_diffractometer);
    Dump_Text("COMPUTING_data_collection", c.COMPUTING_data_collection);
    Dump_Text("COMPUTING_cell_refinement", c.COMPUTING_cell_refinement);
    Dump_Text("COMPUTING_data_reduction", c.COMPUTING_data_reduction);
    Dump_Search_Numbers(s);
    Dump_Number("U_threshold", "(F8.2)", s.U_threshold, "    ! atoms with Uiso > u_threshold are excluded");
    Dump_Switch("create_ACE", s.create_ACE, "! .ACE file for Carine");
    Dump_Switch("create_CEL", s.create_CEL, "! .CEL file for PowderCELL");
    Dump_Switch("create_LMK", s.create_LMK, "! .LMK file for VERNADIN");
    Dump_Switch("create_SCN", s.create_SCN, "! .SCN file for Scenexa");
    Dump_Switch("create_CIF_PYMOL", s.create_CIF_PYMOL, "! .CIF file for PYMOL");
    Dump_Switch("create_INS", s.create_INS, "! .INS file for SHELXL");
    Dump_Switch("create_PAT_PRF", s.create_PAT_PRF, "! .PRF file for Refinora");
    Dump_Number("LOCK_wave_value", "(F6.3)", s.LOCK_wave_value, "   ! ");
    Dump_Switch("CIF_format80", s.CIF_format80, "! ");
    Dump_Number("CIF_torsion_limit", "(F6.2)", s.CIF_torsion_limit, "   ! ");
    Dump_Switch("Include_RES_file", s.Include_RES_file, "! ");
    Dump_Switch("Include_HKL_file", s.Include_HKL_file, "! ");
    Dump_Switch("Update_parameters", s.Update_parameters, "! ");
    Dump_Switch("Report_header", s.Report_header, "! ");
    Dump_Switch("Expert_mode", s.Expert_mode, "! ");
    Dump_Switch("Skip_start_menu", s.Skip_start_menu, "!");
    Dump_Switch("hkl_statistics", s.hkl_statistics, "! ");
    WRITE_DEBUG_PROC("hkl_format", std::string(Trim_Right(s.hkl_format)) + "  !");
    WRITE_DEBUG_PROC("cartesian_frame_type", std::string(Trim_Right(s.cartesian_frame.type)) + "  !");
    // Shown in expert mode only, whereas WRITE_DEFAULT_VALUES writes this label each time.
    if (s.Expert_mode) Dump_Switch("Ka1 Cu for pdp simulation", s.pdp_cu, "! ");
    Dump_Pattern("X", s.X_profile, s.X_Pattern, {"Pattern step", "X_pattern background", "X_pattern scale"});
    Dump_Pattern("N", s.N_profile, s.N_Pattern,
                 {"Pattern step", "Neutron pattern background", "Neutron pattern scale"});
    Dump_Program_Texts(s);
    // The user matrices follow the built-in ones: matrix 1 is at index Transf_Mat_Builtin of
    // TRANSF_MAT and its text at index 0 of USER_MAT_TEXT. A count above User_Mat_Max is cut to
    // it, and a count of 0 writes nothing.
    for (int i = 1; i <= std::min(s.USER_MAT_count, User_Mat_Max); ++i)
        WRITE_DEBUG_USER_MATRIX(i, Shared_State().TRANSF_MAT[static_cast<std::size_t>(Transf_Mat_Builtin + i - 1)],
                                Shared_State().USER_MAT_TEXT[static_cast<std::size_t>(i - 1)]);
}

// The numbers, hkl_format and the profiles come from the shared state, but the switches are
// literals, so a changed default has to be changed here too or the dump keeps showing the old one.
// The user, device, program and matrix lines of WRITE_DEBUG_LEVEL_1 are left out.
void WRITE_DEFAULT_VALUES() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    Dump_Search_Numbers(s);
    Dump_Number("U_threshold", "(F8.2)", s.U_threshold, "  ! atoms with Uiso > u_threshold are excluded");
    // The switches are shown with the fixed texts of a run without settings file.
    WRITE_DEBUG_PROC("create_ACE", "0     ! .ACE file for Carine");
    WRITE_DEBUG_PROC("create_CEL", "0     ! .CEL file for PowderCELL");
    WRITE_DEBUG_PROC("create_LMK", "0     ! .LMK file for VERNADIN");
    WRITE_DEBUG_PROC("create_SCN", "0     ! .SCN file for Scenexa");
    WRITE_DEBUG_PROC("create_CIF_PYMOL", "0     ! .CIF file for PYMOL");
    WRITE_DEBUG_PROC("create_INS", "0     ! .INS file for SHELXL");
    WRITE_DEBUG_PROC("create_PAT_PRF", "0     ! .PRF file for Refinora");
    Dump_Number("LOCK_wave_value", "(F6.3)", s.LOCK_wave_value, "   ! ");
    WRITE_DEBUG_PROC("CIF_format80", "1     !");
    Dump_Number("CIF_torsion_limit", "(F6.2)", s.CIF_torsion_limit, "   ! ");
    WRITE_DEBUG_PROC("Include_RES_file", "0     !");
    WRITE_DEBUG_PROC("Include_HKL_file", "0     !");
    WRITE_DEBUG_PROC("Update_parameters", "1     !");
    WRITE_DEBUG_PROC("Report_header", "1     !");
    WRITE_DEBUG_PROC("Expert_mode", "0     !");
    WRITE_DEBUG_PROC("Skip_start_menu", "0     !");
    WRITE_DEBUG_PROC("hkl_statistics", "1     !");
    WRITE_DEBUG_PROC("hkl_format", std::string(Trim_Right(s.hkl_format)) + "  !");
    WRITE_DEBUG_PROC("Ka1 Cu for pdp simulation", "0     !");
    Dump_Pattern("X", s.X_profile, s.X_Pattern, {"X_Pattern step", "X_pattern background", "X_pattern scale"});
    Dump_Pattern("N", s.N_profile, s.N_Pattern, {"Pattern step", "N_pattern background", "N_pattern scale"});
}

}  // namespace Calculator
