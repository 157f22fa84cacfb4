// The settings-file sections read after [DEVICE]: the search and connectivity limits, the
// capacity of the reflection arrays, the data of built SHELXL files, the automatic exports, the
// program options and the pattern-simulation profiles. Each section is one pass over the whole
// file; every occurrence of its header starts a body, which ends at a blank line, at a line
// without "=" or at the end of the file. Keys are matched case-insensitively by their leading
// characters, tried in a fixed order; the first that matches wins.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/settings_file.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Largest reflection capacity the file may ask for (the start-up capacity itself is refused).
constexpr float Max_ref_limit = 500000.0f;
// Torsion limits are accepted below this absolute value (degrees).
constexpr float Torsion_limit_bound = 180.0f;
// Kelvin to Celsius with 273, not 273.15: the other readers of temperatures use the same.
constexpr float Kelvin_offset = 273.0f;

// One pass: every body after a header line that is_header accepts goes line by line to
// key_line, which returns false to end the body (a number that cannot be read).
template <class Header_Test, class Key_Line>
void Read_Section(Settings_Lines& lines, Header_Test is_header, Key_Line key_line) {
    lines.Rewind();
    std::string READ_LINE;
    while (lines.Next(READ_LINE)) {
        if (!is_header(READ_LINE)) continue;
        while (lines.Next(READ_LINE)) {
            const std::optional<std::string> line = Prepare_Settings_Line(READ_LINE);
            if (!line) continue;  // comment line
            // A blank line, or one without "=" (the next header), ends the body and is consumed.
            if (line->find('=') == std::string::npos) break;
            if (!key_line(*line)) break;
        }
    }
}

// Headers found after the comment cut and left adjustment, compared with case.
auto Prepared_Header(std::string_view header) {
    return [header](const std::string& READ_LINE) {
        const std::optional<std::string> line = Prepare_Settings_Line(READ_LINE);
        return line && line->starts_with(header);
    };
}

// Headers found only when they begin in the first column of the line as read.
auto Column_One_Header(std::string_view header) {
    return [header](const std::string& READ_LINE) { return READ_LINE.starts_with(header); };
}

bool Key(std::string_view line, std::string_view key) { return Settings_Key_Matches(line, key); }

// A number of the debug dump in its fixed field; a value too wide for the field is written in
// exponent form rather than as asterisks.
std::string Dump_Number(float value, std::string_view format) {
    std::string text = runtime::Format(format, value);
    if (text.find('*') != std::string::npos) text = runtime::Format("(ES14.6)", value);
    return text;
}

std::string Dump_Switch(bool on, std::string_view comment) {
    return std::string(on ? "1" : "0") + std::string(Trim_Right(comment));
}

// The value goes out left-adjusted without its trailing blanks.
void Dump(std::string_view label, std::string_view value) { WRITE_DEBUG_PROC(label, Trim_Blanks(value)); }

// [PARAMETERS]
bool Parameters_Key(const std::string& line) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    const std::string INI_STRING = Settings_Value(line);
    if (Key(line, "i_sig")) return Settings_Real(INI_STRING, s.SEARCH_I_sig);
    if (Key(line, "threshold")) return Settings_Real(INI_STRING, s.SEARCH_threshold);
    if (Key(line, "d_min_a")) {
        if (!Settings_Real(INI_STRING, s.CONNECTIVITY_dmin)) return false;
        s.CONN_dmin = s.CONNECTIVITY_dmin;
        return true;
    }
    if (Key(line, "d_max_a")) {
        if (!Settings_Real(INI_STRING, s.CONNECTIVITY_dmax)) return false;
        s.CONN_dmax = s.CONNECTIVITY_dmax;
        return true;
    }
    return true;
}

void Dump_Parameters() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    Dump("SEARCH_I_sig", Dump_Number(s.SEARCH_I_sig, "(F5.2)") + "    ! sigma_I (used in the SEARCH_GROUP routine)");
    Dump("SEARCH_threshold",
         Dump_Number(s.SEARCH_threshold, "(F6.3)") + "   ! I > threshold * I_max (used in the SEARCH_GROUP routine)");
    Dump("CONNECTIVITY_dmax", Dump_Number(s.CONNECTIVITY_dmax, "(F6.2)") + "    ! (in A) for connectivity calculations ");
}

// [ARRAYS DIMENSIONS]: a capacity of at least 1 and below the start-up capacity; others are
// ignored and the body goes on.
bool Arrays_Key(const std::string& line) {
    if (!Key(line, "hkl_reflections")) return true;
    float INI_REAL = 0.0f;
    if (!Settings_Real(Settings_Value(line), INI_REAL)) return false;
    if (INI_REAL >= 1.0f && INI_REAL < Max_ref_limit) Shared_State().SETTINGS_DATA.Max_ref = static_cast<int>(INI_REAL);
    return true;
}

void Dump_Arrays() {
    Dump("Max_ref", runtime::Format("(I10)", Shared_State().SETTINGS_DATA.Max_ref) + "    ! Max. number of hkl reflections in a file");
}

// [CREATE INS] temperature: degrees Celsius, or Kelvin when the value ends with K (any case).
bool Read_Temperature(std::string_view INI_STRING, float& INS_temperature) {
    const std::string_view value = Trim_Right(INI_STRING);
    if (!value.empty() && U_CASE(value.substr(value.size() - 1)) == "K") {
        float kelvin = 0.0f;
        if (!Settings_Real(value.substr(0, value.size() - 1), kelvin)) return false;
        INS_temperature = kelvin - Kelvin_offset;
        return true;
    }
    return Settings_Real(value, INS_temperature);
}

bool Create_Ins_Key(const std::string& line) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    const std::string INI_STRING = Settings_Value(line);
    if (Key(line, "get_sample_id")) {
        Settings_Switch_On(s.sample_ID_from_folder, INI_STRING);
        return true;
    }
    if (Key(line, "temperature")) return Read_Temperature(INI_STRING, s.INS_temperature);
    if (Key(line, "u_threshold")) return Settings_Real(INI_STRING, s.U_threshold);
    return true;
}

void Dump_Create_Ins() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    Dump("get sample_ID", s.sample_ID_from_folder ? "1     ! get sample_ID" : "0     ! sample_ID = job");
    Dump("temperature", Dump_Number(s.INS_temperature, "(F8.2)") + "  ! experimental temperature");
    Dump("U_threshold", Dump_Number(s.U_threshold, "(F8.2)") + "    ! atoms with Uiso > u_threshold are excluded");
}

// [COMMAND LINE ARGUMENTS]: each yes turns on the export in force and its settings-file copy.
struct Export_Key {
    std::string_view key;
    bool Settings_Data::* in_force;
    bool Settings_Data::* from_file;
    std::string_view label;
    std::string_view comment;
};

constexpr Export_Key Export_Keys[] = {
    {"create_ace", &Settings_Data::create_ACE, &Settings_Data::create_ACE_ini, "create_ACE",
     "     ! .ACE file for Carine"},
    {"create_cel", &Settings_Data::create_CEL, &Settings_Data::create_CEL_ini, "create_CEL",
     "     ! .CEL file for PowderCELL"},
    {"create_lmk", &Settings_Data::create_LMK, &Settings_Data::create_LMK_ini, "create_LMK",
     "     ! .LMK file for VERNADIN"},
    {"create_scn", &Settings_Data::create_SCN, &Settings_Data::create_SCN_ini, "create_SCN",
     "     ! .SCN file for Scenexa"},
    {"create_cif_pymol", &Settings_Data::create_CIF_PYMOL, &Settings_Data::create_CIF_PYMOL_ini, "create_CIF_PYMOL",
     "     ! .CIF file for PYMOL"},
    {"create_ins", &Settings_Data::create_INS, &Settings_Data::create_INS_ini, "create_INS",
     "     ! .INS file for SHELXL"},
    {"create_pat_prf", &Settings_Data::create_PAT_PRF, &Settings_Data::create_PAT_PRF_ini, "create_PAT_PRF",
     "     ! .PRF file for Refinora"},
};

bool Command_Line_Key(const std::string& line) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    for (const Export_Key& e : Export_Keys) {
        if (!Key(line, e.key)) continue;
        if (!ANSWER_YES(Settings_Value(line))) return true;
        s.*e.in_force = true;
        s.*e.from_file = true;
        // create_pat_prf_1 or create_pat_prf_out also keeps the report output on screen.
        if (e.in_force == &Settings_Data::create_PAT_PRF) {
            const std::string lower = L_CASE(line);
            if (lower.compare(14, 2, "_1") == 0 || lower.compare(14, 4, "_out") == 0) s.create_PAT_PRF_out = true;
        }
        return true;
    }
    return true;
}

void Dump_Command_Line() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    for (const Export_Key& e : Export_Keys) Dump(e.label, Dump_Switch(s.*e.in_force, e.comment));
}

// [OPTIONS]
void Debug_Key(std::string_view line, std::string_view INI_STRING) {
    if (!ANSWER_YES(INI_STRING)) return;
    if (Key(line, "debug_level_3")) {
        Shared_State().DEBUG.Debug_mod_level_3 = true;
        Shared_State().DEBUG.Debug_mod_level_2 = true;
    } else if (Key(line, "debug_level_2")) {
        Shared_State().DEBUG.Debug_mod_level_2 = true;
    }
    Shared_State().DEBUG.Debug_mode = true;
    // A debug file already opened by the command line stays open with what it holds.
    OPEN_DEBUG_FILE();
}

bool Options_Key(const std::string& line) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    const std::string INI_STRING = Settings_Value(line);
    if (Key(line, "lock_wave_value")) return Settings_Real(INI_STRING, s.LOCK_wave_value);
    if (Key(line, "cif_format80")) {
        Settings_Switch_Off(s.CIF_format80, INI_STRING);
    } else if (Key(line, "include_res_file")) {
        Settings_Switch_On(s.Include_RES_file, INI_STRING);
    } else if (Key(line, "include_hkl_file")) {
        // "NO_HKL" on the command line keeps the reflection file out of the archive.
        if (Shared_State().KEYWORD_FLAGS.NO_HKL == 0) Settings_Switch_On(s.Include_HKL_file, INI_STRING);
    } else if (Key(line, "update_parameters")) {
        Settings_Switch_Off(s.Update_parameters, INI_STRING);
    } else if (Key(line, "html_report_header") || Key(line, "report_header")) {
        Settings_Switch_Off(s.Report_header, INI_STRING);
    } else if (Key(line, "expert_mode")) {
        Settings_Switch_On(s.Expert_mode, INI_STRING);
    } else if (Key(line, "nexalo.out")) {
        if (s.Expert_mode) Settings_Switch_On(s.Keep_nexalo_out, INI_STRING);
    } else if (Key(line, "debug")) {
        Debug_Key(line, INI_STRING);
    } else if (Key(line, "hkl_statistics")) {
        Settings_Switch_Off(s.hkl_statistics, INI_STRING);
    } else if (Key(line, "hkl_format")) {
        s.hkl_format = Trim_Right(VERIF_HKL_FORMAT(INI_STRING));
    } else if (Key(line, "skip_start_menu")) {
        Settings_Switch_Off(s.Skip_start_menu, INI_STRING);
    } else if (Key(line, "pdp_cu")) {
        Settings_Switch_Off(s.pdp_cu, INI_STRING);
    } else if (Key(line, "pdp_beam")) {
        if (INI_STRING.starts_with('n') || INI_STRING.starts_with('N')) s.pdp_beam = "neutrons";
    } else if (Key(line, "pdp_wave")) {
        return Settings_Real(INI_STRING, s.pdp_wave);
    } else if (Key(line, "cartesian_frame%type")) {
        if (INI_STRING.starts_with('c') || INI_STRING.starts_with('C')) s.cartesian_frame = Cartesian_Frame_Of('C');
    } else if (Key(line, "cif_torsion_limit")) {
        float INI_REAL = 0.0f;
        if (!Settings_Real(INI_STRING, INI_REAL)) return false;
        if (std::fabs(INI_REAL) < Torsion_limit_bound) s.CIF_torsion_limit = INI_REAL;
    }
    return true;
}

void Dump_Options() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    Dump("LOCK_wave_value", Dump_Number(s.LOCK_wave_value, "(F6.3)") + "   ! ");
    Dump("CIF_format80", Dump_Switch(s.CIF_format80, "     ! "));
    Dump("CIF_torsion_limit", Dump_Number(s.CIF_torsion_limit, "(F6.2)") + "   ! ");
    Dump("Include_RES_file", Dump_Switch(s.Include_RES_file, "     ! "));
    Dump("Include_HKL_file", Dump_Switch(s.Include_HKL_file, "     ! "));
    Dump("Update_parameters", Dump_Switch(s.Update_parameters, "     ! "));
    Dump("Report_header", Dump_Switch(s.Report_header, "     ! "));
    Dump("Expert_mode", Dump_Switch(s.Expert_mode, "     ! "));
    if (s.Expert_mode) Dump("Keep nexalo.out", Dump_Switch(s.Keep_nexalo_out, "     ! "));
    if (Shared_State().DEBUG.Debug_mod_level_3)
        Dump("Debug_mod_level_3", "1     ! ");
    else if (Shared_State().DEBUG.Debug_mod_level_2)
        Dump("Debug_mod_level_2", "1     ! ");
    Dump("Skip_start_menu", Dump_Switch(s.Skip_start_menu, "     !"));
    Dump("hkl_statistics", Dump_Switch(s.hkl_statistics, "     ! "));
    Dump("hkl_format", std::string(Trim_Right(s.hkl_format)) + "  !");
    Dump("cartesian_frame_type", s.cartesian_frame.type + " " + std::string(Trim_Right(s.cartesian_frame.axis_text)));
    if (s.Expert_mode) {
        Dump("Ka1 Cu for pdp simulation", Dump_Switch(s.pdp_cu, "     ! "));
        Dump("Pattern simulation", s.pdp_beam == "neutrons" ? "N  ! Neutrons" : "X  ! X-rays");
        Dump("Pattern simulation", Dump_Number(s.pdp_wave, "(F10.5)") + "   ! wavelength");
    }
}

// [PATTERN SIMULATION: the X-ray keys, then the neutron keys, each with its dump label.
struct Pattern_Field {
    std::string_view key;
    std::string_view label;
    float& (*field)(Settings_Data&);
};

constexpr Pattern_Field Pattern_Fields[] = {
    {"x_profile_u", "X_profile_U", [](Settings_Data& s) -> float& { return s.X_profile.U; }},
    {"x_profile_v", "X_profile_V", [](Settings_Data& s) -> float& { return s.X_profile.V; }},
    {"x_profile_w", "X_profile_W", [](Settings_Data& s) -> float& { return s.X_profile.W; }},
    {"x_profile_eta0", "X_profile_eta0", [](Settings_Data& s) -> float& { return s.X_profile.eta0; }},
    {"x_profile_eta1", "X_profile_eta1", [](Settings_Data& s) -> float& { return s.X_profile.eta1; }},
    {"x_pattern_step", "Pattern step", [](Settings_Data& s) -> float& { return s.X_Pattern.step; }},
    {"x_pattern_xmin", "Pattern Xmin", [](Settings_Data& s) -> float& { return s.X_Pattern.xmin; }},
    {"x_pattern_xmax", "Pattern Xmax", [](Settings_Data& s) -> float& { return s.X_Pattern.xmax; }},
    {"x_pattern_background", "X_pattern background", [](Settings_Data& s) -> float& { return s.X_Pattern.background; }},
    {"x_pattern_scale", "X_pattern scale", [](Settings_Data& s) -> float& { return s.X_Pattern.scale; }},
    {"n_profile_u", "N_profile_U", [](Settings_Data& s) -> float& { return s.N_profile.U; }},
    {"n_profile_v", "N_profile_V", [](Settings_Data& s) -> float& { return s.N_profile.V; }},
    {"n_profile_w", "N_profile_W", [](Settings_Data& s) -> float& { return s.N_profile.W; }},
    {"n_profile_eta0", "N_profile_eta0", [](Settings_Data& s) -> float& { return s.N_profile.eta0; }},
    {"n_profile_eta1", "N_profile_eta1", [](Settings_Data& s) -> float& { return s.N_profile.eta1; }},
    {"n_pattern_step", "Pattern step", [](Settings_Data& s) -> float& { return s.N_Pattern.step; }},
    {"n_pattern_xmin", "Pattern Xmin", [](Settings_Data& s) -> float& { return s.N_Pattern.xmin; }},
    {"n_pattern_xmax", "Pattern Xmax", [](Settings_Data& s) -> float& { return s.N_Pattern.xmax; }},
    {"n_pattern_background", "Neutron pattern background",
     [](Settings_Data& s) -> float& { return s.N_Pattern.background; }},
    {"n_pattern_scale", "Neutron pattern scale", [](Settings_Data& s) -> float& { return s.N_Pattern.scale; }},
};

bool Pattern_Simulation_Key(const std::string& line) {
    for (const Pattern_Field& p : Pattern_Fields)
        if (Key(line, p.key)) return Settings_Real(Settings_Value(line), p.field(Shared_State().SETTINGS_DATA));
    return true;
}

void Dump_Pattern_Simulation() {
    for (const Pattern_Field& p : Pattern_Fields)
        Dump(p.label, Dump_Number(p.field(Shared_State().SETTINGS_DATA), "(F10.5)") + "   ! ");
}

// Reads one section, then writes its settings to the debug file when the trace is on (also
// when the section is absent: the dump then shows the start-up values).
template <class Header_Test, class Key_Line, class Dumper>
void Section(Settings_Lines& lines, Header_Test is_header, Key_Line key_line, Dumper dump) {
    Read_Section(lines, is_header, key_line);
    if (Shared_State().DEBUG.Debug_mode) dump();
}

}  // namespace

void READ_INI_PARAMETERS_SECTIONS(Settings_Lines& lines) {
    Section(lines, Prepared_Header("[PARAMETERS]"), Parameters_Key, Dump_Parameters);
    Section(lines, Column_One_Header("[ARRAYS DIMENSIONS]"), Arrays_Key, Dump_Arrays);
    Section(lines, Column_One_Header("[CREATE INS]"), Create_Ins_Key, Dump_Create_Ins);
    Section(lines, Prepared_Header("[COMMAND LINE ARGUMENTS]"), Command_Line_Key, Dump_Command_Line);
    Section(lines, Prepared_Header("[OPTIONS]"), Options_Key, Dump_Options);
    Section(lines, Prepared_Header("[PATTERN SIMULATION"), Pattern_Simulation_Key, Dump_Pattern_Simulation);
    // The sections that follow start again from the first line.
    lines.Rewind();
}

void READ_INI_PARAMETERS_SECTIONS() {
    Settings_Lines lines = Settings_Lines::Read_Unit();
    READ_INI_PARAMETERS_SECTIONS(lines);
}

}  // namespace Calculator
