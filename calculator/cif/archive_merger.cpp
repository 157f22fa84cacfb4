#include "calculator/cif/archive_merger.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "calculator/cif/archive_rows.hpp"
#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/cif/cif_experiment_reader.hpp"
#include "calculator/cif/cif_items.hpp"
#include "calculator/cif/cif_structure_reader.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cif_values.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/maths/text_files.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::Dash_Line;
using Cif_Lines::Empty;
using Cif_Lines::Padded;
using Cif_Lines::Put;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Input_Unit = CIF_KEYWORD_INPUT_UNIT;  // 55: the input CIF files
constexpr int Shelx_Unit = 22;                      // the .res and .hkl files
constexpr std::size_t Frame_Width = 78;
constexpr std::size_t Max_Formula_Words = 16;  // the free-format word list of one line

std::string Lower(std::string_view text) { return L_CASE(text); }

// A framed comment line: the text, blanks up to column 77 and "#" in column 78. A text too long
// for the frame keeps its whole length, then " #", and the screen says so.
std::string Framed(const std::string& text) {
    if (text.size() + 1 <= Frame_Width) return Padded(text, Frame_Width - 1) + "#";
    WRITE_INFO("");
    WRITE_INFO("   >> Archive header line longer than " + std::to_string(Frame_Width) +
               " columns, written whole: " + text);
    return text + " #";
}

// A value as one CIF value: "?" when blank; kept when it already is one (a word, or a text in
// matching quotes); else between quotes by CIF's rules (other quote, or a text field).
std::string Cif_Value(std::string_view value) { return Cif_Item_Value(value); }

// The text between the outer quotes of a quoted value, else the value.
std::string Unquoted(std::string_view value) {
    const std::string_view t = Trim_Blanks(value);
    if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front())
        return std::string(t.substr(1, t.size() - 2));
    return std::string(t);
}

// The name padded to width, then the value as one CIF value.
void Item_Line(std::string_view name, std::size_t width, std::string_view value) {
    Put(Padded(name, width) + Cif_Value(value));
}

// The date of the diffraction experiment: the text after the last "_" of the last component of
// the folder's path; blank when that component has no "_".
std::string Diffraction_Date(std::string_view folder) {
    const std::size_t separator = folder.find_last_of("\\/");
    const std::string_view last = separator == std::string_view::npos ? folder : folder.substr(separator + 1);
    const std::size_t underscore = last.rfind('_');
    if (underscore == std::string_view::npos) return {};
    return std::string(Trim_Blanks(last.substr(underscore + 1)));
}

// The sample identifier as a data-block name: upper case, "JOB" when the folder gives none,
// and a character a block name cannot hold (a blank, a control or non-ASCII byte) written "_".
std::string Block_Name(std::string_view sample_id) {
    std::string name = U_CASE(Trim_Blanks(sample_id));
    if (name.empty()) name = "JOB";
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 127) c = '_';
    }
    return name;
}

// A number read as free format, the uncertainty in parentheses left aside; false when the text
// is no number.
bool Read_Number(std::string_view text, float& value) {
    std::string t(Trim_Blanks(text));
    t = t.substr(0, t.find('('));
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) return false;
    value = static_cast<float>(v);
    return true;
}

void Embed_File(std::string_view item, std::string_view kind, const std::string& name, std::string_view end_text) {
    WRITE_INFO("");
    WRITE_INFO("   ... Include " + name + " SHELXL file.");
    WRITE_INFO("");
    Put(item);
    Put(";");
    Put(" ." + std::string(kind) + " SHELXL file: " + name);
    Put(std::string(65, '.'));
    (void)runtime::Close(Shelx_Unit);
    if (runtime::Open(Shelx_Unit, name).ok()) {
        std::string line;
        while (runtime::Read_Line(Shelx_Unit, line).ok()) Put(Cif_Lines::Text_Field_Line(line));
    }
    (void)runtime::Close(Shelx_Unit);
    Put(";");
    Put(end_text);
}

// ---- the loops of the first file ----

struct Loop_Kind {
    std::string_view trigger;
    std::vector<std::string_view> items;
};

const std::vector<Loop_Kind>& Loop_Kinds() {
    static const std::vector<Loop_Kind> kinds = {
        {"_atom_type_scat_source",
         {"_atom_type_symbol", "_atom_type_description", "_atom_type_scat_dispersion_real",
          "_atom_type_scat_dispersion_imag", "_atom_type_scat_source"}},
        {"_atom_site_disorder_group",
         {"_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
          "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "_atom_site_adp_type", "_atom_site_occupancy",
          "_atom_site_symmetry_multiplicity", "_atom_site_calc_flag", "_atom_site_refinement_flags",
          "_atom_site_disorder_assembly", "_atom_site_disorder_group"}},
        {"_atom_site_aniso_U_12",
         {"_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
          "_atom_site_aniso_U_23", "_atom_site_aniso_U_13", "_atom_site_aniso_U_12"}},
        {"_geom_bond_publ_flag",
         {"_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance",
          "_geom_bond_site_symmetry_2", "_geom_bond_publ_flag"}},
        {"_geom_angle_publ_flag",
         {"_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2", "_geom_angle_atom_site_label_3",
          "_geom_angle", "_geom_angle_site_symmetry_1", "_geom_angle_site_symmetry_3", "_geom_angle_publ_flag"}},
        {"_geom_torsion_publ_flag",
         {"_geom_torsion_atom_site_label_1", "_geom_torsion_atom_site_label_2", "_geom_torsion_atom_site_label_3",
          "_geom_torsion_atom_site_label_4", "_geom_torsion", "_geom_torsion_site_symmetry_1",
          "_geom_torsion_site_symmetry_2", "_geom_torsion_site_symmetry_3", "_geom_torsion_site_symmetry_4",
          "_geom_torsion_publ_flag"}},
        {"_geom_hbond_site_symmetry_A",
         {"_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H", "_geom_hbond_atom_site_label_A",
          "_geom_hbond_distance_DH", "_geom_hbond_distance_HA", "_geom_hbond_distance_DA", "_geom_hbond_angle_DHA",
          "_geom_hbond_site_symmetry_A"}},
    };
    return kinds;
}

enum Loop_Index { Atom_Type, Atom_Site, Aniso, Bond, Angle, Torsion, Hbond };

std::string First_Word(std::string_view line) {
    const std::string_view t = Trim_Blanks(line);
    return std::string(t.substr(0, t.find_first_of(" \t")));
}

// A line that ends a loop's rows besides a blank one: the start of a new loop, item or block.
bool Starts_Something_Else(std::string_view line) {
    const std::string word = Lower(First_Word(line));
    return word.starts_with("_") || word == "loop_" || word.starts_with("data_") || word.starts_with("save_");
}

std::string Numbers_Layout(const std::vector<std::string>& words, std::size_t first, int count, int option) {
    std::string fmt;
    GET_FMT(count, std::span<const std::string>(words).subspan(first - 1, static_cast<std::size_t>(count)), fmt,
            option);
    return std::string(Trim_Blanks(fmt));
}

// The word at a 1-based position, empty outside the row.
std::string_view Word_At(const std::vector<std::string>& words, int position) {
    if (position < 1 || position > static_cast<int>(words.size())) return {};
    return Trim_Blanks(words[static_cast<std::size_t>(position - 1)]);
}

// The layout of an atom-site row of the thirteen SHELXL items.
std::string Atom_Site_Layout(const std::vector<std::string>& words) {
    const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    // The positions found in the first file; those of the fixed item order when it named none.
    const int flag_at = k.CIF_NUMOR_REFINEMENT_FLAG != 0 ? k.CIF_NUMOR_REFINEMENT_FLAG : 11;
    const int multiplicity_at = k.CIF_NUMOR_SYMMETRY_MULTIPLICITY != 0 ? k.CIF_NUMOR_SYMMETRY_MULTIPLICITY : 9;
    const std::size_t m = Word_At(words, multiplicity_at).size();
    std::string tail;
    if (Word_At(words, flag_at).find('P') != std::string_view::npos)
        tail = m == 1 ? ",a5,a6,a2,a5,a4,2a2" : ",a5,a6,a3,a5,a4,2a2";
    else
        tail = m == 1 ? ",a5,a2,a2,a5,a3,2a2" : ",a5,a2,a3,a5,a3,2a2";
    return "a5,a3," + Numbers_Layout(words, 3, 4, 0) + tail;
}

// The row as written: re-laid when it holds exactly the loop's words, else as it was read.
std::string Loop_Row(Loop_Index kind, const std::string& row, const std::vector<std::string>& words) {
    const bool format80 = Shared_State().SETTINGS_DATA.CIF_format80;
    const std::string read(Trim_Right(row));
    switch (kind) {
        case Atom_Site:
            return format80 ? Lay_Out_Row(Atom_Site_Layout(words), words) : read;
        case Aniso:
            return format80 ? Lay_Out_Row("a4," + Numbers_Layout(words, 2, 6, 0), words) : read;
        case Bond:
            return Lay_Out_Row("a5,a5,a12,a12,a12", words);
        case Angle:
            return Lay_Out_Row("3a5," + Numbers_Layout(words, 4, 1, 100) + ",3a8", words);
        case Torsion:
            return Lay_Out_Row("4a5" + Numbers_Layout(words, 5, 1, -100) + ",x,5a8", words);
        case Hbond:
            return Lay_Out_Row("a5,a5,a5,a12,a12,a12,a12,a6", words);
        case Atom_Type:
            break;
    }
    return read;
}

// An atom-type row: symbol, description, real and imaginary dispersion, then the source text,
// which SHELXL writes on the next line (or, in its later versions, at the end of the same line).
std::string Atom_Type_Row(const std::vector<std::string>& words, std::string_view source) {
    std::vector<std::string> fields(words.begin(), words.begin() + 4);
    fields.emplace_back(source);
    const std::string layout = fields[2].starts_with("-") ? "a4,a4,a8,x,a8,a" : "a4,a4,x,a8,a8,a";
    return Lay_Out_Row(layout, fields);
}

bool Same_Items(const std::vector<std::string>& read, const std::vector<std::string_view>& wanted) {
    if (read.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < read.size(); ++i)
        if (Lower(read[i]) != Lower(wanted[i])) return false;
    return true;
}

class Loop_Copier {
  public:
    // Copies the seven loops of the first file; false at the end of the file.
    void Run() {
        (void)runtime::Close(Input_Unit);
        if (!runtime::Open(Input_Unit, Trim_Blanks(Shared_State().KEYWORD_FLAGS.INPUT_CIF_FILE[0])).ok()) return;
        std::string line;
        bool have_line = Next(line);
        int blocks = 0;
        while (have_line) {
            const std::string word = First_Word(line);
            const std::string lower = Lower(word);
            // The loops of the first data block only: those of a further structure would mix
            // two structures in one block.
            if (lower.starts_with("data_") && ++blocks > 1) break;
            if (lower == "loop_") {
                header_.clear();
                in_header_ = true;
                have_line = Next(line);
                continue;
            }
            if (!word.starts_with("_")) in_header_ = false;
            if (in_header_) header_.push_back(word);
            const int kind = Trigger(line);
            if (kind < 0 || !in_header_) {
                have_line = Next(line);
                continue;
            }
            in_header_ = false;
            have_line = Copy_Loop(static_cast<Loop_Index>(kind), line);
        }
        (void)runtime::Close(Input_Unit);
    }

  private:
    std::vector<std::string> header_;
    bool in_header_ = false;

    static bool Next(std::string& line) {
        line.clear();
        return runtime::Read_Line(Input_Unit, line).ok();
    }

    static int Trigger(std::string_view line) {
        const auto& kinds = Loop_Kinds();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (line.find(kinds[i].trigger) != std::string_view::npos) return static_cast<int>(i);
        return -1;
    }

    // Writes the loop and its rows; returns whether a line was left unread in `line` for the
    // scan (a line that ends the rows without being blank).
    bool Copy_Loop(Loop_Index kind, std::string& line) {
        const Loop_Kind& loop = Loop_Kinds()[static_cast<std::size_t>(kind)];
        // The header items that follow the trigger belong to the loop too.
        bool have = Next(line);
        while (have && First_Word(line).starts_with("_")) {
            header_.push_back(First_Word(line));
            have = Next(line);
        }
        // A loop of other items than the fixed ones keeps its own header and rows as read.
        const bool fixed = Same_Items(header_, loop.items);
        const std::size_t n = loop.items.size();
        std::vector<std::string> rows;
        // How the rows ended: at the end of the file, at a blank line, or at a line that starts
        // something else and is left in `line` for the scan.
        enum class End { File, Blank, Other } end = End::File;
        for (; have; have = Next(line)) {
            if (Trim_Blanks(line).empty()) {
                end = End::Blank;
                break;
            }
            if (Starts_Something_Else(line)) {
                end = End::Other;
                break;
            }
            if (!fixed) {
                rows.emplace_back(Trim_Right(line));
                continue;
            }
            // One word more than the loop holds tells a longer row apart: such rows, and shorter
            // ones, are copied as they were read.
            const std::vector<std::string> words = Split_Archive_Row(line, n + 1);
            if (kind != Atom_Type) {
                rows.push_back(words.size() == n ? Loop_Row(kind, line, words) : std::string(Trim_Right(line)));
                continue;
            }
            if (words.size() == n) {
                rows.push_back(Atom_Type_Row(words, words[n - 1]));
                continue;
            }
            if (words.size() != n - 1) {
                rows.emplace_back(Trim_Right(line));
                continue;
            }
            std::string source;
            if (!Next(source)) break;  // the type without its source is not written
            if (Trim_Blanks(source).empty()) {
                rows.emplace_back(Trim_Right(line));
                end = End::Blank;
                break;
            }
            rows.push_back(Atom_Type_Row(words, Trim_Right(source)));
        }
        // A loop needs rows: a header without any is left out.
        if (!rows.empty()) {
            if (kind == Bond) WRITE_CIF_FILE("MOLECULAR_GEOMETRY");
            Put("loop_");
            if (fixed)
                for (std::string_view item : loop.items) Put("    " + std::string(item));
            else
                for (const std::string& item : header_) Put("    " + item);
            for (const std::string& row : rows) Put(row);
            Empty();
        }
        header_.clear();
        if (end == End::Other) return true;
        return end == End::Blank && Next(line);
    }
};

// The formula words of MOLECULE.formula as the archive writes them: C6 H12 CL2 O gives
// C6 H12 Cl2 O. Blank for an unknown formula.
std::string Formula_Text() {
    std::string& formula = Shared_State().CONTENT_DATA.MOLECULE.formula;
    formula = U_CASE(formula);
    const std::string_view t = Trim_Blanks(formula);
    if (t.empty() || t.front() == '?') return {};
    std::vector<std::string> words = Split_Archive_Row(t, Max_Formula_Words + 1);
    if (words.size() > Max_Formula_Words) {
        WRITE_INFO("");
        WRITE_INFO("   >> More than 16 words in the chemical formula: the first 16 are written.");
        words.resize(Max_Formula_Words);
    }
    std::string text;
    for (const std::string& w : words) {
        const std::string_view word = Trim_Blanks(w);
        if (word.empty()) continue;
        text += ' ';
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(word.front())));
        text += L_CASE(word.substr(1));
    }
    return std::string(Trim_Blanks(text));
}

void Header(const std::string& archive_date) {
    const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    Put("#");
    Put("#");
    Put(Dash_Line);
    Put(Framed("# CIF file created and formatted by VERNADIN (" + std::string(Trim_Right(Shared_State().SETTINGS_DATA.VERNADIN_version)) +
               ")"));
    Put(Framed("# Input CIF files:"));
    WRITE_INFO("   Input CIF files:");
    const int n = std::clamp(k.NB_INPUT_CIF_FILES, 0, static_cast<int>(k.INPUT_CIF_FILE.size()));
    for (int i = 0; i < n; ++i) {
        const std::string name(Trim_Blanks(k.INPUT_CIF_FILE[static_cast<std::size_t>(i)]));
        Put(Framed("# " + runtime::Format("(I2)", i + 1) + " " + name));
        WRITE_INFO("     " + runtime::Format("(I2)", i + 1) + ". " + name);
    }
    if (!archive_date.empty()) Put(Framed("#  Date of diffraction experiment : " + archive_date));
    Put(Dash_Line);
    Put("#");
    Empty();
}

void Formula_Lines(const std::string& moiety) {
    const std::string formula = Formula_Text();
    // Each formula its own: the moiety as the input files give it, the sum from the formula.
    Put(Padded("_chemical_formula_moiety", 33) + (moiety.empty() ? "?" : Cif_Lines::Quoted(moiety)));
    Put(Padded("_chemical_formula_sum", 33) + (formula.empty() ? "?" : Cif_Lines::Quoted(formula)));
    Item_Line("_chemical_formula_weight", 34, Shared_State().CIF_PARAMETER.chemical_formula_weight);
    Put(Padded("_chemical_compound_source", 33) + "'synthesis as described'");
}

void Data_Collection_Items() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    const std::vector<std::pair<std::string_view, const std::string*>> items = {
        {"_diffrn_ambient_temperature", &Shared_State().CIF_CELL_MEASUREMENT.temperature},
        {"_diffrn_radiation_wavelength", &p.RADIATION_wavelength},
        {"_diffrn_radiation_type", &p.RADIATION_type},
        {"_diffrn_radiation_probe", &p.RADIATION_probe},
        {"_diffrn_radiation_source", &p.RADIATION_source},
        {"_diffrn_radiation_monochromator", &p.RADIATION_monochromator},
        {"_diffrn_reflns_av_r_equivalents", &p.diffrn_reflns_av_R_equivalents},
        {"_diffrn_reflns_av_uneti/neti", &p.diffrn_reflns_av_uneti_neti},
        {"_diffrn_reflns_number", &p.diffrn_reflns_number},
        {"_diffrn_reflns_limit_h_min", &p.diffrn_reflns_limit_h_min},
        {"_diffrn_reflns_limit_h_max", &p.diffrn_reflns_limit_h_max},
        {"_diffrn_reflns_limit_k_min", &p.diffrn_reflns_limit_k_min},
        {"_diffrn_reflns_limit_k_max", &p.diffrn_reflns_limit_k_max},
        {"_diffrn_reflns_limit_l_min", &p.diffrn_reflns_limit_l_min},
        {"_diffrn_reflns_limit_l_max", &p.diffrn_reflns_limit_l_max},
        {"_diffrn_reflns_theta_min", &p.diffrn_reflns_theta_min},
        {"_diffrn_reflns_theta_max", &p.diffrn_reflns_theta_max},
        {"_diffrn_reflns_theta_full", &p.diffrn_reflns_theta_full},
        {"_diffrn_measured_fraction_theta_full", &p.diffrn_measured_fraction_theta_full},
        {"_diffrn_measured_fraction_theta_max", &p.diffrn_measured_fraction_theta_max},
        {"_reflns_number_total", &p.reflns_number_total},
        {"_reflns_number_gt", &p.reflns_number_gt},
    };
    for (const auto& [name, value] : items) Item_Line(name, 40, *value);
    Item_Line("_reflns_threshold_expression", 40, ">2sigma(I)");
}

void Refinement_Items() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    Cif_Lines::Split("_refine_ls_weighting_details", 40, Cif_Value(p.refine_ls_weighting_details), 8);
    const std::vector<std::pair<std::string_view, const std::string*>> items = {
        {"_atom_sites_solution_primary", &p.atom_sites_solution_primary},
        {"_atom_sites_solution_secondary", &p.atom_sites_solution_secondary},
        {"_atom_sites_solution_hydrogens", &p.atom_sites_solution_hydrogens},
        {"_refine_ls_hydrogen_treatment", &p.refine_ls_hydrogen_treatment_input},
        {"_refine_ls_extinction_method", &p.refine_ls_extinction_method},
        {"_refine_ls_extinction_coef", &p.refine_ls_extinction_coef},
        {"_refine_ls_number_reflns", &p.refine_ls_number_reflns},
        {"_refine_ls_number_parameters", &p.refine_ls_number_parameters},
        {"_refine_ls_number_restraints", &p.refine_ls_number_restraints},
        {"_refine_ls_R_factor_all", &p.refine_ls_R_factor_all},
        {"_refine_ls_R_factor_gt", &p.refine_ls_R_factor_gt},
        {"_refine_ls_wR_factor_ref", &p.refine_ls_wR_factor_ref},
        {"_refine_ls_wR_factor_gt", &p.refine_ls_wR_factor_gt},
        {"_refine_ls_goodness_of_fit_ref", &p.refine_ls_goodness_of_fit_ref},
        {"_refine_ls_restrained_S_all", &p.refine_ls_restrained_S_all},
        {"_refine_ls_shift/su_max", &p.refine_ls_shift_su_max},
        {"_refine_ls_shift/su_mean", &p.refine_ls_shift_su_mean},
        {"_refine_diff_density_max", &p.refine_diff_density_max},
        {"_refine_diff_density_min", &p.refine_diff_density_min},
        {"_refine_diff_density_rms", &p.refine_diff_density_rms},
    };
    for (const auto& [name, value] : items) Item_Line(name, 40, *value);
}

// The radiation items of the archive: what the input files state, the first file that gives an
// item supplying it. An item no file gives keeps the text of the diffractometer named in the
// settings file; the texts of the default device, in force when no settings file was read,
// describe no experiment and are left out ("?").
class Radiation_Items {
  public:
    Radiation_Items() {
        if (!Trim_Blanks(Shared_State().SETTINGS_DATA.VERNADIN_ini).empty()) return;
        for (const Item& item : Items()) Shared_State().CIF_PARAMETER.*item.target = "?";
    }
    // Takes from the file open on unit the items no earlier file gave.
    void Read(int unit) {
        for (std::size_t i = 0; i < Items().size(); ++i) {
            if (taken_[i]) continue;
            const Item& item = Items()[i];
            std::string value;
            bool found = false;
            GET_CHAMP_VALUE(unit, item.name, value, found);
            const std::string_view t = Trim_Blanks(value);
            float number = 0.0f;
            if (!found || t.empty() || t == "?" || t == "." || (item.number && !Read_Number(t, number))) continue;
            Shared_State().CIF_PARAMETER.*item.target = std::string(t);
            taken_[i] = true;
        }
    }

  private:
    struct Item {
        std::string_view name;
        std::string Cif_Parameter::*target;
        bool number;
    };
    static const std::array<Item, 5>& Items() {
        static const std::array<Item, 5> items = {{
            {"_diffrn_radiation_wavelength", &Cif_Parameter::RADIATION_wavelength, true},
            {"_diffrn_radiation_type", &Cif_Parameter::RADIATION_type, false},
            {"_diffrn_radiation_probe", &Cif_Parameter::RADIATION_probe, false},
            {"_diffrn_radiation_source", &Cif_Parameter::RADIATION_source, false},
            {"_diffrn_radiation_monochromator", &Cif_Parameter::RADIATION_monochromator, false},
        }};
        return items;
    }
    std::array<bool, 5> taken_{};
};

// Reads every listed file that exists, in list order; returns the moiety formula of the first
// file that gives one (without its quotes), empty when none does.
std::string Read_Input_Files(Cif_Group_Memo& memo) {
    Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    const int n = std::clamp(k.NB_INPUT_CIF_FILES, 0, static_cast<int>(k.INPUT_CIF_FILE.size()));
    std::string moiety;
    Radiation_Items radiation;
    for (int i = 0; i < n; ++i) {
        if (!k.CIF_FILE_EXIST[static_cast<std::size_t>(i)]) continue;
        const std::string name(Trim_Blanks(k.INPUT_CIF_FILE[static_cast<std::size_t>(i)]));
        (void)runtime::Close(Input_Unit);
        // The first file's group is read again for the symmetry items: it is kept for them.
        READ_CIF_INPUT_FILE(name, "?", i == 0 ? &memo : nullptr);
        READ_CIF_INPUT_FILE_TR(Input_Unit, name);
        if (runtime::Is_Connected(Input_Unit)) radiation.Read(Input_Unit);
        if (moiety.empty() && runtime::Is_Connected(Input_Unit)) {
            std::string value;
            bool found = false;
            GET_CHAMP_VALUE(Input_Unit, "_chemical_formula_moiety", value, found);
            // A text field comes as its lines joined into one quoted value.
            if (found) moiety = Unquoted(value);
        }
        (void)runtime::Close(Input_Unit);
    }
    return moiety;
}

// Z and the atom-site loop description of the first file.
void Read_First_File_Items() {
    Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    (void)runtime::Close(Input_Unit);
    if (!runtime::Open(Input_Unit, Trim_Blanks(k.INPUT_CIF_FILE[0])).ok()) return;
    std::string z;
    bool found = false;
    GET_CHAMP_VALUE(Input_Unit, "_cell_formula_units_Z", z, found);
    if (found) Shared_State().CIF_PARAMETER.cell_formula_units_Z = z;
    GET_CIF_CHAMP_NB(Input_Unit, "_atom_site_label", k.CIF_ATOM_SITE_NB, k.CIF_ATOM_SITE_LOOP_LINE);
    GET_CIF_NUMORS(Input_Unit);
    (void)runtime::Close(Input_Unit);
}

void Absorption_Lines(const std::string& sample_id) {
    WRITE_CIF_FILE("CRYSTAL_INFORMATION");
    WRITE_CIF_FILE("CRYSTAL_DENSITY");
    WRITE_CIF_FILE("ABSORPTION");
    // mm-1 to cm-1; a coefficient that is no number leaves the held one.
    float mu = 0.0f;
    if (Read_Number(Shared_State().CIF_DATA.SADABS_ABSORPTION_COEFF, mu)) Shared_State().CIF_DATA.MU = 10.0f * mu;
    Run_Action(Shared_State().ACTIONS.WRITE_MU, "WRITE_MU", "no");
    WRITE_CIF_FILE("SADABS");
    WRITE_CIF_FILE("TMIN");
    WRITE_CIF_FILE("TMAX");
    Run_Action(Shared_State().ACTIONS.READ_SQUEEZE_FILE, "READ_SQUEEZE_FILE", sample_id);
    WRITE_CIF_FILE("DATACOL");
}

}  // namespace

void INCLUDE_RES_FILE_INTO_CIF() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "INCLUDE_RES_FILE_INTO_CIF");
    const std::string first(Trim_Blanks(Shared_State().KEYWORD_FLAGS.INPUT_CIF_FILE[0]));
    // The names are built from the first file's stem: the extension of its file name goes.
    const std::size_t separator = first.find_last_of("\\/");
    const std::size_t dot = first.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return;
    const std::string stem = first.substr(0, dot);
    const std::string res = stem + ".res";
    bool exists = false;
    TEST_FILE_EXIST(res, exists, "out");
    if (!exists) return;
    Embed_File("_iucr_refine_instructions_details", "res", res, "# End of res file");
    if (!Shared_State().SETTINGS_DATA.Include_HKL_file) return;
    const std::string hkl = stem + ".hkl";
    TEST_FILE_EXIST(hkl, exists, "out");
    if (!exists) return;
    Empty();
    Embed_File("_iucr_refine_reflections_details", "hkl", hkl, "# End of hkl file");
}

void GET_SG_FROM_CIF(std::string_view name, Cif_Group_Memo* memo) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "GET_SG_FROM_CIF");
    int nb_lines = 0;
    LTMD_Text_Utilities::Count_File_Lines(Trim_Blanks(name), nb_lines);
    if (nb_lines <= 0) {
        WRITE_INFO(" > No lines could be read. Program will be stopped");
        STOP_PROGRAM(1);
    }
    std::vector<std::string> file_cif(static_cast<std::size_t>(nb_lines));
    LTMD_Text_Utilities::Load_Lines_From_File(Trim_Blanks(name), nb_lines, file_cif);  // whole lines
    const std::span<const std::string> lines(file_cif);
    Symmetry_Data& S = Shared_State().SYMMETRY_DATA;

    Read_Cif_Space_Group_Into_State(lines, nb_lines, false, memo);
    S.SPG_symbol = S.SPG.HM_Symbol;
}

void READ_CIF_AND_CREATE_ARCHIVE() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_CIF_AND_CREATE_ARCHIVE");
    Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    const int n = std::clamp(k.NB_INPUT_CIF_FILES, 0, static_cast<int>(k.INPUT_CIF_FILE.size()));

    // 1. The input files that exist.
    int existing = 0;
    for (int i = 0; i < n; ++i) {
        bool exists = false;
        TEST_FILE_EXIST(Trim_Blanks(k.INPUT_CIF_FILE[static_cast<std::size_t>(i)]), exists, "out");
        if (exists) {
            k.CIF_FILE_EXIST[static_cast<std::size_t>(i)] = true;
            ++existing;
        }
    }
    if (existing == 0) {
        WRITE_INFO("");
        WRITE_INFO("CIF files does not exist. Program will be stopped !");
        WRITE_INFO("");
        STOP_PROGRAM(1);
    }

    // 2. The archive, written whole: a stop on the way leaves no half-written file.
    const std::string archive_name = Shared_State().SETTINGS_DATA.Include_HKL_file ? "vernadin_archive_hkl.cif" : "vernadin_archive.cif";
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    runtime::Whole_File archive;
    if (!archive.Open(archive_name, runtime::Form::Formatted, CIF_OUTPUT_UNIT)) {
        WRITE_INFO("");
        WRITE_INFO(" >>> " + archive_name + " can not be created. Program will be stopped !");
        WRITE_INFO("");
        STOP_PROGRAM(1);
    }

    // 3.-4. Header and data block.
    std::string folder;
    GET_CURRENT_FOLDER_NAME(folder);
    Header(Diffraction_Date(folder));
    std::string sample_id;
    GET_SAMPLE_ID_FROM_FOLDER_NAME(folder, sample_id);
    sample_id = std::string(Trim_Blanks(sample_id));
    const std::string block = Block_Name(sample_id);
    Put("data_" + block);
    Empty();

    // 5. Compound.
    WRITE_CIF_FILE("CHEMICAL_INFORMATION");
    Empty();
    for (std::string_view line : {"_chemical_name_systematic", ";", " ?", ";"}) Cif_Lines::Put_Raw(line);

    // 6.-7. The input files, then the first one's own items.
    Cif_Group_Memo group_memo;
    const std::string moiety = Read_Input_Files(group_memo);
    Read_First_File_Items();

    // 8. Formula.
    Formula_Lines(moiety);

    // 9. Cell and symmetry.
    WRITE_CIF_FILE("UNIT_CELL_INFO");
    GET_SG_FROM_CIF(Trim_Blanks(k.INPUT_CIF_FILE[0]), &group_memo);
    WRITE_CIF_FILE("SPACE_GROUP");
    WRITE_CIF_FILE("CELL_PARAM_ESD");
    WRITE_CIF_FILE("CIF_THMIN,THMAX");
    const float wave = Shared_State().CIF_CELL_MEASUREMENT.wavelength;
    Put(Padded("_cell_measurement_wavelength", 36) +
        (wave > 0.0f ? runtime::Format("(F10.5)", wave) : Cif_Lines::Unknown_Field(10)));

    // 10.-11. Crystal, absorption and data collection.
    Absorption_Lines(sample_id);
    Data_Collection_Items();

    // 12. Computing and refinement.
    WRITE_CIF_FILE("COMPUTER_PROGRAMS");
    WRITE_CIF_FILE("REFINEMENT_INFO");
    Refinement_Items();
    if (Shared_State().SETTINGS_DATA.Include_RES_file) {
        Empty();
        INCLUDE_RES_FILE_INTO_CIF();
        Put(Dash_Line);
    }
    WRITE_CIF_FILE("ATOMS_HEADER");

    // 13. The loops of the first file.
    Loop_Copier().Run();

    // 14. End.
    Put(Dash_Line);
    Put(Framed("#===END OF CIF FILE FOR " + block));
    Put(Dash_Line);
    if (!archive.Check(runtime::Flush(CIF_OUTPUT_UNIT)) || !archive.Commit()) {
        WRITE_INFO("");
        WRITE_INFO(" >>> " + archive_name + " could not be written. Program will be stopped !");
        WRITE_INFO("");
        STOP_PROGRAM(1);
    }
    WRITE_INFO("   >>> " + archive_name + " file has been created.");
    WRITE_INFO("");
    STOP_PROGRAM(0);
}

}  // namespace Calculator
