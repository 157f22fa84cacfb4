/*
 * Takes the experimental data of import.cif, item by item, into the shared state or the caller's
 * variables, and has the opening blocks of a CIF output written. The item readers work on a unit
 * that is already open and fetch their lines through one helper, so both spellings of an item name
 * match; a value is then cut out at a fixed column or taken as the second word. They share the
 * position of that unit: most rewind it first, the wavelength reader goes on from where it stands,
 * and the reflection reader leaves it at the first data line. An absent item is mostly told on the
 * screen with the target unchanged, while a read error or a bad number stops the program in some
 * readers.
 */
#include "calculator/cif/import_cif.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "calculator/geometry/species_weight.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/readers/chemical_formula.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/formats/cif_read_structure.hpp"
#include "library/formats/cif_read_support.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Item names and the first reflection line need little room, so the counting pass cuts its lines
// shorter than the other readers do.
constexpr std::size_t Short_Line_Length = 128;  // the lines READ_LINES_BEFORE_HKL looks at
constexpr std::string_view Import_File = "import.cif";

void Trace(std::string_view name) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, name);
}

// Whether the text begins with the whole item name: the name followed by a blank, a tab or the
// end of the text, so that "_diffrn_radiation_wavelength_id" is not "_diffrn_radiation_wavelength".
bool Begins_With_Item(std::string_view text, std::string_view item) {
    // The size is tested first, so the character after the name is looked at only when there is
    // one.
    if (text.size() < item.size() || text.substr(0, item.size()) != item) return false;
    return text.size() == item.size() || text[item.size()] == ' ' || text[item.size()] == '\t';
}

// The next line of the unit, an item name at its start written with a full stop between
// category and attribute ("_cell.length_a", "_refln.F_squared_sigma", as DDLm dictionaries and
// cctbx write them) turned into its underscore form: both spell the same item.
runtime::Io_Result Read_Item_Line(int unit, std::string& line, std::size_t length = Text_Line_Length) {
    const runtime::Io_Result r = Read_Cut_Line(unit, line, length);
    if (r.ok()) LTMD_Structure_Files::Cif_Underscore_Name(line);
    return r;
}

// The part of the line that starts at a column (1-based), cut to length characters.
std::string_view Columns(std::string_view line, std::size_t column, std::size_t length = std::string_view::npos) {
    // A line that ends before the column gives an empty text, not an exception from substr; the
    // number readers then report that there is no value.
    if (line.size() < column) return {};
    return line.substr(column - 1, length);
}

// The first number of a text read in free format.
template <class T>
bool Free_Number(std::string_view text, T& value) {
    // The number is read into a local first, so a text that cannot be read leaves the caller's
    // value as it was. Several readers count on this to keep an earlier value.
    T read{};
    if (!runtime::Read_List(text, read).ok()) return false;
    value = read;
    return true;
}

// Splits a value with its uncertainty at the parenthesis. For "10.234(5)" the point is at 2 and
// the parenthesis at 6, so 5 is multiplied by 10^(2-6+1) = 0.001 and esd becomes 0.005; "90(1)"
// has no point and keeps esd 1. Without a parenthesis esd is not touched, so the caller must
// preset it. A missing closing parenthesis is accepted, and the rest of the text is then read as
// the uncertainty.
bool Parse_Cell_Value(std::string_view text, float& value, float& esd) {
    const std::size_t P = text.find('.'), Q = text.find('(');
    if (Q == std::string_view::npos) return Free_Number(text, value);
    float v = 0.0f, e = 0.0f;
    if (!Free_Number(text.substr(0, Q), v)) return false;
    const std::size_t R = text.find(')', Q + 1);
    const std::string_view inside = text.substr(Q + 1, R == std::string_view::npos ? std::string_view::npos : R - Q - 1);
    if (!Free_Number(inside, e)) return false;
    // The digits in parentheses apply to the last decimal of the value.
    if (P != std::string_view::npos && P < Q) e *= std::pow(10.0f, static_cast<float>(P) - static_cast<float>(Q) + 1.0f);
    // Both results are stored only here, after both parts were read, so a bad uncertainty does not
    // leave a new value beside an old esd.
    value = v;
    esd = e;
    return true;
}

// The first free-format word of the text as a number, with or without an uncertainty in
// parentheses ("27.48(2)" is 27.48).
bool First_Number(std::string_view text, float& value) {
    // The word is isolated before it is parsed, so that a parenthesis further along the line is
    // not taken for the uncertainty of this number.
    std::string word;
    if (!runtime::Read_List(text, word).ok()) return false;
    float esd = 0.0f;
    return Parse_Cell_Value(word, value, esd);
}

void Framed(std::string_view text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

// Callers put no return after this call and rely on its not coming back; going on after a read
// error would keep their loops running on a line that was not read.
[[noreturn]] void Fatal_Framed(std::string_view text) {
    Framed(text);
    STOP_PROGRAM(1);
}

// The first two free-format values of the line as texts (the item name and its value).
bool Second_Text(std::string_view line, std::string& value) {
    // Both words are required: a line holding the item name alone gives false, which is how the
    // wavelength reader recognises the head of a loop.
    std::string name, second;
    if (!runtime::Read_List(line, name, second).ok()) return false;
    value = second;
    return true;
}

}  // namespace

// Writes the blocks for mode "P4P" or "IMPORT", then the blocks common to both; another mode gets
// the common blocks alone. The name of the connected file and the state of its current block are
// noted before the first block is written, because writing may connect the unit to another file.
// The unit is closed at the end, and is opened again only when the run had a different file on it
// before.
void CREATE_CIF_P4P_IMPORT(std::string_view mode) {
    const std::string_view m = Trim_Right(mode);
    Trace("create_CIF_P4P_import (" + std::string(Trim_Blanks(mode)) + ")");
    const std::optional<std::string> before = runtime::Connected_Name(CIF_OUTPUT_UNIT);
    const Cif_Output_Block held = Held_Cif_Output_Block();
    if (m == "P4P") {
        WRITE_CIF_FILE("P4P");
    } else if (m == "IMPORT") {
        for (std::string_view key : {"IMPORT", "MATRIX_SAINT", "CHEMICAL_INFORMATION", "CHEMICAL_2"})
            WRITE_CIF_FILE(key);
    }
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    WRITE_CIF_FILE("UNIT_CELL_INFO");
    WRITE_CIF_FILE("CRYSTAL_SYSTEM");
    // The block with uncertainties is chosen only when CELL_ESD_KNOWN is set, so that flag must be
    // settled before this call, as must KEYWORD_WAVE for the wavelength block.
    WRITE_CIF_FILE(K.CELL_ESD_KNOWN ? "CELL_PARAM_ESD" : "CELL_PARAM");
    WRITE_CIF_FILE("CIF_THMIN,THMAX");
    if (K.KEYWORD_WAVE) WRITE_CIF_FILE("WAVE");
    for (std::string_view key : {"CRYSTAL_INFORMATION", "ABSORPTION", "SADABS", "TMIN", "TMAX", "APEX"})
        WRITE_CIF_FILE(key);
    // The name has to be asked for before the unit is closed, since a closed unit is connected to
    // no file and the comparison below would have nothing to compare.
    const std::optional<std::string> written = runtime::Connected_Name(CIF_OUTPUT_UNIT);
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    // The header blocks connected the unit to a file of their own (or failed to): the CIF output
    // the run had open there goes on where it stood.
    if (before && (!written || *before != *written)) {
        // The earlier file must still exist (Old) and is continued at its end (append), so what
        // the run had already written to it is kept. The held block state is restored only once
        // the file is open again.
        runtime::Open_Options options;
        options.status = runtime::Status::Old;
        options.access = runtime::Access::Write;
        options.append = true;
        if (runtime::Open(CIF_OUTPUT_UNIT, *before, options).ok())
            Resume_Cif_Output_Block(held);
        else
            Framed(" ... The CIF output " + *before + " cannot be taken up again !!");
    }
}

namespace {

// GET_CELL_PARAM, telling whether the text held a value.
bool Read_Cell_Param(std::string_view CELL_STRING, float& value, float& esd, std::string_view label) {
    // The label serves only the trace and the message. The result lets the cell reader count an
    // item as found or not, while the public GET_CELL_PARAM drops it and its callers see a failure
    // only as unchanged values.
    Trace("GET_CELL_PARAM (" + std::string(Trim_Blanks(label)) + ")");
    if (Parse_Cell_Value(CELL_STRING, value, esd)) return true;
    Framed(" ... Problem reading the cell parameter " + std::string(Trim_Blanks(label)) + " : " +
           std::string(Trim_Blanks(CELL_STRING)) + " !!");
    return false;
}

}  // namespace

void GET_CELL_PARAM(std::string_view CELL_STRING, float& value, float& esd, std::string_view label) {
    (void)Read_Cell_Param(CELL_STRING, value, esd, label);
}

// Collects the six cell items in whatever order they come and stops at the first line that
// completes the set, so a further cell later in the file is not read. An item repeated before that
// point replaces its earlier value. On success the numbers go to cell and esd and the original
// texts to CIF_PARAMETER.
void GET_CELL_PARAMETERS_FROM_CIF_FILE(int unit, std::array<float, 6>& cell, std::array<float, 6>& esd,
                                       bool* all_found) {
    Trace("GET_CELL_PARAMETERS_FROM_CIF_FILE");
    struct Cell_Item {
        std::string_view name, label;
        std::size_t column;  // of the value text, 64 characters
        std::string Cif_Parameter::*text;
    };
    // The position in this table is also the index in cell and esd: a, b, c, alpha, beta, gamma.
    // The column is the length of the name plus 2, past one blank: "_cell_length_a" has 14
    // characters, so its value starts at 16. A new entry must keep to both rules.
    static const std::array<Cell_Item, 6> Items = {{
        {"_cell_length_a", "a", 16, &Cif_Parameter::cell_length_a},
        {"_cell_length_b", "b", 16, &Cif_Parameter::cell_length_b},
        {"_cell_length_c", "c", 16, &Cif_Parameter::cell_length_c},
        {"_cell_angle_alpha", "alpha", 19, &Cif_Parameter::cell_angle_alpha},
        {"_cell_angle_beta", "beta", 18, &Cif_Parameter::cell_angle_beta},
        {"_cell_angle_gamma", "gamma", 19, &Cif_Parameter::cell_angle_gamma},
    }};
    // The six items are read aside: the cell and its texts change only when the file gives all
    // of them, so that a file with some of them leaves the cell as it was.
    std::array<bool, 6> found{};
    // The sigmas start at 0, which is the esd reported for a value written without parentheses.
    std::array<float, 6> values{}, sigmas{};
    std::array<std::string, 6> texts;
    // Cleared before anything is read, so that every early return below leaves it false; it
    // becomes true only together with the stored cell.
    if (all_found) *all_found = false;
    (void)runtime::Rewind(unit);
    std::string line;
    while (true) {
        const runtime::Io_Result r = Read_Item_Line(unit, line);
        // The end of the file is reached only with an incomplete set, because the sixth item found
        // returns from inside the loop. What remains is to tell a file with no cell at all from
        // one that lacks some items, whose names are then listed.
        if (r.end_of_file()) {
            if (std::none_of(found.begin(), found.end(), [](bool f) { return f; })) {
                Framed(" ... No cell parameters in the import.cif file !!");
                return;
            }
            std::string missing;
            for (std::size_t i = 0; i < Items.size(); ++i)
                if (!found[i]) missing += (missing.empty() ? "" : ", ") + std::string(Items[i].name);
            Framed(" ... Incomplete cell in the import.cif file (no " + missing + "): the cell is not taken !!");
            return;
        }
        if (!r.ok()) Fatal_Framed(" ... Problem reading import.cif file !!");
        for (std::size_t i = 0; i < Items.size(); ++i) {
            if (!Begins_With_Item(line, Items[i].name)) continue;
            const std::string_view text = Columns(line, Items[i].column, 64);
            // A value that is no number is reported, and the item counts as not found.
            if (Read_Cell_Param(text, values[i], sigmas[i], Items[i].label)) {
                found[i] = true;
                texts[i] = std::string(Trim_Blanks(text));
            }
            break;
        }
        if (std::all_of(found.begin(), found.end(), [](bool f) { return f; })) {
            cell = values;
            esd = sigmas;
            // The texts are kept as written, uncertainty included, through the member pointer of
            // the table, so "10.234(5)" stays available beside the numbers 10.234 and 0.005.
            for (std::size_t i = 0; i < Items.size(); ++i) Shared_State().CIF_PARAMETER.*(Items[i].text) = texts[i];
            if (all_found) *all_found = true;
            return;
        }
    }
}

// Stores the elements straight into UB as their lines are met and raises the two flags on reading
// the element 33, where it also stops. The items are therefore expected with 33 last, in the order
// of the table, and UB is to be used only when the flags are set.
void GET_UB_MATRIX_FROM_CIF_FILE(int unit, std::array<std::array<float, 3>, 3>& UB) {
    Trace("GET_UB_MATRIX_FROM_CIF_FILE");
    static constexpr std::array<std::string_view, 9> Names = {
        "_diffrn_orient_matrix_UB_11", "_diffrn_orient_matrix_UB_21", "_diffrn_orient_matrix_UB_31",
        "_diffrn_orient_matrix_UB_12", "_diffrn_orient_matrix_UB_22", "_diffrn_orient_matrix_UB_32",
        "_diffrn_orient_matrix_UB_13", "_diffrn_orient_matrix_UB_23", "_diffrn_orient_matrix_UB_33"};
    // Both flags are lowered first, so a file without the matrix, or one whose reading ends early,
    // does not leave the flags of an earlier matrix standing.
    Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX = false;
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX_GIVEN = false;
    (void)runtime::Rewind(unit);
    std::string line;
    while (Read_Item_Line(unit, line).ok()) {
        for (std::string_view name : Names) {
            if (!Begins_With_Item(line, name)) continue;
            // The two digits that end the name give row and column, counted from 0: in
            // "_diffrn_orient_matrix_UB_21" position 25 holds '2' and 26 holds '1', so the value
            // goes to UB[1][0]. This holds only while the names in the table have the same length.
            const auto i = static_cast<std::size_t>(name[25] - '1'), j = static_cast<std::size_t>(name[26] - '1');
            // A value that is no number ends the reading.
            if (!Free_Number(Columns(line, 28), UB[i][j])) return;
            if (name == Names.back()) {
                Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX = true;
                Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX_GIVEN = true;
                return;
            }
            break;
        }
    }
}

// Searches from the current position of the unit without rewinding it, so the caller decides where
// the search starts, and an item already passed is not found. The value may stand on the item's
// own line or, when the item heads a loop, in the first row after the names.
void GET_WAVELENGTH_FROM_CIF_FILE(int unit, float& wavelength) {
    Trace("GET_WAVELENGTH_FROM_CIF_FILE");
    constexpr std::string_view Item = "_diffrn_radiation_wavelength";
    std::string line;
    while (true) {
        const runtime::Io_Result r = Read_Item_Line(unit, line);
        if (r.end_of_file()) {
            Framed(" ... No wavelength in the import.cif file !!");
            return;
        }
        if (!r.ok()) {
            Framed(" ... Problem reading wavelength value in import.cif file !!");
            return;
        }
        const std::string_view adjusted = Trim_Left(line);
        if (!Begins_With_Item(adjusted, Item)) continue;
        std::string second;
        float value = 0.0f;
        if (Second_Text(adjusted, second) && First_Number(second, value)) {
            // A number of 0.01 or less is taken as no wavelength, and the search goes on to a
            // later item; 0.71073 is accepted and ends it.
            if (value > 0.01f) {
                wavelength = value;
                return;
            }
            continue;
        }
        // The item heads a loop: the wavelength is the first value of its first row.
        if (!Read_Item_Line(unit, line).ok()) Fatal_Framed(" ... Problem reading wavelength !!");
        // With the names "_diffrn_radiation_wavelength" and "_diffrn_radiation_wavelength_id"
        // followed by the row "0.71073 1", the second name is skipped here and the first word of
        // the row gives 0.71073. The loop must list the wavelength first and have no name other
        // than the id after it.
        if (Begins_With_Item(line, "_diffrn_radiation_wavelength_id") && !Read_Item_Line(unit, line).ok())
            Fatal_Framed(" ... Problem reading import.cif file !!");
        if (!First_Number(line, wavelength)) Framed(" ... Problem reading wavelength !!");
        return;
    }
}

// Takes the first of the two item names that occurs and turns its value into the short code the
// calculator uses. The search ends with that line whether or not the value was known.
void GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(int unit, std::string& CRYSTAL_SYSTEM) {
    Trace("GET_CRYSTAL_SYSTEM_FROM_CIF_FILE");
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> Codes = {{
        {"triclinic", "TRIC"}, {"monoclinic", "MONO"}, {"orthorhombic", "ORTHO"}, {"tetragonal", "TETRA"},
        {"trigonal", "TRIG"}, {"hexagonal", "HEXA"}, {"cubic", "CUB"}}};
    (void)runtime::Rewind(unit);
    std::string line;
    while (true) {
        const runtime::Io_Result r = Read_Item_Line(unit, line);
        if (r.end_of_file()) {
            Framed(" ... No crystal system in the import.cif file !!");
            return;
        }
        if (!r.ok()) {
            Framed(" ... Problem reading crystal system in import.cif file !!");
            return;
        }
        const std::string_view adjusted = Trim_Left(line);
        // The older name, or the one of the current dictionary (which gemmi and cctbx write).
        if (!Begins_With_Item(adjusted, "_symmetry_cell_setting") &&
            !Begins_With_Item(adjusted, "_space_group_crystal_system"))
            continue;
        std::string setting;
        if (!Second_Text(adjusted, setting)) {
            Framed(" ... Problem reading crystal_system !!");
            return;
        }
        setting = L_CASE(setting);
        // The comparison is made in lower case on the beginning of the value, so "Monoclinic"
        // gives "MONO". A value that fits no entry, such as "?", leaves CRYSTAL_SYSTEM as it was,
        // without a message.
        for (const auto& [start, code] : Codes) {
            if (setting.starts_with(start)) {
                CRYSTAL_SYSTEM = std::string(code);
                break;
            }
        }
        return;
    }
}

// Takes the symbol from the first matching item and leaves the caller's symbol unchanged when the
// item is absent or has no value on its own line.
void GET_H_M_FROM_CIF_FILE(int unit, std::string& symbol) {
    Trace("GET_H_M_FROM_CIF_FILE");
    (void)runtime::Rewind(unit);
    std::string line;
    while (true) {
        const runtime::Io_Result r = Read_Item_Line(unit, line);
        if (r.end_of_file()) {
            Framed(" ... No Hermann Mauguin space group in the import.cif file !!");
            return;
        }
        if (!r.ok()) {
            Framed(" ... Problem reading Hermann Mauguin space group in import.cif file !!");
            return;
        }
        const std::string_view adjusted = Trim_Left(line);
        // The older name, or the one of the current dictionary (which gemmi and cctbx write).
        if (!Begins_With_Item(adjusted, "_symmetry_space_group_name_H-M") &&
            !Begins_With_Item(adjusted, "_space_group_name_H-M_alt"))
            continue;
        // The value is the CIF word after the name: quoted text, or one word without quotes
        // ("P21/c" as a whole, as other programs write a symbol without blanks).
        const std::vector<LTMD_Structure_Files::cif_detail::Row_Word> words =
            LTMD_Structure_Files::cif_detail::split_row_words(adjusted, 2, adjusted.size());
        if (words.size() < 2 || words[1].text.empty()) {
            Framed(" ... Problem reading Hermann Mauguin space group !!");
            return;
        }
        const std::string_view value = Trim_Left(words[1].text);
        // The symbol is limited to 32 characters after its leading blanks are gone, and trimmed at
        // the end last, since the cut itself can leave a blank there.
        symbol = std::string(Trim_Right(value.substr(0, std::min<std::size_t>(value.size(), 32))));
        return;
    }
}

// Reads the file once from start to end and hands each known item to its place in the shared
// state, so an item that occurs twice keeps its last value. Names are matched at the very start of
// the line only.
void GET_CIF_PARAMETERS_FROM_IMPORT_CIF(int unit) {
    Trace("GET_CIF_PARAMETERS_FROM_CIF_FILE");
    enum class Kind { Formula, Temperature, Reflns_Used, Theta_Min, Theta_Max, Probe, Monochromator, Source,
                      Description, Colour, Size_Max, Size_Mid, Size_Min };
    struct Experimental_Item {
        std::string_view name;
        std::size_t column;
        std::size_t length;  // npos: to the end of the line
        Kind kind;
    };
    constexpr std::size_t Rest = std::string_view::npos;
    // Here the column is the one directly after the name (its length plus 1), as the text is
    // trimmed afterwards: "_exptl_crystal_colour" has 21 characters and its text starts at 22. The
    // length cuts the text before that trimming.
    static const std::array<Experimental_Item, 13> Items = {{
        {"_chemical_formula_sum", 22, 64, Kind::Formula},
        {"_cell_measurement_temperature", 30, 64, Kind::Temperature},
        {"_cell_measurement_reflns_used", 30, Rest, Kind::Reflns_Used},
        {"_cell_measurement_theta_min", 28, Rest, Kind::Theta_Min},
        {"_cell_measurement_theta_max", 28, Rest, Kind::Theta_Max},
        {"_diffrn_radiation_probe", 24, Rest, Kind::Probe},
        {"_diffrn_radiation_monochromator", 32, Rest, Kind::Monochromator},
        {"_diffrn_radiation_source", 25, Rest, Kind::Source},
        {"_exptl_crystal_description", 27, 32, Kind::Description},
        {"_exptl_crystal_colour", 22, 32, Kind::Colour},
        {"_exptl_crystal_size_max", 24, Rest, Kind::Size_Max},
        {"_exptl_crystal_size_mid", 24, Rest, Kind::Size_Mid},
        {"_exptl_crystal_size_min", 24, Rest, Kind::Size_Min},
    }};
    Cell_And_Beam_Data& C = Shared_State().CELL_AND_BEAM_DATA;
    Cif_Parameter& P = Shared_State().CIF_PARAMETER;
    // Tells whether this file had the smallest size, so that the check at the end does not
    // withdraw a KEYWORD_SIZE that was set elsewhere.
    bool size_min_read = false;

    // A number item: "?" is skipped, anything else must be a number.
    auto number = [](const Experimental_Item& item, std::string_view text, auto& target) -> bool {
        // False means unknown, with the target unchanged; a text that is no number, an empty one
        // included, ends the program instead. Float targets accept an uncertainty in parentheses,
        // other types are read as plain numbers.
        if (text.starts_with("?")) return false;
        bool read = false;
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(target)>, float>)
            read = First_Number(text, target);
        else
            read = Free_Number(text, target);
        if (!read) {
            WRITE_INFO(" Error reading '" + std::string(item.name) + "' string value !");
            STOP_PROGRAM(1);
        }
        return true;
    };

    (void)runtime::Rewind(unit);
    std::string line;
    while (true) {
        const runtime::Io_Result r = Read_Item_Line(unit, line);
        if (r.end_of_file()) break;
        if (!r.ok()) Fatal_Framed(" ... Problem reading import.cif file !!");
        const auto item = std::find_if(Items.begin(), Items.end(),
                                       [&line](const Experimental_Item& i) { return Begins_With_Item(line, i.name); });
        if (item == Items.end()) continue;
        const std::string text(Trim_Blanks(Columns(line, item->column, item->length)));
        switch (item->kind) {
            case Kind::Formula: {
                std::string formula = text;
                if (formula.size() >= 2 && formula.front() == '\'' && formula.back() == '\'')
                    formula = std::string(Trim_Blanks(std::string_view(formula).substr(1, formula.size() - 2)));
                // The formula is stored before the test for "?", so an unknown formula replaces
                // the previous one as text but is neither decoded nor used for the weight.
                Shared_State().CONTENT_DATA.MOLECULE.formula = formula;
                if (formula.empty() || formula.front() == '?') break;
                int words = 0;
                NOMBRE_DE_COLONNES(formula, words);
                DECODE_CHEM_STRING(formula, words, Formula_Reading::Cif_Words);
                ATOMIC_IDENTIFICATION();
                MOLECULAR_WEIGHT();
                // The count is clamped because a negative one would turn into a huge index limit
                // when converted to size_t.
                const int n = std::clamp(Shared_State().CONTENT_DATA.nb_types, 0, Max_Atoms);
                for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
                    Shared_State().CONTENT_DATA.NUMBER[i] = Shared_State().STO[i] * C.Z_unit;
                break;
            }
            case Kind::Temperature: Shared_State().CIF_CELL_MEASUREMENT.temperature = text; break;
            case Kind::Reflns_Used: (void)number(*item, text, Shared_State().CIF_CELL_MEASUREMENT.reflns_used); break;
            case Kind::Theta_Min: (void)number(*item, text, Shared_State().CIF_CELL_MEASUREMENT.theta_min); break;
            case Kind::Theta_Max: (void)number(*item, text, Shared_State().CIF_CELL_MEASUREMENT.theta_max); break;
            case Kind::Probe: P.RADIATION_probe = text; break;
            case Kind::Monochromator: P.RADIATION_monochromator = text; break;
            case Kind::Source: P.RADIATION_source = text; break;
            case Kind::Description: Shared_State().CRYSTAL.description = text; break;
            case Kind::Colour: Shared_State().CRYSTAL.colour = text; break;
            case Kind::Size_Max:
                // SIZE runs from smallest to largest, so the maximum goes to index 2, the middle
                // to 1 and the minimum to 0. The copy in the separate field is renewed only when a
                // number was read.
                if (number(*item, text, C.SIZE[2])) C.CRYSTAL_SIZE_MAX = C.SIZE[2];
                break;
            case Kind::Size_Mid:
                if (number(*item, text, C.SIZE[1])) C.CRYSTAL_SIZE_MID = C.SIZE[1];
                break;
            case Kind::Size_Min:
                (void)number(*item, text, C.SIZE[0]);
                C.CRYSTAL_SIZE_MIN = C.SIZE[0];
                Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
                size_min_read = true;
                break;
        }
    }
    // Sizes that are all unknown are no crystal size: later blocks write "?", not 0.000.
    if (size_min_read && std::all_of(C.SIZE.begin(), C.SIZE.end(), [](float s) { return !(s > 0.0f); }))
        Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = false;
}

void READ_LINES_BEFORE_HKL(int unit, bool& cosines) {
    Trace("READ_LINES_BEFORE_HKL");
    long count = 0;
    cosines = false;
    (void)runtime::Rewind(unit);
    std::string line;
    bool in_loop = false;
    while (Read_Item_Line(unit, line, Short_Line_Length).ok()) {
        ++count;
        // Item names may stand indented, as some writers indent the items of a loop.
        if (Begins_With_Item(Trim_Right(Trim_Left(line)), "_refln_F_squared_sigma")) {
            in_loop = true;
            break;
        }
    }
    if (in_loop) {
        while (Read_Item_Line(unit, line, Short_Line_Length).ok()) {
            const std::string_view whole = Trim_Right(Trim_Left(line));
            // The first line that does not begin with an underscore ends the names and is not
            // counted, so the second pass stops just before it.
            if (!whole.starts_with("_")) break;
            ++count;
            if (whole == "_refln_nonius_diffracted_cos_cstar" || whole == "_nonius_refln_diffracted_cos_cstar")
                cosines = true;
        }
    }
    (void)runtime::Rewind(unit);
    for (long i = 0; i < count; ++i)
        if (!runtime::Read_Line(unit, line).ok()) break;
}

// Looks for the transmission ratio that SADABS leaves in the comment lines of import.cif, first as
// a ratio, then as a minimum and maximum. It opens the file on a unit of its own, so the position
// of a unit in use elsewhere does not matter. Without the file nothing changes.
void GET_SADABS_RATIO() {
    Trace("GET_SADABS_RATIO");
    Cif_Data& D = Shared_State().CIF_DATA;
    bool exists = false;
    TEST_FILE_EXIST(Import_File, exists, "out");
    if (!exists) return;
    const std::optional<std::string> name = runtime::Resolve_File_Name(Import_File);
    if (!name) return;

    // Calls take(line after the first ":") for every line that holds the marker.
    auto scan = [&name](std::string_view marker, auto take) {
        const int unit = runtime::Free_Unit();
        if (unit < 0 || !runtime::Open(unit, *name).ok()) return;
        std::string line;
        while (Read_Cut_Line(unit, line).ok()) {
            const std::string_view adjusted = Trim_Left(line);
            if (adjusted.find(marker) == std::string_view::npos) continue;
            // The markers passed in end with a colon, so a line that holds one has a colon to be
            // found and the text after it can be cut without a further test.
            take(adjusted.substr(adjusted.find(':') + 1));
        }
        (void)runtime::Close(unit);
    };
    scan("# Ratio of minimum to maximum apparent transmission:", [&D](std::string_view text) {
        float ratio = 0.0f;
        if (!Free_Number(text, ratio)) return;
        // A ratio outside 0 to 1 is replaced by -999, a negative mark for no ratio, which lets the
        // test below go on to the second kind of line.
        D.SADABS_ratio = ratio < 0.0f || ratio > 1.0f ? -999.0f : ratio;
    });
    // A ratio of 0 or more ends the search, so Tmin and Tmax are filled only when the first kind
    // of line gave no usable ratio. A minimum of 0.6 and a maximum of 0.75 then give 0.8.
    if (D.SADABS_ratio >= 0.0f) return;
    scan("# Estimated minimum and maximum transmission:", [&D](std::string_view text) {
        float t_min = 0.0f, t_max = 0.0f;
        if (!runtime::Read_List(text, t_min, t_max).ok()) return;
        D.SADABS_Tmin = t_min;
        D.SADABS_Tmax = t_max;
        // A maximum of 0 gives no ratio.
        if (t_max != 0.0f) D.SADABS_ratio = t_min / t_max;
    });
}

}  // namespace Calculator
