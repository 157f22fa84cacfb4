// Reading the bond-valence input file: names of a job's files, the keyword table, the load
// through the library's structure reader, and the CIF import that writes a new input file.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "library/formats/lmk_files.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/nexalogui/job/input_file.hpp"

namespace Nexalogui {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
namespace SF = LTMD_Structure_Files;

constexpr std::string_view Separators = "/\\";
constexpr std::string_view No_Atoms_Message = "The number of atoms is zero!, Check the CIF file";
// Only the first 140 characters of the upper-case copy of a line are looked at.
constexpr std::size_t Upper_Copy_Length = 140;
constexpr std::size_t Line_Length = SF::File_Line_Length;
// A line of the suite's settings file: its key, " = " and a value of up to 512 characters.
constexpr std::size_t Settings_Line_Length = 600;

// Characters first to last (1-based, inclusive) of a line held without its trailing blanks.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
    if (first > line.size() || first > last) return {};
    return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

// The left-adjusted text of the columns, cut to the field's width.
std::string Field_From(std::string_view line, std::size_t first, std::size_t last, std::size_t width) {
    return Field_Text(Trim_Left(Columns(line, first, last)), width);
}

// The text after the first blank of a line up to column last; a line of the file is blank-padded,
// so one without an inner blank has nothing after its first blank.
std::string After_First_Blank(std::string_view line, std::size_t last, std::size_t width) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {};
    return Field_From(line, blank + 2, last, width);
}

// Free-format numbers of a text; false when the read fails or fewer numbers stand there.
template <class... T>
bool Read_Numbers(std::string_view text, T&... values) {
    std::vector<bool> nulls;
    const runtime::Io_Result result = runtime::Read_List_Nulls(text, nulls, values...);
    return result.ok() && std::none_of(nulls.begin(), nulls.end(), [](bool null) { return null; });
}

// The numbers of a DMAX or TOL line as the form shows them; values too wide for their columns
// (stars) or beyond single precision stay as the file writes them, from column `first` on, so
// that a save does not write back a text that no reader takes.
std::string Shown_Or_As_Written(const std::string& shown, std::string_view line, std::size_t first) {
    const std::string upper = LTMD_Text_Utilities::Upper_Case_Copy(shown);
    if (shown.find('*') == std::string::npos && upper.find("INF") == std::string::npos && upper.find("NAN") == std::string::npos)
        return shown;
    return std::string(Trim_Right(Trim_Left(Columns(line, first, Line_Length))));
}

bool File_Is_There(const std::string& path) { return runtime::File_Exists(path); }

}  // namespace

std::string Stem_Of_Name(std::string_view name) {
    name = Trim_Right(name);
    const std::size_t dot = name.rfind('.');
    const std::size_t separator = name.find_last_of(Separators);
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string Code_Of_Stem(std::string_view stem) {
    stem = Trim_Right(stem);
    const std::size_t separator = stem.find_last_of(Separators);
    return std::string(separator == std::string_view::npos ? stem : stem.substr(separator + 1));
}

std::string Stem_Of_Argument(std::string_view argument) {
    argument = Trim_Right(argument);
    const std::size_t separator = argument.find_last_of(Separators);
    const std::size_t start = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = argument.find('.', start);
    if (dot == std::string_view::npos) return {};
    return std::string(argument.substr(0, dot));
}

std::string Absolute_File_Name(const std::string& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute.lexically_normal().string();
}

std::string Input_Keyword(std::string_view line) {
    std::string keyword = LTMD_Text_Utilities::Upper_Case_Copy(Trim_Left(line).substr(0, 4));
    keyword.resize(4, ' ');
    return keyword;
}

void Apply_Input_Line(std::string_view raw, Nexalo_Input_Type& input, Input_Line_Positions& next) {
    const std::string_view line = Trim_Left(raw.substr(0, std::min(raw.size(), Line_Length)));
    const std::string upper = LTMD_Text_Utilities::Upper_Case_Copy(line.substr(0, std::min(line.size(), Upper_Copy_Length)));
    std::string keyword = upper.substr(0, std::min<std::size_t>(upper.size(), 4));
    keyword.resize(4, ' ');

    if (keyword == "TITL") {
        input.title = Field_From(line, 6, Line_Length, Title_Length);
    } else if (keyword == "CELL") {
        input.cell = Field_From(upper, 5, Upper_Copy_Length, Long_Text_Length);
    } else if (keyword == "SPGR") {
        input.space_group = Field_From(line, 6, Line_Length, Space_Group_Length);
    } else if (keyword == "ATOM") {
        if (next.atom < input.atom_strings.size())
            input.atom_strings[next.atom++] = Field_From(line, 5, Line_Length, Long_Text_Length);
    } else if (keyword == "BVPA") {
        if (next.bond_valence < input.bond_valence_parameter_lines.size())
            input.bond_valence_parameter_lines[next.bond_valence++] =
                After_First_Blank(upper, Upper_Copy_Length, Short_Line_Length);
    } else if (keyword == "SCN_") {
        if (next.viewer_command < input.viewer_command_lines.size())
            input.viewer_command_lines[next.viewer_command++] = After_First_Blank(line, Line_Length, Short_Line_Length);
    } else if (keyword == "DMAX") {
        float distances = 0.0f, angles = 0.0f;
        if (!Read_Numbers(Columns(upper, 5, Upper_Copy_Length), distances, angles)) {
            distances = 3.2f;
            angles = 0.0f;
        }
        input.dmax_text = Field_Text(Shown_Or_As_Written(runtime::Format("(2F6.3)", distances, angles), line, 5), Long_Text_Length);
        input.dmax_absent_from_file = false;
    } else if (keyword == "TOL ") {
        float tolerance = 0.0f;
        if (!Read_Numbers(Columns(upper, 4, Upper_Copy_Length), tolerance)) tolerance = 20.0f;
        input.tolerance_text = Field_Text(Shown_Or_As_Written(runtime::Format("(F8.3)", tolerance), line, 4), Long_Text_Length);
        input.tolerance_absent_from_file = false;
    } else if (keyword == "DIST") {
        input.distances_flag = 1;
    } else if (keyword == "REST") {
        input.restraints_flag = 1;
    } else if (keyword == "SOFT") {
        input.soft_flag = 1;
    } else if (keyword == "MAP ") {
        input.map_kind = Map_Bond_Valence;
        input.map_parameters = Field_From(line, 5, Line_Length, Long_Text_Length);
    } else if (keyword == "OUTM") {
        input.map_output = upper.find("DENS") != std::string::npos ? Output_Densmap : Output_Xyz_Energy;
    } else if (keyword == "BVEL") {
        input.map_kind = Map_Energy_Landscape;
        input.map_parameters = Field_From(line, 6, Line_Length, Long_Text_Length);
    }
}

Load_Result Load_Input_File(Nexalo_Input_Type& input) {
    const std::string stem(Trim_Right(input.file_stem));
    if (stem.empty()) return Load_Result::No_Stem;
    if (!File_Is_There(stem + ".lmk")) {
        LTMD_Messages::Show_Error_Box("Operation Cancelled: File does not exist");
        return Load_Result::Missing_File;
    }
    input.file_lines = SF::File_Lines_List{};
    // A file without a MAP or BVEL line asks for no map, one without OUTMAP for no ASCII map: the
    // choice of the job shown before is not the file's (New keeps it, a file read does not).
    input.map_kind = Map_None;
    input.map_output = Output_No_Ascii;
    // The same for the distance limits and the tolerance: the file's own, else the defaults.
    input.dmax_text = std::string(Default_Dmax_Text);
    input.tolerance_text = std::string(Default_Tolerance_Text);
    input.dmax_absent_from_file = true;
    input.tolerance_absent_from_file = true;
    const std::string file = std::string(Trim_Right(input.code)) + ".lmk";
    SF::Read_Crystal_Structure_File(file, Job_Part().Structure_Cell, Job_Part().Structure_Group, Job_Part().Structure_Atoms, "LMK", std::nullopt,
                                    nullptr, &input.file_lines);
    const int atoms = std::max(Job_Part().Structure_Atoms.N_Atoms, 0);
    Load_Result result = Load_Result::Read;
    input.unread_file.clear();
    if (SF::Structure_File_Error || atoms == 0) {
        const std::string_view message = Trim_Right(SF::Structure_File_Error_Message);
        LTMD_Messages::Show_Error_Box(!message.empty() ? message : No_Atoms_Message);
        result = Load_Result::Read_Error;
        // The form shows none of this file's job: a save must not put an empty job in its place.
        input.unread_file = Absolute_File_Name(file);
    } else {
        input.atom_strings.assign(static_cast<std::size_t>(atoms), std::string());
        std::size_t bond_valence = 0, commands = 0;
        for (const std::string& line : input.file_lines.Line) {
            const std::string keyword = Input_Keyword(line);
            if (keyword == "BVPA") ++bond_valence;
            if (keyword == "SCN_") ++commands;
        }
        input.bond_valence_parameter_lines.assign(bond_valence, std::string());
        input.viewer_command_lines.assign(commands, std::string());
        input.number_of_bond_valence_parameters = static_cast<int>(bond_valence);
        input.number_of_viewer_commands = static_cast<int>(commands);
        // The form's grids hold 15 lines each: what lies beyond is said, not dropped unseen.
        for (const auto& [count, keyword] : {std::pair{bond_valence, "BVPARM"}, std::pair{commands, "SCN_CMD"}})
            if (count > static_cast<std::size_t>(Max_Form_List_Lines))
                LTMD_Messages::Show_Info_Box("The file holds " + std::to_string(count) + " " + keyword +
                                             " lines and the form " + std::to_string(Max_Form_List_Lines) +
                                             ": the lines after the " + std::to_string(Max_Form_List_Lines) +
                                             "th are left out when the job is saved or run");
        Input_Line_Positions next;
        for (const std::string& line : input.file_lines.Line) Apply_Input_Line(line, input, next);
    }
    // The atom count is the reader's also after a failure; the list keeps to it.
    input.number_of_atoms = atoms;
    input.atom_strings.resize(static_cast<std::size_t>(atoms));
    return result;
}

std::vector<std::string> Unreadable_Values(const Nexalo_Input_Type& input) {
    std::vector<std::string> problems;
    const auto blank = [](std::string_view text) { return Trim_Right(Trim_Left(text)).empty(); };
    // The structure lines as the job writes them; what is not set yet stands in by a value that
    // reads, so that the reader goes on to the values after it.
    Nexalo_Input_Type probe;
    probe.cell = blank(input.cell) ? std::string("10 10 10 90 90 90") : input.cell;
    probe.space_group = blank(input.space_group) ? std::string("P 1") : input.space_group;
    const std::size_t counted = std::min(input.atom_strings.size(), static_cast<std::size_t>(std::max(input.number_of_atoms, 0)));
    for (std::size_t i = 0; i < counted; ++i)
        if (!blank(input.atom_strings[i])) probe.atom_strings.push_back(input.atom_strings[i]);
    probe.number_of_atoms = static_cast<int>(probe.atom_strings.size());
    probe.map_kind = Map_Bond_Valence;  // no DMAX or TOL lines: they are looked at below
    SF::File_Lines_List lines;
    lines.Line = Input_File_Lines(probe);
    lines.N_Lines = static_cast<int>(lines.Line.size());
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    SF::Read_Crystal_Structure_File(std::string(Trim_Right(input.code)) + ".lmk", cell, group, atoms, "LMK", std::nullopt,
                                    nullptr, &lines);
    if (SF::Structure_File_Error) problems.emplace_back(Trim_Right(SF::Structure_File_Error_Message));
    SF::Clear_Structure_File_Error();

    // The keyword reader puts its defaults in place of a DMAX or TOL line that does not hold
    // its numbers: such a text would be lost at the next Open.
    if (input.map_kind == Map_None) {
        const std::string dmax = LTMD_Text_Utilities::Upper_Case_Copy(input.dmax_text);
        const std::string tolerance = LTMD_Text_Utilities::Upper_Case_Copy(input.tolerance_text);
        float distances = 0.0f, angles = 0.0f, percent = 0.0f;
        if (!blank(dmax) && !Read_Numbers(dmax, distances, angles))
            problems.emplace_back("Bad Dmax (Dist, Angl) values: two numbers are needed");
        if (!blank(tolerance) && !Read_Numbers(tolerance, percent))
            problems.emplace_back("Bad Tolerance(%) value: one number is needed");
    }
    return problems;
}

bool Import_Cif_To_Input_File(Nexalo_Input_Type& input) {
    const std::string code(Trim_Right(input.code));
    SF::Read_Crystal_Structure_File(code + ".cif", Job_Part().Structure_Cell, Job_Part().Structure_Group, Job_Part().Structure_Atoms, "CIF");
    if (SF::Structure_File_Error || Job_Part().Structure_Atoms.N_Atoms <= 0) {
        const std::string_view message = Trim_Right(SF::Structure_File_Error_Message);
        LTMD_Messages::Show_Error_Box(!message.empty() ? message : No_Atoms_Message);
        return false;
    }
    input.number_of_atoms = Job_Part().Structure_Atoms.N_Atoms;

    const std::string target = code + "_lmk.lmk";
    runtime::Whole_File file;
    bool written = false;
    if (file.Open(target)) {
        const int unit = file.Unit();
        file.Check(runtime::Write_Line(unit, "Title   LMK-file imported from CIF-file:" + code + ".cif"));
        if (file.Failure().ok()) {
            SF::Clear_Structure_File_Error();
            SF::Write_LMK(unit, Job_Part().Structure_Cell, Job_Part().Structure_Group, Job_Part().Structure_Atoms);
            if (SF::Structure_File_Error)
                file.Check(runtime::Io_Result{runtime::Io_Result::Io_Failure, SF::Structure_File_Error_Message});
        }
        if (file.Failure().ok()) file.Check(runtime::Write_Line(unit, "DISTANCE"));
        if (file.Failure().ok()) file.Check(runtime::Write_Line(unit, "DMAX   3.200  0.000"));
        written = file.Commit();
    }
    if (!written) {
        LTMD_Messages::Show_Error_Box("The file " + target + " could not be written: " + file.Failure().message);
        return false;
    }
    input.code = code + "_lmk";
    input.file_stem = input.code;
    return true;
}

std::string Settings_File_Name(std::string_view system_tag, std::string_view installation_directory, char separator,
                               std::string_view home) {
    const std::string installation(Trim_Right(installation_directory));
    if (system_tag == "WIND") return installation.empty() ? "tesseron.set" : installation + separator + "tesseron.set";
    const std::string folder(Trim_Right(home));
    if (folder.empty()) return {};
    return folder + separator + ".vpf" + separator + "tesseron.set";
}

std::string Read_Vesta_Path(const std::string& settings_file) {
    if (settings_file.empty()) return {};
    const int unit = runtime::Free_Unit();
    if (unit < 0) return {};
    if (!runtime::Open(unit, settings_file).ok()) return {};
    std::string path;
    for (std::string line; runtime::Read_Line(unit, line).ok();) {
        // The toolbar writes a path of up to 512 characters after "  VESTA = ": the line is read
        // that far, so that a long path is not cut into another program's name.
        const std::string_view text = Trim_Left(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), Settings_Line_Length)));
        if (Trim_Right(text).empty() || text.front() == '!') continue;
        if (text.substr(0, 5) != "VESTA") continue;
        // A VESTA line without "=" names no program.
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos) path = std::string(LTMD_Text_Utilities::Trim_Blanks(text.substr(equals + 1)));
        break;
    }
    runtime::Close(unit);
    return path;
}

}  // namespace Nexalogui
