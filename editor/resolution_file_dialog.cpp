// The resolution-file tool (dialog 305): shows, creates and changes an instrument resolution
// file without touching the control file. Its three tab pages hold the constant-wavelength,
// time-of-flight and table kinds; Save and Load go through the pages of
// editor/resolution_file.hpp.
#include <cmath>
#include <fstream>
#include <string>

#include "editor/editor_program.hpp"
#include "editor/resolution_file.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"
#include "library/maths/text_trim.hpp"

namespace Editor {

namespace {

using Gui::Cell_Kind;
using Gui::Control_Kind;
using Gui::Make_Control;

// Runs the resolution-file tool: registers the dialog's controls, reacts to its messages and moves
// values between the controls and a Resolution_Tool_Pages. Save goes from Pages_From_Dialog to
// Write_Resolution_File_Pages; Load goes from Read_Resolution_File_Pages to Put_Pages. The state
// lives in the dialog's controls, addressed by number, so the numbers in Register_Tool, Switches
// and the two transfer functions must agree. Check_Box_Changed and the Set_ functions keep the
// enabled state of the controls in step with the check boxes, lists and point count.
constexpr int Tool = 305;
// These equal the results of Irf_Page_Of_Kind, which Show_Page_Of_Kind passes straight on as a tab
// number, so the order of the tabs cannot change on one side alone.
constexpr int Cw_Tab = 1, Tof_Tab = 2, Table_Tab = 3;
// With two points side by side in a row, 30 rows hold the 60 points of Irf_Max_Table_Points; the
// two limits must change together.
constexpr int Table_Rows = 30;

// Check box -> the controls it switches, on the constant-wavelength and time-of-flight pages.
struct Switch {
    // Number of the check box, which Check_Box_Changed compares with the control that changed.
    int check;
    std::vector<int> controls;
};
// A new keyword needs its pair here, or its check box will not enable its values. The entries for
// 1467 and 1496 are a first step: their grid and value field also depend on the item chosen in a
// list.
const std::vector<Switch> Switches = {
    {1501, {1465}},       {1467, {1470, 1461}}, {1466, {1469}}, {1496, {1499, 1500}}, {1494, {1497}},
    {1495, {1498}},       {1502, {1503}},       {1468, {1471}}, {1484, {1485}},       {1504, {1505}},
    {1475, {1481}},       {1472, {1480}},       {1476, {1482}}, {1477, {1483}},       {1474, {1462}},
    {1478, {1464}},       {1479, {1473}}};

Gui::Grid_Column Real_Column(const std::string& title) { return {title, Cell_Kind::Real, {}, {}, 10}; }

// Builds a grid of real-number columns on one tab. One row is the usual case; the U, V, W grid
// asks for two.
Gui::Control Grid(int number, int tab, int row, const std::vector<std::string>& titles, int rows = 1) {
    Gui::Control c = Make_Control(number, Control_Kind::Grid, "", row, 2, 3);
    c.tab = tab;
    for (const auto& t : titles) c.columns.push_back(Real_Column(t));
    c.rows = rows;
    return c;
}

// The row counts within the tab, so the numbering starts again at 1 on each page.
Gui::Control Check(int number, const std::string& label, int tab, int row) {
    Gui::Control c = Make_Control(number, Control_Kind::Check, label, row, 1);
    c.tab = tab;
    return c;
}

Gui::Control Field(int number, Control_Kind kind, int tab, int row, int column = 2) {
    Gui::Control c = Make_Control(number, kind, "", row, column);
    c.tab = tab;
    return c;
}

// Copies one of the fixed text arrays into list items in the same order. The chosen item's number,
// counted from 1, is later used as the job, geometry or profile item, so the order must not be
// changed here.
std::vector<std::string> Items(const auto& texts) { return {texts.begin(), texts.end()}; }

// Describes the whole dialog once. The control numbers given here are the keys by which the rest
// of the file reads, fills and enables the controls.
void Register_Tool() {
    Gui::Dialog_Table t;
    t.number = Tool;
    t.title = "Visualize | Create | Modify Instrumental Resolution File";
    t.tabs = {"X-Ray / Neutron (CW)", "T.O.F.", "Gaussian - Lorentzian Table"};
    t.default_button = 1486;
    auto& c = t.controls;
    c.push_back(Make_Control(1015, Control_Kind::Label, "IRF File", 1, 1));
    c.push_back(Make_Control(1460, Control_Kind::Text, "", 1, 2, 2));
    c.push_back(Make_Control(1105, Control_Kind::Push_Button, "Browse", 1, 4));
    c.push_back(Make_Control(1459, Control_Kind::Push_Button, "Load", 1, 5));
    c.push_back(Make_Control(1458, Control_Kind::Push_Button, "Save", 1, 6));
    c.push_back(Make_Control(1025, Control_Kind::Label, "General", 2, 1));
    c.push_back(Make_Control(1463, Control_Kind::Text, "TITLE", 2, 2, 3));
    Gui::Control ireso = Make_Control(1488, Control_Kind::Spin, "IRESO", 2, 5);
    // The range takes in the kinds -1 and 1 to 6, and between them 0, which has no page;
    // Field_Changed answers that value with a message.
    ireso.minimum = -1;
    ireso.maximum = 6;
    ireso.default_value = "0";
    c.push_back(ireso);
    // JOBT belongs to the constant-wavelength and time-of-flight pages alike: one pair below
    // the tabs serves both.
    c.push_back(Make_Control(1501, Control_Kind::Check, "JOBT", 3, 1));
    Gui::Control job = Make_Control(1465, Control_Kind::Combo, "", 3, 2, 2);
    job.items = Items(Irf_Job_Texts);
    c.push_back(job);
    c.push_back(Make_Control(1486, Control_Kind::Push_Button, "Exit", 3, 6));

    // constant wavelength
    c.push_back(Check(1467, "PROF", Cw_Tab, 1));
    Gui::Control prof = Field(1470, Control_Kind::Combo, Cw_Tab, 1);
    // The list position is turned into the code after PROF by Irf_Profile_Code, so these items and
    // Irf_Profile_Codes must stay parallel.
    prof.items = Items(Irf_Profile_Texts);
    c.push_back(prof);
    c.push_back(Grid(1461, Cw_Tab, 2, {"Shape_1", "Shape_2", "Shape_3"}));
    c.push_back(Check(1466, "WAVE", Cw_Tab, 3));
    c.push_back(Grid(1469, Cw_Tab, 3, {"Lambda1", "Lambda2", "Ratio"}));
    c.push_back(Check(1496, "GEOM", Cw_Tab, 4));
    Gui::Control geom = Field(1499, Control_Kind::Combo, Cw_Tab, 4);
    geom.items = Items(Irf_Geometry_Texts);
    c.push_back(geom);
    c.push_back(Field(1500, Control_Kind::Real, Cw_Tab, 4, 3));
    c.push_back(Check(1494, "CTHM", Cw_Tab, 5));
    c.push_back(Field(1497, Control_Kind::Real, Cw_Tab, 5));
    c.push_back(Check(1495, "RKK", Cw_Tab, 6));
    c.push_back(Field(1498, Control_Kind::Real, Cw_Tab, 6));
    c.push_back(Check(1502, "THRG", Cw_Tab, 7));
    c.push_back(Grid(1503, Cw_Tab, 7, {"Th_min", "Step", "Th_max"}));
    c.push_back(Check(1468, "ASYM", Cw_Tab, 8));
    c.push_back(Grid(1471, Cw_Tab, 8, {"S_L", "D_L"}));
    c.push_back(Check(1484, "UVW", Cw_Tab, 9));
    // Two rows, one for each line of six numbers that Irf_Max_Uvw_Lines allows.
    c.push_back(Grid(1485, Cw_Tab, 9, {"U_ins", "V_ins", "W_ins", "X_ins", "Y_ins", "Z_ins"}, 2));

    // time of flight
    c.push_back(Check(1504, "TOFRG", Tof_Tab, 1));
    c.push_back(Grid(1505, Tof_Tab, 1, {"TOF_min", "Step", "TOF_max"}));
    c.push_back(Check(1475, "TWOTH", Tof_Tab, 2));
    c.push_back(Field(1481, Control_Kind::Real, Tof_Tab, 2));
    c.push_back(Check(1472, "D2TOF", Tof_Tab, 3));
    // The second column counts for kind 5 alone; for kind 6 it is neither read nor filled.
    c.push_back(Grid(1480, Tof_Tab, 3, {"Dtt1_i", "Dtt2_i"}));
    c.push_back(Check(1476, "SIGMA", Tof_Tab, 4));
    c.push_back(Grid(1482, Tof_Tab, 4, {"Sig2_i", "Sig1_i", "Sig0_i"}));
    c.push_back(Check(1477, "GAMMA", Tof_Tab, 5));
    c.push_back(Grid(1483, Tof_Tab, 5, {"Gamma2_i", "Gamma1_i", "Gamma0_i"}));
    c.push_back(Check(1474, "D2TOT", Tof_Tab, 6));
    c.push_back(Grid(1462, Tof_Tab, 6, {"Dtt1t_i", "Dtt2t_i", "Xcross_i", "Width"}));
    c.push_back(Check(1478, "ALFBE", Tof_Tab, 7));
    c.push_back(Grid(1464, Tof_Tab, 7, {"Alfa0_i", "Beta0_i", "Alfa1_i", "Beta1_i"}));
    c.push_back(Check(1479, "ALFBT", Tof_Tab, 8));
    c.push_back(Grid(1473, Tof_Tab, 8, {"Alfa0t_i", "Beta0t_i", "Alfa1t_i", "Beta1t_i"}));

    // table
    Gui::Control points = Make_Control(1493, Control_Kind::Spin, "N. of Points:", 1, 1);
    points.tab = Table_Tab;
    points.minimum = 0;
    // Limits the count to what the grid can show, which keeps the row computed from a point number
    // within Table_Rows.
    points.maximum = Irf_Max_Table_Points;
    points.default_value = "0";
    c.push_back(points);
    Gui::Control table = Make_Control(1489, Control_Kind::Grid, "", 2, 1, 6);
    table.tab = Table_Tab;
    table.rows = Table_Rows;
    // Each pass adds four columns, a number and three reals. Columns 1 to 4 hold the odd points
    // and columns 5 to 8 the even ones.
    for (int half = 0; half < 2; ++half) {
        table.columns.push_back({"N", Cell_Kind::Text, {}, {}, 3});
        for (const char* title : {"2Theta", "HG(2Th)", "HL(2Th)"}) table.columns.push_back(Real_Column(title));
    }
    c.push_back(table);
    std::string error;
    Gui::Register_Dialog(t, &error);
}

// --- reading the pages -------------------------------------------------------------------

// Reads of one Save: an empty cell or field gives 0; a text that is no number is remembered so
// that nothing is written from it.
struct Page_Reader {
    // Once set it stays set, so a whole page can be read first and checked a single time at the
    // end.
    bool unreadable = false;
    // Returns 0 for anything but a good number, and notes the difference between an empty cell,
    // which is allowed, and an unreadable or out-of-range one, which blocks the save.
    float cell(int grid, int row, int column) {
        const auto r = Single_Precision(Gui::Get_Cell_Real(Tool, grid, row, column));
        if (r.ok()) return static_cast<float>(r.value);
        if (r.state == Gui::Field_State::Unreadable || r.state == Gui::Field_State::Out_Of_Range) unreadable = true;
        return 0.0f;
    }
    template <std::size_t N>
    void cells(int grid, std::array<float, N>& v, int row = 1) {
        // Array positions count from 0 and grid columns from 1.
        for (std::size_t i = 0; i < N; ++i) v[i] = cell(grid, row, int(i) + 1);
    }
    // The same rule as cell, for a single field outside the grids.
    float field(int control) {
        const auto r = Single_Precision(Gui::Get_Real(Tool, control));
        if (r.ok()) return static_cast<float>(r.value);
        if (r.state == Gui::Field_State::Unreadable || r.state == Gui::Field_State::Out_Of_Range) unreadable = true;
        return 0.0f;
    }
    bool check(int control) {
        // A check box that cannot be read counts as off, so its values are left out.
        const auto r = Gui::Get_Check(Tool, control);
        return r.ok() && r.value;
    }
    int option(int control) {
        const auto r = Gui::Get_Option(Tool, control);
        // 0 stands for no choice, matching the meaning of 0 in Job, Geometry and Profile_Item.
        return r.ok() ? r.value : 0;
    }
};

// False for an empty cell and for a text that is no number alike; a caller who needs to tell them
// apart must also read the cell through Page_Reader.
bool Cell_Has_Value(int grid, int row, int column) { return Gui::Get_Cell_Real(Tool, grid, row, column).ok(); }

int Table_Points_Field() {
    const auto r = Gui::Get_Integer(Tool, 1493);
    // An empty or unreadable count is taken as no points.
    return r.ok() ? int(r.value) : 0;
}

// The pages of the tool as the person left them, for the kind in field 1488.
std::optional<Resolution_Tool_Pages> Pages_From_Dialog(std::string& error) {
    Resolution_Tool_Pages p;
    Page_Reader in;
    const auto title = Gui::Get_Text(Tool, 1463);
    p.Title = title.ok() ? title.value : std::string();
    const auto kind = Gui::Get_Integer(Tool, 1488);
    p.Ireso = kind.ok() ? int(kind.value) : 0;
    const int page = Irf_Page_Of_Kind(p.Ireso);
    // The JOBT pair is shared by two pages and ignored for the table kind, whose file has no JOBT
    // line.
    if (page == 1 || page == 2) {
        p.Jobt = in.check(1501);
        p.Job = in.option(1465);
    }
    if (page == 1) {
        // The assignment inside the condition is intended: it stores the flag and tests it. Values
        // are read only behind a ticked box, so a stray text in a switched-off group does not
        // block the save.
        if ((p.Prof = in.check(1467))) {
            p.Profile_Item = in.option(1470);
            // Item 10 is the profile with code 7, whose shape grid is disabled; its shapes stay at
            // the zeros of the fresh structure.
            if (p.Profile_Item != 10) in.cells(1461, p.Shape);
        }
        if ((p.Wave = in.check(1466))) in.cells(1469, p.Wave_Values);
        if ((p.Geom = in.check(1496))) {
            p.Geometry = in.option(1499);
            // Only these geometries carry a value. For the others the field is disabled and its
            // content is not looked at.
            if (p.Geometry == 3 || p.Geometry == 4 || p.Geometry == 6) p.Geometry_Value = in.field(1500);
        }
        if ((p.Thrg = in.check(1502))) in.cells(1503, p.Thrg_Values);
        if ((p.Cthm = in.check(1494))) p.Cthm_Value = in.field(1497);
        if ((p.Rkk = in.check(1495))) p.Rkk_Value = in.field(1498);
        if ((p.Asym = in.check(1468))) in.cells(1471, p.Asym_Values);
        if ((p.Uvw = in.check(1484))) {
            in.cells(1485, p.Uvw_Values[0], 1);
            // The first row always counts once the box is ticked, empty cells giving 0. The second
            // row is optional and counts when its first cell holds a number.
            p.Uvw_Lines = 1;
            if (Cell_Has_Value(1485, 2, 1)) {
                // the second wavelength's row, up to its first empty cell
                p.Uvw_Lines = 2;
                for (int c = 1; c <= 6; ++c) {
                    if (!Cell_Has_Value(1485, 2, c)) {
                        in.cell(1485, 2, c);  // a text that is no number still refuses the save
                        // The rest of the row is read merely to catch texts that are no numbers;
                        // the results are thrown away. With cells 1, 2 and 4 filled, the line
                        // becomes two numbers followed by four zeros.
                        for (int r = c; r <= 6; ++r) in.cell(1485, 2, r);
                        break;
                    }
                    p.Uvw_Values[1][std::size_t(c - 1)] = in.cell(1485, 2, c);
                }
            }
        }
    } else if (page == 3) {
        p.Points = Table_Points_Field();
        for (int i = 1; i <= p.Points; ++i) {
            // Two points share a row: point 5 is in row 3 from column 2, point 6 in row 3 from
            // column 6. Columns 1 and 5 hold the running number and are skipped.
            const int row = (i + 1) / 2, first = i % 2 == 1 ? 2 : 6;
            p.Table.push_back({in.cell(1489, row, first), in.cell(1489, row, first + 1), in.cell(1489, row, first + 2)});
        }
    } else if (page == 2) {
        if ((p.Twoth = in.check(1475))) p.Twoth_Value = in.field(1481);
        if ((p.Tofrg = in.check(1504))) in.cells(1505, p.Tofrg_Values);
        if ((p.D2tof = in.check(1472))) {
            p.D2tof_Values[0] = in.cell(1480, 1, 1);
            // For kind 6 the second value stays 0, and the writer leaves it out.
            if (p.Ireso == 5) p.D2tof_Values[1] = in.cell(1480, 1, 2);
        }
        if ((p.Sigma = in.check(1476))) in.cells(1482, p.Sigma_Values);
        if ((p.Gamma = in.check(1477))) in.cells(1483, p.Gamma_Values);
        if ((p.D2tot = in.check(1474))) in.cells(1462, p.D2tot_Values);
        if ((p.Alfbe = in.check(1478))) in.cells(1464, p.Alfbe_Values);
        if ((p.Alfbt = in.check(1479))) in.cells(1473, p.Alfbt_Values);
    }
    // Tested after the whole page is read, so one message covers any number of bad cells and no
    // pages reach the writer.
    if (in.unreadable) {
        error = "Some fields are not numbers: nothing was written";
        return std::nullopt;
    }
    return p;
}

// --- showing the pages -------------------------------------------------------------------

void Enable(int control, bool on) { Gui::Set_Enabled(Tool, control, on); }

// Values are shown in their shortest exact form, so that a file loaded and saved again keeps
// every digit it had.
template <std::size_t N>
void Put_Cells(int grid, const std::array<float, N>& v, int row = 1, std::size_t count = N) {
    // The count lets D2TOF fill just its first column; the bound on N keeps a larger count inside
    // the array.
    for (std::size_t i = 0; i < count && i < N; ++i) Gui::Put_Cell_Real(Tool, grid, row, int(i) + 1, v[i]);
}

void Show_Page_Of_Kind(int ireso) {
    const int page = Irf_Page_Of_Kind(ireso);
    // A kind without a page leaves the current tab in view.
    if (page != 0) Gui::Set_Current_Tab(Tool, page);
}

// Opens exactly the cells that n points need, and clears and disables the others, so that values
// from a longer table do not linger.
void Set_Table_Rows(int n) {
    Enable(1489, n >= 1);
    // With no points the grid as a whole is disabled, and its cells are left as they are.
    if (n < 1) return;
    // Rounded up, because an odd last point takes a row of its own.
    const int used = (n + 1) / 2;
    for (int row = 1; row <= Table_Rows; ++row)
        for (int column = 1; column <= 8; ++column) {
            // For n 5 the last used row is 3: rows 1 and 2 are open in full, row 3 in columns 1 to
            // 4, and the remaining cells are closed. For n 6 row 3 is open in full.
            const bool on = row < used || (row == used && (column <= 4 || n % 2 == 0));
            if (!on) Gui::Put_Cell_Text(Tool, 1489, row, column, "");
            Gui::Set_Cell_State(Tool, 1489, row, column, on ? Gui::Cell_State::Editable : Gui::Cell_State::Disabled);
        }
}

void Set_Geometry_Value_State() {
    const auto g = Gui::Get_Option(Tool, 1499);
    const int item = g.ok() ? g.value : 0;
    // Both conditions count: the GEOM box must be ticked and the chosen geometry must be one that
    // carries a value.
    Enable(1500, Gui::Get_Check(Tool, 1496).value && (item == 3 || item == 4 || item == 6));
}

void Set_Profile_Grid_State() {
    const auto item = Gui::Get_Option(Tool, 1470);
    // Open when PROF is ticked, except for item 10, the profile without shapes. With no item
    // chosen the grid stays open.
    Enable(1461, Gui::Get_Check(Tool, 1467).value && !(item.ok() && item.value == 10));
}

// A check box of the constant-wavelength or time-of-flight page switches its controls.
bool Check_Box_Changed(int control) {
    for (const Switch& s : Switches)
        if (s.check == control) {
            const bool on = Gui::Get_Check(Tool, control).value;
            // Switches the whole group first. The two calls below must come after it, because they
            // may close again a control that this loop has just opened.
            for (int c : s.controls) Enable(c, on);
            if (control == 1467) Set_Profile_Grid_State();
            if (control == 1496) Set_Geometry_Value_State();
            return true;
        }
    // Reached for a control that is no check box of the table; nothing has been changed then.
    return false;
}

// Fills the title, the kind and the page that belongs to the kind; controls of the other pages are
// not touched. Boxes and lists are set before the enabled state, which is worked out from them.
void Put_Pages(const Resolution_Tool_Pages& p) {
    Gui::Clear_Field(Tool, 1463);
    Gui::Put_Text(Tool, 1463, p.Title);
    Gui::Put_Integer(Tool, 1488, p.Ireso);
    const int page = Irf_Page_Of_Kind(p.Ireso);
    if (page == 1 || page == 2) {
        Gui::Put_Check(Tool, 1501, p.Jobt);
        // The list is set only when the file gave a job; otherwise it is just disabled.
        if (p.Jobt) Gui::Put_Option(Tool, 1465, p.Job);
        Enable(1465, p.Jobt);
    }
    if (page == 1) {
        Gui::Put_Check(Tool, 1467, p.Prof);
        // Without a PROF line the list is set to no choice, so an item from an earlier file does
        // not remain.
        Gui::Put_Option(Tool, 1470, p.Prof ? p.Profile_Item : 0);
        if (p.Prof) Put_Cells(1461, p.Shape);
        Gui::Put_Check(Tool, 1466, p.Wave);
        if (p.Wave) Put_Cells(1469, p.Wave_Values);
        Gui::Put_Check(Tool, 1496, p.Geom);
        if (p.Geom) {
            Gui::Put_Option(Tool, 1499, p.Geometry);
            // The same three geometries as in Pages_From_Dialog and in the writer; the lists in
            // these places must stay alike.
            if (p.Geometry == 3 || p.Geometry == 4 || p.Geometry == 6) Gui::Put_Real(Tool, 1500, p.Geometry_Value);
        }
        Gui::Put_Check(Tool, 1494, p.Cthm);
        if (p.Cthm) Gui::Put_Real(Tool, 1497, p.Cthm_Value);
        Gui::Put_Check(Tool, 1495, p.Rkk);
        if (p.Rkk) Gui::Put_Real(Tool, 1498, p.Rkk_Value);
        Gui::Put_Check(Tool, 1502, p.Thrg);
        if (p.Thrg) Put_Cells(1503, p.Thrg_Values);
        Gui::Put_Check(Tool, 1468, p.Asym);
        if (p.Asym) Put_Cells(1471, p.Asym_Values);
        Gui::Put_Check(Tool, 1484, p.Uvw);
        for (int k = 0; k < p.Uvw_Lines && k < Irf_Max_Uvw_Lines; ++k) Put_Cells(1485, p.Uvw_Values[std::size_t(k)], k + 1);
        // Comes after the boxes, lists and values are in place: Check_Box_Changed reads the boxes
        // back from the dialog, and for 1467 and 1496 the chosen items as well.
        for (int control : {1467, 1466, 1496, 1494, 1495, 1502, 1468, 1484}) Check_Box_Changed(control);
        // a Thompson-Cox-Hastings profile (code 7) has no shapes
        if (p.Prof && Irf_Profile_Code(p.Profile_Item) == 7) Enable(1461, false);
    } else if (page == 3) {
        Gui::Put_Integer(Tool, 1493, p.Points);
        // The second test protects against a count larger than the rows actually present.
        for (int i = 1; i <= p.Points && i <= int(p.Table.size()); ++i) {
            // Starts at column 1 or 5, one before the columns used when reading, because the
            // running number is written too.
            const int row = (i + 1) / 2, first = i % 2 == 1 ? 1 : 5;
            const auto& t = p.Table[std::size_t(i - 1)];
            Gui::Put_Cell_Text(Tool, 1489, row, first, runtime::Format("(I2)", i));
            for (int k = 0; k < 3; ++k) Gui::Put_Cell_Real(Tool, 1489, row, first + 1 + k, t[std::size_t(k)]);
        }
        // Called after the cells are filled: it leaves the first Points points alone and clears
        // what lies beyond them.
        Set_Table_Rows(p.Points);
    } else if (page == 2) {
        Gui::Put_Check(Tool, 1475, p.Twoth);
        if (p.Twoth) Gui::Put_Real(Tool, 1481, p.Twoth_Value);
        Gui::Put_Check(Tool, 1504, p.Tofrg);
        if (p.Tofrg) Put_Cells(1505, p.Tofrg_Values);
        Gui::Put_Check(Tool, 1472, p.D2tof);
        // Kind 5 shows two values, any other kind of this page one, matching what the parser read.
        if (p.D2tof) Put_Cells(1480, p.D2tof_Values, 1, p.Ireso == 5 ? 2 : 1);
        Gui::Put_Check(Tool, 1476, p.Sigma);
        if (p.Sigma) Put_Cells(1482, p.Sigma_Values);
        Gui::Put_Check(Tool, 1477, p.Gamma);
        if (p.Gamma) Put_Cells(1483, p.Gamma_Values);
        Gui::Put_Check(Tool, 1474, p.D2tot);
        if (p.D2tot) Put_Cells(1462, p.D2tot_Values);
        Gui::Put_Check(Tool, 1478, p.Alfbe);
        if (p.Alfbe) Put_Cells(1464, p.Alfbe_Values);
        Gui::Put_Check(Tool, 1479, p.Alfbt);
        if (p.Alfbt) Put_Cells(1473, p.Alfbt_Values);
        for (int control : {1475, 1504, 1472, 1476, 1477, 1474, 1478, 1479}) Check_Box_Changed(control);
    }
}

// Gives the name as typed, without surrounding blanks. Load and Save append the .irf extension
// themselves, so the field is meant to hold the name without it.
std::string File_Name_Field() {
    const auto r = Gui::Get_Text(Tool, 1460);
    return r.ok() ? std::string(LTMD_Text_Utilities::Trim_Blanks(r.value)) : std::string();
}

void Load_Button() {
    const std::string name = File_Name_Field();
    if (name.empty()) {
        Editor_Error("You need introduce the name of the IRF file");
        return;
    }
    std::ifstream in(name + ".irf", std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first)) {
        Editor_Error(in ? "Error reading IRF File! " : "The required input file wasn't found");
        return;
    }
    // The kind is taken from the title before the full read, because the parser needs it to decide
    // how many D2TOF values to expect.
    const int ireso = Resolution_Kind_Of_Title(first);
    if (ireso != 0) {
        Gui::Put_Integer(Tool, 1488, ireso);
        Show_Page_Of_Kind(ireso);
    }
    // A title without a kind is loaded as well: Put_Pages then shows the title and kind 0 and
    // fills none of the tab pages.
    Load_Resolution_File(name, ireso);
}

void Browse_Button() {
    std::string chosen = Gui::Open_File_Dialog("Template Files for Refinora", "Name of Instrumental Resolution File|*.irf|");
    const std::size_t slash = chosen.find_last_of("/\\");
    const std::size_t dot = chosen.find_last_of('.');
    // The extension is dropped because .irf is added again later. The dot must come after the last
    // slash: "data/si.irf" becomes "data/si", while "run.2/si" keeps its folder name intact.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) chosen.resize(dot);
    Gui::Put_Text(Tool, 1460, chosen);
}

// The message's value is the number of the changed control. The kind, the two lists and the point
// count have their own reactions; the rest are offered to Check_Box_Changed, which ignores those
// it does not know.
void Field_Changed(const Gui::Message& m) {
    switch (m.value) {
    case 1488: {
        const auto r = Gui::Get_Integer(Tool, 1488);
        const int v = r.ok() ? int(r.value) : 0;
        // Within the range of the spin control 0 is the one value without a page, and an
        // unreadable field is taken as 0 too.
        if (Irf_Page_Of_Kind(v) == 0)
            Editor_Error("Zero value is not permitted");
        else
            Show_Page_Of_Kind(v);
        break;
    }
    case 1470: Set_Profile_Grid_State(); break;
    case 1499: Set_Geometry_Value_State(); break;
    case 1493: Set_Table_Rows(Table_Points_Field()); break;
    default: Check_Box_Changed(m.value); break;
    }
}

}  // namespace

// The name comes without extension. Either step may fail and leaves its reason in the same error
// text; the writer is not called when the pages could not be read.
void Save_Resolution_File(const std::string& name) {
    std::string error;
    const auto pages = Pages_From_Dialog(error);
    if (!pages || !Write_Resolution_File_Pages(name + ".irf", *pages, error)) Editor_Error(error);
}

void Load_Resolution_File(const std::string& name, int ireso) {
    std::string error, note;
    // On failure the dialog keeps what it showed, since Put_Pages runs only after a complete read.
    const auto pages = Read_Resolution_File_Pages(name + ".irf", ireso, error, &note);
    if (!pages) {
        Editor_Error(error);
        return;
    }
    Put_Pages(*pages);
    // Shown after the pages, so the person sees the shortened content together with the reason.
    if (!note.empty()) Editor_Info(note);
}

void Resolution_File_Dialog() {
    // Registers the description on the first use; later openings find it already there.
    if (!Gui::Dialog_Registered(Tool)) Register_Tool();
    Gui::Load_Dialog(Tool);
    // The controls of Switches and the point table start disabled, until a box is ticked, a point
    // count is given or a file is loaded.
    for (int control : {1465, 1470, 1461, 1469, 1499, 1500, 1503, 1497, 1498, 1471, 1485, 1505, 1481, 1480, 1482, 1483,
                        1462, 1464, 1473, 1489})
        Enable(control, false);
    // The setting is shared with the rest of the program, so the old value is kept here and put
    // back once the tool ends.
    const bool messages = Gui::Field_Change_Messages();
    // Without these messages Field_Changed would not run, and ticking a box would not open its
    // values.
    Gui::Set_Field_Change_Messages(true);
    // Handles messages of this dialog and passes over those of others. Exit is the one case that
    // returns a value other than 0.
    Gui::Run_Semi_Modeless(Tool, [](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Button && m.dialog == Tool) {
            switch (m.value) {
            case 1105: Browse_Button(); break;
            case 1458: {
                const std::string name = File_Name_Field();
                if (name.empty())
                    Editor_Error("You need introduce the name of the IRF file");
                else
                    Save_Resolution_File(name);
                break;
            }
            case 1459: Load_Button(); break;
            case 1486: return 1486;
            default: break;
            }
        } else if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == Tool) {
            Field_Changed(m);
        }
        return 0;
    });
    Gui::Set_Field_Change_Messages(messages);
    Gui::Unload_Dialog(Tool);
}

}  // namespace Editor
