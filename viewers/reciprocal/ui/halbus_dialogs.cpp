// halbus's settings dialogs: resolution circles, unit cells, space group, d-min with d-max
// and wavelength, limits of the 3D view, the zone axis of the 2D view, the angles of the
// electron-diffraction planes and the reciprocal cells of the 3D view. Each dialog is one
// table here; the field changes of the modeless ones are handled in halbus_fields.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_lattice.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"
#include "viewers/reciprocal/ui/halbus_ui_internal.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"

namespace Halbus {

namespace {

using Gui::Control_Kind;
using Gui::Make_Control;

// Every control is addressed by its dialog and its number together, so a number has to be unique
// only within one dialog: 1043 is the plane grid of the electron-diffraction dialog and also the
// second cell field of the unit cell dialog.
constexpr int Grid_Circles = 1009, Grid_Limits = 1063, Grid_Ed = 1043, Grid_Draw = 1035, Grid_Move = 1036,
              Grid_Ranges = 1046;

using LTMD_Text_Utilities::Trim_Blanks;

// The number is also what the code below tests when the dialog is answered: 1 is OK and 2 is
// Cancel wherever those buttons appear.
Gui::Control Push(int number, const std::string& text, int row, int column) {
    return Make_Control(number, Control_Kind::Push_Button, text, row, column);
}

// The initial value is text, not a number. The column is left at its default, so a caller that
// wants the field elsewhere changes it after adding the control to the table.
Gui::Control Real_Field(int number, const std::string& label, int row, const std::string& format,
                        const std::string& initial = {}) {
    Gui::Control c = Make_Control(number, Control_Kind::Real, label, row);
    c.format = format;
    c.default_value = initial;
    return c;
}

// A grid may be declared with 0 rows when their number is known only on opening, as the plane grid
// is; DIALOG_ED_ANGLES then sets it.
Gui::Control Grid(int number, int row, int rows, std::vector<Gui::Grid_Column> columns, int span = 2) {
    Gui::Control c = Make_Control(number, Control_Kind::Grid, "", row, 1, span);
    c.rows = rows;
    c.columns = std::move(columns);
    return c;
}

Gui::Grid_Column Column(const std::string& title, Gui::Cell_Kind kind, const std::string& format = {}) {
    Gui::Grid_Column column;
    column.title = title;
    column.kind = kind;
    column.format = format;
    return column;
}

// A length read from a field that the program divides by (d-min, a circle's d, the wavelength):
// positive in single precision, with a reciprocal single precision holds (1e-50 would be 0).
bool Positive_Length(const Gui::Field_Read<double>& read) {
    if (!read.ok()) return false;
    const float value = static_cast<float>(read.value);
    // The second test catches tiny values that are still above zero: 1e-40 survives as a subnormal
    // float, but its reciprocal 1e40 overflows to infinity and the field is refused. A NaN already
    // fails the first comparison.
    return value > 0.0f && std::isfinite(1.0f / value);
}

// Numbers of a text separated by blanks or commas; false on a word that is no number.
bool Read_Numbers(const std::string& text, std::vector<float>& numbers) {
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ',' || c == '\t') c = ' ';
    std::istringstream words(spaced);
    std::string word;
    // The list is emptied first, so an empty text returns true with no numbers; callers have to
    // check the count themselves.
    numbers.clear();
    while (words >> word) {
        try {
            std::size_t used = 0;
            const float value = std::stof(word, &used);
            // std::stof stops at the first character it cannot use, so "90x" would pass as 90
            // without the length check. It also accepts the words "nan" and "inf", which the
            // finite check turns away.
            if (used != word.size() || !std::isfinite(value)) return false;
            numbers.push_back(value);
        } catch (...) {
            // std::stof throws both for a word that does not start with a number and for one
            // beyond the range of float; either way the whole text is refused.
            return false;
        }
    }
    return true;
}

// This text is both what the cell dialog shows and what Read_Cell_Field compares with to see
// whether the user edited the field, so both uses must keep the same format. The lengths are
// rounded to five decimals and the angles to three.
std::string Cell_Text(const Cell_Type& cell) {
    char text[96];
    std::snprintf(text, sizeof text, "%11.5f%11.5f%11.5f%10.3f%10.3f%10.3f", cell.Lengths[0], cell.Lengths[1],
                  cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]);
    return text;
}

// A cell from a field: nothing for a blank field; false with the message shown for a field
// that does not give six numbers or a cell the library refuses (the cell then stays as it was).
enum class Cell_Read { Blank, Taken, Refused };
// The flag shown tells whether the dialog filled this field from the cell. Only then does equal
// text mean "not edited"; in a field that started out blank the same text was typed, and is parsed
// like any other entry.
Cell_Read Read_Cell_Field(int control, Cell_Type& cell, bool shown) {
    const std::string text = std::string(Trim_Blanks(Gui::Get_Text(Dialog_Cell, control).value));
    if (text.empty()) return Cell_Read::Blank;
    // The text shown and left as it was: the cell keeps every digit it had.
    if (shown && text == std::string(Trim_Blanks(Cell_Text(cell)))) return Cell_Read::Taken;
    std::vector<float> numbers;
    // Numbers after the sixth are accepted and ignored; the first three are the lengths and the
    // next three the angles.
    if (!Read_Numbers(text, numbers) || numbers.size() < 6) {
        LTMD_Messages::Show_Error_Box("6 real numbers should be given for the cell parameters");
        return Cell_Read::Refused;
    }
    // The library works on a trial cell, so a refused entry cannot leave the caller's cell half
    // changed. The error flag belongs to the library, not to the trial, and is read straight after
    // the call.
    Cell_Type trial{};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({numbers[0], numbers[1], numbers[2]}, {numbers[3], numbers[4], numbers[5]},
                                     trial);
    if (LTMD_Unit_Cell::Cell_Error_Flag) {
        LTMD_Messages::Show_Error_Box(LTMD_Unit_Cell::Cell_Error_Message);
        return Cell_Read::Refused;
    }
    cell = trial;
    return Cell_Read::Taken;
}

// Turns "#rrggbb" into a Windows colour value, which holds red in the lowest byte: "#ff8000" gives
// red 255, green 128, blue 0, stored as 0x0080ff. The result -1 means no colour and cannot clash
// with a real one, since those are not negative.
int Colour_From_Text(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return -1;
    try {
        const int rgb = std::stoi(text.substr(1), nullptr, 16);
        return RGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
    } catch (...) {
        return -1;
    }
}

// The inverse of Colour_From_Text: 0x0080ff becomes "#ff8000". The seven characters and the
// terminating zero fill the buffer exactly.
std::string Colour_To_Text(int colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
    return text;
}

void Paint(int row, int column, int colour) {
    Gui::Set_Cell_Colour(Dialog_Res_Circles, Grid_Circles, row, column, -1, colour);
}

}  // namespace

// The tables hold only layout, formats and starting texts; the DIALOG_ functions below put in the
// current values after loading. Control numbers and the order of grid columns are used there as
// plain numbers, so a column inserted here shifts the indices in those functions.
void Register_Halbus_Dialogs() {
    using Gui::Cell_Kind;
    {
        // The last number in each table is that of its OK button, or of Exit (1037) in the two
        // dialogs that have no OK.
        Gui::Dialog_Table t{Dialog_Res_Circles, "Resolution Circles Plot", {}, {}, 1};
        std::vector<Gui::Grid_Column> columns;
        // Ten circles are laid out as two blocks of five columns over five rows. Within a block
        // the columns are the circle's number, the tick that draws it, its d, its colour, and a
        // second tick that serves as a button for choosing the colour.
        for (int half = 0; half < 2; ++half) {
            columns.push_back(Column("N", Cell_Kind::Text));
            columns.push_back(Column(" ", Cell_Kind::Check));
            columns.push_back(Column("D", Cell_Kind::Real, "(F8.4)"));
            columns.push_back(Column("Color", Cell_Kind::Text));
            columns.push_back(Column(" ", Cell_Kind::Check));
        }
        t.controls.push_back(Grid(Grid_Circles, 1, 5, columns));
        t.controls.push_back(Make_Control(1215, Control_Kind::Label, "Resolution d_min:", 2));
        t.controls.push_back(Real_Field(1005, "", 2, "(F10.4)", "0.00"));
        // Moves the field beside its label, which occupies the first column of the same row.
        t.controls.back().column = 2;
        t.controls.push_back(Push(1, "OK", 3, 1));
        t.controls.push_back(Push(2, "Cancel", 3, 2));
        Gui::Register_Dialog(t);
    }
    {
        Gui::Dialog_Table t{Dialog_Zone_Axis, "Zone Axis Direction", {}, {}, 1};
        t.controls.push_back(Make_Control(1034, Control_Kind::Text, "Direction [uvw]:", 1, 1, 2));
        t.controls.push_back(Push(1, "OK", 2, 1));
        t.controls.push_back(Push(2, "Cancel", 2, 2));
        Gui::Register_Dialog(t);
    }
    {
        Gui::Dialog_Table t{Dialog_Recip_Cells, "Reciprocal Cells Settings", {}, {}, 1037};
        std::vector<Gui::Grid_Column> boxes;
        // One list of tick boxes serves both the drawing grid and the movement grid, so box i
        // means cell i in each of them.
        for (int i = 1; i <= 6; ++i) boxes.push_back(Column(std::to_string(i), Cell_Kind::Check));
        t.controls.push_back(Make_Control(1006, Control_Kind::Label, "Plotting Units Cells", 1, 1, 2));
        t.controls.push_back(Grid(Grid_Draw, 2, 1, boxes));
        t.controls.push_back(Make_Control(1007, Control_Kind::Label, "Movement Selection", 3, 1, 2));
        t.controls.push_back(Grid(Grid_Move, 4, 1, boxes));
        // The six rows are pairs of minimum and maximum, one pair per cell; DIALOG_RECIP_CELLS
        // labels them and READ_DIALOG_RECIP_CELLS relies on the same order.
        t.controls.push_back(Grid(Grid_Ranges, 5, 6,
                                  {Column("X", Cell_Kind::Integer), Column("Y", Cell_Kind::Integer),
                                   Column("Z", Cell_Kind::Integer)}));
        t.controls.push_back(Push(1037, "Exit", 6, 2));
        Gui::Register_Dialog(t);
    }
    {
        Gui::Dialog_Table t{Dialog_Space_Group, "Space Group", {}, {}, 1};
        t.controls.push_back(Make_Control(1039, Control_Kind::Text, "Space Group Symbol or number", 1, 1, 2));
        t.controls.push_back(Push(1, "OK", 2, 1));
        t.controls.push_back(Push(2, "Cancel", 2, 2));
        Gui::Register_Dialog(t);
    }
    {
        Gui::Dialog_Table t{Dialog_Dmin, "Resolution and Wavelength", {}, {}, 1};
        t.controls.push_back(Real_Field(1040, "D_Min (Angstroms)", 1, "(F10.4)", "0.0000"));
        t.controls.push_back(Real_Field(1065, "D_Max (Angstroms)", 2, "(F10.4)", "0.0000"));
        t.controls.push_back(Real_Field(1041, "Wavelength", 3, "(F10.5)", "0.0000"));
        t.controls.push_back(Push(1, "OK", 4, 1));
        t.controls.push_back(Push(2, "Cancel", 4, 2));
        Gui::Register_Dialog(t);
    }
    {
        Gui::Dialog_Table t{Dialog_Cell, "Unit Cell Parameters", {}, {}, 1};
        t.controls.push_back(Make_Control(1042, Control_Kind::Text, "Cell Parameters (1)", 1, 1, 2));
        t.controls.push_back(Make_Control(1043, Control_Kind::Text, "Cell Parameters (2)", 2, 1, 2));
        t.controls.push_back(Make_Control(1045, Control_Kind::Text, "Cell Parameters (3)", 3, 1, 2));
        t.controls.push_back(Make_Control(1044, Control_Kind::Check,
                                          "Use multiple unit cells for 3d representations. If not checked only "
                                          "the first cell parameters are read.",
                                          4, 1, 2));
        t.controls.push_back(Push(1, "OK", 5, 1));
        t.controls.push_back(Push(2, "Cancel", 5, 2));
        Gui::Register_Dialog(t);
    }
    {
        Gui::Dialog_Table t{Dialog_Ed_Angles, "Angles between ED reciprocal planes", {}, {}, 1037};
        // The row count stays 0 here because the number of planes depends on the file that is read
        // later.
        t.controls.push_back(Grid(Grid_Ed, 1, 0,
                                  {Column("Label of the Reciprocal Plane", Cell_Kind::Text),
                                   Column("Basis Vectors", Cell_Kind::Text), Column(" ", Cell_Kind::Check),
                                   Column("Angle", Cell_Kind::Real, "(F8.2)"),
                                   Column("Indices of basis vectors", Cell_Kind::Text),
                                   Column("Zone Axis", Cell_Kind::Text)},
                                  3));
        t.controls.push_back(Make_Control(
            1215, Control_Kind::Label, "Check box for visualize the plane. Change the angle at your will.", 2, 1, 3));
        t.controls.push_back(Make_Control(1047, Control_Kind::Check, "Check All", 3, 1));
        t.controls.push_back(Make_Control(1048, Control_Kind::Check, "UnCheck all except plane #", 3, 2));
        Gui::Control spin = Make_Control(1049, Control_Kind::Spin, "", 3, 3);
        spin.minimum = 1;
        // The limit is the capacity of the plane array, since the number of planes loaded is not
        // known when the table is built.
        spin.maximum = Max_Ed_Planes;
        spin.default_value = "1";
        t.controls.push_back(spin);
        t.controls.push_back(
            Make_Control(1216, Control_Kind::Label, "Calculate unit cell and index all the planes", 4, 1, 2));
        t.controls.push_back(Push(1066, "Calculate Cell", 4, 3));
        t.controls.push_back(Push(1037, "Exit", 5, 3));
        Gui::Register_Dialog(t);
    }
    {
        Gui::Dialog_Table t{Dialog_Limits, "XYZ Limits", {}, {}, 1};
        t.controls.push_back(Grid(Grid_Limits, 1, 3,
                                  {Column("Minimum", Cell_Kind::Real, "(F10.4)"),
                                   Column("Maximum", Cell_Kind::Real, "(F10.4)")}));
        t.controls.push_back(Make_Control(1215, Control_Kind::Label,
                                          "Limits in reciprocal Angstroms along Cartesian XYZ axes.                "
                                          "Default values:( -1/dmin, +1/dmin)",
                                          2, 1, 2));
        t.controls.push_back(Make_Control(1064, Control_Kind::Check, "Default Values", 3, 1, 2));
        t.controls.push_back(Push(1, "OK", 4, 1));
        t.controls.push_back(Push(2, "Cancel", 4, 2));
        Gui::Register_Dialog(t);
    }
    Register_Dynamic_Cell_Dialog();
}

// Edits are kept in the dialog and in a local copy of the colours. The shared state is written
// only after OK, so Cancel leaves the d-min and the circles as they were.
void DIALOG_RESOLUTION_CIRCLES() {
    Halbus_State& state = Shared_State();
    // The colours of the resolution circles as the dialog shows them.
    std::array<int, Max_Res_Circles> colours{};
    // All slots are copied, including those past N_RES_CIRCLES, so a row that is newly ticked
    // already has a colour to show.
    for (int k = 0; k < Max_Res_Circles; ++k) colours[k] = state.RES_CIRCLES[k].colour;
    if (!Gui::Load_Dialog(Dialog_Res_Circles)) return;
    Shown().Put(Dialog_Res_Circles, 1005, state.DMIN);
    for (int j = 1; j <= 5; ++j) {
        char left[8], right[8];
        std::snprintf(left, sizeof left, "%2d", j);
        std::snprintf(right, sizeof right, "%2d", j + 5);
        Gui::Put_Cell_Text(Dialog_Res_Circles, Grid_Circles, j, 1, left);
        Gui::Put_Cell_Text(Dialog_Res_Circles, Grid_Circles, j, 6, right);
        // Numbers and colours of both blocks cannot be typed over; colours change only through the
        // ticks handled below.
        for (int column : {1, 4, 6, 9})
            Gui::Set_Cell_State(Dialog_Res_Circles, Grid_Circles, j, column, Gui::Cell_State::Read_Only);
    }
    for (int k = 1; k <= std::min(state.N_RES_CIRCLES, Max_Res_Circles); ++k) {
        // Circle 7, for example, goes to row 2 with its tick in column 7, its d in column 8 and
        // its colour in column 9.
        const int row = k <= 5 ? k : k - 5, first = k <= 5 ? 2 : 7;
        Gui::Put_Cell_Check(Dialog_Res_Circles, Grid_Circles, row, first, true);
        Shown().Put_Cell(Dialog_Res_Circles, Grid_Circles, row, first + 1, state.RES_CIRCLES[k - 1].d);
        Paint(row, first + 2, state.RES_CIRCLES[k - 1].colour);
    }
    // The handler answers each message: 0 keeps the dialog open, while 1 or 2 ends it and becomes
    // the exit value. It refers to the local colours directly, so choices made here are seen by
    // the code after the call.
    const int exit = Gui::Run_Semi_Modeless(Dialog_Res_Circles, [&colours](const Gui::Message& message) {
        if (message.dialog != Dialog_Res_Circles) return 0;
        if (message.kind == Gui::Message_Kind::Button) {
            if (message.value == 2) return 2;
            if (message.value != 1) return 0;
            const Gui::Field_Read<double> dmin = Shown().Get(Dialog_Res_Circles, 1005);
            // OK is refused until d-min is usable, which is why the value can be read again after
            // the dialog ends without another check.
            if (!Positive_Length(dmin)) {
                LTMD_Messages::Show_Error_Box(" The resolution d_min must be a positive number");
                return 0;
            }
            return 1;
        }
        if (message.kind != Gui::Message_Kind::Field_Changed || message.value != Grid_Circles) return 0;
        // In a grid message x carries the column and y the row, both counted from 1.
        const int column = int(message.x), row = int(message.y);
        if (row < 1 || row > 5) return 0;
        // Maps a grid position to its circle: row 2, column 10 lies in the right block, so half is
        // 5, local is 5 and slot is 6, the seventh circle.
        const int half = column <= 5 ? 0 : 5, local = column - half, slot = row - 1 + half;
        if (local == 2) {
            // An unticked circle loses its colour in the grid by passing -1, but the colour stays
            // in the local copy and returns when the circle is ticked again.
            const bool ticked = Gui::Get_Cell_Check(Dialog_Res_Circles, Grid_Circles, row, column).value;
            Paint(row, half + 4, ticked ? colours[slot] : -1);
        } else if (local == 5) {
            // The tick is cleared at once so that the box behaves like a button and the next click
            // is a change again.
            Gui::Put_Cell_Check(Dialog_Res_Circles, Grid_Circles, row, column, false);
            const int chosen = Colour_From_Text(Gui::Choose_Colour(Colour_To_Text(colours[slot])));
            // A result without a valid colour is -1 and leaves the present colour alone.
            if (chosen >= 0) {
                colours[slot] = chosen;
                Paint(row, half + 4, chosen);
            }
        }
        return 0;
    });
    if (exit == 1) {
        state.DMIN = float(Shown().Get(Dialog_Res_Circles, 1005).value);
        // The list is rebuilt from the ticked rows without gaps: circles ticked in places 1, 4 and
        // 7 become entries 0, 1 and 2 and appear in the first three places next time.
        state.N_RES_CIRCLES = 0;
        for (int half : {0, 5})
            for (int j = 1; j <= 5; ++j) {
                if (!Gui::Get_Cell_Check(Dialog_Res_Circles, Grid_Circles, j, half + 2).value) continue;
                const Gui::Field_Read<double> d = Shown().Get_Cell(Dialog_Res_Circles, Grid_Circles, j, half + 3);
                if (!Positive_Length(d)) continue;  // an empty or unreadable d draws no circle
                // The colour comes from the local copy because this write may already have
                // replaced the state's entry for a place not yet read.
                state.RES_CIRCLES[state.N_RES_CIRCLES] = {colours[j - 1 + half], float(d.value)};
                ++state.N_RES_CIRCLES;
            }
    }
    // The dialog is unloaded last, since the fields above are read from it after it has been
    // answered.
    Gui::Unload_Dialog(Dialog_Res_Circles);
}

// Status is -1 when the dialog cannot be loaded or is not confirmed, and 0 after OK. It does not
// tell whether the cells were accepted; a refused entry has shown its own message and left its
// cell unchanged.
void DIALOG_CELL(int& status) {
    Halbus_State& state = Shared_State();
    status = -1;
    if (!Gui::Load_Dialog(Dialog_Cell)) return;
    Gui::Put_Text(Dialog_Cell, 1042, Cell_Text(state.CELLS[0]));
    // The second and third fields are filled only for cells that exist and otherwise stay blank,
    // which Read_Cell_Field reports as Blank.
    if (state.N_CELLS > 1) Gui::Put_Text(Dialog_Cell, 1043, Cell_Text(state.CELLS[1]));
    if (state.N_CELLS > 2) Gui::Put_Text(Dialog_Cell, 1045, Cell_Text(state.CELLS[2]));
    if (Gui::Show_Modal(Dialog_Cell) == 1) {
        status = 0;
        const bool multiple = Gui::Get_Check(Dialog_Cell, 1044).value;
        Read_Cell_Field(1042, state.CELLS[0], true);
        // Without the tick, cells 2 and 3 and the number of cells stay as they were.
        if (multiple) {
            if (Read_Cell_Field(1043, state.CELLS[1], state.N_CELLS > 1) == Cell_Read::Taken) state.N_CELLS = 2;
            if (Read_Cell_Field(1045, state.CELLS[2], state.N_CELLS > 2) == Cell_Read::Taken) state.N_CELLS = 3;
        }
    }
    // The reciprocal axes are computed from CELLS and N_CELLS, so this has to follow the reading
    // of the fields. It also copies the new axes over CELL_AXES_VIEW, and renews CELL_AXES_INV
    // from cell 1.
    RECIP_CELL_3D();
    WRITE_CELL_STATUSBAR(state.CELLS[0]);
    Gui::Unload_Dialog(Dialog_Cell);
}

// The group is built in a trial and replaces the shared one only when the library reports no
// error, so a mistyped symbol keeps the group in force.
void Take_Space_Group(const std::string& symbol) {
    Symmetry_Group_Type trial{};
    // The error flag outlives a call; clearing it first keeps an earlier failure from being taken
    // for one of this symbol.
    LTMD_Space_Group_Operations::Clear_Space_Group_Error();
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, trial);
    if (LTMD_Space_Group_Operations::Space_Group_Error)
        LTMD_Messages::Show_Error_Box(LTMD_Space_Group_Operations::Space_Group_Error_Message);
    else
        Shared_State().SPACE_GROUP = trial;
}

// Status becomes 0 on OK even when the field is blank or the symbol is refused; in both cases the
// present group remains.
void DIALOG_SPACEGROUP(int& status) {
    status = -1;
    if (!Gui::Load_Dialog(Dialog_Space_Group)) return;
    Gui::Put_Text(Dialog_Space_Group, 1039, std::string(Trim_Blanks(Shared_State().SPACE_GROUP.HM_Symbol.substr(0, 20))));
    if (Gui::Show_Modal(Dialog_Space_Group) == 1) {
        status = 0;
        const std::string text = std::string(Trim_Blanks(Gui::Get_Text(Dialog_Space_Group, 1039).value.substr(0, 30)));
        if (!text.empty()) Take_Space_Group(text);
    }
    // Written after the entry has been handled, so the status bar shows the group actually in
    // force, also after a refused symbol.
    WRITE_SPGR_STATUSBAR(Shared_State().SPACE_GROUP);
    Gui::Unload_Dialog(Dialog_Space_Group);
}

void DIALOG_DMIN(int& status) {
    Halbus_State& state = Shared_State();
    status = -1;
    if (!Gui::Load_Dialog(Dialog_Dmin)) return;
    Shown().Put(Dialog_Dmin, 1040, state.DMIN);
    Shown().Put(Dialog_Dmin, 1065, state.DMAX);
    Shown().Put(Dialog_Dmin, 1041, state.WAVELENGTH);
    // Kept for the comparison after OK, when state.DMIN has already been overwritten.
    const float old_dmin = state.DMIN;
    // A d-min of 0 would put the limits at infinity, and d-max must lie above d-min: such
    // entries are refused and the dialog stays open.
    const int exit = Gui::Run_Semi_Modeless(Dialog_Dmin, [](const Gui::Message& message) {
        if (message.kind != Gui::Message_Kind::Button || message.dialog != Dialog_Dmin) return 0;
        // Only OK goes on to the checks; Cancel ends the dialog with 2 and other buttons leave it
        // open.
        if (message.value != 1) return message.value == 2 ? 2 : 0;
        const auto dmin = Shown().Get(Dialog_Dmin, 1040), dmax = Shown().Get(Dialog_Dmin, 1065),
                   lambda = Shown().Get(Dialog_Dmin, 1041);
        // The two limits are compared as floats because that is how they are stored: a D_Max of
        // 1.00000001 with a D_Min of 1 looks larger as a double, but both become 1.0f and the
        // entry is refused.
        if (!Positive_Length(dmin) || !dmax.ok() || !Positive_Length(lambda) ||
            float(dmax.value) <= float(dmin.value)) {
            LTMD_Messages::Show_Error_Box(
                " D_Min and the wavelength must be positive numbers, and D_Max must be above D_Min");
            return 0;
        }
        return 1;
    });
    if (exit == 1) {
        status = 0;
        state.DMIN = float(Shown().Get(Dialog_Dmin, 1040).value);
        state.DMAX = float(Shown().Get(Dialog_Dmin, 1065).value);
        state.WAVELENGTH = float(Shown().Get(Dialog_Dmin, 1041).value);
        // A smaller d-min reaches further out in reciprocal space, so the box of the 3D view is
        // widened to match: going from 1.0 to 0.8 sets each axis to -1.25 and 1.25, replacing
        // limits set by hand. With an equal or larger d-min the limits are kept.
        if (state.DMIN < old_dmin)
            for (auto& axis : state.XYZ_LIMITS) axis = {-1.0f / state.DMIN, 1.0f / state.DMIN};
    }
    Gui::Unload_Dialog(Dialog_Dmin);
}

void DIALOG_LIMITS_XYZ(int& status) {
    Halbus_State& state = Shared_State();
    status = -1;
    if (!Gui::Load_Dialog(Dialog_Limits)) return;
    for (int i = 0; i < 3; ++i) {
        // Rows are the axes X, Y and Z; the columns are minimum and maximum, in the order of the
        // two indices of XYZ_LIMITS.
        Gui::Set_Grid_Row_Label(Dialog_Limits, Grid_Limits, i + 1, std::string(1, char('X' + i)));
        for (int j = 0; j < 2; ++j) Shown().Put_Cell(Dialog_Limits, Grid_Limits, i + 1, j + 1, state.XYZ_LIMITS[i][j]);
    }
    if (Gui::Show_Modal(Dialog_Limits) == 1) {
        status = 0;
        // The tick overrides whatever the cells contain: a d-min of 0.5 gives -2 and 2 on each
        // axis. If d-min is not positive there is no such default, and the cells are read instead.
        if (Gui::Get_Check(Dialog_Limits, 1064).value && state.DMIN > 0.0f) {
            for (auto& axis : state.XYZ_LIMITS) axis = {-1.0f / state.DMIN, 1.0f / state.DMIN};
        } else {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 2; ++j) {
                    const auto cell = Shown().Get_Cell(Dialog_Limits, Grid_Limits, i + 1, j + 1);
                    if (cell.ok()) state.XYZ_LIMITS[i][j] = float(cell.value);  // unreadable cells are skipped
                }
        }
    }
    Gui::Unload_Dialog(Dialog_Limits);
}

// Status is 0 when a plane was found, 1 when three indices were given but yield no plane, and -1
// when the dialog was not loaded or confirmed, or its text did not give three usable numbers. The
// view changes only with status 0.
void VIEW_ZONE_AXIS(int& status) {
    Halbus_State& state = Shared_State();
    status = -1;
    if (!Gui::Load_Dialog(Dialog_Zone_Axis)) return;
    if (Gui::Show_Modal(Dialog_Zone_Axis) == 1) {
        const std::string text = std::string(Trim_Blanks(Gui::Get_Text(Dialog_Zone_Axis, 1034).value.substr(0, 40)));
        // The indices are the integer parts of the first three numbers, taken digit by digit (a
        // real would round 99999999 to 1e8); one beyond the integer range makes no axis.
        std::string spaced = text;
        std::replace(spaced.begin(), spaced.end(), ',', ' ');
        std::array<float, 10> values{};
        std::array<int, 10> integers{};
        int count = 0;
        LTMD_Text_Utilities::GETNUM(spaced, values, integers, count);
        // The count is tested first because absent numbers would leave zeros that pass the range
        // test. The range is checked on the real values: as a float the bound is 2147483648, and
        // the strict comparison excludes it, so 2147483600, which rounds up to that value, is
        // refused.
        const bool in_range = count >= 3 && std::all_of(values.begin(), values.begin() + 3, [](float x) {
                                  return std::fabs(x) < 2147483647.0f;
                              });
        if (in_range) {
            const LTMD::Vec3<int> uvw{integers[0], integers[1], integers[2]};
            bool found = false;
            Zone_Plane_Type plane{};
            // The direction [0 0 0] has no perpendicular plane; the search is skipped, found stays
            // false and the status becomes 1.
            if (uvw != LTMD::Vec3<int>{0, 0, 0})
                LTMD_Unit_Cell::Plane_Perpendicular_Vectors(state.DMIN, uvw, state.CELLS[0], plane, found);
            if (found) {
                // The plane is built in a local variable and stored only now, so a failed search
                // keeps the previous zone plane.
                state.ZONE_PLANE = plane;
                status = 0;
                state.VIEW_DIRECTION = 4;
            } else {
                status = 1;
            }
        }
    }
    Gui::Unload_Dialog(Dialog_Zone_Axis);
}

// Fills the grid and returns with the dialog still open, so it is not unloaded here.
// READ_DIALOG_ED_ANGLES later takes the ticks and angles back from the same rows.
void DIALOG_ED_ANGLES() {
    Halbus_State& state = Shared_State();
    if (!Gui::Load_Dialog(Dialog_Ed_Angles)) return;
    // Clamping keeps the row loop inside the fixed plane array; READ_DIALOG_ED_ANGLES uses the
    // same limit, so grid row i + 1 stays plane i.
    const int planes = std::clamp(state.N_ED_PLANES, 0, Max_Ed_Planes);
    Gui::Set_Grid_Rows(Dialog_Ed_Angles, Grid_Ed, planes);
    for (int i = 0; i < planes; ++i) {
        const Ed_Plane_Type& plane = state.ED_PLANES[i];
        char basis[40];
        // Shows the two lengths and the angle of the stored basis. For planes read by
        // READ_INPUT_ED these are already multiplied by the camera constant, and a C net appears
        // as its primitive basis.
        std::snprintf(basis, sizeof basis, "%8.4f%8.4f%8.2f", plane.U1_Module, plane.U2_Module, plane.U1_U2_Angle);
        Gui::Put_Cell_Text(Dialog_Ed_Angles, Grid_Ed, i + 1, 1, std::string(Trim_Blanks(state.ED_PLANE_LABELS[i])));
        Gui::Put_Cell_Text(Dialog_Ed_Angles, Grid_Ed, i + 1, 2, basis);
        Gui::Put_Cell_Check(Dialog_Ed_Angles, Grid_Ed, i + 1, 3, plane.Selected);
        Shown().Put_Cell(Dialog_Ed_Angles, Grid_Ed, i + 1, 4, plane.Ref_Angle);
        // Only the tick in column 3 and the angle in column 4 are left open to editing.
        for (int column : {1, 2, 5, 6})
            Gui::Set_Cell_State(Dialog_Ed_Angles, Grid_Ed, i + 1, column, Gui::Cell_State::Read_Only);
    }
    Gui::Show_Modeless(Dialog_Ed_Angles);
}

void READ_DIALOG_ED_ANGLES() {
    Halbus_State& state = Shared_State();
    const int planes = std::clamp(state.N_ED_PLANES, 0, Max_Ed_Planes);
    for (int i = 0; i < planes; ++i) {
        const auto box = Gui::Get_Cell_Check(Dialog_Ed_Angles, Grid_Ed, i + 1, 3);
        // A row whose tick cannot be read keeps both its selection and its angle.
        if (!box.ok()) continue;
        state.ED_PLANES[i].Selected = box.value;
        // The angle of an unticked plane is not taken over, so an edit made there has no effect
        // until the plane is ticked and the dialog is read again.
        if (!box.value) continue;
        const auto angle = Shown().Get_Cell(Dialog_Ed_Angles, Grid_Ed, i + 1, 4);
        if (angle.ok()) state.ED_PLANES[i].Ref_Angle = float(angle.value);
    }
    // GEN_CARTESIAN_ED receives the planes and ROT_MATRIX, so the ticks and angles must be read
    // and GET_ROTMAT called before it; the count is printed after it.
    GET_ROTMAT();
    GEN_CARTESIAN_ED(state.ED_PLANES, state.N_ED_PLANES, state.DMIN, state.ROT_MATRIX);
    Print_Ed_Spot_Count(state.DMIN);
}

// Opens a modeless dialog showing which cells are drawn, which are moved, and the range of each
// along three axes; it returns while the dialog is still open.
void DIALOG_RECIP_CELLS() {
    Halbus_State& state = Shared_State();
    if (!Gui::Load_Dialog(Dialog_Recip_Cells)) return;
    const int cells = std::clamp(state.N_CELLS, 0, Max_Cells);
    for (int i = 0; i < cells; ++i) {
        Gui::Put_Cell_Check(Dialog_Recip_Cells, Grid_Draw, 1, i + 1, state.DRAW_CELL[i]);
        Gui::Put_Cell_Check(Dialog_Recip_Cells, Grid_Move, 1, i + 1, state.MOVE_CELL[i]);
    }
    for (int l = 1; l <= 6; ++l) {
        // Odd rows are minima and even rows maxima: row 4 gives cell index 1 and bound 1, labelled
        // "Cell-2 (range) Max". All six rows are filled, whatever the number of cells.
        const int cell = (l + 1) / 2 - 1, bound = (l % 2 == 1) ? 0 : 1;
        Gui::Set_Grid_Row_Label(Dialog_Recip_Cells, Grid_Ranges, l,
                                "Cell-" + std::to_string(cell + 1) + " (range) " + (bound == 0 ? "Min" : "Max"));
        for (int j = 0; j < 3; ++j)
            Gui::Put_Cell_Integer(Dialog_Recip_Cells, Grid_Ranges, l, j + 1, state.CELL_RANGES[cell][j][bound]);
    }
    Gui::Show_Modeless(Dialog_Recip_Cells);
}

// Takes back only the ranges, not the draw and move ticks, and only the rows of existing cells:
// with two cells, rows 1 to 4.
void READ_DIALOG_RECIP_CELLS() {
    const int rows = 2 * std::clamp(Shared_State().N_CELLS, 0, Max_Cells);
    for (int j = 0; j < 3; ++j)
        for (int l = 1; l <= rows; ++l) {
            const auto value = Gui::Get_Cell_Integer(Dialog_Recip_Cells, Grid_Ranges, l, j + 1);
            // Uses the row order of DIALOG_RECIP_CELLS in reverse: row 3 is cell index 1, minimum.
            // An unreadable entry leaves the earlier bound in place.
            if (value.ok()) Shared_State().CELL_RANGES[(l + 1) / 2 - 1][j][l % 2 == 1 ? 0 : 1] = int(value.value);
        }
}

}  // namespace Halbus
