// The import choosers and the "Simple Calculation Template" (dialog 213): a new one-pattern
// model for a pattern calculation from a radiation kind, an optional resolution file and an
// optional imported structure.
#include "editor/editor_program.hpp"
#include "editor/resolution_file.hpp"

#include "editor/dialogs/section_dialogs.hpp"
#include "editor/model/editor_reset.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/setup_services.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Control_Kind;

// Number under which the dialog is registered, loaded and addressed; Handle drops messages that
// carry another one.
constexpr int Dialog = 213;
// Control numbers within the dialog. The enum is unscoped so that they pass as plain int to the
// Gui calls and serve as case labels in Handle.
enum : int {
    Radiation = 1377, Ascii_Button = 1456, Cif_Button = 1452, Shelx_Button = 1451, Resolution_Choice = 1245,
    Resolution_Name = 1370, Browse_Button = 1105, Cell_Grid = 1372, Symbol_Field = 1373, Magnetic_Check = 1375,
    Operator_Count = 1390, Operator_Grid = 1376, Atom_Grid = 1374, Magnetic_Grid = 1395,
};

// Selects both the file filter and the importer in Choose_And_Import, so a new kind needs a case
// in each of its two switches.
enum class Chooser { Lmk, Cif, Shelx };

// The chosen file's folder and job code, then the importer; a cancelled choice does nothing.
void Choose_And_Import(Refinement_Job& job, Chooser kind) {
    const std::string folder(LTMD_Text_Utilities::Trim_Right(Shell_Part().Settings.LastDirectory));
    const std::string sep(1, Shell_Part().Settings.Separator);
    // A filter is a label and its patterns, each closed by a bar; several patterns are parted by a
    // semicolon, as in *.ins;*.res.
    std::string filter;
    switch (kind) {
        case Chooser::Lmk: filter = "Ascii Input File|*.*|"; break;
        case Chooser::Cif: filter = "Crystallographic Input File|*.cif|"; break;
        case Chooser::Shelx: filter = "SHELX Input File|*.ins;*.res|"; break;
    }
    // The kit's dialog starts in the last folder; the filter gives the patterns.
    // The import replaces the model: unsaved edits are saved or dropped first, as for Open.
    if (!Ask_Before_Discarding_Edits()) return;
    // An empty folder is passed on without the separator, because a lone "/" would name the root
    // folder.
    const std::string chosen = Gui::Open_File_Dialog("Refinora Editor Files", filter, folder.empty() ? folder : folder + sep);
    if (chosen.empty()) return;
    const std::size_t slash = chosen.find_last_of("/\\");
    if (slash != std::string::npos) Shell_Part().Settings.LastDirectory = chosen.substr(0, slash);
    // The job code is the name up to its last "." (within the file name, not a folder's).
    const std::size_t dot = chosen.find_last_of('.');
    // With "/data/run.1/sample" the last dot is at 9 and the last slash at 11, so the dot belongs
    // to the folder and the whole name is the job code. "/data/run.1/sample.cif" gives
    // "/data/run.1/sample".
    Shell_Part().File_State.Job_Code = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                              ? chosen.substr(0, dot)
                              : chosen;
    job.Job.Control_File_Code = Shell_Part().File_State.Job_Code;
    // A new job, not yet written: its first Save does not replace a control file of the same
    // name without asking.
    Shell_Part().File_State.Created_In_Editor = true;
    // Together with the flag above, this also makes Run_Refinement_Program save the job before a
    // run even when nothing is marked as modified.
    Shell_Part().File_State.Written_By_Save = false;
    // Only the Lmk importer is handed the path. The other two get just the job, so the folder and
    // job code must be set before this switch.
    switch (kind) {
        case Chooser::Lmk: Import_Lmk_Structure(job, chosen); break;
        case Chooser::Cif: Import_Cif_Structure(job); break;
        case Chooser::Shelx: Import_Shelx_Structure(job); break;
    }
    Show_Editor_Status();
}

// Builds the control table once; later openings find the number registered and return at once.
void Register() {
    if (Gui::Dialog_Registered(Dialog)) return;
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Simple Calculation Template";
    t.tabs = {"Cell Parameters/ SpaceGroup", "Atoms Information"};
    // Takes the control by value, so a named control is copied into the table. Its items, columns
    // and tab must be set before add is called; later changes to the local would not reach the
    // dialog.
    auto add = [&](Gui::Control c) { t.controls.push_back(std::move(c)); };
    Gui::Control type = Gui::Make_Control(Radiation, Control_Kind::Radio, "Type", 1, 1);
    // Options count from 1 in this order: the default "1" is Xray, and Store tests for 2 (Neutron)
    // and 3 (T.O.F.).
    type.items = {"Xray", "Neutron", "T.O.F."};
    type.default_value = "1";
    add(type);
    add(Gui::Make_Control(1017, Control_Kind::Label, "Import Files", 1, 2));
    add(Gui::Make_Control(Ascii_Button, Control_Kind::Push_Button, "Ascii", 1, 3));
    add(Gui::Make_Control(Cif_Button, Control_Kind::Push_Button, "Cif", 1, 4));
    add(Gui::Make_Control(Shelx_Button, Control_Kind::Push_Button, "Shelx", 1, 5));
    Gui::Control irf = Gui::Make_Control(Resolution_Choice, Control_Kind::Radio, "Instrumental Resolution File", 2, 1);
    irf.items = {"Default values", "IRF File"};
    irf.default_value = "1";
    add(irf);
    add(Gui::Make_Control(Resolution_Name, Control_Kind::Text, "", 2, 2, 3));
    add(Gui::Make_Control(Browse_Button, Control_Kind::Push_Button, "Browse", 2, 5));

    Gui::Control cell = Gui::Make_Control(Cell_Grid, Control_Kind::Grid, "", 1, 1, 5);
    // The column order must match the six elements of Direct_Cell, which Show_Template_Structure
    // writes by position.
    for (const char* title : {"a", "b", "c", "alpha", "beta", "gamma"}) cell.columns.push_back(Grid_Cell_Column(title, Gui::Cell_Kind::Text));
    cell.rows = 1;
    // Tab numbers count from 1 in the order of t.tabs, and row positions start again at 1 on each
    // tab.
    cell.tab = 1;
    add(cell);
    Gui::Control symbol = Gui::Make_Control(Symbol_Field, Control_Kind::Text, "Space Group:", 2, 1, 2);
    symbol.tab = 1;
    add(symbol);
    Gui::Control magnetic = Gui::Make_Control(Magnetic_Check, Control_Kind::Check, "Magnetic Phase", 2, 3);
    magnetic.tab = 1;
    add(magnetic);
    Gui::Control count = Gui::Make_Control(Operator_Count, Control_Kind::Spin, "Number of total Operators:", 3, 1, 2);
    count.minimum = 0;
    // Also bounds the operator grid, since Follow_Operators gives it one row for each operator
    // counted here.
    count.maximum = 300;
    count.tab = 1;
    add(count);
    Gui::Control ops = Gui::Make_Control(Operator_Grid, Control_Kind::Grid, "", 4, 1, 5);
    for (const char* title : {"Operator", "Magnetic", "Phase"}) ops.columns.push_back(Grid_Cell_Column(title, Gui::Cell_Kind::Text));
    ops.tab = 1;
    add(ops);
    Gui::Control atoms = Gui::Make_Control(Atom_Grid, Control_Kind::Grid, "", 1, 1, 5);
    // X to Occ must stay in the order of the first five elements of an atom's Param, which are
    // written to columns 3 to 7 by position.
    for (const char* title : {"Label", "Type", "X", "Y", "Z", "Biso", "Occ"}) atoms.columns.push_back(Grid_Cell_Column(title, Gui::Cell_Kind::Text));
    atoms.tab = 2;
    add(atoms);
    Gui::Control moments = Gui::Make_Control(Magnetic_Grid, Control_Kind::Grid, "", 2, 1, 5);
    for (const char* title : {"Label", "Mx", "My", "Mz", "Ix", "Iy", "Iz"}) moments.columns.push_back(Grid_Cell_Column(title, Gui::Cell_Kind::Text));
    moments.tab = 2;
    add(moments);
    add(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 3, 1));
    add(Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 3, 2));
    add(Gui::Make_Control(Help_Button, Control_Kind::Push_Button, "Help", 3, 3));
    Gui::Register_Dialog(t);
}

// Profile values of phase 1 in pattern 1 that a resolution file replaces (U, V, W, X, Y,
// GauSiz and the other instrumental terms), by element number.
constexpr std::array<int, 22> Instrumental_Elements = {3,  4,  5,  14, 15, 16, 33, 34, 35, 36, 37,
                                                        43, 44, 45, 46, 47, 48, 49, 60, 61, 62, 63};

// State of one opening of the dialog, kept between the messages that reach Handle.
struct Template_Dialog {
    explicit Template_Dialog(Refinement_Job& edited) : job(edited) {}

    // The caller's job itself, not a working copy: the imports and Store write straight into it.
    Refinement_Job& job;
    // Decides what OK starts from: false makes Store reset the model to an empty one-phase,
    // one-pattern job, true makes it keep the model as it stands.
    bool structure_shown = false;
    // Last state of the Magnetic Phase box, kept so that a change of the operator count can be
    // judged without reading the box again.
    bool magnetic = false;

    // OK: 1 done, 0 stays open.
    int Store() {
        // A refused OK leaves structure_shown false, so the next OK runs this block again; its
        // steps must bear repeating.
        if (!structure_shown) {
            // The template replaces the model: unsaved edits are saved or dropped first.
            if (!Ask_Before_Discarding_Edits()) return 0;
            Shell_Part().File_State.Written_By_Save = false;
            // The arrays must exist before the reset and before Per_Pattern_Block[0] is touched,
            // and the dimensions are read before anything is allocated.
            if (!job.Arrays_Allocated) {
                Read_Dimension_File(job);
                Allocate_Refinement_Arrays(job);
            }
            Reset_Editor_Model(job);
            job.Per_Pattern_Block[0].Data_File_Name.clear();
            job.Job.Nph = 1;
            job.Job.NPATT = 1;
            job.Per_Pattern_Block[0].Phase[0].Contribution = 1;
            job.Job.Single_Pattern_Layout = true;
            job.Job.Rcf = 1;
            if (LTMD_Text_Utilities::Trim_Right(job.Job.Title).empty()) job.Job.Title = "COMM ";
        }
        // Taken only after the block above, since allocating the arrays could move the storage and
        // leave an earlier reference dangling. From here on an imported structure is treated like
        // an empty one.
        Pattern_Record& p = job.Per_Pattern_Block[0];
        Shell_Part().File_State.Created_In_Editor = true;
        p.Ls2 = 4;
        // Xray gives Job 2, Neutron 3 and T.O.F. -3 with Uni 1. All three lie outside -1 to 1, the
        // range for which Run_Refinement_Program asks for a data file, so a template job runs
        // without that question.
        const int radiation = Gui::Get_Option(Dialog, Radiation).value;
        if (radiation == 2) {
            p.Job = 3;
        } else if (radiation == 3) {
            p.Job = -3;
            p.Uni = 1;
        } else {
            p.Job = 2;
        }
        if (Gui::Get_Option(Dialog, Resolution_Choice).value == 2) {
            // The name is cut to 150 characters first and trimmed afterwards, so blanks that end
            // up last after the cut are removed too.
            const std::string name(LTMD_Text_Utilities::Trim_Right(Gui::Get_Text(Dialog, Resolution_Name).value.substr(0, 150)));
            if (name.empty()) {
                Editor_Error("Instrumental Resolution File is neccesary...");
                return 0;
            }
            std::error_code ec;
            // The error_code form reports a bad path as false instead of throwing; a folder is
            // refused as well.
            if (!std::filesystem::is_regular_file(name, ec)) {
                Editor_Error("The resolution file " + name + " cannot be opened");
                return 0;
            }
            p.Resolution_File_Name = name;
            // Kind 0 skips the block below: the file is not read, and the profile values and Npr
            // stay as they are.
            p.Res = Read_IRF_Resolution_Kind(name);
            if (p.Res != 0) {
                // The pattern number counts from 1, so this is the same pattern as p. Failure
                // comes back through job.Job_Error, not through a return value.
                Read_Resolution_File(job, 1);
                // A file the refinement cannot read is said now, not at the first run; the
                // profile values it would replace stay as they are.
                if (job.Job_Error) {
                    Editor_Error(std::string(LTMD_Text_Utilities::Trim_Right(job.Job_Error_Message)));
                    // Flag and message are cleared once shown, so that this failure does not
                    // linger in the job when the user corrects the name and presses OK again.
                    job.Job_Error = false;
                    job.Job_Error_Message.clear();
                    return 0;
                }
                auto& values = p.Phase[0].Profile_Value;
                // Element numbers count from 1 and the array from 0: element 3 is values[2],
                // element 63 is values[62].
                for (const int e : Instrumental_Elements) values[std::size_t(e - 1)] = 0.0f;
                // Kinds 5 and 6 bring their own profile number, 9 and 10; the other kinds leave
                // Npr alone.
                if (p.Res == 5) p.Phase[0].Npr = 9;
                if (p.Res == 6) p.Phase[0].Npr = 10;
            }
        }
        p.Prf = 3;
        return 1;
    }

    void Browse() {
        const std::string chosen = Gui::Open_File_Dialog("IRF Files", "Name of Intrumental Resolution File|*.irf|");
        std::string name = chosen.substr(0, std::min<std::size_t>(chosen.size(), 150));
        if (!name.empty()) {
            const std::size_t slash = name.find_last_of("/\\");
            const std::size_t dot = name.find_last_of('.');
            // The extension is added only when the file name itself has no dot: "/irf.d/lab"
            // becomes "/irf.d/lab.irf", while "lab.dat" stays as chosen.
            if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".irf";
        }
        Gui::Put_Text(Dialog, Resolution_Name, name);
    }

    // The name field and Browse are usable only with option 2, the same value that makes Store
    // read the name.
    void Follow_Resolution_Choice() {
        const bool file = Gui::Get_Option(Dialog, Resolution_Choice).value == 2;
        Gui::Set_Enabled(Dialog, Resolution_Name, file);
        Gui::Set_Enabled(Dialog, Browse_Button, file);
    }

    void Follow_Operators() {
        const auto count = Gui::Get_Integer(Dialog, Operator_Count);
        // A count that cannot be read as an integer is taken as 0, which disables the operator
        // grid.
        const int n = count.ok() ? int(count.value) : 0;
        Gui::Set_Enabled(Dialog, Operator_Grid, magnetic && n >= 1);
        // The row count changes only while the grid is in use; otherwise the rows stay as they
        // were.
        if (magnetic && n >= 1) Gui::Set_Grid_Rows(Dialog, Operator_Grid, n);
    }

    // Returns 0 to keep the dialog open, 1 after an accepted OK and 2 for Cancel.
    int Handle(const Gui::Message& m) {
        if (m.dialog != Dialog) return 0;
        if (m.kind == Gui::Message_Kind::Field_Changed) {
            switch (m.value) {
                case Resolution_Choice: Follow_Resolution_Choice(); break;
                case Magnetic_Check:
                    // The flag must be refreshed before Follow_Operators, which decides from it
                    // and not from the box.
                    magnetic = Gui::Get_Check(Dialog, Magnetic_Check).value;
                    Gui::Set_Enabled(Dialog, Operator_Count, magnetic);
                    Follow_Operators();
                    break;
                case Operator_Count: Follow_Operators(); break;
                default: break;
            }
            // Done after every field change, whichever control it came from, so the moment grid
            // stays in step with the flag.
            Gui::Set_Enabled(Dialog, Magnetic_Grid, magnetic);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button) return 0;
        switch (m.value) {
            case 1: return Store();
            case 2: return 2;
            case Browse_Button: Browse(); return 0;
            // The import cases break instead of returning, to reach the refresh of the cell and
            // atom fields below the switch.
            case Ascii_Button: Choose_LMK_Import_File(job); break;
            case Cif_Button: Choose_CIF_Import_File(job); break;
            case Shelx_Button: Choose_SHELX_Import_File(job); break;
            default: return 0;
        }
        Show_Template_Structure(job);
        structure_shown = true;
        return 0;
    }
};

}  // namespace

// These three wrappers are what other code calls, which keeps Chooser private to this file.
void Choose_LMK_Import_File(Refinement_Job& job) { Choose_And_Import(job, Chooser::Lmk); }
void Choose_CIF_Import_File(Refinement_Job& job) { Choose_And_Import(job, Chooser::Cif); }
void Choose_SHELX_Import_File(Refinement_Job& job) { Choose_And_Import(job, Chooser::Shelx); }

// Judges the kind from the first line alone, cut to 150 characters. A file that cannot be opened
// or has no line gives 0, the same value that makes Store skip the reading.
int Read_IRF_Resolution_Kind(const std::string& file) {
    std::ifstream in(std::string(LTMD_Text_Utilities::Trim_Right(file)));
    std::string line;
    if (!in || !std::getline(in, line)) return 0;
    if (line.size() > 150) line.resize(150);
    return Resolution_Kind_Of_Title(line);
}

// Copies the first phase of the model into the dialog and changes nothing in the job; without the
// dialog loaded it does nothing.
void Show_Template_Structure(const Refinement_Job& job) {
    if (!Gui::Dialog_Loaded(Dialog)) return;
    const auto& cell = job.Per_Pattern_Block[0].Phase[0].Direct_Cell;
    for (int i = 0; i < 6; ++i) {
        char text[32];
        // Lengths get six decimals and angles three. The fixed width pads on the left, so 90 is
        // printed as "     90.000" and trimmed to "90.000".
        std::snprintf(text, sizeof text, i < 3 ? "%11.6f" : "%11.3f", double(cell[std::size_t(i)]));
        Gui::Put_Cell_Text(Dialog, Cell_Grid, 1, i + 1, std::string(LTMD_Text_Utilities::Trim_Left(text)));
    }
    Gui::Put_Text(Dialog, Symbol_Field, job.Phase[0].Space_Group_Symbol);
    Gui::Set_Enabled(Dialog, Operator_Count, false);
    Gui::Set_Enabled(Dialog, Operator_Grid, false);
    const auto span = Phase_Atoms(job, 1);
    // Rows are set before any cell is written; a phase without atoms gets zero rows and the loop
    // is skipped.
    Gui::Set_Grid_Rows(Dialog, Atom_Grid, span.Count);
    for (int j = 1; j <= span.Count; ++j) {
        // First is the array index of the phase's first atom while j counts from 1: with First 4
        // and Count 3, atoms 4, 5 and 6 are shown.
        const Atom_Record& a = job.Atom[std::size_t(span.First + j - 1)];
        Gui::Set_Grid_Row_Label(Dialog, Atom_Grid, j, "Atom #" + std::to_string(j));
        Gui::Put_Cell_Text(Dialog, Atom_Grid, j, 1, a.Atom.substr(0, 6));
        Gui::Put_Cell_Text(Dialog, Atom_Grid, j, 2, a.Typ.substr(0, 4));
        for (int k = 0; k < 5; ++k) {
            char text[32];
            std::snprintf(text, sizeof text, "%10.5f", double(a.Param[std::size_t(k)]));
            // k from 0 to 4 lands in columns 3 to 7, after Label and Type.
            Gui::Put_Cell_Text(Dialog, Atom_Grid, j, 3 + k, std::string(LTMD_Text_Utilities::Trim_Left(text)));
        }
    }
    Gui::Set_Enabled(Dialog, Magnetic_Grid, false);
}

// Only whether structure_kind is null matters here, its text is not read: a non-null pointer says
// that the job already holds a structure, which is shown and which OK then keeps.
void Simple_Calculation_Template(Refinement_Job& job, const std::string* structure_kind) {
    Register();
    Gui::Load_Dialog(Dialog);
    // These four start disabled to match the defaults, no magnetic phase and option 1 for the
    // resolution; Handle enables them as the choices change.
    Gui::Set_Enabled(Dialog, Operator_Count, false);
    Gui::Set_Enabled(Dialog, Operator_Grid, false);
    Gui::Set_Enabled(Dialog, Resolution_Name, false);
    Gui::Set_Enabled(Dialog, Browse_Button, false);
    Template_Dialog d(job);
    if (structure_kind) {
        Show_Template_Structure(job);
        d.structure_shown = true;
    }
    // The lambda holds d by reference, so d must live until the dialog has ended.
    Run_Section_Dialog(Dialog, "dialog_template.htm", [&](const Gui::Message& m) { return d.Handle(m); });
}

}  // namespace Editor
