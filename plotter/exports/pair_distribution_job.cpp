// The job file of the pair-distribution program: the dialog that prepares it (a structure
// typed or imported, the pair-distribution parameters), its writer, and the run of the program
// whose profile file is read back into the store.
#include "plotter/exports/pair_distribution_job.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/io/prf_reader.hpp"
#include "plotter/io/refinement_runs.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/setting_lines.hpp"
#include "plotter/xspace/xspace.hpp"
#include "plotter/exports/exports_part.hpp"

#include "library/formats/lmk_files.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;
namespace {

namespace fs = std::filesystem;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Messages::Show_Error_Box;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Unit_Cell::Cell_Type;

// The one dialog number that every Put and Get call below passes, so that all of them address the
// controls of the table registered under it.
constexpr int D = Pdf_Lmk_Dialog;
constexpr std::string_view Atoms_Panel_Error = "Error reading the atoms panel!";
constexpr int Reader_Message_Width = 256;

// ---- the dialog's table --------------------------------------------------------------------

Gui::Control Real_Field(int number, std::string label, std::string value, int row, int column) {
    // The value is shown with four decimals in ten columns, one column wider than the F9.4 fields
    // of the job file. A value can therefore fit the control and still be refused by
    // Save_Job_File: 12345.0 takes ten characters as 12345.0000.
    Gui::Control c = Gui::Make_Control(number, Gui::Control_Kind::Real, std::move(label), row, column);
    c.format = "(F10.4)";
    c.default_value = std::move(value);
    return c;
}

// Builds the table that Create_Pdf_Lmk_File registers once. The defaults given here are what the
// user sees on a first opening. Later openings overwrite them through Put_Parameters once the
// state holds the three structure texts, so these texts and the initial values of Pdf_Parameters
// have to agree.
Gui::Dialog_Table Dialog_Table() {
    using Gui::Control_Kind;
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Preparation of a LMK file appropriate for Pairdist";
    // Radiation and output are made ahead of the list because they need items or a default value
    // besides what Make_Control takes. Options count from one in the order of the items, so the
    // default "1" is Neutrons and X-rays is 2, the same numbers that Pdf_Parameters::Radiation
    // holds.
    Gui::Control radiation = Gui::Make_Control(Pdf_Radiation_Option, Control_Kind::Radio, "Radiation", 4, 1, 2);
    radiation.items = {"Neutrons", "X-rays"};
    radiation.default_value = "1";
    Gui::Control output =
        Gui::Make_Control(Pdf_Output_Field, Control_Kind::Text, "Name of the output LMK file", 12, 1, 4);
    output.default_value = std::string(Pdf_Default_Output);
    t.controls = {
        Gui::Make_Control(Pdf_Import_Cif_Button, Control_Kind::Push_Button, "Import Cif", 1, 1),
        Gui::Make_Control(Pdf_Import_Lmk_Button, Control_Kind::Push_Button, "Import LMK", 1, 2),
        Gui::Make_Control(Pdf_Import_Rcf_Button, Control_Kind::Push_Button, "Import RCF", 1, 3),
        Gui::Make_Control(Pdf_Import_Shelx_Button, Control_Kind::Push_Button, "Import SHELX", 1, 4),
        Gui::Make_Control(Pdf_Cell_Field, Control_Kind::Text, "Cell parameters (a b c alpha beta gamma)", 2, 1, 4),
        Gui::Make_Control(Pdf_Space_Group_Field, Control_Kind::Text, "Space Group:", 3, 1, 4),
        radiation,
        Gui::Make_Control(Pdf_Run_Button, Control_Kind::Push_Button, "Run Pairdist", 4, 4),
        Gui::Make_Control(Pdf_Atoms_Field, Control_Kind::Text_Box, "Atoms (label, species, x/a, y/b, z/c, Biso, Occ)",
                          5, 1, 4),
        Real_Field(Pdf_Rmin_Field, "Rmin", "0.5000", 6, 1),
        Real_Field(Pdf_Rmax_Field, "Rmax", "20.0000", 6, 3),
        Real_Field(Pdf_Rstep_Field, "step", "0.0100", 7, 1),
        Real_Field(Pdf_Qmax_Field, "Qmax", "30.0000", 7, 3),
        Real_Field(Pdf_Qdamp_Field, "Qdamp", "0.0120", 8, 1),
        Real_Field(Pdf_Qbroad_Field, "Qbroad", "0.0200", 8, 3),
        Real_Field(Pdf_Linear_Field, "Linear correlation sharpening coefficient", "0.1000", 9, 1),
        Real_Field(Pdf_Quadratic_Field, "Quadratic correlation sharpening coefficient", "0.2000", 10, 1),
        output,
        Gui::Make_Control(Pdf_Save_Button, Control_Kind::Push_Button, "Save LMK", 13, 3),
        Gui::Make_Control(Pdf_Cancel_Button, Control_Kind::Push_Button, "Cancel", 13, 4),
    };
    t.default_button = Pdf_Save_Button;
    return t;
}

// ---- the structure panel -------------------------------------------------------------------

struct Import_Row {
    // The button is the key of the row: Find_Import compares it with the number in the button
    // message.
    int button;
    // The filter and title go to the file dialog, and kind tells the structure reader which format
    // to expect. The text zero_atoms is shown when the file gave no atoms, or when the reader
    // failed without a message of its own.
    std::string_view filter, title, kind, zero_atoms;
};
// The LMK row's message names the file after it.
const std::array<Import_Row, 4> Import_Rows{{
    {Pdf_Import_Cif_Button, "Select a CIF file (*.cif)|*.cif|", "Import a CIF to a LMK file", "CIF",
     "The number of atoms is zero!, Check the CIF file "},
    {Pdf_Import_Lmk_Button, "Select a LMK file (*.lmk)|*.lmk|", "Import a LMK file", "LMK",
     "The number of atoms is zero!, Check the LMK file "},
    {Pdf_Import_Rcf_Button, "Select a RCF file (*.rcf)|*.rcf|", "Import a RCF file", "RCF",
     "The number of atoms is zero!, Check the RCF file "},
    {Pdf_Import_Shelx_Button, "Select a SHELX file (*.res,*.inp)|*.res;*.inp|", "Import a SHELX file", "SHX",
     "The number of atoms is zero!, Check the SHELX file "},
}};

// Gives a null pointer for a button that imports nothing, which lets the message handler use the
// result as its test and go on to Save and Run. The pointer leads into the constant table, so it
// stays valid for the whole run.
const Import_Row* Find_Import(int button) {
    const auto row = std::find_if(Import_Rows.begin(), Import_Rows.end(), [button](const Import_Row& r) { return r.button == button; });
    return row == Import_Rows.end() ? nullptr : &*row;
}

// Puts the structure into the panel and keeps the texts shown.
void Put_Structure(Pdf_Lmk_State& state, const Cell_Type& cell, const Symmetry_Group_Type& group,
                   const Site_Atom_List_Type& atoms) {
    // The texts are made from the records, not taken from the file, so an imported structure
    // appears in the same layout whatever its format. Only the three texts of the state are
    // assigned here; the call that passes the state's own Cell, Group and Atoms therefore reads
    // records that do not change under it.
    state.Cell_Text = Pdf_Cell_Text(cell);
    state.Space_Group_Text = std::string(Trim_Blanks(group.HM_Symbol));
    state.Atoms_Text = Pdf_Atoms_Text(atoms);
    Gui::Put_Text(D, Pdf_Cell_Field, state.Cell_Text);
    Gui::Put_Text(D, Pdf_Space_Group_Field, state.Space_Group_Text);
    Gui::Put_Text(D, Pdf_Atoms_Field, state.Atoms_Text);
}

// The counterpart of the reading loop in Save_Job_File: each control listed here must be paired
// with the same member as in Real_Rows, or a value would move to another parameter when the dialog
// is opened again.
void Put_Parameters(const Pdf_Parameters& p, const std::string& output) {
    const std::array<std::pair<int, float>, 8> fields{{{Pdf_Rmin_Field, p.Rmin},
                                                        {Pdf_Rmax_Field, p.Rmax},
                                                        {Pdf_Rstep_Field, p.Rstep},
                                                        {Pdf_Qmax_Field, p.Qmax},
                                                        {Pdf_Qdamp_Field, p.Qdamp},
                                                        {Pdf_Qbroad_Field, p.Qbroad},
                                                        {Pdf_Linear_Field, p.Linear_Sharpening},
                                                        {Pdf_Quadratic_Field, p.Quadratic_Sharpening}}};
    for (const auto& [control, value] : fields) Gui::Put_Real(D, control, value);
    Gui::Put_Text(D, Pdf_Output_Field, output);
    // Any value other than 2 selects the first option, so the radio group always gets one of its
    // two valid numbers.
    Gui::Put_Option(D, Pdf_Radiation_Option, p.Radiation == 2 ? 2 : 1);
}

// Changes the current folder to the chosen file's, as the file dialogs of the plotter do.
void Enter_Folder_Of(const std::string& file) {
    // The calls with an error code report a failure there instead of throwing. A folder that
    // cannot be entered is passed over in silence and the current one stays.
    std::error_code error;
    // The path is made absolute first because a bare name such as "a.cif" has an empty parent
    // path, which would give no folder to enter.
    const fs::path folder = fs::absolute(file, error).parent_path();
    if (!error && !folder.empty()) fs::current_path(folder, error);
}

// Reads the chosen file into local records and hands them to the state and the panel only when the
// reader succeeded and found at least one atom. After a failed import the panel still shows the
// structure it had, and the state's records still match it.
void Import_Structure(const Import_Row& row, Pdf_Lmk_State& state) {
    const std::string chosen = Gui::Open_File_Dialog(std::string(row.title), std::string(row.filter), state.Import_Name);
    if (Trim_Blanks(chosen).empty()) return;  // the former name stays, as the title line will say
    state.Import_Name = chosen;
    Enter_Folder_Of(chosen);
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    LTMD_Structure_Files::Read_Crystal_Structure_File(chosen, cell, group, atoms, row.kind);
    // A file can be read without an error and still hold no atoms, so the count is tested as well
    // as the reader's flag.
    if (LTMD_Structure_Files::Structure_File_Error || atoms.N_Atoms <= 0) {
        std::string message(Trim_Blanks(LTMD_Structure_Files::Structure_File_Error_Message));
        // The reader's message is used only when it reported an error and left a text. With no
        // error the failure is the missing atoms, and any text found there would not describe it.
        if (!LTMD_Structure_Files::Structure_File_Error || message.empty()) {
            message = std::string(row.zero_atoms);
            if (row.kind == "LMK") message += chosen;
        }
        Show_Error_Box(message);
        return;
    }
    // The records are kept along with the texts that Put_Structure stores, so the next opening of
    // the dialog can show an imported structure even when no job file was written from it.
    state.Cell = cell;
    state.Group = group;
    state.Atoms = atoms;
    Put_Structure(state, cell, group, atoms);
}

// ---- saving --------------------------------------------------------------------------------

struct Real_Row {
    // The control to read, and the name by which the error boxes refer to it.
    int control;
    std::string_view name;
    // A pointer to member lets one loop read, check and store all eight values, each in its own
    // field of Pdf_Parameters.
    float Pdf_Parameters::*value;
};
// The order of the rows is the order of checking: when several values are wrong, the box names the
// first one in this table and the rest are not looked at until the next attempt.
const std::array<Real_Row, 8> Real_Rows{{
    {Pdf_Rmin_Field, "Rmin", &Pdf_Parameters::Rmin},
    {Pdf_Rmax_Field, "Rmax", &Pdf_Parameters::Rmax},
    {Pdf_Rstep_Field, "step", &Pdf_Parameters::Rstep},
    {Pdf_Qmax_Field, "Qmax", &Pdf_Parameters::Qmax},
    {Pdf_Qdamp_Field, "Qdamp", &Pdf_Parameters::Qdamp},
    {Pdf_Qbroad_Field, "Qbroad", &Pdf_Parameters::Qbroad},
    {Pdf_Linear_Field, "Linear correlation sharpening coefficient", &Pdf_Parameters::Linear_Sharpening},
    {Pdf_Quadratic_Field, "Quadratic correlation sharpening coefficient", &Pdf_Parameters::Quadratic_Sharpening},
}};

// Only an explicit Yes counts as consent; any other answer, whatever way the box was left, keeps
// the existing file.
bool Answered_Overwrite() {
    return Gui::Message_Box("Question", "The file exist,\rDo you want overwrite it?", Kit_Box_Buttons(Box_Yes_No),
                            Kit_Box_Icon(Icon_Question), 2) == Answer_Yes;
}

// Reads the dialog and writes the job file: true when it was written (then the state holds
// what was written), false when the dialog stays open.
bool Save_Job_File(int button, bool imported, Pdf_Lmk_State& state, std::string& written) {
    // The values are gathered in a local record, so a refusal at any later step leaves the state's
    // parameters as they were.
    Pdf_Parameters parameters;
    for (const Real_Row& row : Real_Rows) {
        const Gui::Field_Read<double> read = Gui::Get_Real(D, row.control);
        if (!read.ok()) {
            Show_Error_Box("The value of " + std::string(row.name) + " is not a number!");
            return false;
        }
        // The number is narrowed to float before it is checked, so the test sees the very value
        // that the writer will format.
        parameters.*row.value = static_cast<float>(read.value);
        // The job file holds every value in nine columns with four decimals: one they cannot
        // hold would be written as asterisks, which the program cannot read.
        const float value = parameters.*row.value;
        // Nine columns with four decimals leave four characters before the point, sign included.
        // 9999.5 becomes 9999.5000 and fits, while 10000 and -1000 need ten characters and come
        // out as asterisks. Infinity and NaN are caught by the first test, since they have no
        // decimal form to write.
        if (!std::isfinite(value) || runtime::Format("(F9.4)", value).find('*') != std::string::npos) {
            Show_Error_Box("The value of " + std::string(row.name) + " is too large for the LMK file!");
            return false;
        }
    }
    const Gui::Field_Read<int> radiation = Gui::Get_Option(D, Pdf_Radiation_Option);
    // A radio group that cannot be read counts as neutrons, the default, and does not stop the
    // save.
    parameters.Radiation = radiation.ok() && radiation.value == 2 ? 2 : 1;
    // The name is trimmed before the test for an empty one, so a field of blanks is refused too.
    // The three structure texts are taken as typed, because Pdf_Structure_From_Texts does its own
    // trimming.
    const std::string output(Trim_Blanks(Gui::Get_Text(D, Pdf_Output_Field).value));
    const std::string cell_text = Gui::Get_Text(D, Pdf_Cell_Field).value;
    const std::string group_text = Gui::Get_Text(D, Pdf_Space_Group_Field).value;
    const std::string atoms_text = Gui::Get_Text(D, Pdf_Atoms_Field).value;
    if (output.empty()) {
        Show_Error_Box("Give the name of the output LMK file!");
        return false;
    }

    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    std::string message;
    // The structure is always built again from what the panel shows, also after an import, so that
    // edits made by hand in the panel reach the job file. The message it leaves is ready to be
    // shown.
    if (!Pdf_Structure_From_Texts(cell_text, group_text, atoms_text, cell, group, atoms, message)) {
        Show_Error_Box(message);
        return false;
    }
    // The question belongs to Save alone; Run writes over an existing file of that name without
    // asking. It comes after all the checks, so the user is not asked about a file that could not
    // be written anyway. A refusal leaves the dialog open, where another name can be given.
    if (button == Pdf_Save_Button && runtime::File_Exists(output) && !Answered_Overwrite()) return false;
    if (!Write_Pdf_Lmk_File(output, imported, state.Import_Name, parameters, cell, group, atoms, message)) {
        Show_Error_Box(message);
        return false;
    }
    // From here the file is written, and the state takes over everything together. The texts
    // matter later as the sign that there is something to show again; what is then displayed is
    // formatted anew from the records.
    state.Cell_Text = cell_text;
    state.Space_Group_Text = group_text;
    state.Atoms_Text = atoms_text;
    state.Parameters = parameters;
    state.Output_Name = output;
    state.Cell = cell;
    state.Group = group;
    // The atom list is moved instead of copied, which is allowed only because the writer has
    // finished with it and nothing below reads it.
    state.Atoms = std::move(atoms);
    written = output;
    return true;
}

std::string Fixed_Width(std::string_view text, std::size_t width) { return LTMD_Text_Utilities::Fixed_Length(text, width); }

// ---- the run -------------------------------------------------------------------------------

// The program's path: the folder of the suite's programs and its name, or the name alone
// (found beside the plotter or on the search path) when no folder is set.
std::string Pair_Distribution_Program() {
    const std::string name = std::string(Trim_Blanks_And_Tabs(Shared_State().Pair_Distribution_Exe));
    const std::string folder = std::string(Trim_Blanks_And_Tabs(Shared_State().Plot_Preferences.Environment_Preferences.Install_Path));
    return folder.empty() ? name : Join_Setting_Path(folder, Shared_State().Path_Separator, name);
}

std::optional<fs::file_time_type> Written_At(const fs::path& file) {
    // A file that does not exist makes the call set the error code, so a missing file and one
    // whose time cannot be read both give an empty result. Load_Prf_Of_Code takes this time before
    // and after the run and compares the two.
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return time;
}

}  // namespace

// ---- texts of the structure panel ------------------------------------------------------------

std::string Pdf_Cell_Text(const Cell_Type& cell) {
    // Three lengths of twelve columns and three angles of ten make a line of 66 characters. A
    // length of 5.43 appears as 5.43000 and an angle of 90 as 90.0000, each set to the right of
    // its field.
    return runtime::Format("(3F12.5,3F10.4)", cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0],
                           cell.Angles[1], cell.Angles[2]);
}

std::string Pdf_Atoms_Text(const Site_Atom_List_Type& atoms) {
    std::string text;
    // The count is held to the size of the vector, so a list that announces more atoms than it
    // stores is not read past its end.
    const int count = std::min<int>(atoms.N_Atoms, static_cast<int>(atoms.Atom.size()));
    for (int i = 0; i < count; ++i) {
        const auto& atom = atoms.Atom[static_cast<std::size_t>(i)];
        // The leading word is what Pdf_Structure_From_Texts looks for when it counts atoms, so the
        // text written here can be read back by that function. Changing the word would make its
        // count zero.
        text += "Atom " + std::string(Trim_Blanks(atom.Label)) + "  " + Fixed_Width(atom.Chem_Symbol, 2) + "  ";
        text += runtime::Format("(5F9.5)", atom.X[0], atom.X[1], atom.X[2], atom.Biso, atom.Occ);
        text += '\n';
        // An anisotropic atom takes two lines. The second begins with the kind of its coefficients
        // and not with "Atom", which keeps it out of the atom count when the panel is read again,
        // though it still goes to the reader with the others.
        if (Trim_Right(atom.Thermal_Type) == "aniso") {
            text += Fixed_Width(atom.U_Type, 4) + "    " + runtime::Format("(6F12.6)", atom.U);
            text += '\n';
        }
    }
    return text;
}

bool Pdf_Structure_From_Texts(std::string_view cell_text, std::string_view group_text, std::string_view atoms_text,
                              Cell_Type& cell, Symmetry_Group_Type& group, Site_Atom_List_Type& atoms,
                              std::string& message) {
    std::array<float, 6> values{};
    std::vector<bool> nulls;
    const runtime::Io_Result read = runtime::Read_List_Nulls(std::string(cell_text), nulls, values);
    // A list read accepts omitted values: in "5.4,,5.4 90 90 90" the second item is null and would
    // leave its zero in place. All six places must therefore be present and none of them null.
    const bool six = read.ok() && nulls.size() == 6 && std::none_of(nulls.begin(), nulls.end(), [](bool n) { return n; });
    if (!six) {
        message = "The cell parameters must be six numbers: a b c alpha beta gamma!";
        return false;
    }
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({values[0], values[1], values[2]}, {values[3], values[4], values[5]}, cell);
    if (LTMD_Unit_Cell::Cell_Error_Flag) {
        message = "Error in the cell parameters: " + std::string(Trim_Blanks(LTMD_Unit_Cell::Cell_Error_Message));
        return false;
    }

    // The error flag is shared by all users of the space-group library. It is cleared first, so
    // that a failure from an earlier call is not taken for one of this symbol.
    LTMD_Space_Group_Operations::Clear_Space_Group_Error();
    const std::string symbol(Trim_Blanks(group_text));
    // An empty symbol is never handed to the library. It is treated as an error of its own below,
    // with "none given" as the reason.
    if (!symbol.empty()) LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    if (symbol.empty() || LTMD_Space_Group_Operations::Space_Group_Error) {
        message = "Error in the space group: " + std::string(Trim_Blanks(symbol.empty() ? std::string_view("none given")
                                                                  : std::string_view(LTMD_Space_Group_Operations::Space_Group_Error_Message)));
        return false;
    }

    // The panel's lines, cut at their line feeds (a carriage return before one is dropped),
    // left-adjusted, blank ones dropped; the atom lines are those whose first word begins
    // with "ATOM" in any case.
    std::vector<std::string> lines;
    int atom_lines = 0;
    std::size_t start = 0;
    // The comparison includes the end of the text, so a last line without a line feed is still
    // taken. For "a" followed by a line feed, size 2, the second pass starts at 2, finds an empty
    // segment and skips it; start then becomes 3 and the loop ends. An empty text makes one such
    // pass and gives no lines.
    while (start <= atoms_text.size()) {
        std::size_t end = atoms_text.find('\n', start);
        if (end == std::string_view::npos) end = atoms_text.size();
        std::string_view segment = atoms_text.substr(start, end - start);
        start = end + 1;
        if (!segment.empty() && segment.back() == '\r') segment.remove_suffix(1);
        segment = Trim_Blanks(segment);
        if (segment.empty()) continue;
        // The test stands after the blank lines are dropped and before the new line is stored, so
        // exactly 400 filled lines are accepted and the 401st is refused. The panel is refused
        // whole; it is not cut to the limit.
        if (static_cast<int>(lines.size()) == Pdf_Max_Atom_Lines) {
            message = "The atoms panel holds more than " + std::to_string(Pdf_Max_Atom_Lines) + " lines!";
            return false;
        }
        std::string line(segment.substr(0, Pdf_Atom_Line_Width));
        // Only the first four characters are compared, so "Atom", "ATOM" and "atoms" all count.
        std::string head = line.substr(0, 4);
        for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (head == "ATOM") ++atom_lines;
        lines.push_back(std::move(line));
    }
    // The list is sized by the atom lines alone, but the reader gets all the kept lines, because
    // the lines of anisotropic coefficients belong to the atoms before them. It is not called when
    // the allocation failed or there is nothing to read.
    bool allocation_failed = false;
    LTMD_Atom_Lists::Allocate_Atom_List(atom_lines, atoms, &allocation_failed);
    // The reader reports through a shared flag, so it is cleared just before the call and tested
    // right after it.
    LTMD_Structure_Files::Clear_Structure_File_Error();
    if (!allocation_failed && !lines.empty())
        LTMD_Structure_Files::Read_LMK_Atoms(lines, 1, static_cast<int>(lines.size()), atoms);
    if (allocation_failed || LTMD_Structure_Files::Structure_File_Error) {
        message = std::string(Atoms_Panel_Error);
        return false;
    }
    return true;
}

bool Write_Pdf_Lmk_File(const std::string& target, bool imported, std::string_view import_name,
                        const Pdf_Parameters& p, const Cell_Type& cell, const Symmetry_Group_Type& group,
                        const Site_Atom_List_Type& atoms, std::string& message) {
    runtime::Whole_File file;
    if (!file.Open(target)) {
        message = "The file " + target + " cannot be written: " + file.Failure().message;
        return false;
    }
    // The structure writer and the single lines use the same unit, so the order of the calls below
    // is the order of the text in the file.
    const int unit = file.Unit();
    // Each write hands its result to the file object, which spares a test after every line;
    // whether the file as a whole succeeded is asked once, at Commit.
    const auto line = [&](std::string_view text) { file.Check(runtime::Write_Line(unit, text)); };
    line(imported ? "Title   LMK-file imported from file:" + std::string(Trim_Blanks(import_name))
                  : std::string("Title   LMK-file created by Curvello-2006:"));
    LTMD_Structure_Files::Clear_Structure_File_Error();
    LTMD_Structure_Files::Write_LMK(unit, cell, group, atoms);
    // The outcome of the structure writer is noted at once and acted on after the parameter lines.
    // Those lines do no harm in a failed case, since Abandon gives up the whole file before the
    // target is replaced.
    const bool structure_written = !LTMD_Structure_Files::Structure_File_Error;
    line("!           Rmin    Rstep     Rmax ");
    // The step stands between the two limits here, unlike the order of the dialog and of
    // Pdf_Parameters. The defaults give 0.5000, 0.0100 and 20.0000 after the keyword, each in nine
    // columns.
    line(runtime::Format("(A,3F9.4)", "PDF_RANGE ", p.Rmin, p.Rstep, p.Rmax));
    line(runtime::Format("(A,F9.4)", "QMAX  ", p.Qmax));
    line(runtime::Format("(A,F9.4)", "DAMP  ", p.Qdamp));
    line(runtime::Format("(A,F9.4)", "BROAD ", p.Qbroad));
    line(runtime::Format("(A,2F9.4)", "DELTAS", p.Linear_Sharpening, p.Quadratic_Sharpening));
    line(std::string("JOBTYPE ") + (p.Radiation == 2 ? "X-rays" : "Neutrons"));
    if (!structure_written) {
        file.Abandon();
        message = "The file " + target + " cannot be written: " +
                  std::string(Trim_Blanks(LTMD_Structure_Files::Structure_File_Error_Message));
        return false;
    }
    if (!file.Commit()) {
        message = "The file " + target + " cannot be written: " + file.Failure().message;
        return false;
    }
    return true;
}

// ---- the dialog ------------------------------------------------------------------------------

void Create_Pdf_Lmk_File(std::string& file_name, bool& run) {
    // Both results are set before anything can fail, so a dialog that cannot be loaded and one
    // that is cancelled look the same to the caller: an empty name and no run.
    file_name.clear();
    run = false;
    if (!Gui::Dialog_Registered(D)) Gui::Register_Dialog(Dialog_Table());
    if (!Gui::Load_Dialog(D)) return;
    // A reference, not a copy: the imports and the save inside the handler change the kept state
    // directly, and it outlives this call.
    Pdf_Lmk_State& state = Exports_Part().Pdf_Lmk_Dialog_State;
    // The texts serve as the mark that the records hold a structure. All three must be filled;
    // otherwise the defaults of the dialog table are left in the controls.
    const bool saved_before = !Trim_Blanks(state.Cell_Text).empty() && !Trim_Blanks(state.Space_Group_Text).empty() &&
                              !Trim_Blanks(state.Atoms_Text).empty();
    if (saved_before) {
        Put_Structure(state, state.Cell, state.Group, state.Atoms);
        Put_Parameters(state.Parameters, state.Output_Name);
    }

    bool imported = false;
    std::string written;
    Gui::Set_Field_Change_Messages(true);
    // The handler's result steers the loop: zero keeps the dialog open, and any other value ends
    // it and comes back as ended. A save that was refused returns zero, so the user can correct
    // the entry and try again.
    const int ended = Gui::Run_Semi_Modeless(D, [&](const Gui::Message& m) {
        // While the dialog is open the main window, which carries dialog number 0, still receives
        // its expose messages, and the plot has to be redrawn here.
        if (m.kind == Gui::Message_Kind::Expose && m.dialog == 0) {
            Refresh_Plot_Window();
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != D) return 0;
        if (m.value == Pdf_Cancel_Button) return Pdf_Cancel_Button;
        if (const Import_Row* row = Find_Import(m.value)) {
            imported = true;
            Import_Structure(*row, state);
            return 0;
        }
        if (m.value == Pdf_Save_Button || m.value == Pdf_Run_Button)
            return Save_Job_File(m.value, imported, state, written) ? m.value : 0;
        return 0;
    });
    Gui::Unload_Dialog(D);
    // The name is passed on only for the two buttons that can end the dialog after a successful
    // write. Run differs from Save in the flag alone; the program itself is started by
    // Load_Prf_Of_Code, not from here.
    if (ended == Pdf_Save_Button || ended == Pdf_Run_Button) {
        file_name = written;
        run = ended == Pdf_Run_Button;
    }
}

// ---- the run of the program --------------------------------------------------------------------

void Load_Prf_Of_Code(std::string_view code, bool& status) {
    // Failure is assumed from the start, so each early return below reports it without further
    // care; the last statement alone turns it into success.
    status = true;
    const std::string job(Trim_Blanks(code));
    // A backslash separates folders only where it is the system's separator.
    const std::size_t cut = job.find_last_of(Shared_State().Path_Separator == "\\" ? "/\\" : "/");
    // For "runs/si.lmk" the folder is "runs" and the name "si.lmk". Without a separator the folder
    // is empty and the whole text is the name.
    const std::string folder = cut == std::string::npos ? std::string() : job.substr(0, cut);
    const std::string name = cut == std::string::npos ? job : job.substr(cut + 1);
    if (name.empty()) {
        Show_Error_Box("PRF File not found");
        return;
    }
    // The profile file is named as the job file with ".prf" for its extension (appended to a
    // name without one), in the folder where the program runs.
    const std::size_t dot = name.rfind('.');
    // Only the last extension is replaced: "si.lmk" gives "si.prf" and "si.v2.lmk" gives
    // "si.v2.prf".
    const std::string prf_name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".prf";
    const fs::path prf = folder.empty() ? fs::path(prf_name) : fs::path(folder) / prf_name;

    // The words of the console prefix come first, then the program and its one argument. The
    // message about the exit status below finds the program as the last word but one, so another
    // argument added here would shift it.
    std::vector<std::string> arguments = Shared_State().Plot_Preferences.Environment_Preferences.Console_Prefix.Words;
    arguments.push_back(Pair_Distribution_Program());
    arguments.push_back(name);
    Gui::Launch_Options options;
    options.working_folder = folder;
    // The time has to be taken before the launch; afterwards an old profile file could not be told
    // from a new one.
    const std::optional<fs::file_time_type> before = Written_At(prf);
    const Gui::Launch_Result result = Gui::Launch_And_Wait(arguments, options);
    if (!result.message.empty()) {
        Show_Error_Box(result.message);
        return;
    }
    // A bad exit status is reported but does not end the work: whether there is a result is
    // decided by the profile file that follows.
    if (result.exit_code != 0)
        Show_Error_Box(arguments[arguments.size() - 2] + " ended with exit status " + std::to_string(result.exit_code));

    // Only a profile file that this run wrote is its result: one that was there before and was
    // not written again is an earlier run's.
    const std::optional<fs::file_time_type> after = Written_At(prf);
    if (!after) {
        Show_Error_Box("PRF File not found");
        return;
    }
    // An equal time counts as not written, so the file must be strictly newer than it was. When
    // there was none before, its existence is enough.
    if (before && *after <= *before) {
        Show_Error_Box("The profile file " + prf.string() + " was not written again by this run");
        return;
    }
    // The limit is tested before the count goes up, so the slot taken below never lies beyond
    // Max_Profiles.
    if (Shared_State().nperfiles >= Max_Profiles) {
        Show_Error_Box(Store_Full_Message);
        return;
    }
    ++Shared_State().nperfiles;
    // Slots count from one and the arrays from zero, hence slot - 1: with two profiles loaded, the
    // new one is slot 3 and lies at index 2.
    const int slot = Shared_State().nperfiles;
    bool error = true;
    std::string message;
    Read_Prf_File(prf.string(), Shared_State().Profile_Data[slot - 1], Shared_State().Profile_Files[slot - 1], error, message, Reader_Message_Width);
    if (error) {
        // A search backwards from position 0 can match only at the very start, so this tests
        // whether the message begins with "ERROR 00". Any other failure is taken as a format that
        // was not recognised.
        Show_Error_Box(message.rfind("ERROR 00", 0) == 0 ? "PRF File not found" : "Unknown PRF Format");
        // The reader was given the slot itself and may have filled part of it. Both records are
        // emptied before the count goes back, so nothing of the failed file is left for the next
        // profile stored there.
        Shared_State().Profile_Data[slot - 1] = Diffraction_Pattern{};
        Shared_State().Profile_Files[slot - 1] = Profile_File_Record{};
        --Shared_State().nperfiles;
        return;
    }
    // The x-space is taken from the pattern just read, so this can happen only after the reader
    // has succeeded.
    Set_Present_Xspace(Shared_State().Profile_Data[slot - 1].Scattering_Variable, "PRF");
    status = false;
}

}  // namespace Plotter
