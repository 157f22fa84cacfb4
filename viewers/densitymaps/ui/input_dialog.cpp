// The Input Data dialog 116: one table with the title field and eight tabs, the tab handlers,
// and the New and Edit commands that open it.
#include "viewers/densitymaps/ui/input_dialog.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "library/crystal/atom_lists_records.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "viewers/densitymaps/settings/fourier_input.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"
#include "viewers/densitymaps/ui/shell_state.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"

namespace Densmap {

namespace {

using Gui::Control;
using Gui::Control_Kind;
using Gui::Make_Control;
namespace Groups = LTMD_Group_Symbols_Data;

constexpr int D = 116;
constexpr int Tab_Control = 1002;
constexpr int Title_Field = 1147;
// The reflections tab's "Browse" button: the atoms tab's has 1271, and a table keeps its
// numbers unique.
constexpr int Reflections_Browse = 1274;
// Runs parallel to Column_Captions and to column_positions in the record: the same index means the
// same reflection column in all three. The control numbers are not in sequence, so loops have to
// go through this table.
constexpr int Column_Spins[Column_Count] = {1130, 1132, 1133, 1134, 1135, 1140, 1131, 1136, 1137};
constexpr const char* Column_Captions[Column_Count] = {"h", "k", "l", "Fo", "Fc", "SFo", "Ph", "A", "B"};
// The position in this array is the page number minus 1. The captions in Input_Table and the
// handler arrays in Handle_Input_Message and Input_Data_Dialog follow the same order, so moving a
// tab means changing all four.
constexpr int Tab_Order[8] = {Tab_Data_Files, Tab_Cell, Tab_Space_Group, Tab_Fourier,
                              Tab_Atoms,      Tab_Reflections, Tab_Peaks, Tab_Output};
// The 1-based position of an entry is the synthesis_kind stored in the record, so entries cannot
// be reordered without changing the meaning of saved kinds.
const std::vector<std::string> Kind_Entries = {"Fobs Synthesis ", "Fcal Synthesis ", "(Fo-Fc) Difference ",
                                               "Fobs Patterson ", "Fcal Patterson ", "A,B User defined "};
// Shown only for a record of kind 7, which only a binary map brings.
constexpr const char* User_Kind_Entry = "User (from the map) ";

// The 1-based page of a tab number in the dialog's table; 0 for none.
int Page_Of(int tab) {
    for (int i = 0; i < 8; ++i)
        if (Tab_Order[i] == tab) return i + 1;
    return 0;
}

// Puts a control on one page. The title field and the OK and Cancel buttons are added without this
// call and so belong to no single tab.
Control On(int page, Control c) {
    c.tab = page;
    return c;
}

Control Ranged(Control c, double lo, double hi, std::string format = {}) {
    c.minimum = lo;
    c.maximum = hi;
    c.format = std::move(format);
    return c;
}

// The default is the 1-based number of the chosen entry, written as text.
Control Options(Control c, std::vector<std::string> items, std::string def = "1") {
    c.items = std::move(items);
    c.default_value = std::move(def);
    return c;
}

Gui::Dialog_Table Input_Table() {
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Input Data";
    t.tabs = {"Data Files", "Cell Parameters", "Space Group", "Fourier Calculations",
              "Atoms List", "Reflections", "Search Peaks", "Output Information"};
    auto& c = t.controls;
    c.push_back(Make_Control(Title_Field, Control_Kind::Text, "Title", 1, 1, 4));
    // Data Files
    const int p1 = Page_Of(Tab_Data_Files);
    c.push_back(On(p1, Make_Control(1028, Control_Kind::Text, "Codefile:", 1)));
    c.push_back(On(p1, Make_Control(1078, Control_Kind::Text, "Work Directory:", 2)));
    c.push_back(On(p1, Make_Control(1082, Control_Kind::Push_Button, "Change...", 2, 2)));
    c.push_back(On(p1, Make_Control(1049, Control_Kind::Text, "Output file:", 3)));
    c.push_back(On(p1, Make_Control(1063, Control_Kind::Check, "Binary file", 4)));
    // Cell Parameters
    const int p2 = Page_Of(Tab_Cell);
    const char* cell_captions[6] = {"a:", "b:", "c:", "alpha:", "beta:", "gamma:"};
    // The six fields have consecutive numbers and fill two columns of three: beta, with i = 4,
    // gets control 1012 at row 2, column 2. Lengths are limited to 200 and angles to 150.
    for (int i = 0; i < 6; ++i)
        c.push_back(On(p2, Ranged(Make_Control(1008 + i, Control_Kind::Real, cell_captions[i], i % 3 + 1, i / 3 + 1), 0.0,
                                  i < 3 ? 200.0 : 150.0, i < 3 ? "(F8.4)" : "(F8.3)")));
    // Space Group
    const int p3 = Page_Of(Tab_Space_Group);
    c.push_back(On(p3, Options(Make_Control(1021, Control_Kind::Radio, "", 1, 1, 1),
                               {"Number on International Tables:", "Hermann-Mauguin Symbol:", "Hall Symbol:"}, "2")));
    c.push_back(On(p3, Ranged(Make_Control(1020, Control_Kind::Spin, "IT number", 1, 2), 0.0, 230.0)));
    c.push_back(On(p3, Make_Control(1017, Control_Kind::Combo, "Hermann-Mauguin", 2, 2)));
    c.push_back(On(p3, Make_Control(1018, Control_Kind::Combo, "Hall", 3, 2)));
    // Fourier Calculations
    const int p4 = Page_Of(Tab_Fourier);
    c.push_back(On(p4, Options(Make_Control(1016, Control_Kind::Combo, "Fourier Synthesis", 1, 1, 2), Kind_Entries)));
    // A new input starts from the values the reader gives a file that names none.
    c.push_back(On(p4, Make_Control(1014, Control_Kind::Real, "F000:", 2)));
    // back() is the control added on the line above, so the default has to be set before anything
    // else is pushed.
    c.back().default_value = "0";
    c.push_back(On(p4, Make_Control(1015, Control_Kind::Real, "Scale:", 2, 2)));
    c.back().default_value = "1";
    c.push_back(On(p4, Options(Make_Control(1019, Control_Kind::Radio, "Grid Dimensions", 3), {"Automatic", "User defined"})));
    const char* grid_captions[3] = {"Nx:", "Ny:", "Nz:"};
    for (int i = 0; i < 3; ++i)
        c.push_back(On(p4, Ranged(Make_Control(1025 + i, Control_Kind::Spin, grid_captions[i], 4 + i, 2), 0.0, 1000.0)));
    // Atoms List
    const int p5 = Page_Of(Tab_Atoms);
    c.push_back(On(p5, Options(Make_Control(1003, Control_Kind::Radio, "", 1), {"Not using atoms", "Atoms in a file", "Atoms list"})));
    c.push_back(On(p5, Make_Control(1006, Control_Kind::Text, "Atoms file", 2)));
    c.push_back(On(p5, Make_Control(1271, Control_Kind::Push_Button, "Browse", 2, 2)));
    c.push_back(On(p5, Ranged(Make_Control(1268, Control_Kind::Spin, "Number of Atoms:", 3), 0.0, Max_Input_Atoms)));
    Control grid = On(p5, Make_Control(1007, Control_Kind::Grid, "", 4, 1, 2));
    // One text column for the label, then five numeric ones. Fill_Atom_Grid and Read_Atom_Grid
    // rely on this order, with column 1 as the label and columns 2 to 6 as x, y, z, occupancy and
    // B.
    grid.columns = {{"Label", Gui::Cell_Kind::Text, "", {}, 6}};
    for (const char* title : {"x/a", "y/b", "z/c", "Occ", "B"})
        grid.columns.push_back({title, Gui::Cell_Kind::Real, "(F8.4)", {}, 9});
    // Three rows is also the least that Shape_Atom_Grid leaves, so an empty list shows the same
    // grid.
    grid.rows = 3;
    c.push_back(grid);
    // Reflections
    const int p6 = Page_Of(Tab_Reflections);
    c.push_back(On(p6, Make_Control(1050, Control_Kind::Text, "Reflection file:", 1)));
    c.push_back(On(p6, Make_Control(Reflections_Browse, Control_Kind::Push_Button, "Browse", 1, 2)));
    for (int i = 0; i < Column_Count; ++i) {
        // Nine spins in two columns of up to five rows: the first five fill rows 2 to 6, and SFo,
        // with i = 5, starts the second column at row 2.
        c.push_back(On(p6, Ranged(Make_Control(Column_Spins[i], Control_Kind::Spin, Column_Captions[i], 2 + i % 5, 1 + i / 5), 0.0, 10.0)));
        c.back().default_value = "0";
    }
    c.push_back(On(p6, Make_Control(1077, Control_Kind::Real, "S min:", 7)));
    c.push_back(On(p6, Make_Control(1149, Control_Kind::Real, "S max:", 8)));
    c.push_back(On(p6, Make_Control(1150, Control_Kind::Real, "Sigma:", 9)));
    // Reaches back to the last three controls added, the S limits and sigma. A control pushed
    // between them and this loop would take the default in place of S min.
    for (auto it = c.end() - 3; it != c.end(); ++it) it->default_value = "0";
    // Search Peaks
    const int p7 = Page_Of(Tab_Peaks);
    c.push_back(On(p7, Make_Control(1031, Control_Kind::Check, "Active search procedure", 1)));
    c.push_back(On(p7, Ranged(Make_Control(1030, Control_Kind::Spin, "Numer of peaks to found:", 2), 0.0, 100000.0)));
    c.push_back(On(p7, Make_Control(1123, Control_Kind::Text, "Peaks File:", 3)));
    // Output Information
    const int p8 = Page_Of(Tab_Output);
    c.push_back(On(p8, Make_Control(1064, Control_Kind::Check, "List atoms on Unit cell", 1)));
    c.push_back(On(p8, Make_Control(1118, Control_Kind::Check, "Geometric Calculations", 2)));
    c.push_back(On(p8, Make_Control(1119, Control_Kind::Real, "For interatomic distances  : d min (A) :", 3)));
    c.push_back(On(p8, Make_Control(1122, Control_Kind::Real, "d max (A):", 3, 2)));
    c.push_back(On(p8, Make_Control(1126, Control_Kind::Real, "For interatomic angles  : d max (A) :", 4)));
    // The numbers 1 and 2 are the button values Handle_Input_Message takes as OK and Cancel.
    c.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", 10, 1));
    c.push_back(Make_Control(2, Control_Kind::Push_Button, "Cancel", 10, 2));
    return t;
}

}  // namespace

// Writes the value only when the number was read and fits single precision. On a failure the
// caller's variable keeps what it had.
bool Single_Precision_Field(const Gui::Field_Read<double>& read, float& value) {
    if (!Gui::Single_Precision(read).ok()) return false;
    value = static_cast<float>(read.value);
    return true;
}

namespace {

// Remembers the text as the field shows it, after formatting, so that Get_Kept_Real can tell an
// untouched field from an edited one. Without this, 0.123456 shown as 0.123 would come back as
// 0.123 from a dialog nobody edited.
void Put_Kept_Real(int control, float value, const std::string& format = {}) {
    Gui::Put_Real(D, control, value, format);
    Shell_Part().shown[{control, 0}] = Gui::Get_Text(D, control).value;
}

// False when the field holds no acceptable number; value changes only when the text was edited.
bool Get_Kept_Real(int control, float& value) {
    // The caller must fill value with the stored number first, because an unedited field returns
    // true without writing to it. A field that was not put through Put_Kept_Real has no remembered
    // text and is read as it stands.
    const auto it = Shell_Part().shown.find({control, 0});
    const Gui::Field_Read<std::string> text = Gui::Get_Text(D, control);
    if (it != Shell_Part().shown.end() && text.ok() && text.value == it->second) return true;
    return Single_Precision_Field(Gui::Get_Real(D, control), value);
}

// Keeps the pair of the stored number and the number the field gives back. The two can differ when
// the control does not hold the value as given, and Get_Kept_Int then returns the stored one as
// long as the field is untouched.
void Put_Kept_Int(int control, int value) {
    Gui::Put_Integer(D, control, value);
    Shell_Part().shown_integers[control] = {value, Gui::Get_Integer(D, control).value};
}

// Unlike Get_Kept_Real this writes value for an untouched field too, so callers may start from 0.
// A field that cannot be read leaves it alone.
bool Get_Kept_Int(int control, int& value) {
    const Gui::Field_Read<long long> r = Gui::Get_Integer(D, control);
    const auto it = Shell_Part().shown_integers.find(control);
    if (it != Shell_Part().shown_integers.end() && r.ok() && r.value == it->second.second) {
        value = it->second.first;
        return true;
    }
    if (!r.ok()) return false;
    value = static_cast<int>(r.value);
    return true;
}

// Plain read with no remembered value. Several callers ignore the result and rely on their
// variable keeping its starting 0 when the field holds no number.
bool Get_Int(int control, int& value) {
    const Gui::Field_Read<long long> r = Gui::Get_Integer(D, control);
    if (!r.ok()) return false;
    value = static_cast<int>(r.value);
    return true;
}

bool Checked(int control) { return Gui::Get_Check(D, control).value; }
int Option(int control) { return Gui::Get_Option(D, control).value; }
void Enable(std::initializer_list<int> controls, bool on) {
    for (int c : controls) Gui::Set_Enabled(D, c, on);
}

// Shows the message and raises input_error, which the OK branch of Handle_Input_Message checks
// after each tab. A handler should refuse before it stores anything from its tab.
void Refuse(const char* message) {
    LTMD_Messages::Show_Error_Box(message);
    Settings_Part().Fourier_Input_Data.input_error = true;
}

// The tab handlers tell their actions apart by the first letter: "init", "write", "read", "modify"
// and "button". An empty action gives a blank, which matches no case. The cast is needed because
// tolower is undefined for negative characters.
char Action_Letter(const std::string& action) {
    return action.empty() ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(action.front())));
}

using LTMD_Text_Utilities::Trim_Blanks;

// ---- space groups ----

void Ensure_Settings_Table() {
    // Fills the table only when it is empty, so it can be called freely. Reading the space group
    // tab frees the table, and a dialog that stays open afterwards needs it again.
    if (Groups::SPGR_INFO.empty()) Groups::Fill_Group_Settings_Table();
}

int Settings_Count() { return static_cast<int>(Groups::SPGR_INFO.size()); }

// Returns a 1-based position, with 0 for a number not in the table. Where a group has several
// settings, the first in table order stands for it.
int First_Setting_Of_Number(int it_number) {
    for (int i = 0; i < Settings_Count(); ++i)
        if (Groups::SPGR_INFO[static_cast<std::size_t>(i)].IT_Number == it_number) return i + 1;
    return 0;
}

// Both lists hold the table's rows in the same order, so one position selects matching symbols in
// each. Position 0 is used for no selection.
void Select_Setting(int i) {
    Gui::Put_Option(D, 1017, i);
    Gui::Put_Option(D, 1018, i);
}

// The lists are built in table order, which makes position i in a list the table row i - 1. The
// first entry is selected at the end, so a caller that wants another selection has to make it
// afterwards.
void Put_Group_Lists() {
    Ensure_Settings_Table();
    std::vector<std::string> hm, hall;
    for (const auto& row : Groups::SPGR_INFO) {
        hm.push_back(std::string(Trim_Blanks(row.HM_Symbol)));
        hall.push_back(std::string(Trim_Blanks(row.Hall_Symbol)));
    }
    Gui::Put_Items(D, 1017, hm);
    Gui::Put_Items(D, 1018, hall);
    Select_Setting(1);
}

// ---- atoms ----

void Shape_Atom_Grid(int n) {
    // Rows beyond the n atoms only fill the grid up to three: with n = 1, rows 2 and 3 have no
    // label and are disabled.
    const int rows = std::max(n, 3);
    Gui::Set_Grid_Rows(D, 1007, rows);
    for (int row = 1; row <= rows; ++row) {
        Gui::Set_Grid_Row_Label(D, 1007, row, row <= n ? "Atom " + std::to_string(row) : "");
        for (int col = 1; col <= 6; ++col)
            Gui::Set_Cell_State(D, 1007, row, col, row <= n ? Gui::Cell_State::Editable : Gui::Cell_State::Disabled);
    }
}

void Fill_Atom_Grid(const Site_Atom_List_Type& atoms) {
    // Takes the smaller of the stated count and the real length of the list, so a count that is
    // too high cannot read past the end.
    const int n = std::min<int>(atoms.N_Atoms, static_cast<int>(atoms.Atom.size()));
    Gui::Set_Enabled(D, 1007, true);
    Shape_Atom_Grid(n);
    for (int row = 1; row <= n; ++row) {
        const Site_Atom_Type& a = atoms.Atom[static_cast<std::size_t>(row - 1)];
        Gui::Put_Cell_Text(D, 1007, row, 1, a.Label.substr(0, 20));
        const float values[5] = {a.X[0], a.X[1], a.X[2], a.Occ, a.Biso};
        for (int col = 2; col <= 6; ++col) {
            Gui::Put_Cell_Real(D, 1007, row, col, values[col - 2], "(F8.4)");
            // The grid's cells share one map with the plain fields, so the key packs row and
            // column into one number: row 2, column 3 gives 19. With six columns a factor of 8
            // keeps the keys apart, and more than seven columns would need a larger one.
            Shell_Part().shown[{1007, row * 8 + col}] = Gui::Get_Cell_Text(D, 1007, row, col).value;
        }
        Shell_Part().shown[{1007, row * 8 + 1}] = a.Label;
    }
}

// A label is one word that does not read as a number, nor do its first four characters (the
// part the input file keeps).
bool Label_Acceptable(const std::string& label) {
    if (label.empty() || label.find(' ') != std::string::npos) return false;
    for (const std::string& part : {label, label.substr(0, 4)}) {
        char* end = nullptr;
        std::strtod(part.c_str(), &end);
        // A part reads as a number when strtod uses all of it. "C1" passes. "1234C" is refused
        // because its first four characters are a number, and so is "INF", which strtod accepts as
        // infinity.
        if (end == part.c_str() + part.size()) return false;
    }
    return true;
}

bool Read_Atom_Grid(int n, Site_Atom_List_Type& atoms) {
    Shell_State& shell = Shell_Part();
    // The rows are collected in a separate list that replaces the caller's only at the end, so a
    // refused cell leaves the atoms as they were.
    Site_Atom_List_Type out;
    out.N_Atoms = n;
    out.Atom.resize(static_cast<std::size_t>(n));
    for (int row = 1; row <= n; ++row) {
        Site_Atom_Type& a = out.Atom[static_cast<std::size_t>(row - 1)];
        const bool existing = row <= static_cast<int>(atoms.Atom.size()) && row <= atoms.N_Atoms;
        // An atom that was in the list starts as a copy, so its members without a column in the
        // grid survive the edit. A row beyond the old list starts from the defaults.
        if (existing) a = atoms.Atom[static_cast<std::size_t>(row - 1)];
        else LTMD_Atom_Lists::Set_Atom_Defaults(a);
        const Gui::Field_Read<std::string> label = Gui::Get_Cell_Text(D, 1007, row, 1);
        if (!label.ok()) return false;
        const std::string typed = std::string(Trim_Blanks(label.value));
        const auto was = shell.shown.find({1007, row * 8 + 1});
        // An unchanged label is neither tested nor used to find the element again, so an atom that
        // came with a label this dialog would refuse can still pass, with its stored chemical
        // symbol.
        if (!(existing && was != shell.shown.end() && was->second == typed)) {
            if (!Label_Acceptable(typed)) return false;
            a.Label = typed;
            int z = 0;
            // A new or edited label also sets the element. When no element is found in it, the
            // symbol becomes "**" and the atom is still accepted.
            LTMD_Element_Scattering_Data::Element_Z_From_Label(a.Label, a.Chem_Symbol, &z);
            if (z <= 0) a.Chem_Symbol = "**";
        }
        float* targets[5] = {&a.X[0], &a.X[1], &a.X[2], &a.Occ, &a.Biso};
        for (int col = 2; col <= 6; ++col) {
            const Gui::Field_Read<std::string> text = Gui::Get_Cell_Text(D, 1007, row, col);
            const auto it = shell.shown.find({1007, row * 8 + col});
            // An untouched cell keeps the number copied from the old list, not the four decimals
            // shown. The cells of a new row are all read from the grid.
            if (existing && it != shell.shown.end() && text.ok() && text.value == it->second) continue;
            if (!Single_Precision_Field(Gui::Get_Cell_Real(D, 1007, row, col), *targets[col - 2])) return false;
        }
    }
    atoms = std::move(out);
    return true;
}

std::string Start_Folder() {
    const std::string& wd = Settings_Part().Fourier_Input_Data.working_directory;
    // An empty working directory gives an empty folder and not a lone separator, which would point
    // to the root.
    return wd.empty() ? std::string() : wd + Settings_Part().Densmap_Settings.path_separator;
}

// The dialog's run: the message handler of the semi-modeless loop.
int Handle_Input_Message(const Gui::Message& m) {
    Settings_State& settings = Settings_Part();
    if (m.kind == Gui::Message_Kind::Button && m.dialog == D) {
        switch (m.value) {
        // The browse buttons are handed to the tab that owns them. The result 0 means the dialog
        // goes on, while Input_Data_Dialog takes 1 as accepted and any other final value as
        // cancelled.
        case 1082: Data_Files_Tab("button"); return 0;
        case 1271: Atoms_Tab("button"); return 0;
        case Reflections_Browse: Reflections_Tab("button"); return 0;
        case 2: return 2;
        case 1: {
            // Every tab is read into the record; the first refusal puts the record back as it
            // was, so that neither a refused OK nor a later Cancel stores part of the entries.
            const Fourier_Input_Data_Type before = settings.Fourier_Input_Data;
            settings.Fourier_Input_Data.input_error = false;
            // The title whole: the input file holds a title of any length on its line.
            settings.Fourier_Input_Data.title = std::string(Trim_Blanks(Gui::Get_Text(D, Title_Field).value));
            // All tabs are read, not just the visible one. The order is that of the pages, so i +
            // 1 is the page to bring forward when a reader refuses.
            void (*const readers[8])(const std::string&) = {Data_Files_Tab, Cell_Tab,       Space_Group_Tab, Fourier_Tab,
                                                            Atoms_Tab,      Reflections_Tab, Peaks_Tab,       Output_Tab};
            for (int i = 0; i < 8; ++i) {
                readers[i]("read");
                if (settings.Fourier_Input_Data.input_error) {
                    // The copy was made before the title was stored, so the title goes back as
                    // well. The error flag is cleared afterwards, because the copy carries
                    // whatever value it had then.
                    settings.Fourier_Input_Data = before;
                    settings.Fourier_Input_Data.input_error = false;
                    Gui::Set_Current_Tab(D, i + 1);
                    return 0;
                }
            }
            return 1;
        }
        default: return 0;
        }
    }
    if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == D) {
        // The "modify" handlers get no argument beyond the action, so they take the number of the
        // changed control from here. It has to be stored before they are called.
        Shell_Part().changed = m;
        // Only the visible tab hears of the change. The cell tab is missing from the cases because
        // its fields do not influence one another.
        switch (Tab_Order[std::clamp(Gui::Current_Tab(D), 1, 8) - 1]) {
        case Tab_Data_Files: Data_Files_Tab("modify"); break;
        case Tab_Space_Group: Space_Group_Tab("modify"); break;
        case Tab_Output: Output_Tab("modify"); break;
        case Tab_Fourier: Fourier_Tab("modify"); break;
        case Tab_Peaks: Peaks_Tab("modify"); break;
        case Tab_Reflections: Reflections_Tab("modify"); break;
        case Tab_Atoms: Atoms_Tab("modify"); break;
        default: break;
        }
    }
    return 0;
}

}  // namespace

void Input_Data_Dialog(int tab) {
    Shell_State& shell = Shell_Part();
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    d.input_cancelled = false;
    // Cleared on opening and set again only after OK, so a cancelled edit reports no change. A
    // caller that must keep an earlier mark has to save it first, as Edit_Input_Tab does.
    if (tab != No_Tab) d.input_modified = false;
    // The table is registered once per run of the program and the result kept. If that failed,
    // each later call returns here as well.
    static const bool registered = Gui::Register_Dialog(Input_Table());
    if (!registered || !Gui::Load_Dialog(D)) return;
    // Remembered texts from an earlier opening must go before the handlers fill the fields. A
    // leftover entry could match the new text and make an edited field look untouched.
    shell.shown.clear();
    shell.shown_integers.clear();
    shell.group_found = true;
    shell.group_chosen = false;
    void (*const handlers[8])(const std::string&) = {Data_Files_Tab, Cell_Tab,       Space_Group_Tab, Fourier_Tab,
                                                     Atoms_Tab,      Reflections_Tab, Peaks_Tab,       Output_Tab};
    // Every tab is prepared even when one is asked for, because OK reads all eight. A new input
    // starts with "init" and an edit fills the fields from the record.
    for (auto* handler : handlers) handler(tab == No_Tab ? "init" : "write");
    if (tab != No_Tab) {
        Gui::Put_Text(D, Title_Field, d.title);
        // A value that belongs to no page, which Page_Of reports as 0, leaves the dialog on the
        // page it opens with.
        if (tab > 0 && Page_Of(tab) > 0) Gui::Set_Current_Tab(D, Page_Of(tab));
    }
    const bool messages_were_on = Gui::Field_Change_Messages();
    // Turned on after the fields are filled, so that the filling is not taken for edits where
    // these messages were off before. The previous setting is restored after the run.
    Gui::Set_Field_Change_Messages(true);
    const int button = Gui::Run_Semi_Modeless(D, Handle_Input_Message);
    Gui::Set_Field_Change_Messages(messages_were_on);
    Gui::Unload_Dialog(D);
    // Also covers a Cancel, which ends the dialog without the space group tab being read and so
    // without the table being freed there.
    Groups::Free_Group_Settings_Table();
    if (button != 1) {
        d.input_cancelled = true;
        return;
    }
    if (tab != No_Tab) d.input_modified = true;
}

void Data_Files_Tab(const std::string& action) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    switch (Action_Letter(action)) {
    case 'i':
        for (int c : {1028, 1078, 1049}) Gui::Clear_Field(D, c);
        Gui::Put_Check(D, 1063, false);
        break;
    case 'w':
        Gui::Put_Text(D, 1028, d.code_name);
        Gui::Put_Check(D, 1063, d.binary_output_on != 0);
        Gui::Put_Text(D, 1078, d.working_directory);
        Gui::Put_Text(D, 1049, d.output_file);
        break;
    case 'r': {
        const std::string code = std::string(Trim_Blanks(Gui::Get_Text(D, 1028).value));
        // The code name is required and is checked before anything from this tab is stored. The
        // other fields may stay empty.
        if (code.empty()) return Refuse("Some fields are undefined on Data File Dialog");
        d.code_name = code;
        d.working_directory = std::string(Trim_Blanks(Gui::Get_Text(D, 1078).value));
        d.binary_output_on = Checked(1063) ? 1 : 0;
        d.output_file = std::string(Trim_Blanks(Gui::Get_Text(D, 1049).value));
        break;
    }
    case 'b': {
        const std::string folder = Gui::Select_Folder_Dialog("Working Directory", d.working_directory);
        // An empty answer means no folder was chosen and leaves the field as it is. The record
        // changes only when the tab is read.
        if (!folder.empty()) Gui::Put_Text(D, 1078, folder);
        break;
    }
    default: break;
    }
}

void Cell_Tab(const std::string& action) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    switch (Action_Letter(action)) {
    case 'i':
        for (int c = 1008; c <= 1013; ++c) Gui::Clear_Field(D, c);
        break;
    case 'w':
        for (int i = 0; i < 3; ++i) Put_Kept_Real(1008 + i, d.cell.Lengths[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 3; ++i) Put_Kept_Real(1011 + i, d.cell.Angles[static_cast<std::size_t>(i)]);
        break;
    case 'r': {
        // Starts from the stored cell, as Get_Kept_Real requires: an untouched field leaves its
        // element alone. The cell is written only when all six values are good, so lengths and
        // angles stay a matching set.
        std::array<float, 6> v = {d.cell.Lengths[0], d.cell.Lengths[1], d.cell.Lengths[2],
                                  d.cell.Angles[0],  d.cell.Angles[1],  d.cell.Angles[2]};
        for (int i = 0; i < 6; ++i)
            if (!Get_Kept_Real(1008 + i, v[static_cast<std::size_t>(i)]))
                return Refuse("Some fields are undefined on Cell parameters");
        d.cell.Lengths = {v[0], v[1], v[2]};
        d.cell.Angles = {v[3], v[4], v[5]};
        break;
    }
    default: break;
    }
}

void Space_Group_Tab(const std::string& action) {
    Shell_State& shell = Shell_Part();
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    const char a = Action_Letter(action);
    if (a == 'i' || a == 'w' || a == 'm' || a == 'r') Ensure_Settings_Table();
    switch (a) {
    case 'i':
        Put_Group_Lists();
        Gui::Put_Option(D, 1021, 1);
        // Put_Group_Lists has just selected the first setting. This takes it back, so a new input
        // does not begin with a group nobody chose.
        Select_Setting(0);
        Enable({1017, 1018}, false);
        Enable({1020}, true);
        break;
    case 'w': {
        Put_Group_Lists();
        Gui::Put_Option(D, 1021, 2);
        Enable({1020, 1018}, false);
        Enable({1017}, true);
        // Trimmed and put in upper case in the record itself before the search, because the
        // comparison below is exact. The rest of the tab then works with this form of the symbol.
        d.space_group_symbol = std::string(Trim_Blanks([&] {
            std::string s = d.space_group_symbol;
            for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return s;
        }()));
        const std::string key = std::string(Trim_Blanks(d.space_group_symbol.substr(0, 12)));
        int found = 0;
        for (int i = 0; i < Settings_Count() && found == 0; ++i)
            if (Trim_Blanks(Groups::SPGR_INFO[static_cast<std::size_t>(i)].HM_Symbol) == key) found = i + 1;
        shell.group_found = found > 0;
        if (found > 0) {
            Gui::Put_Integer(D, 1020, Groups::SPGR_INFO[static_cast<std::size_t>(found - 1)].IT_Number);
            Select_Setting(found);
        } else {
            Gui::Put_Integer(D, 1020, 0);
            // Shows the message without going through Refuse: an unknown symbol does not stop the
            // dialog from opening and raises no input error.
            LTMD_Messages::Show_Error_Box("Space Group undetermined");
        }
        break;
    }
    case 'm': {
        const int field = shell.changed.value;
        if (field == 1017 || field == 1018) {
            // Any touch of the group fields counts as a choice. After it, a symbol that was not
            // recognised on opening is no longer kept when the tab is read.
            shell.group_chosen = true;
            const int i = Option(field);
            const bool in_table = i >= 1 && i <= Settings_Count();
            Gui::Put_Integer(D, 1020, in_table ? Groups::SPGR_INFO[static_cast<std::size_t>(i - 1)].IT_Number : 0);
            // The other list follows to the same position, so the two symbols and the number
            // describe one setting. The read below depends on this.
            Gui::Put_Option(D, field == 1017 ? 1018 : 1017, in_table ? i : 0);
        } else if (field == 1020) {
            shell.group_chosen = true;
            int number = 0;
            Get_Int(1020, number);
            // A number that is unreadable or not in the table gives position 0, which clears both
            // lists.
            Select_Setting(First_Setting_Of_Number(number));
        } else if (field == 1021) {
            shell.group_chosen = true;
            const int option = Option(1021);
            Enable({1020}, option == 1);
            Enable({1017}, option == 2);
            Enable({1018}, option == 3);
        }
        break;
    }
    case 'r': {
        std::string symbol;
        const int option = Option(1021);
        // An unrecognised symbol survives OK as long as nobody touched the group fields. Without
        // this, editing another tab would replace or refuse a symbol the table does not know.
        if (!shell.group_found && !shell.group_chosen && !d.space_group_symbol.empty()) {
            symbol = d.space_group_symbol;  // shown as undetermined and left alone
        } else if (option == 1) {
            int number = 0;
            if (Get_Int(1020, number)) {
                // A number alone does not name a setting, so the first one in the table for that
                // number supplies the symbol.
                const int i = First_Setting_Of_Number(number);
                if (i > 0) symbol = std::string(Trim_Blanks(Groups::SPGR_INFO[static_cast<std::size_t>(i - 1)].HM_Symbol));
            }
        } else {
            // Serves the Hall choice as well: a change in the Hall list is copied to this one by
            // the "modify" action, so its position is right for both.
            const int i = Option(1017);
            if (i >= 1 && i <= Settings_Count()) symbol = std::string(Trim_Blanks(Groups::SPGR_INFO[static_cast<std::size_t>(i - 1)].HM_Symbol));
        }
        // The symbol is a copy by now, so the table can go. If this or a later tab refuses, the
        // dialog stays open and the next action on this tab fills the table again.
        Groups::Free_Group_Settings_Table();
        if (symbol.empty()) return Refuse("The SpaceGroup Information is undefined");
        d.space_group_symbol = symbol;
        break;
    }
    default: break;
    }
}

void Fourier_Tab(const std::string& action) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    switch (Action_Letter(action)) {
    case 'i':
        Gui::Put_Items(D, 1016, Kind_Entries);
        Gui::Put_Option(D, 1016, 1);
        Gui::Put_Option(D, 1019, 1);
        Enable({1025, 1026, 1027}, false);
        break;
    case 'w': {
        std::vector<std::string> entries = Kind_Entries;
        // With the extra entry, position 7 exists and the range test below accepts the kind. For
        // other kinds the list ends at 6.
        if (d.synthesis_kind == 7) entries.emplace_back(User_Kind_Entry);
        Gui::Put_Items(D, 1016, entries);
        const bool known = d.synthesis_kind >= 1 && d.synthesis_kind <= static_cast<int>(entries.size());
        Gui::Put_Option(D, 1016, known ? d.synthesis_kind : 0);
        Put_Kept_Real(1014, d.f000);
        Put_Kept_Real(1015, d.f000_scale);
        // A grid counts as user-defined only when all three numbers are set. One of 64, 0, 64 is
        // shown as automatic, with zeros in the fields.
        const bool user = d.grid[0] != 0 && d.grid[1] != 0 && d.grid[2] != 0;
        Gui::Put_Option(D, 1019, user ? 2 : 1);
        Enable({1025, 1026, 1027}, user);
        for (int i = 0; i < 3; ++i) Put_Kept_Int(1025 + i, user ? d.grid[static_cast<std::size_t>(i)] : 0);
        break;
    }
    case 'm':
        if (Shell_Part().changed.value == 1019) Enable({1025, 1026, 1027}, Option(1019) == 2);
        break;
    case 'r': {
        const Gui::Field_Read<int> kind = Gui::Get_Option(D, 1016);
        float f000 = d.f000, scale = d.f000_scale;
        // Stays 0, 0, 0 when Automatic is chosen, which is how the record marks an automatic grid
        // and how the "write" action recognises it.
        std::array<int, 3> grid{0, 0, 0};
        bool ok = Get_Kept_Real(1014, f000) && Get_Kept_Real(1015, scale);
        if (Option(1019) == 2)
            for (int i = 0; i < 3; ++i) ok = ok && Get_Kept_Int(1025 + i, grid[static_cast<std::size_t>(i)]);
        // Missing a selected synthesis is accepted only when the record had none either, and the
        // stored 0 then stays. Nothing is stored until all fields of the tab have passed.
        if (!ok || (!kind.ok() && d.synthesis_kind != 0)) return Refuse("Some fields on Fourier FFT are undefined");
        if (kind.ok()) d.synthesis_kind = kind.value;
        d.f000 = f000;
        d.f000_scale = scale;
        d.grid = grid;
        break;
    }
    default: break;
    }
}

void Atoms_Tab(const std::string& action) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    // Both the count and the list are asked, so a count without atoms does not lead to filling an
    // empty grid.
    const bool has_atoms = d.atoms.N_Atoms > 0 && !d.atoms.Atom.empty();
    switch (Action_Letter(action)) {
    case 'i':
        Gui::Put_Option(D, 1003, 1);
        Enable({1006, 1271, 1268, 1007}, false);
        break;
    case 'w':
        // A file name takes precedence: with both a file and atoms in the record, the choice shown
        // is the file.
        if (!d.atoms_file.empty()) {
            Gui::Put_Option(D, 1003, 2);
            Gui::Put_Text(D, 1006, d.atoms_file);
            Enable({1268, 1007}, false);
            Enable({1006, 1271}, true);
            if (has_atoms) {
                Gui::Put_Integer(D, 1268, d.atoms.N_Atoms);
                Fill_Atom_Grid(d.atoms);
                // Fill_Atom_Grid enables the grid, so it has to be disabled again after the call.
                // The atoms of a file are there to look at, not to edit.
                Enable({1007}, false);
            }
        } else if (has_atoms) {
            Gui::Put_Option(D, 1003, 3);
            Enable({1006, 1271}, false);
            Enable({1268}, true);
            Gui::Put_Integer(D, 1268, d.atoms.N_Atoms);
            Fill_Atom_Grid(d.atoms);
        } else {
            Gui::Put_Option(D, 1003, 1);
            Enable({1006, 1271, 1268, 1007}, false);
        }
        break;
    case 'm':
        if (Shell_Part().changed.value == 1003) {
            const int option = Option(1003);
            int n = 0;
            Get_Int(1268, n);
            Enable({1006, 1271}, option == 2);
            Enable({1268}, option == 3);
            // The grid opens only for a typed list with a count other than 0. An unreadable count
            // leaves n at 0 and the grid closed.
            Enable({1007}, option == 3 && n != 0);
        } else if (Shell_Part().changed.value == 1268) {
            int n = 0;
            // Counts that cannot be used, such as 0 or one above the limit, leave the grid as it
            // stands. Typed rows are therefore not lost while a number is being changed.
            if (Get_Int(1268, n) && n > 0 && n <= Max_Input_Atoms) {
                Shape_Atom_Grid(n);
                Enable({1007}, true);
            }
        }
        break;
    case 'b': {
        const std::string file = Gui::Open_File_Dialog("Load Atoms File", "Fourier Atoms File|*.atm|", Start_Folder());
        if (!file.empty()) Gui::Put_Text(D, 1006, file);
        break;
    }
    case 'r': {
        const int option = Option(1003);
        if (option == 2) {
            const std::string file = std::string(Trim_Blanks(Gui::Get_Text(D, 1006).value));
            // The file keeps the atoms' names for the synthesis program, one word on its line.
            if (file.empty() || file.find(' ') != std::string::npos)
                return Refuse("Some fields on Atoms informations are undefined");
            d.atoms_file = file;
        } else if (option == 3) {
            int n = 0;
            if (!Get_Int(1268, n) || n > Max_Input_Atoms) return Refuse("Some fields on Atoms informations are undefined");
            // Works on a copy, so a refused grid leaves the stored atoms alone. A count of 0 with
            // the list option is accepted and gives an empty list.
            Site_Atom_List_Type atoms = d.atoms;
            if (n <= 0) {
                atoms = Site_Atom_List_Type{};
            } else if (!Read_Atom_Grid(n, atoms)) {
                return Refuse("Some fields on Atoms informations are undefined");
            }
            d.atoms = std::move(atoms);
            d.atoms_file.clear();  // the list is what the file is to carry
        } else {
            // Not using atoms: neither a file nor a list goes into the input.
            d.atoms_file.clear();
            d.atoms = Site_Atom_List_Type{};
        }
        break;
    }
    default: break;
    }
}

void Reflections_Tab(const std::string& action) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    // Switches the nine column fields and the three limits as one group, since they describe the
    // reflection file and mean nothing without one.
    const auto twelve = [](bool on) {
        for (int c : Column_Spins) Gui::Set_Enabled(D, c, on);
        Enable({1077, 1149, 1150}, on);
    };
    switch (Action_Letter(action)) {
    case 'i': twelve(false); break;
    case 'w':
        Gui::Put_Text(D, 1050, d.reflections_file);
        Put_Kept_Real(1077, d.s_min, "(F8.3)");
        Put_Kept_Real(1149, d.s_max, "(F8.3)");
        Put_Kept_Real(1150, d.sigma_cut, "(F8.3)");
        for (int i = 0; i < Column_Count; ++i) Put_Kept_Int(Column_Spins[i], d.column_positions[static_cast<std::size_t>(i)]);
        break;
    case 'b': {
        const std::string file = Gui::Open_File_Dialog("Load Reflections File", "Fourier Reflections File|*.fou|", Start_Folder());
        if (!file.empty()) {
            Gui::Put_Text(D, 1050, file);
            // On a new input these fields were disabled, and choosing a file is what opens them.
            twelve(true);
        }
        break;
    }
    case 'r': {
        const std::string file = std::string(Trim_Blanks(Gui::Get_Text(D, 1050).value));
        if (file.empty()) return Refuse("You need select a reflection file");
        float s_min = d.s_min, s_max = d.s_max, sigma = d.sigma_cut;
        std::array<int, Column_Count> columns{};
        // The file name must be a single word, as for the atoms file. The tests stop at the first
        // failure and the values go to local copies, so a refusal stores nothing.
        bool ok = file.find(' ') == std::string::npos && Get_Kept_Real(1077, s_min) && Get_Kept_Real(1149, s_max) &&
                  Get_Kept_Real(1150, sigma);
        for (int i = 0; i < Column_Count; ++i) ok = ok && Get_Kept_Int(Column_Spins[i], columns[static_cast<std::size_t>(i)]);
        if (!ok) return Refuse("Some fields are undefined on Reflections Information");
        d.reflections_file = file;
        d.s_min = s_min;
        d.s_max = s_max;
        d.sigma_cut = sigma;
        d.column_positions = columns;
        break;
    }
    default: break;
    }
}

void Peaks_Tab(const std::string& action) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    // Runs for every action, so the file name cannot be typed. It is shown for information and the
    // "read" action does not take it.
    Gui::Set_Read_Only(D, 1123, true);
    switch (Action_Letter(action)) {
    case 'i':
        Enable({1030}, false);
        break;
    case 'w':
        // A peak count other than 0 is what marks the search as active here, so a stored count of
        // 0 shows the box unticked.
        Gui::Put_Check(D, 1031, d.peak_count != 0);
        Enable({1030}, d.peak_count != 0);
        if (d.peak_count != 0) {
            Put_Kept_Int(1030, d.peak_count);
            Gui::Put_Text(D, 1123, d.code_name + ".pks");
        }
        break;
    case 'm':
        if (Shell_Part().changed.value == 1031) {
            const bool on = Checked(1031);
            Enable({1030}, on);
            // The code name may still be changed on its own tab at this point, so a fixed sample
            // name stands in the field. A later "write" shows the name built from the record.
            Gui::Put_Text(D, 1123, on ? "codefil.pks" : "");
        }
        break;
    case 'r': {
        const bool on = Checked(1031);
        int count = 0;
        // The count is needed only when the search is on. When it is off, whatever the disabled
        // field holds is ignored and 0 is stored.
        if (on && !Get_Kept_Int(1030, count)) return Refuse("Some fields are undefined on Peaks Dialog");
        d.scan_peaks_on = on ? 1 : 0;
        d.peak_count = on ? count : 0;
        break;
    }
    default: break;
    }
}

void Output_Tab(const std::string& action) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    const std::initializer_list<int> fields = {1119, 1122, 1126};
    switch (Action_Letter(action)) {
    case 'i':
        Enable(fields, false);
        break;
    case 'w': {
        // The mode is a sum: 1 for the list of atoms and 2 for the geometric calculations. Mode 3
        // ticks both boxes and mode 0 neither.
        const bool geometric = d.list_mode == 2 || d.list_mode == 3;
        Gui::Put_Check(D, 1064, d.list_mode == 1 || d.list_mode == 3);
        Gui::Put_Check(D, 1118, geometric);
        Enable(fields, geometric);
        if (geometric) {
            Put_Kept_Real(1119, d.distance_min, "(F8.3)");
            Put_Kept_Real(1122, d.distance_max, "(F8.3)");
            Put_Kept_Real(1126, d.angle_distance_max, "(F8.3)");
        }
        break;
    }
    case 'm':
        if (Shell_Part().changed.value == 1118) Enable(fields, Checked(1118));
        break;
    case 'r': {
        const bool geometric = Checked(1118);
        float lo = d.distance_min, hi = d.distance_max, angle = d.angle_distance_max;
        // The distances are read only when the geometric calculations are on. Otherwise their
        // fields may be empty and the record keeps its earlier limits, ready for when the box is
        // ticked again.
        if (geometric && !(Get_Kept_Real(1119, lo) && Get_Kept_Real(1122, hi) && Get_Kept_Real(1126, angle)))
            return Refuse("Some fields are undefined on List Information");
        d.list_mode = (Checked(1064) ? 1 : 0) + (geometric ? 2 : 0);
        if (geometric) {
            d.distance_min = lo;
            d.distance_max = hi;
            d.angle_distance_max = angle;
        }
        break;
    }
    default: break;
    }
}

void New_Fourier_Input() {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    Input_Data_Dialog(No_Tab);
    // Drawn after a Cancel too, so the start picture returns in either case.
    Draw_Start_Picture();
    if (d.input_cancelled) return;
    // A new description: the one of the map shown before is no longer the one to save.
    Settings_Part().Synthesis_Description.reset();
    std::error_code ec;
    // The form with an error code does not throw when the folder cannot be entered. The change
    // comes before the writing because the input file name is built from the code name, without
    // the working directory.
    if (!d.working_directory.empty()) std::filesystem::current_path(d.working_directory, ec);
    // Replaces an extension instead of adding a second one: a code name of "test.old" gives
    // "test.inp".
    d.input_file = std::string(LTMD_Text_Utilities::Without_Extension(d.code_name)) + ".inp";
    d.input_kind = Input_Fourier;
    Write_Fourier_Input();
    // A failed or cancelled writing leaves the status text and the menu as they were, so
    // calculations are enabled only once there is an input file.
    if (d.input_error || d.input_cancelled) return;
    Gui::Set_Status_Text(1, "File: " + d.input_file);
    for (int item : {Commands::Edit_Popup, Commands::Calculations_Popup, Commands::Fourier_Program})
        Gui::Set_Menu_Enabled(item, true);
}

void Edit_Input_Tab(int command) {
    namespace C = Commands;
    const std::pair<int, int> tabs[] = {{C::Edit_Title, First_Tab},          {C::Edit_Data_Files, Tab_Data_Files},
                                        {C::Edit_Cell, Tab_Cell},             {C::Edit_Space_Group, Tab_Space_Group},
                                        {C::Edit_Fourier, Tab_Fourier},       {C::Edit_Atoms, Tab_Atoms},
                                        {C::Edit_Reflections, Tab_Reflections}, {C::Edit_Scan_Peaks, Tab_Peaks},
                                        {C::Edit_List_Informations, Tab_Output}};
    const auto it = std::find_if(std::begin(tabs), std::end(tabs), [&](const auto& p) { return p.first == command; });
    // A command that is not in the table is ignored without opening the dialog.
    if (it == std::end(tabs)) return;
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    d.input_cancelled = false;
    // The unsaved mark of earlier edits survives a Cancel of this one.
    const bool was_modified = d.input_modified;
    // While a synthesis is shown the record holds the map's header: the dialog edits the
    // description the map was made from, which Save writes; the header stays for the map.
    std::optional<Fourier_Input_Data_Type>& described = Settings_Part().Synthesis_Description;
    // The flags describe the last dialog and not a particular record. They are carried across each
    // swap so that the record in place holds the current ones.
    const auto take_flags = [](Fourier_Input_Data_Type& to, const Fourier_Input_Data_Type& from) {
        to.input_error = from.input_error;
        to.input_cancelled = from.input_cancelled;
        to.input_modified = from.input_modified;
    };
    if (described) {
        // Every tab's OK reads the title field: the title shown with the map follows the
        // description's only when the person changed it, and keeps the map's own otherwise.
        const std::string title_before = described->title;
        // The dialog and its handlers work on the record in Settings_Part, so the description is
        // put there for the run and the map's header is parked in its place. The second swap
        // undoes this and has to run after a Cancel too.
        std::swap(d, *described);
        take_flags(d, *described);
        Input_Data_Dialog(it->second);
        std::swap(d, *described);
        // The outcome of the dialog was left in the description. It is copied back to the record
        // in place, because the tests below read it from there.
        take_flags(d, *described);
        if (!d.input_cancelled && d.input_modified && described->title != title_before) d.title = described->title;
    } else {
        Input_Data_Dialog(it->second);
    }
    // Without an accepted edit the earlier mark goes back and the menu is left alone.
    if (d.input_cancelled || !d.input_modified) {
        d.input_modified = was_modified;
        return;
    }
    for (int item : {C::Fourier_Program, C::Save, C::Print_File}) Gui::Set_Menu_Enabled(item, true);
    // Plotting is closed after an edit of anything but the title, as the existing map no longer
    // answers to the changed input. A new title does not affect the map's values.
    if (command != C::Edit_Title) Gui::Set_Menu_Enabled(C::Plot, false);
}

}  // namespace Densmap
