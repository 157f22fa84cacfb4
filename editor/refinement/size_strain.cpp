// The size and strain dialog (198) of one phase in one pattern: the size/strain formulation,
// the strain model with its parameters and the Lorentzian mixing coefficient, the size model
// with its parameters, each refinable value beside its code.
//
// The kit has one level of tabs, so the strain and size tabs and the pages under them are
// tabs side by side: 1 "Strain", 2 to 4 its pages, 5 "Size", 6 to 9 its pages. A page that
// cannot be used is shown with its controls disabled. A grid is built with the most columns
// it can need; the columns a layout does not use are captioned with one blank and locked.
#include "editor/refinement/size_strain.hpp"
#include "editor/model/editor_job.hpp"

#include <cmath>
#include <cstdio>
#include <map>

#include "editor/refinement/profile_parameters.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

namespace Editor {

using Refinement_Model::Refinement_Job;

namespace {

using Gui::Cell_Kind;
using Gui::Control_Kind;

constexpr int Dialog = 198;
// The values follow the one-based positions in the tabs list of Register, so the two must change
// together. They also serve as page identifiers in strain_page, size_page and the enable
// functions, where 0 stands for no usable page.
enum Tab { Strain_Tab = 1, Axial_Tab, Additional_Tab, Quartic_Tab, Size_Tab, Platelet_Tab, Rules_Tab, Harmonic_Tab, General_Size_Tab };

// The numbers in a row are the strain model, its entry in list 1392, the count of parameters and
// the grid columns shown. A parameter takes two columns, its value and its box, so 15 parameters
// need 30. Strain_Model_Of_Entry holds the same pairing of model and entry in the other direction,
// and the two must agree.
const std::vector<Laue_Class_Layout> Strain_Classes = {
    {1, 1, 15, 30, {"S_400", "S_040", "S_004", "S_220", "S_202", "S_022", "S_211", "S_121", "S_112", "S_310", "S_301", "S_130", "S_103", "S_013", "S_031"}},
    {2, 2, 9, 18, {"S_400", "S_040", "S_004", "S_220", "S_202", "S_022", "S_121", "S_301", "S_103"}},
    {-2, 3, 9, 18, {"S_400", "S_040", "S_004", "S_220", "S_202", "S_022", "S_112", "S_310", "S_130"}},
    {3, 4, 6, 12, {"S_400", "S_040", "S_004", "S_220", "S_202", "S_022"}},
    {4, 5, 4, 8, {"S_400", "S_004", "S_220", "S_202"}},
    {5, 6, 4, 8, {"S_400", "S_004", "S_220", "S_202"}},
    {6, 7, 4, 8, {"S_400", "S_004", "S_112", "S_211"}},
    {7, 8, 4, 8, {"S_400", "S_004", "S_112", "S_211"}},
    {8, 9, 3, 8, {"S_400", "S_004", "S_112"}},
    {9, 10, 3, 8, {"S_400", "S_004", "S_112"}},
    {10, 11, 3, 8, {"S_400", "S_004", "S_112"}},
    {11, 12, 3, 8, {"S_400", "S_004", "S_112"}},
    {12, 13, 3, 8, {"S_400", "S_004", "S_112"}},
    {13, 14, 2, 8, {"S_400", "S_220"}},
    {14, 15, 2, 8, {"S_400", "S_220"}},
};

// The fields are laid out as in the strain table, but here the columns are exactly twice the
// count, so no spare pair has to be locked. Where two list entries share a model, the row names
// the first: model 17 has entry 4, although entry 5 also leads to 17.
const std::vector<Laue_Class_Layout> Size_Classes = {
    // Elements 51 to 59 in the order the refinement computes and writes them (Y20 second).
    {15, 2, 9, 18, {"Y00", "Y20", "Y22+", "Y22-", "Y40", "Y42+", "Y42-", "Y44+", "Y44-"}},
    {16, 3, 7, 14, {"Y00", "Y20", "Y40", "Y43-", "Y60", "Y63", "Y66+"}},
    {17, 4, 5, 10, {"K00", "K41", "K61", "K62", "K81"}},
    {18, 6, 6, 12, {"Y00", "Y20", "Y22+", "Y40", "Y42+", "Y44+"}},
    {19, 7, 6, 12, {"Y00", "Y20", "Y40", "Y60", "Y66+", "Y66-"}},
    {20, 9, 5, 10, {"Y00", "Y20", "Y40", "Y43+", "Y43-"}},
    {21, 10, 8, 16, {"Y00", "Y20", "Y40", "Y44+", "Y44-", "Y60", "Y64+", "Y64-"}},
    {22, 1, 6, 12, {"Y00", "Y20", "Y21+", "Y21-", "Y22+", "Y22-"}},
};

// The position counted from one is what Strain_Model_Of_Entry receives, so reordering the texts
// changes which model is stored. The blank sixteenth entry stands for no class.
const std::vector<std::string> Strain_Entries = {"-1", "1 2/m 1", "1 1 2/m", "mmm", "4/m", "4/mmm", "-3R", "-3mR",
                                                 "-3", "-3m1", "-31m", "6/m", "6/mmm", "m3", "m3m", " "};
// Positions counted from one index the model list in Size_Model_Of_Entry. The blank twelfth entry
// maps to no model, and Read_Back then keeps the size model and reads no harmonic value.
const std::vector<std::string> Size_Entries = {"-1", "2/m", "-3mH", "m3", "m3m", "mmm", "6/m", "6/mmm", "-3H", "4/m", "4/mmm", " "};

// Columns a grid is built with, and those shown now.
const std::map<int, int> Built_Columns = {{1385, 6}, {1414, 2}, {1247, 3}, {1398, 24}, {1402, 30},
                                          {1294, 3}, {1387, 7}, {1391, 18}, {1394, 12}};
// The counts live in the shared dialog state and not in Size_Strain, because the label functions
// and Size_Strain_Grid_Columns work without such an object. They outlast one opening of the
// dialog, which is why Fill resets them.
std::map<int, int>& Shown_Columns() { return Refinement_Part().Size_Strain_Shown_Columns; }

// Shows the first n columns as editable and locks the rest, then records n so that reading and
// redisplay stop there. It blanks captions beyond n but does not bring any back, so a caller that
// widens a grid must set the captions again. The grid must be listed in Built_Columns, since at()
// throws for an unknown key.
void Show_Columns(int grid, int n) {
    const int built = Built_Columns.at(grid);
    const int rows = std::max(1, Gui::Grid_Rows(Dialog, grid));
    for (int column = 1; column <= built; ++column) {
        if (column > n) Gui::Set_Grid_Column_Title(Dialog, grid, column, " ");
        for (int row = 1; row <= rows; ++row)
            Gui::Set_Cell_State(Dialog, grid, row, column, column <= n ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
    }
    Shown_Columns()[grid] = n;
}

// Name j, counted from zero, goes to column 2j + 1, over the value and not over its box: the third
// name lands on column 5.
void Title_Value_Columns(int grid, const std::vector<std::string>& names) {
    for (std::size_t j = 0; j < names.size(); ++j) Gui::Set_Grid_Column_Title(Dialog, grid, int(2 * j + 1), names[j]);
}

// Builds a value column followed by a narrow box column for each title, so values sit in odd
// columns and boxes in even ones. Reading, redisplay and Box_Toggled rely on that layout, and the
// column total must match Built_Columns: three titles make the 6 columns of grid 1385.
Gui::Control Pair_Grid(int number, int tab, int row, const std::vector<std::string>& titles) {
    Gui::Control c = Gui::Make_Control(number, Control_Kind::Grid, "", row, 1, 4);
    c.tab = tab;
    for (const auto& t : titles) {
        c.columns.push_back({t, Cell_Kind::Real, "(f14.5)", {}, 10});
        c.columns.push_back({"", Cell_Kind::Check, {}, {}, 2});
    }
    c.rows = 1;
    return c;
}

// Builds values without boxes, for vector components that carry no refinement code. Columns here
// are consecutive, so the pair arithmetic used elsewhere does not apply to these grids.
Gui::Control Plain_Grid(int number, int tab, int row, const std::vector<std::string>& titles) {
    Gui::Control c = Gui::Make_Control(number, Control_Kind::Grid, "", row, 1, 4);
    c.tab = tab;
    for (const auto& t : titles) c.columns.push_back({t, Cell_Kind::Real, "(f14.5)", {}, 10});
    c.rows = 1;
    return c;
}

Gui::Control List(int number, int tab, int row, const std::string& label, const std::vector<std::string>& items) {
    Gui::Control c = Gui::Make_Control(number, Control_Kind::Combo, label, row, 1, 2);
    c.tab = tab;
    c.items = items;
    return c;
}

std::vector<std::string> Numbered(const char* stem, int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(stem + std::to_string(i));
    return v;
}

// Builds the dialog table anew for an opening, because the caption of the third tab depends on the
// phase. The control numbers given here are the ones the rest of the code uses to address lists
// and grids.
void Register(bool general_parameters) {
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Anisotropic Microestructure Information";
    t.tabs = {"Strain", "Axial Vector", general_parameters ? "General Parameters" : "Additional Parameters",
              "Broadening model (Quartic form)", "Size", "Platelets Vector", "Broadening rules on reflections",
              "Broadening Size (SH)", "Generalized Size Parameters"};
    auto& c = t.controls;
    c.push_back(List(1413, 0, 1, "Model:",
                     {"Strain/Size parameters according to selected models", "General Strain formulation",
                      "General Size formulation", "General Size and Strain formulation (Quadratic form)",
                      "General Size and Strain formulation"}));
    c.push_back(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 2, 1));
    c.push_back(Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 2, 2));
    c.push_back(Gui::Make_Control(1342, Control_Kind::Push_Button, "Refine All", 2, 3));
    c.push_back(Gui::Make_Control(1343, Control_Kind::Push_Button, "Fix All", 2, 4));
    c.push_back(Gui::Make_Control(Help_Button, Control_Kind::Push_Button, "Help", 2, 5));

    c.push_back(List(1310, Strain_Tab, 1, "Model:",
                     {"None", "Axial Vector", "Additional Strain Parameters", "Broadening Model (Quartic form)"}));
    Gui::Control label = Gui::Make_Control(1012, Control_Kind::Label, "Anisotropic strain parameters", 2, 1);
    label.tab = Strain_Tab;
    c.push_back(label);
    c.push_back(Pair_Grid(1385, Strain_Tab, 3, {"Str1", "Str2", "Str3"}));
    label = Gui::Make_Control(1011, Control_Kind::Label, "Lorentzian strain mixing coefficient", 4, 1);
    label.tab = Strain_Tab;
    c.push_back(label);
    c.push_back(Pair_Grid(1414, Strain_Tab, 5, {"XI"}));
    c.push_back(Plain_Grid(1247, Axial_Tab, 1, {"Ax1", "Ax2", "Ax3"}));
    c.push_back(Pair_Grid(1398, Additional_Tab, 1, Numbered("Str", 4, 15)));
    c.push_back(List(1392, Quartic_Tab, 1, "Laue class:", Strain_Entries));
    c.push_back(Pair_Grid(1402, Quartic_Tab, 2, Numbered("Label", 1, 15)));

    c.push_back(List(1255, Size_Tab, 1, "Model:",
                     {"None", "Platelets Vector Size", "Rules for Broadening on reflections",
                      "Anisotropic Lorentzian size broadening (Spherical Harmonic)"}));
    c.push_back(Plain_Grid(1294, Platelet_Tab, 1, {"V1", "V2", "V3"}));
    // This grid does not follow the pair layout: five integers, then the size in column 6 and its
    // box in column 7, with one rule to a row. Hence the special column numbers for 1387 in
    // Read_Back, Set_All and the message handler.
    Gui::Control rules = Gui::Make_Control(1387, Control_Kind::Grid, "", 1, 1, 4);
    rules.tab = Rules_Tab;
    for (const char* n : {"n1", "n2", "n3", "n4", "n5"}) rules.columns.push_back({n, Cell_Kind::Integer, {}, {}, 4});
    rules.columns.push_back({"Sz", Cell_Kind::Real, "(f14.5)", {}, 10});
    rules.columns.push_back({"", Cell_Kind::Check, {}, {}, 2});
    rules.rows = 9;
    c.push_back(rules);
    label = Gui::Make_Control(1010, Control_Kind::Label, "n1 H + n2 K + n3 L = n4 N + n5", 2, 1);
    label.tab = Rules_Tab;
    c.push_back(label);
    c.push_back(List(1393, Harmonic_Tab, 1, "Laue class:", Size_Entries));
    c.push_back(Pair_Grid(1391, Harmonic_Tab, 2, Numbered("Label", 1, 9)));
    c.push_back(Pair_Grid(1394, General_Size_Tab, 1, Numbered("Sz", 1, 6)));
    std::string error;
    Gui::Register_Dialog(t, &error);
}

}  // namespace

// Looks up a model as a Laue class, which is its meaning when Str is 1 or -1. The same number can
// mean something else when Str is 0: there 7 is the axial vector, while this table has 7 as a
// class. Callers must check the formulation first.
std::optional<Laue_Class_Layout> Strain_Class_Of_Model(int v) {
    for (const auto& c : Strain_Classes)
        if (c.model == v) return c;
    return std::nullopt;
}

std::optional<Laue_Class_Layout> Size_Class_Of_Model(int v) {
    for (const auto& c : Size_Classes)
        if (c.model == v) return c;
    return std::nullopt;
}

// Undoes the entry column of Strain_Classes. Entry 3 is the second monoclinic setting, stored as
// -2, which shifts the later ones by one: entry 5 gives model 4 and entry 15 gives 14. Entry 0 and
// the blank entry 16 give nothing.
std::optional<int> Strain_Model_Of_Entry(int e) {
    if (e == 1) return 1;
    if (e == 2) return 2;
    if (e == 3) return -2;
    if (e == 4) return 3;
    if (e >= 5 && e <= 15) return e - 1;
    return std::nullopt;
}

// Several entries share a model: 4 and 5 both give 17, 7 and 8 give 19, 10 and 11 give 21. The way
// back through Size_Classes therefore yields the first entry of such a pair.
std::optional<int> Size_Model_Of_Entry(int e) {
    static const int models[] = {22, 15, 16, 17, 17, 18, 19, 19, 20, 21, 21};
    if (e >= 1 && e <= 11) return models[e - 1];
    return std::nullopt;
}

// Gives the count now shown, or the built count when none is recorded. An unknown grid gives 0,
// which makes Read refuse whatever column is asked for.
int Size_Strain_Grid_Columns(int grid) {
    const auto it = Shown_Columns().find(grid);
    if (it != Shown_Columns().end()) return it->second;
    const auto built = Built_Columns.find(grid);
    return built != Built_Columns.end() ? built->second : 0;
}

// Brings the list and the quartic grid into line with a strain model; a model without a class
// changes nothing. For model 8, with 3 parameters and 8 columns, Show_Columns first unlocks all 8,
// then the loop locks columns 7 and 8 again, so the loop has to come second.
void Set_Strain_Parameter_Labels(int& v) {
    const auto c = Strain_Class_Of_Model(v);
    if (!c) return;
    Gui::Put_Option(Dialog, 1392, c->entry);
    Show_Columns(1402, c->columns);
    // classes of 2 or 3 parameters keep 8 columns, the rest captioned blank and locked
    for (int column = 2 * c->count + 1; column <= c->columns; ++column) {
        if (column % 2 == 1) Gui::Set_Grid_Column_Title(Dialog, 1402, column, " ");
        Gui::Set_Cell_State(Dialog, 1402, 1, column, Gui::Cell_State::Read_Only);
    }
    Title_Value_Columns(1402, c->names);
}

// Does the same for the harmonic grid. Captions are written after Show_Columns because moving from
// a narrow class to a wide one leaves blanks over the newly opened columns.
void Set_Size_Harmonic_Labels(int& v) {
    const auto c = Size_Class_Of_Model(v);
    if (!c) return;
    Show_Columns(1391, c->columns);
    Gui::Put_Option(Dialog, 1393, c->entry);
    Title_Value_Columns(1391, c->names);
}

namespace {

// Holds the state of one open dialog. The two record references point into the job, so Read_Back
// stores there directly and there is no separate working copy of the phase. The initializer in
// Size_Strain_Dialog is positional, so the order of the members matters.
struct Size_Strain {
    int phase, pattern;
    Refinement_Model::Phase_Record& ph;
    Refinement_Model::Phase_Pattern_Record& pp;
    int npr = 0;
    Shown_Cells cells;
    int strain_page = Axial_Tab, size_page = Platelet_Tab;
    std::string Status;  // of the Refine All or Fix All being done
    // the entries of the three model lists as shown, and the model values then
    int shown_formulation = 0, shown_strain = 0, shown_size = 0;
    int model_str = 0, model_strain = 0, model_size = 0;

    // Elements are numbered from one: 18 to 20 are Str1 to Str3, 21 to 32 the further strain
    // parameters, 33 the mixing coefficient, 51 to 59 the sizes. The quartic form uses 18 to 32
    // for its own coefficients, so an element's meaning depends on the models chosen.
    float& Value(int e) { return pp.Profile_Value[std::size_t(e - 1)]; }
    float& Code(int e) { return pp.Profile_Code[std::size_t(e - 1)]; }
    void Put(int grid, int column, int row, int e) { cells.Put(Dialog, grid, column, row, Value(e), Code(e), "(f14.5)"); }

    // Reads the value column into element e and its box into e's code; false when unreadable
    // or beyond the columns shown.
    bool Read(int grid, int column, int row, int e) {
        // Columns beyond the shown count are locked and blank, so reading one would store a number
        // that was not offered for entry.
        if (column > Size_Strain_Grid_Columns(grid)) return false;
        return cells.Read_Value_And_Code(Dialog, grid, column, row, Value(e), Code(e));
    }

    // Gives 0 when the list yields no selection. No entry has that number, so switches on the
    // result fall to their default branch.
    static int Option(int list) {
        const auto r = Gui::Get_Option(Dialog, list);
        return r.ok() ? r.value : 0;
    }

    // Takes the tab whose controls become usable and disables those of the other strain pages; 0
    // disables all of them.
    void Enable_Strain_Pages(int enabled) {
        Gui::Set_Enabled(Dialog, 1247, enabled == Axial_Tab);
        Gui::Set_Enabled(Dialog, 1398, enabled == Additional_Tab);
        Gui::Set_Enabled(Dialog, 1392, enabled == Quartic_Tab);
        Gui::Set_Enabled(Dialog, 1402, enabled == Quartic_Tab);
    }
    // Grid 1394 is left out on purpose: its use depends on the formulation in list 1413 and not on
    // the size model.
    void Enable_Size_Pages(int enabled) {
        Gui::Set_Enabled(Dialog, 1294, enabled == Platelet_Tab);
        Gui::Set_Enabled(Dialog, 1387, enabled == Rules_Tab);
        Gui::Set_Enabled(Dialog, 1393, enabled == Harmonic_Tab);
        Gui::Set_Enabled(Dialog, 1391, enabled == Harmonic_Tab);
    }

    // Turns the additional page into the twelve parameters of the general formulation. The
    // captions then count from Str1 although the elements start at 21, so Str12 stands in column
    // 23 and belongs to element 32.
    void General_Strain_Layout() {
        Show_Columns(1398, 24);
        for (int i = 1; i <= 12; ++i) {
            Gui::Set_Grid_Column_Title(Dialog, 1398, 2 * i - 1, "Str" + std::to_string(i));
            Put(1398, 2 * i - 1, 1, 20 + i);
        }
    }

    // Shows the strain values for the formulation and model in the record and notes the page in
    // use for Set_All. Combinations the model list has no entry for are shown as "None", which is
    // why Read_Back compares with shown_strain before it replaces the model.
    void Fill_Strain_Page() {
        const int str = ph.Str, sm = ph.Strain_Model;
        // In these cases elements 18 to 20 really are Str1 to Str3. With a quartic model they hold
        // the first three coefficients of that form, so zeros are shown instead. Read_Back uses
        // the same condition before storing; the two must stay in step.
        if (str == 0 || str == 3 || (str == 1 && sm == 0)) {
            for (int i = 1; i <= 3; ++i) Put(1385, 2 * i - 1, 1, 17 + i);
        } else {
            for (int i = 1; i <= 3; ++i) cells.Put(Dialog, 1385, 2 * i - 1, 1, 0.0f, 0.0f, "(f10.5)");
        }
        // The enabled state of 1414 set here is also the later record of whether the coefficient
        // applies: Read_Back and Set_All ask the control and do not repeat this test.
        if ((sm != 0 || str == 1 || str == 3) && npr >= 7)
            Put(1414, 1, 1, 33);
        else
            Gui::Set_Enabled(Dialog, 1414, false);
        Enable_Strain_Pages(0);
        Gui::Put_Option(Dialog, 1310, 1);
        strain_page = Axial_Tab;
        // The sign is dropped, so Str -1 shows its strain page in the same way as Str 1.
        switch (std::abs(str)) {
        case 0:
            if (sm == 7) {
                Gui::Put_Option(Dialog, 1310, 2);
                Enable_Strain_Pages(Axial_Tab);
                for (int k = 0; k < 3; ++k) cells.Put_Plain(Dialog, 1247, k + 1, 1, ph.Strain_Axis[std::size_t(k)], "(f8.4)");
            } else if (sm >= 9) {
                Gui::Put_Option(Dialog, 1310, 3);
                Enable_Strain_Pages(Additional_Tab);
                strain_page = Additional_Tab;
                Show_Columns(1398, 10);
                for (int i = 1; i <= 5; ++i) Put(1398, 2 * i - 1, 1, 20 + i);
            }
            break;
        case 1:
            if (sm == 0) {
                Gui::Put_Option(Dialog, 1310, 3);
                Enable_Strain_Pages(Additional_Tab);
                strain_page = Additional_Tab;
                General_Strain_Layout();
            } else {
                Gui::Put_Option(Dialog, 1310, 4);
                Enable_Strain_Pages(Quartic_Tab);
                strain_page = Quartic_Tab;
                int v = sm;
                Set_Strain_Parameter_Labels(v);
                const auto c = Strain_Class_Of_Model(sm);
                // Model -1 has no row in the class table but still shows one value, element 18, in
                // the first column.
                const int n = c ? c->count : (sm == -1 ? 1 : 0);
                for (int j = 1; j <= n; ++j) Put(1402, 2 * j - 1, 1, 17 + j);
            }
            break;
        case 3:
            Gui::Put_Option(Dialog, 1310, 3);
            strain_page = Additional_Tab;
            General_Strain_Layout();
            break;
        default: break;
        }
    }

    // Shows the size model, whose value also carries its kind: 1 and -1 are vectors, -2 to -9 give
    // the number of rules with a minus sign, and 15 to 22 are harmonic classes. Values outside
    // these are shown as "None".
    void Fill_Size_Page() {
        const int str = ph.Str, zm = ph.Size_Model;
        Enable_Size_Pages(0);
        Gui::Put_Option(Dialog, 1255, 1);
        const bool general = str == -1 || str == 2 || str == 3;
        Gui::Set_Enabled(Dialog, 1394, general);
        if (zm >= -9 && zm <= -2) Enable_Size_Pages(Rules_Tab), Gui::Put_Option(Dialog, 1255, 3);
        else if (zm == 1 || zm == -1) Enable_Size_Pages(Platelet_Tab), Gui::Put_Option(Dialog, 1255, 2);
        else if (zm >= 15 && zm <= 22) Enable_Size_Pages(Harmonic_Tab), Gui::Put_Option(Dialog, 1255, 4);
        size_page = Platelet_Tab;
        // This comes before the test of the size model so that a specific model, when there is
        // one, takes over size_page. Both grids may then show elements 51 to 56, and Read_Back has
        // to settle which one counts.
        if (general) {
            size_page = General_Size_Tab;
            for (int i = 1; i <= 6; ++i) Put(1394, 2 * i - 1, 1, 50 + i);
        }
        if (zm >= 15 && zm <= 22) {
            size_page = Harmonic_Tab;
            int v = zm;
            Set_Size_Harmonic_Labels(v);
            const auto c = Size_Class_Of_Model(zm);
            for (int j = 1; c && j <= c->count; ++j) Put(1391, 2 * j - 1, 1, 50 + j);
        } else if (zm == 1 || zm == -1) {
            size_page = Platelet_Tab;
            for (int k = 0; k < 3; ++k) cells.Put_Plain(Dialog, 1294, k + 1, 1, ph.Size_Axis[std::size_t(k)], "(f14.5)");
        } else if (zm >= -9 && zm <= -2) {
            size_page = Rules_Tab;
            // Size model -4 fills four rows, with their sizes taken from elements 51 to 54.
            for (int i = 1; i <= -zm; ++i) {
                const auto& rule = ph.Size_Conditions[std::size_t(i - 1)].n;
                for (int k = 0; k < 5; ++k)
                    Gui::Put_Cell_Integer(Dialog, 1387, i, k + 1, std::lround(rule[std::size_t(k)]));
                Put(1387, 6, i, 50 + i);
            }
        }
    }

    // Puts the records on the screen. The column counts must be reset before the pages are filled,
    // because the pages narrow or widen some grids, and the shown entries must be noted after it,
    // because the pages choose them.
    void Fill() {
        char title[64];
        std::snprintf(title, sizeof title, "Size / Strain Information: Phase %2d   Pattern %1d ", phase, pattern);
        Gui::Set_Dialog_Title(Dialog, title);
        Shown_Columns().clear();
        for (const auto& [grid, columns] : Built_Columns) Shown_Columns()[grid] = columns;
        Show_Columns(1398, 10);  // the resource layout: "Str4" to "Str8"
        static const int entries[] = {4, 1, 2, 3, 5};  // Str -1, 0, 1, 2, 3
        // Adding one turns Str into an index: Str -1 selects entry 4 and Str 3 selects entry 5.
        // The table str_of_entry in Read_Back is the inverse and must change with this one.
        if (ph.Str >= -1 && ph.Str <= 3) Gui::Put_Option(Dialog, 1413, entries[ph.Str + 1]);
        else Gui::Put_Option(Dialog, 1413, 1);
        Fill_Strain_Page();
        Fill_Size_Page();
        Gui::Set_Current_Tab(Dialog, Strain_Tab);
        shown_formulation = Option(1413);
        shown_strain = Option(1310);
        shown_size = Option(1255);
        model_str = ph.Str;
        model_strain = ph.Strain_Model;
        model_size = ph.Size_Model;
    }

    static bool Refuse(const std::string& m) {
        Editor_Error(m);
        return false;
    }

    // Reads the dialog back in a fixed order: formulation, Str1 to Str3, strain model, size model,
    // general sizes. Later steps depend on ph.Str and the models set by earlier ones. It stops at
    // the first part that cannot be read, reports it and returns false.
    bool Read_Back() {
        static const int str_of_entry[] = {0, 1, 2, -1, 3};
        const int formulation = Option(1413);
        ph.Str = formulation >= 1 && formulation <= 5 ? str_of_entry[formulation - 1] : 0;
        // a formulation the list has no entry for stays as it was unless the person chose one
        if (formulation == shown_formulation && (model_str < -1 || model_str > 3)) ph.Str = model_str;
        // step 2: Str1 to Str3 into working values. Elements 18 to 20 and 51 to 56 can show in
        // two grids; a grid read later takes them only where its own cell was edited.
        cells.Begin_Reading();
        // Str1 to Str3 wait here because the strain model is not yet known at this point. Stored
        // at once, they could overwrite quartic coefficients that live in the same elements.
        float work[3], work_code[3];
        bool unchanged[3];
        bool ok = true;
        for (int i = 1; i <= 3; ++i) {
            work_code[i - 1] = Code(17 + i);
            work[i - 1] = Value(17 + i);
            unchanged[i - 1] = cells.Unchanged(Dialog, 1385, 2 * i - 1, 1);
            // The read stands before "&& ok" so that the remaining cells are still read after one
            // has failed.
            ok = cells.Read(Dialog, 1385, 2 * i - 1, 1, work[i - 1]) && ok;
            Get_Code_Check_Box(Dialog, 1385, 2 * i, 1, work_code[i - 1]);
        }
        if (!ok) return Refuse("Undefine Values parameters");
        if (Gui::Is_Enabled(Dialog, 1414) && !Read(1414, 1, 1, 33)) return Refuse("Lorentzian Strain mixing is undefined");
        switch (Option(1310)) {
        case 2: {
            ph.Strain_Model = 7;
            bool axis_ok = true;
            for (int k = 0; k < 3; ++k) axis_ok = cells.Read(Dialog, 1247, k + 1, 1, ph.Strain_Axis[std::size_t(k)]) && axis_ok;
            if (!axis_ok) return Refuse("Axial vector is undefined");
            break;
        }
        case 3: {
            // With Str 0 the page holds five parameters, elements 21 to 25; otherwise it holds
            // twelve, elements 21 to 32, and model 0 marks the general form.
            const bool additional = ph.Str == 0;
            ph.Strain_Model = additional ? 9 : 0;
            // 9 and above all stand for the five additional parameters: the value is kept
            if (additional && model_strain >= 9) ph.Strain_Model = model_strain;
            bool read_ok = true;
            for (int i = 1; i <= (additional ? 5 : 12); ++i) read_ok = Read(1398, 2 * i - 1, 1, 20 + i) && read_ok;
            if (!read_ok) return Refuse("Additional Strain Parameters are undefined");
            break;
        }
        case 4: {
            // the blank entry keeps the strain model and reads nothing
            if (const auto model = Strain_Model_Of_Entry(Option(1392))) {
                ph.Strain_Model = *model;
                // The lookup is used without a check because each model that Strain_Model_Of_Entry
                // can return has a row in Strain_Classes. A new entry needs its row there as well.
                const int n = Strain_Class_Of_Model(*model)->count;
                bool read_ok = true;
                for (int j = 1; j <= n; ++j) read_ok = Read(1402, 2 * j - 1, 1, 17 + j) && read_ok;
                if (!read_ok) return Refuse("Broadening model was not completly fill");
            }
            break;
        }
        default:
            // a model the list shows as "None" (one it has no entry for) stays unless chosen
            ph.Strain_Model = shown_strain == 1 && Option(1310) == 1 ? model_strain : 0;
            break;
        }
        // Decided only now, with the final strain model known. A working value is stored unless
        // its own cell was left alone and another grid edited the element: with Str1 untouched and
        // the quartic cell of element 18 changed, the quartic value stays, while an edited Str1
        // wins.
        if (ph.Str == 0 || ph.Str == 3 || (ph.Str == 1 && ph.Strain_Model == 0))
            for (int i = 1; i <= 3; ++i)
                if (!unchanged[i - 1] || !cells.Edited_In_Reading(Value(17 + i)))
                    Value(17 + i) = work[i - 1], Code(17 + i) = work_code[i - 1];
        switch (Option(1255)) {
        case 2: {
            // 1 platelet, -1 needle: the kind shown is kept
            ph.Size_Model = shown_size == 2 && model_size == -1 ? -1 : 1;
            bool axis_ok = true;
            for (int k = 0; k < 3; ++k) axis_ok = cells.Read(Dialog, 1294, k + 1, 1, ph.Size_Axis[std::size_t(k)]) && axis_ok;
            if (!axis_ok) return Refuse("Platelets vector is undefined");
            break;
        }
        case 3: {
            int whole = 0;
            // Rules are taken from the top until a row cannot be read in full, and that row ends
            // the list. If rows 1 to 3 are whole and row 4 is not, the size model becomes -3 and
            // the rows below are not looked at.
            for (int i = 1; i <= 9; ++i) {
                ph.Size_Model = -i;
                long long n[5];
                bool row_ok = true;
                for (int k = 0; k < 5; ++k) {
                    const auto r = Gui::Get_Cell_Integer(Dialog, 1387, i, k + 1);
                    row_ok = row_ok && r.ok();
                    n[k] = r.ok() ? r.value : 0;
                }
                // The size goes through a local so that an incomplete row leaves element 50 + i,
                // its code and its conditions as they were.
                float size_value = Value(50 + i);
                row_ok = row_ok && cells.Read(Dialog, 1387, 6, i, size_value);
                if (!row_ok) {
                    ph.Size_Model = -(i - 1);
                    break;
                }
                for (int k = 0; k < 5; ++k) ph.Size_Conditions[std::size_t(i - 1)].n[std::size_t(k)] = float(n[k]);
                Value(50 + i) = size_value;
                Get_Code_Check_Box(Dialog, 1387, 7, i, Code(50 + i));
                // Reading into a local bypasses the note of which element was edited, so it is
                // made here. Without it the general size grid, read later, could put its older
                // value over the one typed in this row.
                if (!cells.Unchanged(Dialog, 1387, 6, i)) cells.Mark_Edited(Value(50 + i));
                whole = i;
            }
            // The unreadable row that ends the list is expected and not a mistake of the user, so
            // the error it raised is cleared.
            Gui::Clear_Grid_Error();
            // One rule would be stored as -1, which already means the needle form of the vector
            // model, so at least two are required.
            if (whole < 2) return Refuse("Incorrect number of rules");
            break;
        }
        case 4: {
            if (const auto model = Size_Model_Of_Entry(Option(1393))) {
                ph.Size_Model = *model;
                // As with the strain classes, each model in the entry list has its row in
                // Size_Classes, which is what makes this dereference valid.
                const int n = Size_Class_Of_Model(*model)->count;
                bool read_ok = true;
                for (int j = 1; j <= n; ++j) read_ok = Read(1391, 2 * j - 1, 1, 50 + j) && read_ok;
                if (!read_ok) return Refuse("Broadening Spherical Model are undefined");
            }
            break;
        }
        default: ph.Size_Model = shown_size == 1 && Option(1255) == 1 ? model_size : 0; break;
        }
        // These are the formulations with general sizes, judged by the Str just read and not by
        // the one shown at opening. The grid comes last, so for elements 51 to 56 a rule or
        // harmonic value entered above gives way only to a cell edited here.
        if (ph.Str == -1 || ph.Str == 2 || ph.Str == 3) {
            bool read_ok = true;
            for (int i = 1; i <= 6; ++i) read_ok = Read(1394, 2 * i - 1, 1, 50 + i) && read_ok;
            if (!read_ok) return Refuse("Generalized Size Parameters undefined");
        }
        return true;
    }

    // Visits value columns only; stopping below the column count means that the box to the right
    // exists. The defaults suit the pair grids, 1, 3, 5 and so on.
    void Reshow_Grid(int grid, int rows = 1, int from = 1, int step = 2) {
        for (int row = 1; row <= rows; ++row)
            for (int column = from; column < Size_Strain_Grid_Columns(grid); column += step)
                cells.Reshow(Dialog, grid, column, row, Status);
    }
    // Applies "Refine All" or "Fix All" to the half of the dialog whose tab is in front, so on a
    // strain tab the size codes are untouched. Within that half the page in use decides, even if
    // another of its pages is being viewed.
    void Set_All(const std::string& status) {
        Status = status;
        const int tab = Gui::Current_Tab(Dialog);
        if (tab >= Strain_Tab && tab <= Quartic_Tab) {
            Reshow_Grid(1385);
            if (Gui::Is_Enabled(Dialog, 1414)) Reshow_Grid(1414);
            if (strain_page == Additional_Tab) Reshow_Grid(1398);
            if (strain_page == Quartic_Tab) Reshow_Grid(1402);
        } else {
            // Starting at 6 with a step of 7 visits just the size column, since the next stop, 13,
            // lies past the seven columns.
            if (size_page == Rules_Tab) Reshow_Grid(1387, 9, 6, 7);
            if (size_page == Harmonic_Tab) Reshow_Grid(1391);
            if (size_page == General_Size_Tab) Reshow_Grid(1394);
        }
    }

    // Redisplays a value after its box was ticked or cleared. The message carries the grid in
    // value, the column in x and the row in y; n is the spacing of box columns, 2 in pair grids
    // and 7 in the rules grid.
    void Box_Toggled(const Gui::Message& m, int n) {
        const int column = int(m.x), row = int(m.y);
        // The lower bound is needed because column 0 would pass the remainder test and lead to
        // column -1.
        if (column < 2 || column % n != 0) return;
        const auto ticked = Gui::Get_Cell_Check(Dialog, m.value, row, column);
        if (!ticked.ok()) return;
        cells.Reshow(Dialog, m.value, column - 1, row, ticked.value ? "refin" : "fixed");
    }

    // Follows a new choice in the strain model list: it enables that page and brings it to the
    // front. "None" falls back to Axial_Tab as the page in use, for which Set_All has no further
    // strain grid to touch. The record itself changes in Read_Back.
    void Strain_Model_Changed() {
        const int entry = Option(1310);
        const int page = entry == 2 ? Axial_Tab : entry == 3 ? Additional_Tab : entry == 4 ? Quartic_Tab : 0;
        Enable_Strain_Pages(page);
        strain_page = page == 0 ? Axial_Tab : page;
        if (page != 0) Gui::Set_Current_Tab(Dialog, page);
        if (page == Quartic_Tab)
            if (auto model = Strain_Model_Of_Entry(Option(1392))) Set_Strain_Parameter_Labels(*model);
    }

    // Works like its strain counterpart, with Platelet_Tab as the neutral page, since the vector
    // grid has no codes to set. The general size grid keeps the state it had before the change.
    void Size_Model_Changed() {
        const int entry = Option(1255);
        const int page = entry == 2 ? Platelet_Tab : entry == 3 ? Rules_Tab : entry == 4 ? Harmonic_Tab : 0;
        const bool general = Gui::Is_Enabled(Dialog, 1394);
        Enable_Size_Pages(page);
        Gui::Set_Enabled(Dialog, 1394, general);
        size_page = page == 0 ? Platelet_Tab : page;
        if (page != 0) Gui::Set_Current_Tab(Dialog, page);
        if (page == Harmonic_Tab)
            if (auto model = Size_Model_Of_Entry(Option(1393))) Set_Size_Harmonic_Labels(*model);
    }
};

}  // namespace

// Opens the dialog for one phase in one pattern, both numbered from one; a number out of range
// returns without showing anything. The table must be registered before it is loaded, and the
// controls must be loaded before Fill can write to them.
void Size_Strain_Dialog(Refinement_Job& job, int& phase, int& pattern) {
    using namespace Refinement_Model;
    if (phase < 1 || phase > Max_Phases || pattern < 1 || pattern > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    Size_Strain d{phase, pattern, ph, pp, 0, {}, Axial_Tab, Platelet_Tab, {}};
    // A profile number of 0 on the phase means that the pattern's own applies. The result decides
    // in Fill_Strain_Page whether the mixing coefficient can be used.
    d.npr = pp.Npr != 0 ? pp.Npr : pat.Npr;
    Register(std::abs(ph.Str) == 3 || (std::abs(ph.Str) == 1 && ph.Strain_Model == 0));
    if (!Gui::Load_Dialog(Dialog)) return;
    d.Fill();
    Run_Section_Dialog(Dialog, "dialog_refphapatmicrostruct.htm", [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Button && m.dialog == Dialog) {
            return Value_Code_Dialog_Button(m.value, d);
        } else if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == Dialog) {
            switch (m.value) {
            case 1413: {
                const int e = d.Option(1413);
                // Entries 3, 4 and 5 stand for Str 2, -1 and 3, the same formulations for which
                // Read_Back reads the general sizes. If the two sets differed, a disabled grid
                // would be read or an enabled one ignored.
                Gui::Set_Enabled(Dialog, 1394, e >= 3);
                break;
            }
            case 1310: d.Strain_Model_Changed(); break;
            case 1255: d.Size_Model_Changed(); break;
            case 1392:
                if (auto model = Strain_Model_Of_Entry(d.Option(1392))) Set_Strain_Parameter_Labels(*model);
                break;
            case 1393:
                if (auto model = Size_Model_Of_Entry(d.Option(1393))) Set_Size_Harmonic_Labels(*model);
                break;
            case 1387: d.Box_Toggled(m, 7); break;
            // These vector grids have no boxes. Left to the default branch, a change in their
            // second column would be taken for a box belonging to the first.
            case 1247: case 1294: break;
            default: d.Box_Toggled(m, 2); break;
            }
        }
        return 0;
    });
}

}  // namespace Editor
