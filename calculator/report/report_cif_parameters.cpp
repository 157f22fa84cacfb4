#include "calculator/report/report_cif_parameters.hpp"

#include <vector>

#include "calculator/report/report_output.hpp"
#include "calculator/report/report_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Block_Name_Length = 32;
constexpr std::size_t Max_Operators = 192;

using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;
using LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Right_Blanks_And_Tabs;

void Read_Error_Message() {
    WRITE_INFO("");
    WRITE_INFO(" !! Error reading archive.CIF file !!");
    WRITE_INFO("");
}

// A text without one pair of surrounding single quotes.
std::string Unquoted(std::string_view text) {
    const std::string_view value = Trim_Right_Blanks_And_Tabs(text);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

// The item names and the field each fills, in the order they are compared.
struct Item_Row {
    std::string_view name;
    std::string* field;
};

std::vector<Item_Row> Item_Table() {
    Report_Cif_Values& v = Shared_State().STRUCTURAL_REPORT.CIF;
    Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    return {{
        {"_chemical_formula_moiety", &v.formula_moiety},
        {"_chemical_formula_sum", &v.formula_sum},
        {"_chemical_formula_weight", &v.formula_weight},
        {"_symmetry_cell_setting", &v.crystal_system},
        {"_space_group_crystal_system", &v.crystal_system},
        {"_symmetry_space_group_name_h-m", &v.space_group_H_M},
        {"_space_group_name_h-m", &v.space_group_H_M},
        {"_space_group_name_h-m_alt", &v.space_group_H_M},
        {"_symmetry_int_tables_number", &v.space_group_IT_number},
        {"_space_group_it_number", &v.space_group_IT_number},
        {"_cell_length_a", &v.cell_length_a},
        {"_cell_length_b", &v.cell_length_b},
        {"_cell_length_c", &v.cell_length_c},
        {"_cell_angle_alpha", &v.cell_angle_alpha},
        {"_cell_angle_beta", &v.cell_angle_beta},
        {"_cell_angle_gamma", &v.cell_angle_gamma},
        {"_cell_volume", &v.cell_volume},
        {"_cell_formula_units_z", &v.formula_units_Z},
        {"_exptl_crystal_density_diffrn", &v.exptl_density_diffrn},
        {"_cell_measurement_reflns_used", &v.cell_measurement_reflns_used},
        {"_cell_measurement_theta_min", &v.cell_measurement_theta_min},
        {"_cell_measurement_theta_max", &v.cell_measurement_theta_max},
        {"_diffrn_reflns_number", &v.diffrn_reflns_number},
        {"_reflns_number_total", &v.reflns_number_total},
        {"_diffrn_reflns_av_r_equivalents", &v.diffrn_reflns_av_R_equivalents},
        {"_diffrn_reflns_av_sigmai/neti", &v.diffrn_reflns_av_sigmaI_netI},
        {"_diffrn_reflns_av_uneti/neti", &v.diffrn_reflns_av_sigmaI_netI},
        {"_refine_ls_number_parameters", &v.refine_ls_number_parameters},
        {"_refine_ls_number_restraints", &v.refine_ls_number_restraints},
        {"_refine_ls_abs_structure_flack", &v.refine_ls_abs_structure_Flack},
        {"_refine_ls_wr_factor_gt", &v.refine_ls_wR_factor_gt},
        {"_refine_ls_r_factor_gt", &v.refine_ls_R_factor_gt},
        {"_refine_ls_r_factor_all", &v.refine_ls_R_factor_all},
        {"_refine_ls_wr_factor_ref", &v.refine_ls_wR_factor_ref},
        {"_refine_ls_goodness_of_fit_ref", &v.refine_ls_goodness_of_fit_ref},
        {"_reflns_number_gt", &v.reflns_number_gt},
        {"_refine_diff_density_max", &v.refine_diff_density_max},
        {"_refine_diff_density_min", &v.refine_diff_density_min},
        {"_refine_diff_density_rms", &v.refine_diff_density_rms},
        {"_diffrn_measurement_device_type", &v.diffrn_measurement_device_type},
        {"_diffrn_ambient_temperature", &p.REPORT_ambient_temperature},
        {"_diffrn_radiation_type", &p.REPORT_radiation_type},
        {"_diffrn_radiation_probe", &p.REPORT_radiation_probe},
        {"_diffrn_radiation_source", &p.REPORT_radiation_source},
        {"_diffrn_radiation_monochromator", &p.REPORT_radiation_monochromator},
        {"_diffrn_radiation_wavelength", &p.REPORT_radiation_wavelength},
        {"_refine_ls_hydrogen_treatment", &v.refine_ls_hydrogen_treatment},
        {"_diffrn_reflns_theta_min", &v.diffrn_reflns_theta_min},
        {"_diffrn_reflns_theta_max", &v.diffrn_reflns_theta_max},
        {"_diffrn_reflns_limit_h_min", &v.diffrn_reflns_limit_h_min},
        {"_diffrn_reflns_limit_h_max", &v.diffrn_reflns_limit_h_max},
        {"_diffrn_reflns_limit_k_min", &v.diffrn_reflns_limit_k_min},
        {"_diffrn_reflns_limit_k_max", &v.diffrn_reflns_limit_k_max},
        {"_diffrn_reflns_limit_l_min", &v.diffrn_reflns_limit_l_min},
        {"_diffrn_reflns_limit_l_max", &v.diffrn_reflns_limit_l_max},
        {"_exptl_crystal_size_max", &v.exptl_crystal_size_max},
        {"_exptl_crystal_size_mid", &v.exptl_crystal_size_mid},
        {"_exptl_crystal_size_min", &v.exptl_crystal_size_min},
        {"_exptl_crystal_f_000", &v.exptl_crystal_F_000},
        {"_diffrn_measured_fraction_theta_max", &v.diffrn_measured_fraction_theta_max},
        {"_exptl_absorpt_coefficient_mu", &v.exptl_absorpt_coefficient_mu},
        {"_exptl_absorpt_correction_type", &v.exptl_absorpt_correction_type},
        {"_exptl_absorpt_correction_t_min", &v.exptl_absorpt_correction_T_min},
        {"_exptl_absorpt_correction_t_max", &v.exptl_absorpt_correction_T_max},
    }};
}

enum class Line_Kind { Item, End, Error };

// The next line of the archive, cut to 256 characters.
Line_Kind Next_Line(std::string& line) {
    const runtime::Io_Result r = Read_Cut_Line(ARCHIVE_REPORT_UNIT, line);
    if (r.end_of_file()) return Line_Kind::End;
    if (!r.ok()) return Line_Kind::Error;
    return Line_Kind::Item;
}

// The symmetry operators of the archive as the library's CIF reader takes them: the xyz column
// of the operator loop found by its name among the loop's items, whatever the order of the
// columns, rows as CIF words (quoted or not, over several lines). At most 192 are kept; an
// archive without operators leaves OP_STRING as it is.
void Read_Operators(const std::string& archive) {
    const std::shared_ptr<const Report_Archive_Text> text = Read_Report_Archive(archive);
    if (!text->readable) return;
    const std::vector<std::string> lines(text->lines.begin(), text->lines.end());
    std::vector<std::string> operators(Max_Operators);
    int first_line = 1;
    int count = 0;
    LTMD_Structure_Files::Extract_Cif_Symmetry_Operators(lines, first_line, static_cast<int>(lines.size()), count,
                                                         operators, Text_Line_Length);
    if (count <= 0) return;
    operators.resize(static_cast<std::size_t>(count));
    Shared_State().STRUCTURAL_REPORT.OP_STRING = std::move(operators);
}

}  // namespace

void GET_CIF_VALUE(int unit, std::string_view CIF_VALUE_IN, std::string& CIF_VALUE_OUT) {
    CIF_VALUE_OUT = std::string(Trim_Blanks_And_Tabs(CIF_VALUE_IN));
    if (CIF_VALUE_OUT.empty()) {
        std::string line;
        const runtime::Io_Result r = Read_Cut_Line(unit, line);
        if (r.end_of_file()) return;
        if (!r.ok()) {
            Read_Error_Message();
            return;
        }
        if (!line.empty() && line.front() == ';') {
            // A text field: its lines up to the closing ";" line, joined by one blank, are the
            // value as they stand (quotes in it are part of the text).
            std::string value(Trim_Blanks_And_Tabs(std::string_view(line).substr(1)));
            for (;;) {
                const runtime::Io_Result next = Read_Cut_Line(unit, line);
                if (next.end_of_file()) break;
                if (!next.ok()) {
                    Read_Error_Message();
                    break;
                }
                if (!line.empty() && line.front() == ';') break;
                const std::string_view part = Trim_Blanks_And_Tabs(line);
                if (part.empty()) continue;
                if (!value.empty()) value += ' ';
                value += part;
            }
            CIF_VALUE_OUT = value;
            return;
        }
        CIF_VALUE_OUT = std::string(Trim_Blanks_And_Tabs(line));
    }
    CIF_VALUE_OUT = Unquoted(CIF_VALUE_OUT);
}

bool GET_CIF_PARAMETERS() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_CIF_parameter");
    Structural_Report_State& R = Shared_State().STRUCTURAL_REPORT;
    R.SQUEEZE_applied = false;
    const std::string archive(Trim_Right(Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME));
    bool exists = false;
    TEST_FILE_EXIST(archive, exists, "out");
    // A report of a file that is not there, or cannot be opened, fails the job (as READ_CIF of
    // it would); at the prompt the session goes on.
    if (!exists) {
        COUNT_FAILED_INPUT_FILE();
        if (Shared_State().DEBUG.Debug_mode) {
            WRITE_DEBUG_PROC(archive, " file is missing !");
            WRITE_DEBUG_PROC("", "");
            WRITE_DEBUG_PROC(" VERNADIN will be stopped.", "");
            WRITE_DEBUG_PROC("", "");
        }
        return false;
    }
    if (runtime::Is_Connected(ARCHIVE_REPORT_UNIT)) (void)runtime::Close(ARCHIVE_REPORT_UNIT);
    if (!runtime::Open(ARCHIVE_REPORT_UNIT, archive).ok()) {
        WRITE_INFO("");
        WRITE_INFO(" >>> " + archive + " cannot be opened !");
        WRITE_INFO("");
        COUNT_FAILED_INPUT_FILE();
        return false;
    }
    const auto table = Item_Table();
    bool in_text_field = false;
    // The report is titled with the last block that holds a structure (cell, symmetry or atom
    // items), not with a journal's "global" block of authors and texts, wherever that stands.
    std::string block, structure_block, last_other_block;
    std::string line;
    for (;;) {
        const Line_Kind kind = Next_Line(line);
        if (kind == Line_Kind::End) break;
        if (kind == Line_Kind::Error) {
            Read_Error_Message();
            break;
        }
        // The lines of a text field (from a ";" line to the next) hold no items.
        if (!line.empty() && line.front() == ';') {
            in_text_field = !in_text_field;
            continue;
        }
        if (in_text_field) continue;
        if (Trim_Blanks_And_Tabs(line).empty()) continue;
        if (line.starts_with("#  CIF produced by WinGX routine")) R.WinGX_CIF = true;
        if (line.front() == '#') continue;
        // An item and its value are separated by blanks or tabs.
        const std::string_view adjusted = Trim_Left_Blanks_And_Tabs(line);
        const std::size_t blank = adjusted.find_first_of(" \t");
        if (blank == std::string_view::npos && adjusted.size() >= Text_Line_Length) {
            Read_Error_Message();
            break;
        }
        if (line.starts_with("data_")) {
            std::string name(Trim_Right_Blanks_And_Tabs(std::string_view(line).substr(5)));
            if (name.size() > Block_Name_Length) name.resize(Block_Name_Length);
            R.data_block_name = name;
            block = name;
            if (L_CASE(name) != "global") last_other_block = name;
            continue;
        }
        // Every name the pass looks for begins with "_": a line that does not (a row of a loop,
        // a text) holds none of them.
        if (adjusted.front() != '_') continue;
        const std::string_view word = adjusted.substr(0, blank);
        const std::string field = L_CASE(word);
        if (!block.empty() && (field.starts_with("_cell_") || field.starts_with("_atom_site") ||
                               field.starts_with("_space_group") || field.starts_with("_symmetry_")))
            structure_block = block;
        // The value after the name, taken only for the items that keep it.
        const auto value = [&] {
            return Unquoted(blank == std::string_view::npos ? std::string_view{} : Trim_Left_Blanks_And_Tabs(adjusted.substr(blank)));
        };
        if (field == "_exptl_crystal_colour") {
            R.CIF.exptl_crystal_colour = value();
        } else if (field == "_platon_squeeze_void_nr") {
            R.SQUEEZE_applied = true;
        } else {
            for (const Item_Row& row : table) {
                if (row.field && row.name == field) {
                    GET_CIF_VALUE(ARCHIVE_REPORT_UNIT, value(), *row.field);
                    break;
                }
            }
        }
    }
    (void)runtime::Close(ARCHIVE_REPORT_UNIT);
    Read_Operators(archive);
    if (!structure_block.empty()) R.data_block_name = structure_block;
    else if (!last_other_block.empty()) R.data_block_name = last_other_block;
    return true;
}

}  // namespace Calculator
