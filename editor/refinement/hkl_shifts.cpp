// The hkl-dependent peak shifts of a phase in a pattern (dialog 199): whether they are in
// use, Shift1..Shift3, and one shift model on a tab: an axis vector, up to ten rules that
// pick reflections by n1 h + n2 k + n3 l = n4 n + n5 with a shift each, or the quadratic and
// quartic forms of a Laue class. Shift1..3 are profile slots 38-40, the rule shifts and the
// class coefficients slots 64-84 (positions 1-21; D4 coefficients from position 7).
#include "editor/refinement/refinement_codes.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <array>
#include <cstdio>
#include <vector>

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Control_Kind;
using Gui::Make_Control;

constexpr int D = 199, In_Use = 1386, Shift_Grid = 1259, Axis_Grid = 1260, Rules_Grid = 1277, Class_Menu = 1284,
              Class_Grid = 1412, Refine_All = 1342, Fix_All = 1343;
constexpr int Axis_Tab = 1, Rules_Tab = 2, Class_Tab = 3;
// Columns come in pairs, a value and its refinement check box: 21 pairs, which is what class "-1"
// needs with its 6 quadratic and 15 quartic coefficients.
constexpr int Class_Columns = 42;
const std::string Open_Format = "(f10.5)", Shift_Format = "(f12.5)", Axis_Format = "(f8.4)";

// One entry of the class menu: its text, the code stored in ModS, and the coefficient names in the
// order of the grid columns. At most 6 names fit in d2 and 15 in d4, because the quartic
// coefficients start at position 7 of 21.
struct Laue_Shift_Class {
    const char* menu;
    int mods;
    std::vector<const char*> d2, d4;
};

// The order of the entries is the order of the menu, and an option is the index plus one. The
// model stores mods and not the option, so Class_Option has to translate when the dialog opens and
// Store_Shifts when it closes.
const std::array<Laue_Shift_Class, 15>& Classes() {
    static const std::array<Laue_Shift_Class, 15> table = {{
        {"-1", 101, {"D2_200", "D2_020", "D2_002", "D2_011", "D2_101", "D2_110"},
         {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022", "D4_211", "D4_121", "D4_112", "D4_310", "D4_301",
          "D4_130", "D4_103", "D4_013", "D4_031"}},
        {"1 2/m 1", 102, {"D2_200", "D2_020", "D2_002", "D2_101"},
         {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022", "D4_121", "D4_301", "D4_103"}},
        {"1 1 2/m", -102, {"D2_200", "D2_020", "D2_002", "D2_110"},
         {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022", "D4_112", "D4_310", "D4_130"}},
        {"mmm", 103, {"D2_200", "D2_020", "D2_002"}, {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022"}},
        {"4/m", 104, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_220", "D4_202"}},
        {"4/mmm", 105, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_220", "D4_202"}},
        {"-3R", 106, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_112", "D4_211"}},
        {"-3mR", 107, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_112", "D4_211"}},
        {"-3H", 108, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_112"}},
        {"-3m1", 109, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_112"}},
        {"-31m", 110, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_112"}},
        {"6/m", 111, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_112"}},
        {"6/mmm", 112, {"D2_200", "D2_002"}, {"D4_400", "D4_004", "D4_112"}},
        {"m3", 113, {"D2_200"}, {"D4_400", "D4_220"}},
        {"m3m", 114, {"D2_200"}, {"D4_400", "D4_220"}},
    }};
    return table;
}

// The option (1..15) of a class code, 0 for a code outside the table.
int Class_Option(int mods) {
    // The result 0 cannot be a real option, so Show_Shifts can use it to tell an unknown model
    // code from a class.
    for (std::size_t i = 0; i < Classes().size(); ++i)
        if (Classes()[i].mods == mods) return static_cast<int>(i) + 1;
    return 0;
}

// The positions (1..21) of a class's coefficients, in column order.
std::vector<int> Class_Positions(const Laue_Shift_Class& c) {
    std::vector<int> positions;
    for (std::size_t j = 0; j < c.d2.size(); ++j) positions.push_back(static_cast<int>(j) + 1);
    // The quartic part starts at 7 however few quadratic names there are, so columns and positions
    // drift apart: "mmm" gives 1, 2, 3, 7 to 12, and its fourth column pair belongs to position 7.
    for (std::size_t j = 0; j < c.d4.size(); ++j) positions.push_back(static_cast<int>(j) + 7);
    return positions;
}

void Register() {
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Shift Parameters";
    // The tab constants 1 to 3 count these titles in order, so the two must change together.
    t.tabs = {"Shift Axis Vector", "Rules for Shifts on Bragg Pos.", "General Shift Formulation"};
    t.controls.push_back(Make_Control(In_Use, Control_Kind::Check, "Shift Parameters in use", 1, 1, 3));
    t.controls.push_back(Make_Control(1050, Control_Kind::Label, "hkl-dependent shift parameters", 2, 1, 3));
    auto shifts = Make_Control(Shift_Grid, Control_Kind::Grid, "", 3, 1, 3);
    // Values land in columns 1, 3 and 5 and check boxes in 2, 4 and 6, the layout that shift_cells
    // and Refine_Or_Fix_Shifts count on.
    for (const char* c : {"Shf1", "Shf2", "Shf3"}) {
        shifts.columns.push_back(Grid_Cell_Column(c, Gui::Cell_Kind::Real, Open_Format));
        shifts.columns.push_back(Grid_Cell_Column("", Gui::Cell_Kind::Check));
    }
    shifts.rows = 1;
    t.controls.push_back(shifts);

    auto axis = Make_Control(Axis_Grid, Control_Kind::Grid, "", 1, 1, 3);
    axis.tab = Axis_Tab;
    for (const char* c : {"Sh1", "Sh2", "Sh3"}) axis.columns.push_back(Grid_Cell_Column(c, Gui::Cell_Kind::Real, Axis_Format));
    axis.rows = 1;
    t.controls.push_back(axis);

    auto rules = Make_Control(Rules_Grid, Control_Kind::Grid, "", 1, 1, 3);
    rules.tab = Rules_Tab;
    // The five integers take columns 1 to 5, the shift column 6 and its check box column 7; these
    // numbers recur as literals wherever the rules grid is filled, read or watched.
    for (const char* c : {"n1", "n2", "n3", "n4", "n5"}) rules.columns.push_back(Grid_Cell_Column(c, Gui::Cell_Kind::Integer));
    rules.columns.push_back(Grid_Cell_Column("Shift", Gui::Cell_Kind::Real, Shift_Format));
    rules.columns.push_back(Grid_Cell_Column("", Gui::Cell_Kind::Check));
    rules.rows = Max_Shift_Conditions;
    t.controls.push_back(rules);
    auto note = Make_Control(9001, Control_Kind::Label, "n1 H+ n2 K+ n3 L=n4 N + n5", 2, 1, 3);
    note.tab = Rules_Tab;
    t.controls.push_back(note);

    auto menu = Make_Control(Class_Menu, Control_Kind::Combo, "Laue Class:", 1, 1);
    menu.tab = Class_Tab;
    for (const Laue_Shift_Class& c : Classes()) menu.items.push_back(c.menu);
    menu.default_value = "0";
    t.controls.push_back(menu);
    auto general = Make_Control(Class_Grid, Control_Kind::Grid, "", 2, 1, 3);
    general.tab = Class_Tab;
    for (int j = 1; j <= Class_Columns / 2; ++j) {
        // The captions stay blank here because they depend on the class; Set_Class_Columns puts
        // them in once an option is known.
        general.columns.push_back(Grid_Cell_Column(" ", Gui::Cell_Kind::Real, Shift_Format));
        general.columns.push_back(Grid_Cell_Column("", Gui::Cell_Kind::Check));
    }
    general.rows = 1;
    t.controls.push_back(general);

    Add_Grid_Buttons(t, 4);
    Gui::Register_Dialog(t);
}

// Captions and states of the class grid for a class; columns the class does not use are
// captioned with one blank and read-only. The cells keep their contents.
void Set_Class_Columns(int option) {
    // An option outside the table changes nothing, so the grid keeps the captions and states it
    // had.
    if (option < 1 || option > static_cast<int>(Classes().size())) return;
    const Laue_Shift_Class& c = Classes()[static_cast<std::size_t>(option - 1)];
    // Quadratic names first, then quartic, is the same order in which Class_Positions lists the
    // positions; a caption would otherwise stand over another coefficient's value.
    std::vector<const char*> names = c.d2;
    names.insert(names.end(), c.d4.begin(), c.d4.end());
    for (int j = 1; j <= Class_Columns / 2; ++j) {
        // For "mmm" there are 3 + 6 = 9 names, so columns 1 to 18 are editable and 19 to 42
        // read-only.
        const bool used = j <= static_cast<int>(names.size());
        Gui::Set_Grid_Column_Title(D, Class_Grid, 2 * j - 1, used ? names[static_cast<std::size_t>(j - 1)] : " ");
        for (int column : {2 * j - 1, 2 * j})
            Gui::Set_Cell_State(D, Class_Grid, 1, column, used ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
    }
}

// The check box In_Use is left out on purpose of this list, since it must stay usable to switch
// the fields on again.
void Set_Shift_Fields(bool on) {
    for (int c : {Shift_Grid, Axis_Grid, Rules_Grid, Class_Menu, Class_Grid}) Gui::Set_Enabled(D, c, on);
}

// The dialog of phase f in pattern p with its working copies: the model takes them only when
// the whole read-back succeeds.
struct Shifts_Dialog {
    Phase_Record& ph;
    Phase_Pattern_Record& pp;
    // The array par serves two models: its first places hold the rule shifts, one per rule, and
    // all 21 hold class coefficients by position. Place i, counted from 0, is profile slot 64 + i.
    std::array<float, 3> shift{}, shift_code{}, axis{};
    std::array<float, 21> par{}, par_code{};

    Shifts_Dialog(Phase_Record& phase, Phase_Pattern_Record& pattern) : ph(phase), pp(pattern) {
        for (int k = 0; k < 3; ++k) {
            shift[std::size_t(k)] = value(38 + k), shift_code[std::size_t(k)] = code(38 + k);
            axis[std::size_t(k)] = ph.Shift_Axis[std::size_t(k)];
        }
        for (int i = 0; i < 21; ++i) par[std::size_t(i)] = value(64 + i), par_code[std::size_t(i)] = code(64 + i);
    }

    // Slots count from 1 and the arrays from 0, so slot 38 is element 37. Both functions return
    // references into the model record, so assigning through them changes the model at once; only
    // Store_Shifts does that.
    float& value(int slot) { return pp.Profile_Value[static_cast<std::size_t>(slot - 1)]; }
    float& code(int slot) { return pp.Profile_Code[static_cast<std::size_t>(slot - 1)]; }

    // The cells carry pointers to the working copies, so one list serves for showing and for
    // reading back. A list must not outlive the dialog object it came from.
    Value_Code_Cells shift_cells(const std::string& format) {
        Value_Code_Cells cells;
        for (int k = 0; k < 3; ++k) cells.push_back({2 * k + 1, 1, &shift[std::size_t(k)], &shift_code[std::size_t(k)], format});
        return cells;
    }
    Value_Code_Cells axis_cells() {
        Value_Code_Cells cells;
        // The axis components have no refinement code, hence the null pointer and columns 1, 2, 3
        // without check boxes between them.
        for (int k = 0; k < 3; ++k) cells.push_back({k + 1, 1, &axis[std::size_t(k)], nullptr, Axis_Format});
        return cells;
    }
    // Ties a column to its position for the chosen class. In "mmm" the fourth pair starts at
    // column 7 and belongs to position 7, which is par[6] and slot 70. An option outside the table
    // gives an empty list.
    Value_Code_Cells class_cells(int option) {
        Value_Code_Cells cells;
        if (option < 1 || option > static_cast<int>(Classes().size())) return cells;
        const std::vector<int> positions = Class_Positions(Classes()[static_cast<std::size_t>(option - 1)]);
        for (std::size_t j = 0; j < positions.size(); ++j) {
            const std::size_t i = static_cast<std::size_t>(positions[j] - 1);
            cells.push_back({2 * static_cast<int>(j) + 1, 1, &par[i], &par_code[i], Shift_Format});
        }
        return cells;
    }
};

// The model's shifts in the dialog: the tab of the phase's shift model shown.
void Show_Shifts(Shifts_Dialog& d) {
    Gui::Set_Grid_Row_Label(D, Shift_Grid, 1, "Coefficents");
    Gui::Set_Grid_Row_Label(D, Axis_Grid, 1, "Parameters");
    Gui::Set_Grid_Row_Label(D, Class_Grid, 1, "Coefficients");
    for (int r = 1; r <= Max_Shift_Conditions; ++r) Gui::Set_Grid_Row_Label(D, Rules_Grid, r, "#" + std::to_string(r));
    const Phase_Record& ph = d.ph;
    const int mods = ph.ModS;
    // Sol of 0 means that the shifts are not in use: the fields are switched off and the function
    // ends before any cell is filled.
    if (ph.Sol == 0) {
        Set_Shift_Fields(false);
        return;
    }
    Gui::Put_Check(D, In_Use, true);
    Put_Value_Code_Cells(D, Shift_Grid, d.shift_cells(Open_Format));
    // The value of ModS selects the model: 1 or -1 is an axis vector, -2 down to
    // -Max_Shift_Conditions a number of rules, and a code from the class table a Laue class.
    if (mods == 1 || mods == -1) {
        Gui::Set_Current_Tab(D, Axis_Tab);
        Put_Value_Code_Cells(D, Axis_Grid, d.axis_cells());
    } else if (mods <= -2 && mods >= -Max_Shift_Conditions) {
        Gui::Set_Current_Tab(D, Rules_Tab);
        // The negated code is the number of rules, so -4 fills rows 1 to 4. Rule r has its shift
        // and code in place r - 1 of par and par_code.
        for (int r = 1; r <= -mods; ++r) {
            for (int k = 0; k < 5; ++k)
                Gui::Put_Cell_Integer(D, Rules_Grid, r, k + 1, ph.Shift_Conditions[std::size_t(r - 1)][std::size_t(k)]);
            Put_Value_And_Code_Cells(D, Rules_Grid, 6, r, d.par[std::size_t(r - 1)],
                                     Refinement_Code_Status(d.par_code[std::size_t(r - 1)]), Shift_Format);
        }
    } else if (const int option = Class_Option(mods); option != 0) {
        Gui::Set_Current_Tab(D, Class_Tab);
        Gui::Put_Option(D, Class_Menu, option);
        // Captions and cell states are set directly for the loaded class, before its coefficients
        // are put into the cells.
        Set_Class_Columns(option);
        Put_Value_Code_Cells(D, Class_Grid, d.class_cells(option));
    } else {
        // A code of no known model leaves only the three general shifts open to editing.
        Gui::Set_Current_Tab(D, Axis_Tab);
        for (int c : {Axis_Grid, Rules_Grid, Class_Menu, Class_Grid}) Gui::Set_Enabled(D, c, false);
    }
}

// Refine all / Fix all: the shift cells, and with the shifts in use the cells of the rules or
// class tab.
void Refine_Or_Fix_Shifts(Shifts_Dialog& d, bool refine, bool in_use, int tab) {
    // The pairs are column and row of the value cells. A switched-off shift grid is left alone.
    if (Gui::Is_Enabled(D, Shift_Grid)) Refine_Or_Fix_Cells(D, Shift_Grid, {{1, 1}, {3, 1}, {5, 1}}, refine, Shift_Format);
    if (!in_use) return;
    // On the axis tab this list stays empty, because an axis vector has nothing to refine.
    std::vector<std::pair<int, int>> places;
    if (tab == Rules_Tab)
        for (int r = 1; r <= Max_Shift_Conditions; ++r) places.emplace_back(6, r);
    if (tab == Class_Tab) {
        // Without a readable option, 0 is passed, for which class_cells returns no cells.
        const auto option = Gui::Get_Option(D, Class_Menu);
        for (const Value_Code_Cell& c : d.class_cells(option.ok() ? option.value : 0)) places.emplace_back(c.column, 1);
    }
    Refine_Or_Fix_Cells(D, tab == Rules_Tab ? Rules_Grid : Class_Grid, places, refine, Shift_Format);
}

// The rules of the rules tab into rules, par and par_code, up to the first row that cannot be
// read; the model's code (-count) or 0 (reported) with fewer than two rules.
int Read_Rules(Shifts_Dialog& d, std::array<std::array<int, 5>, Max_Shift_Conditions>& rules) {
    int count = 0;
    for (int r = 1; r <= Max_Shift_Conditions; ++r) {
        // A row is first read into local values and taken over only when complete, so a
        // half-filled row leaves no trace in rules or par.
        std::array<int, 5> n{};
        bool read = true;
        for (int k = 0; k < 5 && read; ++k) {
            const auto v = Gui::Get_Cell_Integer(D, Rules_Grid, r, k + 1);
            read = v.ok();
            n[std::size_t(k)] = static_cast<int>(v.value);
        }
        float s = d.par[std::size_t(r - 1)], c = d.par_code[std::size_t(r - 1)];
        // The first incomplete row ends the list: with rows 1 to 3 and 5 filled, the count is 3
        // and row 5 is ignored. Entries of rules beyond the count keep what the caller passed in.
        if (!read || !Read_Real_Cell_Keeping(D, Rules_Grid, r, 6, s)) break;
        Get_Code_Check_Box(D, Rules_Grid, 7, r, c);
        rules[std::size_t(r - 1)] = n;
        d.par[std::size_t(r - 1)] = s, d.par_code[std::size_t(r - 1)] = c;
        ++count;
    }
    // A failed read is the normal end of a list shorter than the grid, so its error must not
    // linger.
    Gui::Clear_Grid_Error();
    // One rule would give the code -1, which stands for the axis vector, so two is the least that
    // can be stored. Real results are therefore -2 or lower, and 0 is free to mean failure.
    if (count < 2) {
        Editor_Error("Insufficient number of relations");
        return 0;
    }
    return -count;
}

// OK: reads the dialog back and stores it in the model (1), or reports why not (0: the dialog
// stays).
int Store_Shifts(Shifts_Dialog& d, bool in_use, int tab) {
    Phase_Record& ph = d.ph;
    // Only Sol is cleared; the model code, rules, values and codes remain in the records.
    if (!in_use) {
        ph.Sol = 0;
        return 1;
    }
    // The three general shifts belong to every model and are read whichever tab is shown. From
    // here to the storing step, reads go to the working copies, so a return of 0 leaves the model
    // as it was.
    if (!Read_Value_Code_Cells(D, Shift_Grid, d.shift_cells(Open_Format))) {
        Editor_Error("Some cells are undefined");
        return 0;
    }
    int new_mods = ph.ModS;
    std::array<std::array<int, 5>, Max_Shift_Conditions> rules = ph.Shift_Conditions;
    // The tab in front when OK is pressed decides the model. A phase with rules that is confirmed
    // on the class tab with "mmm" chosen gets 103.
    if (tab == Rules_Tab) {
        new_mods = Read_Rules(d, rules);
        if (new_mods == 0) return 0;
    } else if (tab == Class_Tab) {
        const auto option = Gui::Get_Option(D, Class_Menu);
        // With no class chosen, new_mods keeps the phase's present code.
        if (option.ok() && option.value >= 1) {
            if (!Read_Value_Code_Cells(D, Class_Grid, d.class_cells(option.value))) {
                Editor_Error("Some Cells are undefined");
                return 0;
            }
            new_mods = Classes()[static_cast<std::size_t>(option.value - 1)].mods;
        }
    } else {
        if (!Read_Value_Code_Cells(D, Axis_Grid, d.axis_cells())) {
            Editor_Error("Some cells are undefined in axis vector");
            return 0;
        }
        new_mods = ph.ModS == 1 ? 1 : -1;  // the cosine form stays the cosine form
    }
    // Everything read: store. A nonzero Sol keeps its value. Sol is written on the phase's
    // further line ("!Jvi Jdi Hel Sol Mom Ter"), which the control file has only with More set:
    // without it the shift lines would be written and the file not read back.
    if (ph.Sol == 0) ph.Sol = 1;
    ph.More = 1;
    ph.ModS = new_mods;
    ph.Shift_Conditions = rules;
    for (int k = 0; k < 3; ++k) {
        d.value(38 + k) = d.shift[std::size_t(k)], d.code(38 + k) = d.shift_code[std::size_t(k)];
        ph.Shift_Axis[std::size_t(k)] = d.axis[std::size_t(k)];
    }
    // All 21 places go back, not just those of the chosen model; places that no grid was read into
    // return with the values loaded at the start.
    for (int i = 0; i < 21; ++i) d.value(64 + i) = d.par[std::size_t(i)], d.code(64 + i) = d.par_code[std::size_t(i)];
    return 1;
}

}  // namespace

void Hkl_Shifts_Dialog(Refinement_Job& job, int f, int p) {
    // Phase and pattern count from 1 and index fixed tables below, so a number out of range ends
    // the call before anything is shown.
    if (f < 1 || f > Max_Phases || p < 1 || p > Max_Patterns) return;
    Register();
    if (!Gui::Load_Dialog(D)) return;
    char title[64];
    std::snprintf(title, sizeof title, "HKL Shifts: Phase %2d   Pattern %d", f, p);
    Gui::Set_Dialog_Title(D, title);
    // The dialog object refers to the phase record and to the same phase's record within pattern
    // p, so job must stay in place while the dialog runs.
    Shifts_Dialog d(job.Phase[static_cast<std::size_t>(f - 1)],
                    job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)].Phase[static_cast<std::size_t>(f - 1)]);
    Show_Shifts(d);

    // The handler's result steers the dialog: 0 keeps it open, while 1 follows a successful store
    // and 2 leaves without storing. It captures d by reference, so it may be called only while
    // this function is running.
    Run_Section_Dialog(D, "dialog_refphapatshifts.htm", [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == D) {
            if (m.value == In_Use) {
                const auto on = Gui::Get_Check(D, In_Use);
                // A check box that cannot be read counts as not ticked, here and at the buttons
                // below.
                Set_Shift_Fields(on.ok() && on.value);
            } else if (m.value == Shift_Grid || m.value == Class_Grid) {
                // The second argument follows the grid layout: check boxes start at column 2 in
                // the paired grids and stand in column 7 of the rules.
                Code_Check_Box_Changed(m, 2, Shift_Format);
            } else if (m.value == Rules_Grid) {
                Code_Check_Box_Changed(m, 7, Shift_Format);
            } else if (m.value == Class_Menu) {
                const auto option = Gui::Get_Option(D, Class_Menu);
                if (option.ok()) Set_Class_Columns(option.value);
            }
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != D) return 0;
        // Leaving this way drops the working copies, and nothing has reached the model.
        if (m.value == 2) return 2;
        // The check box and the tab are asked for at the moment of the press, so no state has to
        // be tracked between messages.
        const auto ticked = Gui::Get_Check(D, In_Use);
        const bool in_use = ticked.ok() && ticked.value;
        const int tab = Gui::Current_Tab(D);
        if (m.value == Refine_All || m.value == Fix_All) {
            Refine_Or_Fix_Shifts(d, m.value == Refine_All, in_use, tab);
            return 0;
        }
        if (m.value != 1) return 0;
        return Store_Shifts(d, in_use, tab);
    });
}

}  // namespace Editor
