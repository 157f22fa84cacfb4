// The profile parameters of one phase in one pattern (dialog 200): scale and overall B, the
// cell as refined against the pattern, widths and shapes, the second wavelength's widths,
// asymmetry or exponential decay, and preferred orientation, each value beside its code.
#include "editor/refinement/profile_parameters.hpp"
#include "editor/model/editor_job.hpp"

#include <cstdio>
#include <utility>
#include <vector>

#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

namespace Editor {

using Refinement_Model::Refinement_Job;

// ---- cells that remember what they showed ---------------------------------------------------

void Shown_Cells::Put(int dialog, int grid, int column, int row, float value, float code, const std::string& format) {
    // Shows the value and its code's status, ticks the box in the next column when the code is
    // nonzero, then reads the cell's text back. Keeping that text beside the full value is what
    // lets Read tell an untouched cell from an edited one.
    Put_Value_And_Code_Cells(dialog, grid, column, row, value, Refinement_Code_Status(code), format);
    Gui::Put_Cell_Check(dialog, grid, row, column + 1, code != 0.0f);
    const auto text = Gui::Get_Cell_Text(dialog, grid, row, column);
    cells_[{dialog, grid, column, row}] = {text.ok() ? text.value : std::string(), value, format, code != 0.0f ? 1 : 0};
}

// For a value with no code box beside it, such as the h, k and l of an axis. The text is read back
// after formatting, as in Put.
void Shown_Cells::Put_Plain(int dialog, int grid, int column, int row, float value, const std::string& format) {
    Gui::Put_Cell_Real(dialog, grid, row, column, value, format);
    const auto text = Gui::Get_Cell_Text(dialog, grid, row, column);
    cells_[{dialog, grid, column, row}] = {text.ok() ? text.value : std::string(), value, format};
}

// Returns the stored value when the text is still the one shown, so display rounding never enters
// the model. A value of 1.2345678 shown with (f12.6) reads "1.234568"; left alone it comes back as
// 1.2345678, while a typed "1.3" gives 1.3. On an unreadable cell, value is left as it was.
bool Shown_Cells::Read(int dialog, int grid, int column, int row, float& value) const {
    const auto typed = Single_Precision(Gui::Get_Cell_Real(dialog, grid, row, column));
    if (!typed.ok()) return false;
    const auto it = cells_.find({dialog, grid, column, row});
    const auto text = Gui::Get_Cell_Text(dialog, grid, row, column);
    if (it != cells_.end() && text.ok() && text.value == it->second.text)
        value = it->second.value;
    else
        value = float(typed.value);
    return true;
}

// True only when both the text and the tick, if one was recorded, are as last shown. A cell that
// was never put, or whose text or box cannot be read, counts as changed.
bool Shown_Cells::Unchanged(int dialog, int grid, int column, int row) const {
    const auto it = cells_.find({dialog, grid, column, row});
    if (it == cells_.end()) return false;
    const auto text = Gui::Get_Cell_Text(dialog, grid, row, column);
    if (!text.ok() || text.value != it->second.text) return false;
    // A negative tick means that no box was recorded for the cell, so the text alone decides.
    if (it->second.ticked < 0) return true;
    const auto box = Gui::Get_Cell_Check(dialog, grid, row, column + 1);
    Gui::Clear_Grid_Error();
    return box.ok() && int(box.value) == it->second.ticked;
}

bool Shown_Cells::Read_Value_And_Code(int dialog, int grid, int column, int row, float& value, float& code) {
    const bool unchanged = Unchanged(dialog, grid, column, row);
    if (unchanged && Edited_In_Reading(value)) {
        // The number goes to a scratch variable, but the cell must still be readable, so a bad
        // cell is reported either way.
        float ignored = value;
        return Read(dialog, grid, column, row, ignored);
    }
    // An unreadable value stops here, before the box is read, so value and code both keep what
    // they had.
    if (!Read(dialog, grid, column, row, value)) return false;
    Get_Code_Check_Box(dialog, grid, column + 1, row, code);
    if (!unchanged) Mark_Edited(value);
    return true;
}

// Redraws a cell in the colour of a new status without losing precision, since the value comes
// from Read and not from the rounded text. An empty or half-typed cell is left as the user has it
// and gives false.
bool Shown_Cells::Reshow(int dialog, int grid, int column, int row, const std::string& status) {
    float value = 0.0f;
    Gui::Clear_Grid_Error();
    if (!Read(dialog, grid, column, row, value)) {
        Gui::Clear_Grid_Error();
        return false;
    }
    const auto it = cells_.find({dialog, grid, column, row});
    const std::string format = it != cells_.end() ? it->second.format : std::string("(f12.6)");
    Put_Value_And_Code_Cells(dialog, grid, column, row, value, status, format);
    const auto text = Gui::Get_Cell_Text(dialog, grid, row, column);
    // The recorded tick is carried over, not taken from the box, so Unchanged goes on comparing
    // the box with its state when the cell was put.
    const int ticked = it != cells_.end() ? it->second.ticked : -1;
    cells_[{dialog, grid, column, row}] = {text.ok() ? text.value : std::string(), value, format, ticked};
    return true;
}

namespace {

using Gui::Cell_Kind;
using Gui::Control_Kind;

constexpr int Dialog = 200;
// Page numbers count from 1 in the order of the table's tabs. Controls left on tab 0 (factors,
// cell, buttons) belong to no page.
constexpr int Fwhm_Tab = 1, Asymmetry_Tab = 2, Orientation_Tab = 3;
// Ten value/code pairs, matching the ten titles given to grid 1381.
constexpr int Fwhm_Columns = 20;

// A grid of n value/code pairs: value columns titled, each followed by its check box.
Gui::Control Pair_Grid(int number, int tab, int row, const std::vector<std::string>& titles, const std::string& format,
                       const std::string& row_label = "Coefficients") {
    Gui::Control c = Gui::Make_Control(number, Control_Kind::Grid, "", row, 1, 4);
    c.tab = tab;
    // Title k lands in column 2k-1 and its box in column 2k, so values are in odd columns and
    // codes in even ones. The element lists, Box_Toggled and Set_All all rely on this.
    for (const auto& t : titles) {
        c.columns.push_back({t, Cell_Kind::Real, format, {}, 10});
        c.columns.push_back({"", Cell_Kind::Check, {}, {}, 2});
    }
    c.rows = 1;
    (void)row_label;
    return c;
}

// Builds the table with default titles only; Fill later retitles, locks and disables what the
// profile function does not use. It has to run before the dialog is loaded.
void Register(bool time_of_flight) {
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Profile Parameters";
    t.tabs = {"FWHM / Shape Parameters", time_of_flight ? "Exponential Decay Parameters" : "Asymmetry Parameters",
              "Preferred Orientation"};
    auto& c = t.controls;
    c.push_back(Gui::Make_Control(1017, Control_Kind::Label, "Factors", 1, 1));
    c.push_back(Pair_Grid(1266, 0, 2, {"Scale", "Overall B-factor"}, "(g12.5)"));
    c.push_back(Gui::Make_Control(1025, Control_Kind::Label, "Cell Parameters", 3, 1));
    c.push_back(Pair_Grid(1378, 0, 4, {"a", "b", "c", "alpha", "beta", "gamma"}, "(f11.6)"));
    c.push_back(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 5, 1));
    c.push_back(Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 5, 2));
    c.push_back(Gui::Make_Control(1342, Control_Kind::Push_Button, "Refine All", 5, 3));
    c.push_back(Gui::Make_Control(1343, Control_Kind::Push_Button, "Fix All", 5, 4));
    c.push_back(Gui::Make_Control(Help_Button, Control_Kind::Push_Button, "Help", 5, 5));

    Gui::Control label = Gui::Make_Control(1007, Control_Kind::Label, "FWHM Parameters", 1, 1);
    label.tab = Fwhm_Tab;
    c.push_back(label);
    // These titles partly survive into use: for Npr 11 Fill renames only U, V, W and the blank
    // column, so IG, U_r, V_r, W_r, Shp1 and Shp2 appear as written here. The tenth pair has no
    // element and is locked in every layout.
    std::vector<std::string> fwhm = {"U", "V", "W", "IG", "U_r", "V_r", "W_r", "Shp1", "Shp2", " "};
    c.push_back(Pair_Grid(1381, Fwhm_Tab, 2, fwhm, "(f12.6)"));
    label = Gui::Make_Control(1010, Control_Kind::Label, "Shape Parameters", 3, 1);
    label.tab = Fwhm_Tab;
    c.push_back(label);
    c.push_back(Pair_Grid(1380, Fwhm_Tab, 4, {"Shape", "Shape #1", "Shape #2", "Shape #3"}, "(f12.6)"));
    Gui::Control second = Gui::Make_Control(1104, Control_Kind::Check, "Refine FWHM for second wavelength", 5, 1);
    second.tab = Fwhm_Tab;
    c.push_back(second);
    c.push_back(Pair_Grid(1222, Fwhm_Tab, 6, {"U2", "V2", "W2"}, "(f12.6)"));

    c.push_back(Pair_Grid(1383, Asymmetry_Tab, 1, {"S_L", "D_L"}, "(f12.6)"));
    c.push_back(Pair_Grid(1382, Asymmetry_Tab, 2, {"P1", "P2", "P3", "P4"}, "(f12.6)"));
    c.push_back(Pair_Grid(1384, Asymmetry_Tab, 3, {"P5", "P6", "P7", "P8"}, "(f12.6)", "Coefficents"));

    c.push_back(Pair_Grid(1068, Orientation_Tab, 1, {"G1", "G2"}, "(f12.6)"));
    Gui::Control axes = Gui::Make_Control(1511, Control_Kind::Spin, "N. of Preferred Orientations:", 2, 1);
    axes.tab = Orientation_Tab;
    axes.minimum = 0;
    // Equals the number of rows of grid 1069, so every axis that can be chosen has a row.
    axes.maximum = 5;
    c.push_back(axes);
    Gui::Control steps = Gui::Make_Control(1512, Control_Kind::Spin, "Integration Step:", 2, 3);
    steps.tab = Orientation_Tab;
    steps.minimum = 0;
    steps.maximum = 100000;
    c.push_back(steps);
    Gui::Control list = Gui::Make_Control(1069, Control_Kind::Grid, "", 3, 1, 4);
    list.tab = Orientation_Tab;
    // The three index columns have no boxes, so in this grid the codes fall in columns 5 and 7
    // rather than in even ones.
    for (const char* h : {"h", "k", "l"}) list.columns.push_back({h, Cell_Kind::Real, "(f12.6)", {}, 8});
    list.columns.push_back({"MD-r", Cell_Kind::Real, "(f12.6)", {}, 10});
    list.columns.push_back({"", Cell_Kind::Check, {}, {}, 2});
    list.columns.push_back({"Fraction", Cell_Kind::Real, "(f12.6)", {}, 10});
    list.columns.push_back({"", Cell_Kind::Check, {}, {}, 2});
    list.rows = 5;
    c.push_back(list);
    std::string error;
    Gui::Register_Dialog(t, &error);
}

using Column_Elements = std::vector<std::pair<int, int>>;  // value column : profile element

// Says which profile element each value column shows for the phase's profile function, radiation
// type (uni) and orientation function (nor). Fill, Read_Back and Code_Cells share these lists, so
// a cell is written back to the element it came from. An empty list means that the grid has
// nothing to show or read.
struct Layout {
    bool tof = false;
    int npr = 0, nor = 0, uni = 0;
    Column_Elements fwhm, shape, asym, asym_t, sl_dl;
    bool shape_lambda2 = false;
};

// The same element can mean different things: 49 and 50 are LStr and LSiz in time of flight but
// Eta_0r and X_r for Npr 11 otherwise. A change to a column here needs the same change to the
// titles and locks in Fill. For Npr 5, columns 1 and 3 hold elements 17 and 15, and Fill titles
// them Eta_0 and X and locks from column 5.
Layout Layout_Of(int npr, int uni, int nor) {
    Layout l;
    l.npr = npr;
    l.uni = uni;
    l.nor = nor;
    l.tof = uni == 1;
    const Column_Elements base = {{1, 3}, {3, 4}, {5, 5}, {7, 34}};
    if (l.tof) {
        l.fwhm = {{1, 3}, {3, 4}, {5, 5}, {7, 34}, {9, 46}, {11, 47}, {13, 48}, {15, 49}, {17, 50}};
        l.shape = {{1, 17}};
        // Only these functions fill the Abs1 and Abs2 columns in time of flight.
        if (npr == 4 || npr >= 8) l.shape.insert(l.shape.end(), {{3, 41}, {5, 42}});
    } else {
        l.fwhm = base;
        switch (npr) {
        case 4: l.shape = {{1, 17}, {3, 15}, {5, 16}, {7, 41}}; break;
        case 5: case 12: l.shape = {{1, 17}, {3, 15}}; break;
        case 6: l.shape = {{1, 17}, {3, 15}, {5, 16}}; break;
        case 7: l.shape = {{1, 15}, {3, 16}, {5, 51}}; break;
        case 8: case 9: case 10: l.shape = {{1, 41}, {3, 42}}; break;
        case 11:
            // Npr 11 puts elements 41 and 42 in the widths grid, under Shp1 and Shp2, and uses the
            // shape grid for a left and a right pair.
            l.fwhm = {{1, 3}, {3, 4}, {5, 5}, {7, 34}, {9, 46}, {11, 47}, {13, 48}, {15, 41}, {17, 42}};
            l.shape = {{1, 17}, {3, 15}, {5, 49}, {7, 50}};
            break;
        default: break;
        }
    }
    // The same four elements serve both cases; Fill titles them as asymmetry or as decay
    // parameters depending on uni.
    l.asym = {{1, 14}, {3, 35}, {5, 36}, {7, 37}};
    if (uni == 1 && npr == 10) l.asym_t = {{1, 60}, {3, 61}, {5, 62}, {7, 63}};
    if (npr == 7 || npr == 12) l.sl_dl = {{1, 41}, {3, 42}};
    return l;
}

void Title_Columns(int grid, const std::vector<std::pair<int, const char*>>& titles) {
    for (const auto& [column, title] : titles) Gui::Set_Grid_Column_Title(Dialog, grid, column, title);
}

// Locks row 1 only, which is enough because the grids it is used on have a single row. A range
// with from above to locks nothing.
void Lock_Columns(int grid, int from, int to) {
    for (int column = from; column <= to; ++column)
        Gui::Set_Cell_State(Dialog, grid, 1, column, Gui::Cell_State::Read_Only);
}

// Opens the first k rows and locks the rest, except that the last open row keeps its Fraction code
// locked. With k = 2, row 1 is fully open, row 2 is open in columns 1 to 6, and rows 3 to 5 are
// locked. Every cell is set each time, so it works whether the count goes up or down.
void Set_Axis_Rows(int k) {
    for (int row = 1; row <= 5; ++row)
        for (int column = 1; column <= 7; ++column) {
            const bool open = row <= k && !(row == k && column == 7);
            Gui::Set_Cell_State(Dialog, 1069, row, column, open ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
        }
}

// State of one run of the dialog. pat and pp are references into the job, so Read_Back writes
// straight into the model, and the job must outlive this object.
struct Profile_Dialog {
    int phase, pattern;
    Refinement_Model::Pattern_Record& pat;
    Refinement_Model::Phase_Pattern_Record& pp;
    Layout layout;
    Shown_Cells cells;

    // Elements are numbered from 1, so element 1 (the scale) is at index 0; 0 is not a valid
    // element.
    float& Value(int element) { return pp.Profile_Value[std::size_t(element - 1)]; }
    float& Code(int element) { return pp.Profile_Code[std::size_t(element - 1)]; }

    void Put_Elements(int grid, const Column_Elements& list, const std::string& format) {
        for (const auto& [column, element] : list) cells.Put(Dialog, grid, column, 1, Value(element), Code(element), format);
    }

    // Reads the cells into the elements; false when one of them is empty or no number. A
    // time-of-flight phase with Npr 12 shows elements 41 and 42 in two grids.
    bool Read_Elements(int grid, const Column_Elements& list) {
        // Each cell is read before the result is combined with ok, so a bad cell does not keep the
        // ones after it from being read.
        bool ok = true;
        for (const auto& [column, element] : list)
            ok = cells.Read_Value_And_Code(Dialog, grid, column, 1, Value(element), Code(element)) && ok;
        return ok;
    }

    // Needs the dialog already loaded, and sets titles and locks to agree with the lists made by
    // Layout_Of. Every value goes through cells, so that Read_Back can later recognise what was
    // not touched.
    void Fill() {
        char title[64];
        std::snprintf(title, sizeof title, "Profile Parameters: Phase %2d   Pattern %1d ", phase, pattern);
        Gui::Set_Dialog_Title(Dialog, title);
        cells.Put(Dialog, 1266, 1, 1, Value(1), Code(1), "(g12.5)");
        cells.Put(Dialog, 1266, 3, 1, Value(2), Code(2), "(g12.5)");
        // Cell values come from Direct_Cell, but their codes are those of profile elements 6 to
        // 11. For alpha, c = 4 gives column 7 and code 9. Angles show three decimals, yet an
        // untouched angle keeps its full value.
        for (int c = 1; c <= 6; ++c)
            cells.Put(Dialog, 1378, 2 * c - 1, 1, pp.Direct_Cell[std::size_t(c - 1)], Code(5 + c), c <= 3 ? "(f11.6)" : "(f11.3)");

        // page 143: widths and shapes
        if (layout.tof) {
            Title_Columns(1381, {{1, "Sig_2"}, {3, "Sig_1"}, {5, "Sig_0"}, {7, "Z1"}, {9, "Gam_2"}, {11, "Gam_1"},
                                 {13, "Gam_0"}, {15, "LStr"}, {17, "LSiz"}, {19, " "}});
            Lock_Columns(1381, 19, 20);
            Title_Columns(1380, {{1, "Extinc"}, {3, "Abs1"}, {5, "Abs2"}, {7, " "}});
            Lock_Columns(1380, 7, 8);
            Gui::Set_Enabled(Dialog, 1104, false);
            Gui::Set_Enabled(Dialog, 1222, false);
        } else {
            // Npr 11 uses nine of the ten pairs; the other functions use only the first four, so
            // everything from column 9 is blanked and locked.
            if (layout.npr == 11) {
                Title_Columns(1381, {{1, "Ul"}, {3, "Vl"}, {5, "Wl"}, {19, " "}});
                Lock_Columns(1381, 19, 20);
            } else {
                Title_Columns(1381, {{9, " "}, {11, " "}, {13, " "}, {15, " "}, {17, " "}, {19, " "}});
                Lock_Columns(1381, 9, 20);
            }
            struct Shape_Layout {
                std::vector<const char*> titles;
                int lock_from;
            };
            // A lock_from of 9 lies past the last column, so nothing is locked; this is also what
            // a function outside the switch gets.
            Shape_Layout s{{}, 9};
            switch (layout.npr) {
            // These functions have no shape elements, so the whole grid is blanked and locked.
            case 0: case 1: case 2: case 3: s = {{" ", " ", " ", " "}, 1}; break;
            case 4: s = {{"Eta_0", "X", "Y", "Shp1"}, 9}; break;
            case 5: case 12: s = {{"Eta_0", "X", " ", " "}, 5}; break;
            case 6: s = {{"m_0", "X", "Y", " "}, 7}; break;
            case 7: s = {{"X", "Y", "SZ", " "}, 7}; break;
            case 8: case 9: case 10: s = {{"Shp1", "Shp2", " ", " "}, 5}; break;
            case 11: s = {{"Eta_0l", "X_l", "Eta_0r", "X_r "}, 9}; break;
            default: break;
            }
            for (std::size_t i = 0; i < s.titles.size(); ++i) Gui::Set_Grid_Column_Title(Dialog, 1380, int(2 * i + 1), s.titles[i]);
            if (layout.npr >= 0 && layout.npr <= 3)
                for (int column = 2; column <= 8; column += 2) Gui::Set_Grid_Column_Title(Dialog, 1380, column, " ");
            Lock_Columns(1380, s.lock_from, 8);
        }
        Put_Elements(1381, layout.fwhm, "(f12.6)");
        Put_Elements(1380, layout.shape, "(f12.6)");
        Gui::Put_Check(Dialog, 1104, pat.Lambda2_UVW == 1);
        // When the box starts unticked, U2, V2 and W2 are not filled in. If the user ticks it
        // later, the grid opens with cells that need numbers before OK is accepted.
        if (pat.Lambda2_UVW == 1 && !layout.tof) Put_Elements(1222, {{1, 43}, {3, 44}, {5, 45}}, "(f12.6)");
        else if (!layout.tof) Gui::Set_Enabled(Dialog, 1222, false);

        // page 266: asymmetry or exponential decay
        Gui::Set_Enabled(Dialog, 1384, false);
        if (layout.uni == 0) {
            Title_Columns(1382, {{1, "Asym1"}, {3, "Asym2"}, {5, "Asym3"}, {7, "Asym4"}});
        } else {
            Title_Columns(1382, {{1, "Alph0"}, {3, "Beta0"}, {5, "Alph1"}, {7, layout.npr == 13 ? "kappa" : "Beta1"}});
            if (layout.npr == 10) {
                Gui::Set_Enabled(Dialog, 1384, true);
                Title_Columns(1384, {{1, "Alph0T"}, {3, "Beta0T"}, {5, "Alph1T"}, {7, "Beta1T"}});
            }
        }
        // Called without checking the function: asym_t is empty except for time of flight with Npr
        // 10, and an empty list puts nothing.
        Put_Elements(1382, layout.asym, "(f12.6)");
        Put_Elements(1384, layout.asym_t, "(f12.6)");
        if (!layout.sl_dl.empty()) Put_Elements(1383, layout.sl_dl, "(f12.6)");
        else Gui::Set_Enabled(Dialog, 1383, false);

        // page 287: preferred orientation
        if (layout.nor < 2) {
            Gui::Put_Integer(Dialog, 1511, 1);
            Gui::Set_Enabled(Dialog, 1511, false);
            Gui::Set_Enabled(Dialog, 1512, false);
            for (int k = 0; k < 3; ++k) cells.Put_Plain(Dialog, 1069, k + 1, 1, pp.PO_Axis_Direction[0][std::size_t(k)], "(f12.6)");
            // Everything is locked first and the three index cells are reopened after; in the
            // other order they would end up locked.
            Set_Axis_Rows(0);
            for (int column = 1; column <= 3; ++column) Gui::Set_Cell_State(Dialog, 1069, 1, column, Gui::Cell_State::Editable);
        } else {
            Gui::Put_Integer(Dialog, 1511, pp.naxes);
            if (layout.nor == 2) Gui::Set_Enabled(Dialog, 1512, false);
            else Gui::Put_Integer(Dialog, 1512, pp.N_Int_steps);
            // Only rows in use are filled. Raising the count later opens rows without values, and
            // Read_Back asks for numbers in them.
            for (int j = 1; j <= pp.naxes && j <= 5; ++j) {
                for (int k = 0; k < 3; ++k)
                    cells.Put_Plain(Dialog, 1069, k + 1, j, pp.PO_Axis_Direction[std::size_t(j - 1)][std::size_t(k)], "(f12.6)");
                // Axis j takes two consecutive elements, 83 + 2j for MD-r and 84 + 2j for
                // Fraction: 85 and 86 for the first axis, 93 and 94 for the fifth.
                cells.Put(Dialog, 1069, 4, j, Value(83 + 2 * j), Code(83 + 2 * j), "(f12.6)");
                cells.Put(Dialog, 1069, 6, j, Value(84 + 2 * j), Code(84 + 2 * j), "(f12.6)");
            }
            Set_Axis_Rows(pp.naxes);
        }
        Put_Elements(1068, {{1, 12}, {3, 13}}, "(f12.6)");
    }

    // OK: the five groups in order; false with the group's message when one fails.
    bool Read_Back() {
        // Comes before any cell is read, because the edited marks used by Read_Value_And_Code
        // belong to one pass over the grids.
        cells.Begin_Reading();
        if (!Read_Elements(1266, {{1, 1}, {3, 2}})) return Refuse("Undefine Scale or Overall Displacement parameters");
        bool ok = true;
        // Value and code are read separately here, since the value goes to Direct_Cell and only
        // the code to the profile elements.
        for (int c = 1; c <= 6; ++c) {
            ok = cells.Read(Dialog, 1378, 2 * c - 1, 1, pp.Direct_Cell[std::size_t(c - 1)]) && ok;
            Get_Code_Check_Box(Dialog, 1378, 2 * c, 1, Code(5 + c));
        }
        if (!ok) return Refuse("Undefine Cell parameters");
        ok = Read_Elements(1381, layout.fwhm);
        // The shape grid is read before grid 1383; where both show elements 41 and 42, this order
        // decides which of two edits stays.
        ok = Read_Elements(1380, layout.shape) && ok;
        if (!layout.tof) {
            const bool second = Gui::Get_Check(Dialog, 1104).value;
            pat.Lambda2_UVW = second ? 1 : 0;
            // Unticked, the second wavelength's cells are not read at all, so elements 43 to 45
            // keep their values and blank cells there cause no refusal.
            if (second) ok = Read_Elements(1222, {{1, 43}, {3, 44}, {5, 45}}) && ok;
        }
        if (!ok) return Refuse("Some fields are undefined (1)");
        ok = Read_Elements(1382, layout.asym);
        // An empty list reads as success, so the grids that this function does not use need no
        // test of their own.
        ok = Read_Elements(1384, layout.asym_t) && ok;
        ok = Read_Elements(1383, layout.sl_dl) && ok;
        if (!ok) return Refuse("Some fields are undefined (2)");
        ok = true;
        if (layout.nor >= 2) {
            const auto axes = Gui::Get_Integer(Dialog, 1511);
            if (!axes.ok()) return Refuse("Some fields are undefined (3)");
            pp.naxes = int(axes.value);
            if (layout.nor == 3) {
                const auto steps = Gui::Get_Integer(Dialog, 1512);
                if (!steps.ok()) return Refuse("Some fields are undefined (3)");
                pp.N_Int_steps = int(steps.value);
            }
            // Rows beyond the chosen count are ignored, and the elements of those axes stay as
            // they were in the model.
            for (int j = 1; j <= pp.naxes; ++j) {
                for (int k = 0; k < 3; ++k)
                    ok = cells.Read(Dialog, 1069, k + 1, j, pp.PO_Axis_Direction[std::size_t(j - 1)][std::size_t(k)]) && ok;
                ok = cells.Read(Dialog, 1069, 4, j, Value(83 + 2 * j)) && ok;
                Get_Code_Check_Box(Dialog, 1069, 5, j, Code(83 + 2 * j));
                ok = cells.Read(Dialog, 1069, 6, j, Value(84 + 2 * j)) && ok;
                Get_Code_Check_Box(Dialog, 1069, 7, j, Code(84 + 2 * j));
            }
        } else {
            // Matches the single-axis case of Fill: only the direction is read, and the elements
            // for MD-r and Fraction are left alone.
            for (int k = 0; k < 3; ++k) ok = cells.Read(Dialog, 1069, k + 1, 1, pp.PO_Axis_Direction[0][std::size_t(k)]) && ok;
        }
        ok = Read_Elements(1068, {{1, 12}, {3, 13}}) && ok;
        if (!ok) return Refuse("Some fields are undefined (3)");
        return true;
    }

    // A toggled code box re-shows its value cell in the colour of the code it will give on OK,
    // with the format the cell was shown in (the value itself is kept).
    void Box_Toggled(const Gui::Message& m) {
        // The message carries the grid in value, the column of the box in x and the row in y; the
        // value cell is one column to the left.
        const int column = int(m.x), row = int(m.y);
        const auto ticked = Gui::Get_Cell_Check(Dialog, m.value, row, column);
        if (!ticked.ok()) return;
        float code = Refinement_Part().Current_Code = ticked.value ? 1.0f : 0.0f;
        if (ticked.value) {
            // A ticked box takes the element's existing nonzero code if it has one, so unticking
            // and ticking again brings back the colour of that code and not that of a plain 1.
            // Grid 1069 is not in Code_Cells, so its boxes always use 1.
            for (const auto& [grid, elements] : Code_Cells())
                if (grid == m.value)
                    for (const auto& [c, element] : elements)
                        if (c + 1 == column && Code(element) != 0.0f) code = Code(element);
        }
        cells.Reshow(Dialog, m.value, column - 1, row, Refinement_Code_Status(code));
    }

    // The grids of value/code pairs of row 1 and their elements.
    std::vector<std::pair<int, Column_Elements>> Code_Cells() const {
        // Lists every pair grid whatever the function; unused ones have empty lists and match
        // nothing. For grid 1378 the elements are good for codes only, as the cell values are in
        // Direct_Cell.
        return {{1266, {{1, 1}, {3, 2}}},
                {1378, {{1, 6}, {3, 7}, {5, 8}, {7, 9}, {9, 10}, {11, 11}}},
                {1381, layout.fwhm},
                {1380, layout.shape},
                {1222, {{1, 43}, {3, 44}, {5, 45}}},
                {1382, layout.asym},
                {1384, layout.asym_t},
                {1383, layout.sl_dl},
                {1068, {{1, 12}, {3, 13}}}};
    }

    static bool Refuse(const std::string& message) {
        Editor_Error(message);
        return false;
    }

    // Refine All / Fix All: the factors, the cell and the grids of the page shown.
    void Set_All(const std::string& status) {
        for (int column : {1, 3}) cells.Reshow(Dialog, 1266, column, 1, status);
        for (int column = 1; column <= 11; column += 2) cells.Reshow(Dialog, 1378, column, 1, status);
        std::vector<std::pair<int, int>> grids;  // grid, columns
        switch (Gui::Current_Tab(Dialog)) {
        case Fwhm_Tab: grids = {{1381, Fwhm_Columns}, {1380, 8}, {1222, 6}}; break;
        case Asymmetry_Tab: grids = {{1383, 4}, {1382, 8}, {1384, 8}}; break;
        case Orientation_Tab: grids = {{1068, 4}}; break;
        default: break;
        }
        for (const auto& [grid, columns] : grids) {
            // Grids that do not apply, such as the second wavelength's with its box unticked, are
            // left as they are.
            if (!Gui::Is_Enabled(Dialog, grid)) continue;
            for (int column = 1; column < columns; column += 2) {
                const auto state = Gui::Get_Cell_State(Dialog, grid, 1, column);
                // Skips the locked columns, which have no element behind them. A cell whose state
                // cannot be told is treated as editable.
                if (state && *state != Gui::Cell_State::Editable) continue;
                cells.Reshow(Dialog, grid, column, 1, status);
            }
        }
    }
};

}  // namespace

// Runs the dialog for a phase and pattern, both counted from 1; out of range, or if the dialog
// does not load, it returns with the job unchanged.
void Profile_Parameters_Dialog(Refinement_Job& job, int phase, int pattern) {
    using namespace Refinement_Model;
    if (phase < 1 || phase > Max_Phases || pattern < 1 || pattern > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    // A phase with Npr 0 takes the pattern's function: 0 in the phase and 7 in the pattern lays
    // the dialog out for 7. The phase's own Npr is not altered.
    const int npr = pp.Npr != 0 ? pp.Npr : pat.Npr;
    Profile_Dialog d{phase, pattern, pat, pp, Layout_Of(npr, pat.Uni, pat.Nor), {}};
    // The order is fixed: the table must be registered before it is loaded, and loaded before Fill
    // can write to its cells.
    Register(pat.Uni != 0);
    if (!Gui::Load_Dialog(Dialog)) return;
    d.Fill();
    const std::string help = pat.Uni != 0 ? "dialog_refphapatprofiletof.htm" : "dialog_refphapatprofile.htm";
    Run_Section_Dialog(Dialog, help, [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Button && m.dialog == Dialog) {
            return Value_Code_Dialog_Button(m.value, d);
        } else if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == Dialog) {
            switch (m.value) {
            case 1104: Gui::Set_Enabled(Dialog, 1222, Gui::Get_Check(Dialog, 1104).value); break;
            case 1069:
                // Columns 5 and 7 are the boxes here; the even-column rule of the default case
                // would take the value columns 4 and 6 for boxes.
                if (m.x == 5 || m.x == 7) d.Box_Toggled(m);
                break;
            case 1511: {
                const auto k = Gui::Get_Integer(Dialog, 1511);
                // Rows open and close as the count changes; values typed in a row that closes are
                // not cleared by this.
                if (k.ok()) Set_Axis_Rows(int(k.value));
                break;
            }
            // Has its own case because it is no grid, and the default case treats the control as a
            // grid of pairs.
            case 1512: break;
            default:
                // In the pair grids an even column is a code box; edits in the odd value columns
                // need nothing until OK.
                if (int(m.x) >= 2 && int(m.x) % 2 == 0) d.Box_Toggled(m);
                break;
            }
        }
        return 0;
    });
}

}  // namespace Editor
