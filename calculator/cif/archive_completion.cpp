#include "calculator/cif/archive_completion.hpp"

#include <functional>
#include <set>
#include <vector>

#include "calculator/cif/archive_rows.hpp"
#include "calculator/cif/cif_author_sections.hpp"
#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/cif/cif_items.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

constexpr int Output_Unit = 42;
constexpr std::size_t Row_Fields = 16;

using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;

bool Contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.resize(width, ' ');
    return padded;
}

// The frame line: "#", 76 "-" and "#".
const std::string Archive_Separator = "#" + std::string(76, '-') + "#";

// A framed line: the text, blanks up to column 77 and "#" in column 78 (after one blank when the
// text leaves no room).
std::string Framed(std::string_view text) {
    std::string line(text);
    if (line.size() < 77)
        line.resize(77, ' ');
    else
        line += ' ';
    return line + "#";
}

// The first blank-separated word of a line.
std::string_view First_Word(std::string_view line) {
    const std::string_view text = Trim_Blanks_And_Tabs(line);
    return text.substr(0, text.find_first_of(" \t"));
}

// Whether the line holds the item alone, its value following on the next lines.
bool Item_Alone(std::string_view line, std::string_view item) { return Trim_Blanks_And_Tabs(line) == item; }

// An item with its value on the same line: the item; empty for any other line.
std::string_view One_Line_Item(std::string_view line) {
    const std::string_view word = First_Word(line);
    if (!word.starts_with("_") || Trim_Blanks_And_Tabs(line).size() == word.size()) return {};
    return word;
}

bool Read(int unit, std::string& line) { return runtime::Read_Line(unit, line).ok(); }

// The value on the line of the first item line (the item as first word), without a pair of
// enclosing quotes; blank when the value is not on the item's line or the item is absent.
std::string Formula_Text(const std::vector<std::string>& lines, std::string_view item) {
    for (const std::string& line : lines) {
        if (First_Word(line) != item) continue;
        std::string value(Trim_Blanks_And_Tabs(Trim_Blanks_And_Tabs(line).substr(item.size())));
        if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

// A text as a CIF value: "?" for an unknown, otherwise quoted by CIF's rules.
std::string Cif_Value(std::string_view text) {
    text = Trim_Blanks_And_Tabs(text);
    if (text.empty() || text == "?") return "?";
    return Cif_Lines::Quoted(text);
}

// What the searches over the archive find before the copy.
struct Archive_Facts {
    bool DIFFRACTO = false;              // the archive holds _diffrn_measurement_device_type
    bool CORRECTION_ABSORPTION = false;  // ... _exptl_absorpt_process_details
    bool SQUEEZE_RESULTS = false;        // ... a SQUEEZE RESULTS section
    bool AUTHOR_DATA = false;            // ... an AUTHORS DETAILS section
    bool CONTAIN_H = false;              // its atom-site loop has a hydrogen atom
};

// Every line of the archive from its start; the unit is at its end afterwards.
std::vector<std::string> Archive_Lines(int unit) {
    std::vector<std::string> lines;
    if (!runtime::Rewind(unit).ok()) return lines;
    for (std::string line; Read(unit, line);) lines.push_back(line);
    return lines;
}

// The hydrogen scan of the atom-site rows: a row whose type symbol is "H" marks hydrogen atoms,
// and one of them not placed by calculation makes the hydrogen treatment "mixed". A loop without
// a type-symbol item has no hydrogen row; one without a calc-flag item keeps the treatment.
void Scan_Hydrogen_Atoms(const std::vector<std::string>& lines, Archive_Facts& facts) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (K.CIF_ATOM_SITE_NB <= 0 || K.CIF_NUMOR_TYPE_SYMBOL <= 0) return;
    const auto first_row = static_cast<std::size_t>(K.CIF_ATOM_SITE_LOOP_LINE + K.CIF_ATOM_SITE_NB);
    for (std::size_t i = first_row; i < lines.size() && !Trim_Blanks_And_Tabs(lines[i]).empty(); ++i) {
        const std::vector<std::string> fields = Split_Archive_Row(lines[i], Row_Fields);
        const auto field = [&](int position) -> std::string_view {
            return position >= 1 && position <= static_cast<int>(fields.size())
                       ? std::string_view(fields[static_cast<std::size_t>(position - 1)])
                       : std::string_view{};
        };
        if (field(K.CIF_NUMOR_TYPE_SYMBOL) != "H") continue;
        facts.CONTAIN_H = true;
        if (K.CIF_NUMOR_CALC_FLAG > 0 && !field(K.CIF_NUMOR_CALC_FLAG).starts_with("c"))
            Shared_State().CIF_PARAMETER.refine_ls_hydrogen_treatment = "mixed";
    }
}

Archive_Facts Search_Archive(int unit) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    GET_CIF_CHAMP_NB(unit, "_atom_site_label", K.CIF_ATOM_SITE_NB, K.CIF_ATOM_SITE_LOOP_LINE);
    GET_CIF_NUMORS(unit);
    GET_CIF_CHAMP_NB(unit, "_atom_site_aniso_label", K.CIF_ATOM_SITE_ANISO_NB, K.CIF_ATOM_SITE_ANISO_LOOP_LINE);

    const std::vector<std::string> lines = Archive_Lines(unit);
    Shared_State().CIF_PARAMETER.chemical_formula_moiety = Formula_Text(lines, "_chemical_formula_moiety");
    Shared_State().CIF_PARAMETER.chemical_formula_sum = Formula_Text(lines, "_chemical_formula_sum");
    Archive_Facts facts;
    Scan_Hydrogen_Atoms(lines, facts);
    for (const std::string& line : lines) {
        facts.DIFFRACTO = facts.DIFFRACTO || Contains(line, "_diffrn_measurement_device_type");
        facts.CORRECTION_ABSORPTION = facts.CORRECTION_ABSORPTION || Contains(line, "_exptl_absorpt_process_details");
        facts.SQUEEZE_RESULTS = facts.SQUEEZE_RESULTS || Contains(line, "SQUEEZE RESULTS");
        facts.AUTHOR_DATA = facts.AUTHOR_DATA || Contains(line, "AUTHORS DETAILS");
    }
    return facts;
}

// The copy of the archive into the completed file. Every step that reads on returns false
// when the archive ends, and the copy then goes to the end lines.
class Archive_Copy {
  public:
    Archive_Copy(int archive_unit, bool vernadin_open, const Archive_Facts& facts)
        : in_(archive_unit), vernadin_open_(vernadin_open), facts_(facts) {}

    void Run();

  private:
    void Put(std::string_view text) { WRITE_CIF(Output_Unit, text); }
    bool Next(std::string& line) { return Read(in_, line); }
    bool Copy_Line(const std::string& line);
    void Header_And_Data_Line();
    void Formula_Line(std::string_view item, const std::string& line, std::string_view value);
    bool Replace_Item(const std::string& line, std::string_view item, std::string_view replacement);
    bool Pass_Value(bool copy);
    bool Absorption_Block();
    void Squeeze_Block();
    void Device_Lines();
    void Inserted_Item(std::string_view item, std::string_view value);
    void Shelxl_Files();
    bool Embed_File(const std::string& job, const std::string& folder, std::string_view extension,
                    std::string_view item);
    bool Loop(const std::string& line, int header_lines, void (*rows)(int, int));
    void End_Lines();

    int in_;
    bool vernadin_open_;
    const Archive_Facts& facts_;
    std::string sample_id_ = "?";
    // The items the completed file holds from vernadin.cif or the device lines: a later one-line
    // archive item of the same name would give it a second value.
    std::set<std::string, std::less<>> inserted_;
};

void Archive_Copy::Header_And_Data_Line() {
    std::string folder;
    GET_CURRENT_FOLDER_NAME(folder);
    GET_SAMPLE_ID_FROM_FOLDER_NAME(folder, sample_id_);
    // A block name is one word, never empty.
    sample_id_ = std::string(Trim_Blanks_And_Tabs(sample_id_));
    if (sample_id_.empty()) sample_id_ = "job";
    for (char& c : sample_id_)
        if (c == ' ' || c == '\t') c = '_';
    const std::string date = Experiment_Date_From_Folder(folder);

    Put(Archive_Separator);
    Put(Framed("#  CIF file completed and formatted by VERNADIN (" + std::string(Trim_Blanks_And_Tabs(Shared_State().SETTINGS_DATA.VERNADIN_version)) +
               ")"));
    if (!date.empty()) Put(Framed("#  Date of diffraction experiment : " + date));
    Put(Archive_Separator);
    Put("");
    Put(Archive_Separator);
    Put(Archive_Separator);
    Put("");
    Put("data_" + U_CASE(sample_id_));
    Shared_State().CIF_PARAMETER.sample_ID = sample_id_;
}

// The formula items written back with their value as read; an item whose value stands on the
// following lines keeps them and is copied as it is.
void Archive_Copy::Formula_Line(std::string_view item, const std::string& line, std::string_view value) {
    if (First_Word(line) != item || Item_Alone(line, item)) {
        Put(line);
        return;
    }
    // A value that holds both quotes is a text field on the lines after the item.
    const std::string text = Cif_Value(value);
    Put(text.starts_with("\n") ? std::string(item) + text : Padded(item, 40) + text);
}

// Reads the value lines of an item that stood alone on its line, the next line or the whole
// text field that opens there, and copies them or drops them.
bool Archive_Copy::Pass_Value(bool copy) {
    std::string line;
    if (!Next(line)) return false;
    if (copy) Put(line);
    if (!line.starts_with(";")) return true;
    while (Next(line)) {
        if (copy) Put(line);
        if (line.starts_with(";")) return true;
    }
    return false;
}

// Writes the replacement of an item line (nothing when it is empty) and drops the item's value
// when it stood on the following lines.
bool Archive_Copy::Replace_Item(const std::string& line, std::string_view item, std::string_view replacement) {
    if (!replacement.empty()) Put(replacement);
    return !Item_Alone(line, item) || Pass_Value(false);
}

// The absorption block of vernadin.cif, read on from where the previous one ended: its
// _exptl_absorpt_coefficient_mu line and the lines after it up to the next "#----------" line.
// False when vernadin.cif holds no further block.
bool Archive_Copy::Absorption_Block() {
    if (!vernadin_open_) return false;
    std::string line;
    bool found = false;
    while (Read(CIF_OUTPUT_UNIT, line))
        if (Contains(line, "_exptl_absorpt_coefficient_mu")) {
            found = true;
            break;
        }
    if (!found) {
        vernadin_open_ = false;
        return false;
    }
    do {
        if (line.substr(0, 11) == "#----------") break;
        Put(line);
        if (const std::string_view item = One_Line_Item(line); !item.empty()) inserted_.emplace(item);
    } while (Read(CIF_OUTPUT_UNIT, line));
    return true;
}

void Archive_Copy::Squeeze_Block() {
    const Cif_Data& d = Shared_State().CIF_DATA;
    Put("");
    Put(Archive_Separator);
    Put("#                   SQUEEZE RESULTS                                          #");
    Put(Archive_Separator);
    Put("");
    // The first line of the result file is its title, not CIF.
    const int count = std::min(d.SQUEEZE_line_count, static_cast<int>(d.SQUEEZE_LINES.size()));
    for (int i = 2; i <= count; ++i) Put(d.SQUEEZE_LINES[static_cast<std::size_t>(i - 1)]);
}

void Archive_Copy::Inserted_Item(std::string_view item, std::string_view value) {
    Put(Padded(item, 40) + std::string(Trim_Blanks_And_Tabs(value)));
    inserted_.emplace(item);
}

// The diffractometer's items, chosen by the first characters of its name.
void Archive_Copy::Device_Lines() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    const std::string device = U_CASE(Trim_Blanks_And_Tabs(Shared_State().SETTINGS_DATA.DEVICE_diffractometer));
    if (device.starts_with("APEX") || device.starts_with("X2S")) {
        Inserted_Item("_diffrn_measurement_device_type", p.MEASUREMENT_device_type);
        Inserted_Item("_diffrn_measurement_method", p.MEASUREMENT_method);
        Inserted_Item("_diffrn_detector", p.DIFFRACTION_detector);
    } else if (device.starts_with("KCCD")) {
        Inserted_Item("_diffrn_source", p.DIFFRACTION_source);
        Inserted_Item("_diffrn_detector", p.DIFFRACTION_detector);
        Inserted_Item("_diffrn_detector_area_resol_mean", p.DIFFRACTION_detector_area);
        Inserted_Item("_diffrn_measurement_device", p.MEASUREMENT_device);
        Inserted_Item("_diffrn_measurement_device_type", p.MEASUREMENT_device_type);
        Inserted_Item("_diffrn_measurement_method", p.MEASUREMENT_method);
    }
}

// Embeds the SHELXL file <folder>/<job>.<extension> as the text field of the item; false when
// the file is missing.
bool Archive_Copy::Embed_File(const std::string& job, const std::string& folder, std::string_view extension,
                              std::string_view item) {
    std::string file;
    if (!folder.empty() && !folder.starts_with("?")) {
        // The file joins the folder with the separator the folder itself uses.
        const bool backslashes = Contains(folder, "\\") && !Contains(folder, "/");
        file = folder;
        if (file.back() != '/' && file.back() != '\\') file += backslashes ? "\\" : "/";
    }
    const std::string name = job + "." + std::string(extension);
    file += name;
    bool exists = false;
    TEST_FILE_EXIST(file, exists, "out");
    if (!exists) return false;
    runtime::Open_Options options;
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Read;
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, file, options).ok()) {
        WRITE_INFO_FRAMED(" >>> " + file + " cannot be read !");
        return false;
    }
    WRITE_INFO("");
    WRITE_INFO("   ... Include " + file + " SHELXL file.");
    WRITE_INFO("");
    if (extension == "hkl") Put("");
    Put(item);
    Put(";");
    Put(" ." + std::string(extension) + " SHELXL file: " + name);
    Put(std::string(65, '.'));
    for (std::string line; Read(unit, line);) Put(Cif_Lines::Text_Field_Line(line));
    (void)runtime::Close(unit);
    Put(";");
    Put("# End of " + std::string(extension) + " file");
    return true;
}

void Archive_Copy::Shelxl_Files() {
    if (!Shared_State().SETTINGS_DATA.Include_RES_file) return;
    std::string job, folder;
    GET_WINGX_JOB(job, folder);
    if (job.starts_with("?")) return;
    job = std::string(Trim_Blanks_And_Tabs(job));
    folder = std::string(Trim_Blanks_And_Tabs(folder));
    if (!Embed_File(job, folder, "res", "_iucr_refine_instructions_details")) return;
    if (Shared_State().SETTINGS_DATA.Include_HKL_file) (void)Embed_File(job, folder, "hkl", "_iucr_refine_reflections_details");
    Put(Archive_Separator);
}

// A loop whose rows are re-laid: the trigger line, the other header lines, the rows, an empty
// line. The line that ended the rows is a blank line, written as such; false at the end of the
// archive.
bool Archive_Copy::Loop(const std::string& line, int header_lines, void (*rows)(int, int)) {
    Put(line);
    std::string header;
    for (int i = 1; i < header_lines; ++i) {
        if (!Next(header)) break;
        Put(header);
    }
    rows(in_, Output_Unit);
    Put("");
    // The rows end at a blank line or at the end of the archive: stepping back one line and
    // reading it again tells the two apart.
    (void)runtime::Backspace(in_);
    std::string ending;
    if (!Next(ending) || !Trim_Blanks_And_Tabs(ending).empty()) return false;
    Put("");
    return true;
}

void Archive_Copy::End_Lines() {
    if (sample_id_ != "?") {
        Put(Archive_Separator);
        Put(Framed("#===END OF CIF FILE FOR " + U_CASE(sample_id_)));
    }
    Put(Archive_Separator);
}

// One archive line through the rules of the copy, tried in order; false when the archive ended
// while a rule read on.
bool Archive_Copy::Copy_Line(const std::string& line) {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    const Command_Line_Flags& command = Shared_State().COMMAND_LINE_FLAGS;
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!facts_.AUTHOR_DATA && Contains(line, "#  CIF files read  :")) {
        Put(line);
        if (command.ARG_CIFDEP) {
            WRITE_CIF_AUTHOR(Output_Unit);
            if (command.ARG_ACTA) WRITE_CIF_TEXT(Output_Unit);
        }
        return true;
    }
    // The first data block opens a line (a "data_" inside a value or a comment is no block).
    if (sample_id_ == "?" && Trim_Blanks_And_Tabs(line).starts_with("data_")) {
        Header_And_Data_Line();
        return true;
    }
    if (Contains(line, "_chemical_formula_moiety")) {
        Formula_Line("_chemical_formula_moiety", line, p.chemical_formula_moiety);
        return true;
    }
    if (Contains(line, "_chemical_formula_sum")) {
        Formula_Line("_chemical_formula_sum", line, p.chemical_formula_sum);
        return true;
    }
    if (Contains(line, "_exptl_absorpt_coefficient_mu") && !facts_.CORRECTION_ABSORPTION) {
        // Without a block in vernadin.cif the archive's own value stays.
        if (!Absorption_Block()) {
            Put(line);
            return true;
        }
        return Replace_Item(line, "_exptl_absorpt_coefficient_mu", "");
    }
    if (Contains(line, "_exptl_absorpt_correction_type")) {
        // Replaced by the item of vernadin.cif's absorption block when that carried one; kept
        // otherwise, so that the item is neither lost nor given twice.
        constexpr std::string_view item = "_exptl_absorpt_correction_type";
        const bool carried = inserted_.contains(item);
        const bool alone = Item_Alone(line, item);
        if (!carried) Put(line);
        if (alone && !Pass_Value(!carried)) return false;
        if (!facts_.SQUEEZE_RESULTS && Shared_State().CIF_DATA.SQUEEZE_found) Squeeze_Block();
        return true;
    }
    if (Contains(line, "_atom_sites_solution_hydrogens") && !facts_.CONTAIN_H)
        return Replace_Item(line, "_atom_sites_solution_hydrogens", "");
    if (Contains(line, "_refine_ls_hydrogen_treatment")) {
        constexpr std::string_view item = "_refine_ls_hydrogen_treatment";
        return Replace_Item(line, item,
                            facts_.CONTAIN_H ? Padded(item, 40) + std::string(Trim_Blanks_And_Tabs(p.refine_ls_hydrogen_treatment))
                                             : std::string());
    }
    if (Contains(line, "_diffrn_ambient_temperature") && !facts_.DIFFRACTO) {
        Device_Lines();
        Put(line);
        return true;
    }
    if (Contains(line, "_computing_structure_solution")) {
        constexpr std::string_view item = "_computing_structure_solution";
        return Replace_Item(line, item, Padded(item, 40) + std::string(Trim_Blanks_And_Tabs(p.COMPUTING_structure_solution)));
    }
    if (Contains(line, "_computing_publication_material")) {
        Put("_computing_publication_material");
        Put(";");
        Put(Trim_Blanks_And_Tabs(p.COMPUTING_publication_material_1));
        Put(Trim_Blanks_And_Tabs(p.COMPUTING_publication_material_2));
        Put(";");
        return Replace_Item(line, "_computing_publication_material", "");
    }
    if (Contains(line, "_refine_diff_density_rms")) {
        Put(line);
        if (Item_Alone(line, "_refine_diff_density_rms") && !Pass_Value(true)) return false;
        Put("");
        Shelxl_Files();
        return true;
    }
    if (Contains(line, "_atom_type_scat_source")) return Loop(line, 1, WRITE_ARCHIVE_ATOM_TYPE_ROWS);
    if (Contains(line, "_atom_site_label") && Trim_Blanks_And_Tabs(line).size() == 16)
        return Loop(line, K.CIF_ATOM_SITE_NB, WRITE_ARCHIVE_ATOM_SITE_ROWS);
    if (Contains(line, "_atom_site_aniso_label")) return Loop(line, K.CIF_ATOM_SITE_ANISO_NB, WRITE_ARCHIVE_ANISO_ROWS);
    if (Contains(line, "_geom_bond_publ_flag")) return Loop(line, 1, WRITE_ARCHIVE_BOND_ROWS);
    if (Contains(line, "_geom_angle_publ_flag")) return Loop(line, 1, WRITE_ARCHIVE_ANGLE_ROWS);
    if (Contains(line, "_geom_torsion_publ_flag")) return Loop(line, 1, WRITE_ARCHIVE_TORSION_ROWS);
    if (Contains(line, "_geom_hbond_site_symmetry_A")) return Loop(line, 1, WRITE_ARCHIVE_HBOND_ROWS);
    // An item the completed file already holds from vernadin.cif or the device lines.
    if (const std::string_view item = One_Line_Item(line); !item.empty() && inserted_.contains(item)) return true;
    Put(line);
    return true;
}

void Archive_Copy::Run() {
    std::string line;
    while (Next(line))
        if (!Copy_Line(line)) break;
    End_Lines();
}

}  // namespace

std::string Experiment_Date_From_Folder(std::string_view folder) {
    const std::size_t separator = folder.find_last_of("\\/");
    const std::string_view last = separator == std::string_view::npos ? folder : folder.substr(separator + 1);
    const std::size_t underscore = last.rfind('_');
    return underscore == std::string_view::npos ? std::string() : std::string(Trim_Blanks_And_Tabs(last.substr(underscore + 1)));
}

void READ_AND_MODIF_ARCHIVE(int unit) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_AND_MODIF_ARCHIVE");
    runtime::Open_Options read;
    read.status = runtime::Status::Old;
    read.access = runtime::Access::Read;

    // vernadin.cif, the CIF output of this run, is read for its absorption block; a missing one
    // holds none (reading never creates a file).
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    const bool vernadin_open =
        runtime::File_Exists(std::string(Cif_Output_File_Name)) &&
        runtime::Open(CIF_OUTPUT_UNIT, std::string(Cif_Output_File_Name), read).ok();

    const std::string output_name = Completed_Archive_Name();
    runtime::Whole_File output;
    if (!output.Open(output_name, runtime::Form::Formatted, Output_Unit)) {
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        WRITE_INFO_FRAMED(" >>> " + output_name + " cannot be created !");
        STOP_PROGRAM(1);
    }

    // A missing or unreadable archive is reported and copied as an empty one.
    const std::string archive(Trim_Blanks_And_Tabs(Shared_State().KEYWORD_FLAGS.ARCHIVE_CIF));
    (void)runtime::Close(unit);
    bool exists = false;
    TEST_FILE_EXIST(archive, exists, "out");
    const bool archive_open = exists && runtime::Open(unit, archive, read).ok();
    Archive_Facts facts;
    if (archive_open) {
        facts = Search_Archive(unit);
        (void)runtime::Rewind(unit);
    }
    Archive_Copy(unit, vernadin_open, facts).Run();

    (void)runtime::Close(unit);
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    output.Check(runtime::Flush(Output_Unit));
    if (!output.Commit()) {
        WRITE_INFO_FRAMED(" >>> " + output_name + " could not be written: " + output.Failure().message);
        STOP_PROGRAM(1);
    }
}

}  // namespace Calculator
