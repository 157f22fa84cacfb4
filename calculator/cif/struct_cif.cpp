#include "calculator/cif/struct_cif.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::F;
using Cif_Lines::I;
using Cif_Lines::Padded;
using Cif_Lines::Quoted;
using LTMD_Text_Utilities::Trim_Blanks;
using Cif_Lines::Unknown_Field;

constexpr std::string_view File_Name = "struct.cif";
constexpr std::size_t Value_Column = 40;  // the labels are 39 characters

bool Unknown(std::string_view text) { return Trim_Blanks(text).empty() || Trim_Blanks(text) == "?"; }

bool Reserved_Word(std::string_view text) {
    const std::string lower = L_CASE(text);
    return lower.starts_with("data_") || lower.starts_with("save_") || lower == "loop_" || lower == "global_" ||
           lower == "stop_";
}

// Whether the text, as held, is one CIF value: a word that cannot be taken for anything else,
// or a text between quotes of one kind that no inner quote closes early.
bool One_Cif_Value(std::string_view text) {
    if (text.empty()) return false;
    const char first = text.front();
    if ((first == '\'' || first == '"') && text.size() >= 2 && text.back() == first) {
        const std::string_view inner = text.substr(1, text.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i)
            if (inner[i] == first && i + 1 < inner.size() && (inner[i + 1] == ' ' || inner[i + 1] == '\t'))
                return false;
        return !(inner.size() > 0 && inner.back() == first);
    }
    if (std::string_view("_#$'\"[];").find(first) != std::string_view::npos) return false;
    if (text.find_first_of(" \t") != std::string_view::npos) return false;
    return !Reserved_Word(text);
}

// A held text as the value of an item: "?" when unknown, as it stands when it is one CIF value
// already (the files' own quotes kept), quoted by CIF's rules otherwise.
std::string Value(std::string_view text) {
    if (Unknown(text)) return "?";
    const std::string_view trimmed = Trim_Blanks(text);
    return One_Cif_Value(trimmed) ? std::string(trimmed) : Quoted(trimmed);
}

// A value that the layout always quotes: the opening quote at the label's last column.
std::string Quoted_Value(std::string_view text) {
    if (Unknown(text)) return "?";
    return Quoted(Trim_Blanks(text));
}

std::string Label(std::string_view name, std::size_t width = Value_Column - 1) { return Padded(name, width); }

// The whole number toward zero, in w columns, or in as many as it needs (a species counting
// 1536 atoms in the cell): a CIF number is never a row of asterisks. A value that is not a
// number is unknown.
std::string Truncated(float value, int w) {
    if (!std::isfinite(value) || std::fabs(value) >= 2.0e9f) return Unknown_Field(w);
    const long long whole = static_cast<long long>(std::trunc(value));
    const std::string digits = std::to_string(whole);
    return digits.size() >= static_cast<std::size_t>(w) ? digits : I(whole, w);
}

// The number a held text begins with ("4.9134(3)" gives 4.9134), when it is one.
bool Leading_Number(std::string_view text, float& value) {
    const std::string number(Trim_Blanks(text.substr(0, text.find('('))));
    if (number.empty()) return false;
    char* end = nullptr;
    value = std::strtof(number.c_str(), &end);
    return end == number.c_str() + number.size() && std::isfinite(value);
}

// A value the job holds as a number, written from the text a CIF gave it when that text still
// says the same number (its digits and esd as the file wrote them), otherwise from the number:
// a cell typed with CELL or read from a .P4P file, a wavelength given with WAVE.
std::string Held_Value(std::string_view text, float value, const std::string& from_number) {
    float read = 0.0f;
    if (!Unknown(text) && Leading_Number(text, read) && std::fabs(read - value) <= 1.0e-4f * std::max(1.0f, std::fabs(value)))
        return Value(text);
    return from_number;
}

// Cell item n (1 to 6) of the job's cell in value(esd) form, as vernadin.cif writes it.
std::string Cell_Value(int n) {
    const std::string line = Cif_Cell_Parameter_Line(n);
    return line.size() > 36 ? std::string(Trim_Blanks(std::string_view(line).substr(36))) : std::string("?");
}

}  // namespace

std::string Struct_Cif_Block_Name(std::string_view hkl_file) {
    std::string_view name = Trim_Blanks(hkl_file);
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    std::string block(Trim_Blanks(name));
    for (char& c : block)
        if (c == ' ' || c == '\t') c = '_';
    return block.empty() ? std::string("vernadin") : block;
}

std::vector<std::string> Struct_Cif_Lines(std::string_view date, std::string_view time) {
    const Cif_Parameter& P = Shared_State().CIF_PARAMETER;
    const Cif_Cell_Measurement& M = Shared_State().CIF_CELL_MEASUREMENT;
    const Cell_And_Beam_Data& C = Shared_State().CELL_AND_BEAM_DATA;
    const auto& G = Shared_State().SYMMETRY_DATA.SPG;
    std::vector<std::string> lines;
    auto item = [&lines](std::string_view name, const std::string& value) { lines.push_back(Label(name) + value); };
    // A value that holds a text field spreads over several records.
    auto quoted_item = [&lines](std::string_view name, std::string_view text) {
        const std::string line = Label(name, Value_Column - 2) + Quoted_Value(text);
        std::size_t start = 0;
        for (std::size_t end; (end = line.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(line.substr(start, end - start));
        lines.push_back(line.substr(start));
    };
    auto quoted_at_40 = [&lines](std::string_view name, std::string_view text) {
        const std::string line = Label(name) + Quoted_Value(text);
        std::size_t start = 0;
        for (std::size_t end; (end = line.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(line.substr(start, end - start));
        lines.push_back(line.substr(start));
    };

    lines.push_back("data_" + Struct_Cif_Block_Name(Shared_State().KEYWORD_FLAGS.HKL_FILE));
    lines.push_back("_audit_creation_method                 'VERNADIN routine'");
    lines.push_back("_audit_creation_date  '" + std::string(date) + "  at " + std::string(time) + "'");
    lines.push_back("");
    // A loop needs at least one row: with no species it is left out.
    const int types = std::clamp(Shared_State().CONTENT_DATA.nb_types, 0, Max_Atoms);
    if (types > 0) {
        lines.push_back("loop_");
        lines.push_back("  _atom_type_symbol");
        lines.push_back("  _atom_type_number_in_cell");
        for (std::size_t i = 0; i < static_cast<std::size_t>(types); ++i)
            lines.push_back(Padded(Value(Shared_State().CONTENT_DATA.TYPE[i]), 6) + " " + Truncated(Shared_State().CONTENT_DATA.NUMBER[i], 3));
    }
    // The cell and wavelength the job holds (a CELL, a .P4P file, a WAVE after the CIF was read).
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::array<const std::string*, 6> cell_texts = {&P.cell_length_a,    &P.cell_length_b,   &P.cell_length_c,
                                                           &P.cell_angle_alpha, &P.cell_angle_beta, &P.cell_angle_gamma};
    constexpr std::array<std::string_view, 6> cell_names = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                                            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (std::size_t n = 0; n < 6; ++n)
        item(cell_names[n], K.KEYWORD_CELL ? Held_Value(*cell_texts[n], C.PARAM[n], Cell_Value(static_cast<int>(n) + 1))
                                           : Value(*cell_texts[n]));
    item("_cell_formula_units_Z", Truncated(C.Z_unit, 4));
    item("_cell_measurement_temperature", Value(M.temperature));
    // The wavelength the settings name for the radiation stands; without one, the job's own.
    const bool wavelength = K.KEYWORD_WAVE && C.wavelength > 0.0f && std::isfinite(C.wavelength);
    item("_cell_measurement_wavelength", wavelength && Unknown(P.RADIATION_wavelength)
                                             ? std::string(Trim_Blanks(F(C.wavelength, 10, 5)))
                                             : Value(P.RADIATION_wavelength));
    // Start-up values (-1) are unknowns.
    item("_cell_measurement_reflns_used", M.reflns_used >= 0 ? I(M.reflns_used, 6) : Unknown_Field(6));
    item("_cell_measurement_theta_min", M.theta_min >= 0.0f ? F(M.theta_min, 6, 2) : Unknown_Field(6));
    item("_cell_measurement_theta_max", M.theta_max >= 0.0f ? F(M.theta_max, 6, 2) : Unknown_Field(6));
    item("_diffrn_ambient_temperature", Value(M.temperature));
    item("_diffrn_radiation_probe", Value(P.RADIATION_probe));
    item("_diffrn_radiation_source", Value(P.RADIATION_source));
    item("_diffrn_radiation_monochromator", Value(P.RADIATION_monochromator));
    item("_exptl_crystal_description", Value(Shared_State().CRYSTAL.description));
    item("_exptl_crystal_colour", Value(Shared_State().CRYSTAL.colour));
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE) {
        item("_exptl_crystal_size_max", F(C.CRYSTAL_SIZE_MAX, 6, 3));
        item("_exptl_crystal_size_mid", F(C.CRYSTAL_SIZE_MID, 6, 3));
        item("_exptl_crystal_size_min", F(C.CRYSTAL_SIZE_MIN, 6, 3));
    } else {
        item("_exptl_crystal_size_max", "?");
        item("_exptl_crystal_size_mid", "?");
        item("_exptl_crystal_size_min", "?");
    }
    lines.push_back("_exptl_crystal_density_method          'not measured'");
    // The moiety and the sum are two formulas: the job holds the sum only (the formula that the
    // chemical block writes under _chemical_formula_sum), so the moiety is unknown.
    quoted_at_40("_chemical_formula_moiety", "?");
    quoted_at_40("_chemical_formula_sum", Shared_State().CONTENT_DATA.MOLECULE.formula);
    lines.push_back("_chemical_compound_source              'synthesis as described'");
    const bool group = G.IT_Number != 0;
    item("_symmetry_cell_setting", group ? Value(G.Crystal_System) : std::string("?"));
    quoted_item("_symmetry_space_group_name_H-M", group ? std::string_view(G.HM_Symbol) : "?");
    quoted_item("_symmetry_space_group_name_Hall", group ? std::string_view(G.Hall_Symbol) : "?");
    item("_symmetry_Int_Tables_number", group ? I(G.IT_Number, 3) : std::string("?"));
    item("_computing_data_collection", Value(P.COMPUTING_data_collection));
    item("_computing_cell_refinement", Value(P.COMPUTING_cell_refinement));
    item("_computing_data_reduction", Value(P.COMPUTING_data_reduction));
    item("_computing_structure_solution", Value(P.COMPUTING_structure_solution));
    item("_computing_structure_refinement", Value(P.COMPUTING_structure_refinement));
    item("_computing_molecular_graphics", Value(P.COMPUTING_molecular_graphics));
    quoted_at_40("_computing_publication_material", P.COMPUTING_publication_material_2);
    for (std::string& line : lines) line = std::string(LTMD_Text_Utilities::Trim_Right(line));
    return lines;
}

void CREATE_STRUCT_CIF() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "CREATE_STRUCT_CIF");
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char date[16], time[16];
    std::strftime(date, sizeof date, "%d-%m-%Y", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    const std::vector<std::string> lines = Struct_Cif_Lines(date, time);

    runtime::Whole_File file;
    bool written = file.Open(File_Name);
    for (const std::string& line : lines) {
        if (!written) break;
        written = file.Check(runtime::Write_Line(file.Unit(), line));
    }
    written = written && file.Commit();
    WRITE_INFO("");
    if (written)
        WRITE_INFO("   >> struct.cif file has been created");
    else
        WRITE_INFO("   >> struct.cif could not be written" +
                   (file.Failure().message.empty() ? std::string(" !") : ": " + file.Failure().message));
    WRITE_INFO("");
}

}  // namespace Calculator
