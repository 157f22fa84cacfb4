// Dialog 175 "Generic Graphics Plots": which quantity of a .seq file is x and which become
// curves, with their error bars, markers and key entries; then the curves themselves.
#include <algorithm>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_file_lines.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/generic/generic_part.hpp"
#include "plotter/generic/seq_reader_internal.hpp"

namespace Plotter::Seq_Reader {

namespace {

using Gui::Cell_Kind;
using Gui::Cell_State;
using Gui::Control;
using Gui::Control_Kind;

constexpr int D = Seq_Choice_Dialog;
constexpr int Note_Label = 9001;
// These numbers are also what Handle returns to end the dialog. Since 0 there means that the
// dialog goes on, neither of them may be 0.
constexpr int Ok_Button = 1, Cancel_Button = 2;
// Columns of the y grid: the curve's check box, its name, error bars, markers, key entry.
constexpr int Y_Column = 1, Name_Column = 2, Error_Column = 3, Marker_Column = 4, Key_Column = 5;
// Each grid shows at least this many rows; rows beyond the file's quantities are disabled by
// Fill_Dialog.
constexpr int Least_Rows = 4;

Control Grid(int number, const std::string& caption, int row, int column, std::vector<Gui::Grid_Column> columns) {
    Control c = Gui::Make_Control(number, Control_Kind::Grid, caption, row, column);
    c.columns = std::move(columns);
    c.rows = Least_Rows;
    return c;
}

Gui::Grid_Column Box(const std::string& title) { return {title, Cell_Kind::Check, {}, {}, 3}; }
Gui::Grid_Column Name() { return {"Quantity", Cell_Kind::Text, {}, {}, 24}; }

// The order of the lists matters. The grid columns must follow the column constants above, and the
// three plot types are matched by position with the type names in Take_Choices.
Gui::Dialog_Table Table() {
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Generic Graphics Plots";
    Control type = Gui::Make_Control(Seq_Plot_Type_Option, Control_Kind::Radio, "Plot Type", 1, 1);
    type.items = {"PolyLine", "Histogram", "Polar"};
    t.controls = {
        type,
        Gui::Make_Control(Seq_Title_Field, Control_Kind::Text, "Title:", 1, 2),
        Gui::Make_Control(Seq_X_Legend_Field, Control_Kind::Text, "X axis:", 2, 2),
        Gui::Make_Control(Seq_Y_Legend_Field, Control_Kind::Text, "Y axis:", 3, 2),
        Grid(Seq_X_Grid, "X Axis Plot", 4, 1, {Box(""), Name()}),
        Grid(Seq_Y_Grid, "Y Axis Plot", 4, 2, {Box(""), Name(), Box("E"), Box("M"), Box("L")}),
        Gui::Make_Control(Note_Label, Control_Kind::Label, "E=Error bar;  M= Marker;   L=Legend", 5, 2),
        Gui::Make_Control(Ok_Button, Control_Kind::Push_Button, "OK", 6, 1),
        Gui::Make_Control(Cancel_Button, Control_Kind::Push_Button, "Cancel", 6, 2),
    };
    t.default_button = Ok_Button;
    return t;
}

int Quantities() { return Generic_Part().Seq_Tables.Seq_Curve_Count; }

// Rows count from 1 and the vector from 0. Ticks become exactly 0 or 1, which the later counts and
// searches for the value 1 rely on.
std::vector<int> Read_Column(int grid, int column) {
    std::vector<int> ticks(std::size_t(Quantities()), 0);
    for (int r = 1; r <= Quantities(); ++r) ticks[std::size_t(r - 1)] = Gui::Get_Cell_Check(D, grid, r, column).value ? 1 : 0;
    return ticks;
}

// Stops at the shorter of the quantities and the vector, so a short vector leaves the remaining
// cells untouched.
void Put_Column(int grid, int column, const std::vector<int>& ticks) {
    for (int r = 1; r <= Quantities() && r <= int(ticks.size()); ++r)
        Gui::Put_Cell_Check(D, grid, r, column, ticks[std::size_t(r - 1)] != 0);
}

// Covers only rows that hold a quantity, so that switching back to polylines does not enable the
// filler rows.
void Set_Marker_Columns(bool active) {
    const Cell_State state = active ? Cell_State::Editable : Cell_State::Disabled;
    for (int r = 1; r <= Quantities(); ++r) {
        Gui::Set_Cell_State(D, Seq_Y_Grid, r, Error_Column, state);
        Gui::Set_Cell_State(D, Seq_Y_Grid, r, Marker_Column, state);
    }
}

void Fill_Dialog() {
    const Generic_Graphics_Record& g = Generic_Part().Generic_Graphics_Data;
    const Seq_Tables_Record& t = Generic_Part().Seq_Tables;
    Gui::Put_Text(D, Seq_Title_Field, g.Generic_Title);
    // Empty legends are not put, so those fields keep what they hold, whereas the title is put
    // even when it is empty.
    if (!g.Generic_X_Legend.empty()) Gui::Put_Text(D, Seq_X_Legend_Field, g.Generic_X_Legend);
    if (!g.Generic_Y_Legend.empty()) Gui::Put_Text(D, Seq_Y_Legend_Field, g.Generic_Y_Legend);
    const int rows = std::max(Quantities(), Least_Rows);
    for (const int grid : {Seq_X_Grid, Seq_Y_Grid}) {
        // The row count is set before any cell is addressed, because a file may have more
        // quantities than the four rows the table was made with.
        Gui::Set_Grid_Rows(D, grid, rows);
        const int columns = grid == Seq_X_Grid ? 2 : 5;
        for (int r = 1; r <= rows; ++r) {
            if (r <= Quantities()) {
                Gui::Put_Cell_Text(D, grid, r, Name_Column, t.Seq_Curve_Names[std::size_t(r - 1)]);
                Gui::Set_Cell_State(D, grid, r, Name_Column, Cell_State::Read_Only);
            } else {
                // Filler rows are disabled in all their columns, so there is nothing to tick where
                // no quantity stands.
                for (int c = 1; c <= columns; ++c) Gui::Set_Cell_State(D, grid, r, c, Cell_State::Disabled);
            }
        }
    }
    // Error bars and markers apply to polylines only. For another type their columns are disabled
    // and their kept ticks are not put in.
    const bool lines = g.Generic_Plot_Type == "polyl";
    if (!lines) Set_Marker_Columns(false);
    Put_Column(Seq_X_Grid, 1, t.Seq_Select_X);
    Put_Column(Seq_Y_Grid, Y_Column, t.Seq_Select_Y);
    Put_Column(Seq_Y_Grid, Key_Column, t.Seq_Select_Key);
    if (lines) {
        Put_Column(Seq_Y_Grid, Marker_Column, t.Seq_Select_Markers);
        Put_Column(Seq_Y_Grid, Error_Column, t.Seq_Select_Error_Bars);
    }
}

// The changed cell is found against the column as it was before the change.
struct Column_Watch {
    // Ticks as 0 or 1, one for each quantity, as they stood after the last change handled. A
    // change message names the grid but not the row, so the row is found by comparison.
    std::vector<int> x, y;
};

// At most one x quantity: a newly ticked row is the only one ticked; an untick leaves none.
void X_Changed(Column_Watch& watch) {
    // For example, with row 1 ticked before (1,0,0) and row 3 ticked now (1,0,1), only row 3 is
    // new, so the column becomes (0,0,1). After an untick no row is new and the column is cleared.
    std::vector<int> now = Read_Column(Seq_X_Grid, 1);
    int ticked = 0;
    for (std::size_t r = 0; r < now.size(); ++r)
        if (now[r] != 0 && watch.x[r] == 0) ticked = int(r) + 1;
    std::fill(now.begin(), now.end(), 0);
    if (ticked > 0) now[std::size_t(ticked - 1)] = 1;
    Put_Column(Seq_X_Grid, 1, now);
    watch.x = now;
}

// At most 40 curves: the rows ticked beyond the 40th are unticked again, with a message.
void Y_Changed(Column_Watch& watch) {
    std::vector<int> now = Read_Column(Seq_Y_Grid, Y_Column);
    int count = int(std::count(now.begin(), now.end(), 1));
    if (count > Generic_Max_Curves) {
        LTMD_Messages::Show_Info_Box("Maximum number of curves attained!");
        // Runs from the last row upwards and stops as soon as the count is back at the limit. Only
        // rows that were not ticked before are taken: with 40 ticked and row 45 added, the count
        // is 41, row 45 is unticked and the older 40 stay.
        for (std::size_t r = now.size(); r-- > 0 && count > Generic_Max_Curves;) {
            if (now[r] != 0 && watch.y[r] == 0) {
                now[r] = 0;
                --count;
            }
        }
    }
    // The corrected column goes both to the dialog and to the watch, so the next change is
    // compared with what the user really sees.
    Put_Column(Seq_Y_Grid, Y_Column, now);
    watch.y = now;
}

// Returns 0 to keep the dialog running, or the number of the button that ends it. Messages of
// other dialogs are passed over.
int Handle(const Gui::Message& m, Column_Watch& watch) {
    if (m.dialog != D) return 0;
    if (m.kind == Gui::Message_Kind::Button && (m.value == Ok_Button || m.value == Cancel_Button)) return m.value;
    if (m.kind != Gui::Message_Kind::Field_Changed) return 0;
    switch (m.value) {
    case Seq_X_Grid: X_Changed(watch); break;
    case Seq_Y_Grid: Y_Changed(watch); break;
    case Seq_Plot_Type_Option: {
        const Gui::Field_Read<int> option = Gui::Get_Option(D, Seq_Plot_Type_Option);
        // Option 1 is "PolyLine", the one type whose curves can have error bars and markers.
        if (option.ok()) Set_Marker_Columns(option.value == 1);
        break;
    }
    default: break;
    }
    return 0;
}

// The text is cut to the width the record uses for its texts, the same limit the reader sets on a
// title taken from the file.
std::string Field_Text(int control) {
    return Generic_Files::Cut(Gui::Get_Text(D, control).value, Generic_Text_Width);
}

// The choices of the closed dialog into the tables and the generic graphics data.
int Take_Choices() {
    Generic_Graphics_Record& g = Generic_Part().Generic_Graphics_Data;
    Seq_Tables_Record& t = Generic_Part().Seq_Tables;
    const Gui::Field_Read<int> option = Gui::Get_Option(D, Seq_Plot_Type_Option);
    // Options 1 to 3 index the type names; with any other value or a failed read the earlier plot
    // type stays.
    if (option.ok() && option.value >= 1 && option.value <= 3) {
        static const char* const types[] = {"polyl", "histo", "polar"};
        g.Generic_Plot_Type = types[option.value - 1];
    }
    g.Generic_Title = Field_Text(Seq_Title_Field);
    g.Generic_X_Legend = Field_Text(Seq_X_Legend_Field);
    g.Generic_Y_Legend = Field_Text(Seq_Y_Legend_Field);
    t.Seq_Select_X = Read_Column(Seq_X_Grid, 1);
    t.Seq_Select_Key = Read_Column(Seq_Y_Grid, Key_Column);
    // Tested after the new type is stored. For histograms and polar plots the earlier marker and
    // error ticks are kept, ready for a later return to polylines.
    if (g.Generic_Plot_Type == "polyl") {
        t.Seq_Select_Markers = Read_Column(Seq_Y_Grid, Marker_Column);
        t.Seq_Select_Error_Bars = Read_Column(Seq_Y_Grid, Error_Column);
    }
    t.Seq_Select_Y = Read_Column(Seq_Y_Grid, Y_Column);
    const int curves = int(std::count(t.Seq_Select_Y.begin(), t.Seq_Select_Y.end(), 1));
    g.Generic_Curve_Count = std::min(curves, Generic_Max_Curves);
    // Each curve gets one point per block that was read, so every curve has the same number of
    // points.
    g.Generic_Point_Count.fill(t.Seq_Block_Count);
    const auto x = std::find(t.Seq_Select_X.begin(), t.Seq_Select_X.end(), 1);
    // The position found is turned into a number from 1: ticks (0,0,1) give 3.
    return x == t.Seq_Select_X.end() ? 0 : int(x - t.Seq_Select_X.begin()) + 1;
}

}  // namespace

// Returns false when the dialog cannot be loaded or is not ended with OK. In that case x_quantity,
// the stored selections and the graphics data stay as they were.
bool Choose_Curves(int& x_quantity) {
    Dialog_Support::Register_Once(Table());
    if (!Gui::Load_Dialog(D)) return false;
    Fill_Dialog();
    // The watch is taken after the filling; otherwise ticks kept from an earlier choice would look
    // newly set at the first change.
    Column_Watch watch{Read_Column(Seq_X_Grid, 1), Read_Column(Seq_Y_Grid, Y_Column)};
    // Change messages are switched on only for the run, after Fill_Dialog has put in its values,
    // so that the filling itself is not handled as input by the user.
    Gui::Set_Field_Change_Messages(true);
    const int button = Gui::Run_Semi_Modeless(D, [&watch](const Gui::Message& m) { return Handle(m, watch); });
    Gui::Set_Field_Change_Messages(false);
    const bool ok = button == Ok_Button;
    if (ok) x_quantity = Take_Choices();
    Gui::Unload_Dialog(D);
    return ok;
}

// Turns the chosen quantities into curves. It relies on Take_Choices having set the curve count
// and the selections, and on the tables holding a value and an error for every quantity of each
// block.
void Extract_Curves(int x_quantity) {
    Generic_Graphics_Record& g = Generic_Part().Generic_Graphics_Data;
    const Seq_Tables_Record& t = Generic_Part().Seq_Tables;
    const int blocks = t.Seq_Block_Count, curves = g.Generic_Curve_Count;
    g.Generic_X.Allocate(blocks, curves);
    g.Generic_Y.Allocate(blocks, curves);
    g.Generic_Error.Allocate(blocks, curves);
    // The values lie block after block, with both numbers counted from 1. With 7 quantities, block
    // 2 and quantity 3 give 1 * 7 + 2 = 9.
    const auto at = [&t](int block, int k) { return std::size_t(block - 1) * std::size_t(t.Seq_Curve_Count) + std::size_t(k - 1); };
    for (int i = 1; i <= blocks; ++i) {
        // With no x quantity chosen the curves run over the refinements' order.
        const float x = x_quantity > 0 ? t.Seq_Values[at(i, x_quantity)] : float(i);
        // All curves share one x quantity, but each has its own x column, so the same value is
        // written into every one.
        for (int j = 1; j <= curves; ++j) g.Generic_X(i, j) = x;
    }
    // The styles and names are cleared for all curves, because an earlier plot may have had more
    // curves than this one.
    g.Generic_Show_Key.fill(false);
    g.Generic_Markers.fill(false);
    g.Generic_Error_Bars.fill(false);
    g.Generic_Scatter.fill(false);
    g.Generic_Curve_Name.fill(std::string());
    int j = 0;
    // k runs over the quantities and j over the curves. With quantities 2 and 5 ticked, they
    // become curves 1 and 2. The limit on j keeps the writes inside the arrays allocated above.
    for (int k = 1; k <= t.Seq_Curve_Count && j < curves; ++k) {
        const std::size_t s = std::size_t(k - 1);
        if (t.Seq_Select_Y[s] != 1) continue;
        ++j;
        const std::size_t c = std::size_t(j - 1);
        g.Generic_Show_Key[c] = t.Seq_Select_Key[s] == 1;
        g.Generic_Markers[c] = t.Seq_Select_Markers[s] == 1;
        g.Generic_Error_Bars[c] = t.Seq_Select_Error_Bars[s] == 1;
        g.Generic_Curve_Name[c] = Generic_Files::Cut(t.Seq_Curve_Names[s], Generic_Curve_Name_Width);
        for (int i = 1; i <= blocks; ++i) {
            g.Generic_Y(i, j) = t.Seq_Values[at(i, k)];
            // Temperature and the global chi-square come without an uncertainty from the reader,
            // so their errors are 0 here.
            g.Generic_Error(i, j) = t.Seq_Errors[at(i, k)];
        }
    }
}

}  // namespace Plotter::Seq_Reader
