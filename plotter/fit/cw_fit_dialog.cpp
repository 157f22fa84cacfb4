// The dialog of the starting values of a constant-wavelength peak fit: the background line,
// wavelengths, global profile and asymmetry parameters and the picked peaks, each with its
// refine box; values can be taken from a resolution file.
#include "plotter/fit/irf_reader.hpp"
#include "plotter/fit/peak_fitting.hpp"
#include "plotter/fit/shown_values.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/fit/fit_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace Plotter {
namespace {

using Gui::Cell_Kind;
using Gui::Control;
using Gui::Control_Kind;
using Gui::Grid_Column;

// The dialog number under which the table is registered; the cell helpers below pass it for the
// caller, who names only the grid and the column.
constexpr int Dialog = 170;
constexpr int Cycles_Field = 1612;
constexpr int Output_Choice = 1621;  // radio group: "None", "Create .IRF File", "Create .IPC File"
constexpr int Background_Grid = 1624;
constexpr int Wavelength_Grid = 1614;
constexpr int Profile_Grid = 1615;
constexpr int Asymmetry_Grid = 1619;
constexpr int Peak_Grid = 1625;
constexpr int Irf_Name_Field = 1632;
constexpr int Load_Irf_Button = 1050;
constexpr int Ok_Button = 1, Cancel_Button = 2;
// The peak grid keeps this height even for fewer peaks; Fill_Dialog disables the rows that have
// none.
constexpr int Least_Peak_Rows = 5;
// A value too wide for the columns' F12.6 (an integrated intensity of 1e5 or more) is shown in
// this format instead of asterisks.
constexpr const char* Wide_Format = "(G12.6)";

// Real cells are twelve characters wide to match F12.6, which has room for five characters before
// the point, sign included: 99999.5 fits and 100000 does not.
Grid_Column Real_Column(const std::string& title) { return {title, Cell_Kind::Real, "(F12.6)", {}, 12}; }
Grid_Column Box_Column() { return {"", Cell_Kind::Check, {}, {}, 3}; }

// Grids have one row unless told otherwise; only the peak grid asks for more. The cell columns
// count from one in the order of the list, and the reading and filling code relies on these
// numbers.
Control Grid(int number, const std::string& caption, int row, std::vector<Grid_Column> columns, int rows = 1) {
    Control c = Gui::Make_Control(number, Control_Kind::Grid, caption, row, 1, 4);
    c.columns = std::move(columns);
    c.rows = rows;
    return c;
}

// The order of the columns in each grid is a contract with Fill_Dialog, Load_Resolution_File and
// Read_Dialog, which address the cells by number. A column added or moved here has to be followed
// in all three.
Gui::Dialog_Table Table() {
    Gui::Dialog_Table table;
    table.number = Dialog;
    table.title = "Starting parameters for CWL data profile fitting procedure";
    Control cycles = Gui::Make_Control(Cycles_Field, Control_Kind::Spin, "Number of Cycles:", 1);
    cycles.minimum = 1;
    cycles.maximum = 10000;
    cycles.default_value = std::to_string(Default_Fit_Cycles);
    Control output = Gui::Make_Control(Output_Choice, Control_Kind::Radio, "IRF / IPC File", 1, 2);
    output.items = {"None", "Create .IRF File", "Create .IPC File"};
    output.default_value = "1";
    table.controls = {
        cycles,
        output,
        Grid(Background_Grid, "Background Information", 2,
             {Real_Column("Xmin"), Real_Column("Ymin"), Box_Column(), Real_Column("X max"), Real_Column("Y max"),
              Box_Column()}),
        Grid(Wavelength_Grid, "Wavelength", 3,
             {Real_Column("Lambda1"), Real_Column("Lambda2"), Real_Column("I (Ka2/Ka1)"), Box_Column()}),
        Grid(Profile_Grid, "General Profile Parameters", 4,
             {Real_Column("U"), Box_Column(), Real_Column("V"), Box_Column(), Real_Column("W"), Box_Column(),
              Real_Column("Z"), Box_Column(), Real_Column("Eta"), Box_Column(), Real_Column("X"), Box_Column()}),
        Grid(Asymmetry_Grid, "Assymetry Parameters", 5,
             {Real_Column("S_L"), Box_Column(), Real_Column("D_L"), Box_Column()}),
        Grid(Peak_Grid, "Peaks Parameters", 6,
             {Box_Column(), Real_Column("Position"), Box_Column(), Real_Column("Intensity"), Box_Column(),
              Real_Column("Shift FWHM"), Box_Column(), Real_Column("Shift ETA"), Box_Column()},
             Least_Peak_Rows),
        Gui::Make_Control(Irf_Name_Field, Control_Kind::Text, "IRF  File", 7, 1, 3),
        Gui::Make_Control(Load_Irf_Button, Control_Kind::Push_Button, "Load IRF file", 7, 4),
        Gui::Make_Control(Ok_Button, Control_Kind::Push_Button, "OK", 8, 3),
        Gui::Make_Control(Cancel_Button, Control_Kind::Push_Button, "Cancel", 8, 4),
    };
    table.default_button = Ok_Button;
    return table;
}

void Register() {
    // The table is registered at the first use only; later openings load the same one and get
    // their values from Fill_Dialog.
    if (!Gui::Dialog_Registered(Dialog)) Gui::Register_Dialog(Table());
}

// Row 1 is fixed, so this helper and the next serve the grids of a single row. The peak grid has
// its own calls with a row number.
void Put_Real(int grid, int column, float value) { Put_Shown_Cell(Dialog, grid, 1, column, value, Wide_Format); }
void Put_Box(int grid, int column, bool ticked) { Gui::Put_Cell_Check(Dialog, grid, 1, column, ticked); }

// Puts the profile grid's value cells: U, V, W, Z, Eta0, X in columns 1, 3, ..., 11.
void Put_Profile_Values() {
    // Value and refine cells alternate, so parameter 2 + i goes to column 2i + 1: U, parameter 2,
    // to column 1 and X, parameter 7, to column 11. Parameters 0 and 1 are the asymmetry pair and
    // have their own grid.
    for (int i = 0; i < 6; ++i) Put_Real(Profile_Grid, 2 * i + 1, Shared_State().Fit_Global_Parameters[static_cast<std::size_t>(2 + i)]);
}

void Fill_Dialog() {
    // This comes before the first cell is put, so that it clears what belongs to an earlier
    // showing and not the values placed below.
    Forget_Shown_Values(Dialog);
    Gui::Put_Integer(Dialog, Cycles_Field, Shared_State().Fit_Cycles);
    Gui::Put_Option(Dialog, Output_Choice, 1);
    // The choice of an output file is not carried from one opening to the next. The radio group
    // goes back to "None" and both flags are cleared with it, so they stay false when the dialog
    // is cancelled.
    Fit_Part().Cw_Fit_State.Irf_Output = Fit_Part().Cw_Fit_State.Ipc_Output = false;

    Put_Real(Background_Grid, 1, Shared_State().Fit_Range_Low.X);
    Put_Real(Background_Grid, 2, Shared_State().Fit_Range_Low.Y);
    Put_Box(Background_Grid, 3, Shared_State().Fit_Range_Low.Refine);
    Put_Real(Background_Grid, 4, Shared_State().Fit_Range_High.X);
    Put_Real(Background_Grid, 5, Shared_State().Fit_Range_High.Y);
    Put_Box(Background_Grid, 6, Shared_State().Fit_Range_High.Refine);

    Put_Real(Wavelength_Grid, 1, Shared_State().Fit_Lambda1);
    Put_Real(Wavelength_Grid, 2, Shared_State().Fit_Lambda2);
    Put_Real(Wavelength_Grid, 3, Shared_State().Fit_Ka2_Ratio);
    Put_Box(Wavelength_Grid, 4, Shared_State().Fit_Wavelength_Refine);

    Put_Profile_Values();
    // The refine box stands one column to the right of its value: U has column 2 and X column 12.
    for (int i = 0; i < 6; ++i) Put_Box(Profile_Grid, 2 * i + 2, Shared_State().Fit_Global_Refine[static_cast<std::size_t>(2 + i)]);

    Put_Real(Asymmetry_Grid, 1, Shared_State().Fit_Global_Parameters[0]);
    Put_Box(Asymmetry_Grid, 2, Shared_State().Fit_Global_Refine[0]);
    Put_Real(Asymmetry_Grid, 3, Shared_State().Fit_Global_Parameters[1]);
    Put_Box(Asymmetry_Grid, 4, Shared_State().Fit_Global_Refine[1]);

    // The count is held between zero and the capacity of the peak array, so neither this loop nor
    // the reading one can leave the array.
    const int rows = std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks);
    // With two peaks the grid has five rows, of which rows 3 to 5 are disabled below; with seven
    // it has seven and the disabling loop does not run.
    Gui::Set_Grid_Rows(Dialog, Peak_Grid, std::max(rows, Least_Peak_Rows));
    for (int r = 1; r <= rows; ++r) {
        const Fit_Peak_Row& row = Shared_State().Fit_Peaks[static_cast<std::size_t>(r - 1)];
        Gui::Put_Cell_Check(Dialog, Peak_Grid, r, 1, row.Refine_Flags[0] != 0);
        Put_Shown_Cell(Dialog, Peak_Grid, r, 2, row.Position, Wide_Format);
        // The cell does not show the stored intensity itself but its product with a scale that
        // depends on the peak's full width.
        Put_Shown_Cell(Dialog, Peak_Grid, r, 4, row.Intensity * Cw_Intensity_Scale(row.Full_Width), Wide_Format);
        Put_Shown_Cell(Dialog, Peak_Grid, r, 6, row.Full_Width, Wide_Format);
        Put_Shown_Cell(Dialog, Peak_Grid, r, 8, row.Shape_Value, Wide_Format);
        // Marks 1 to 4 stand in columns 3, 5, 7 and 9, each to the right of the value it refines.
        // Column 1 is separate: it says whether the peak is used at all.
        for (int k = 1; k <= 4; ++k) Gui::Put_Cell_Check(Dialog, Peak_Grid, r, 2 * k + 1, Fit_Row_Refine_Mark(row, k) != 0);
    }
    for (int r = rows + 1; r <= Least_Peak_Rows; ++r)
        for (int column = 1; column <= 9; ++column)
            Gui::Set_Cell_State(Dialog, Peak_Grid, r, column, Gui::Cell_State::Disabled);
}

// Takes over only the groups that the file gives; the others keep their values, and the refine
// boxes are not touched. What is taken goes to the shared state as well as to the cells, at once
// and without waiting for OK.
void Load_Resolution_File() {
    std::error_code ec;
    // With an error code the call gives an empty path instead of throwing when the current folder
    // cannot be determined, and the file dialog still opens.
    const std::string here = std::filesystem::current_path(ec).string();
    const std::string name =
        Gui::Open_File_Dialog("Load an instrumental resolution file", "Instrumental Resolution Files|*.irf|", here);
    if (name.empty()) {
        // Leaving the file dialog without a choice blanks the name field, while values loaded
        // earlier stay in the grids.
        Gui::Put_Text(Dialog, Irf_Name_Field, " ");
        return;
    }
    Gui::Put_Text(Dialog, Irf_Name_Field, name);
    int error = 0;
    Read_Irf_For_Fitting(name, error);
    // Nothing has been copied at this point, so a file that cannot be read leaves all the starting
    // values as they were.
    if (error != 0) return;
    const Resolution_File_Record& irf = Fit_Part().Resolution_File;
    if (irf.Wave_Given == 1) {
        Shared_State().Fit_Lambda1 = irf.Wavelengths[0];
        Shared_State().Fit_Lambda2 = irf.Wavelengths[1];
        Shared_State().Fit_Ka2_Ratio = irf.Wavelengths[2];
        for (int c = 1; c <= 3; ++c) Put_Real(Wavelength_Grid, c, irf.Wavelengths[static_cast<std::size_t>(c - 1)]);
    }
    if (irf.Asym_Given == 1) {
        Shared_State().Fit_Global_Parameters[0] = irf.Asymmetry[0];
        Shared_State().Fit_Global_Parameters[1] = irf.Asymmetry[1];
        Put_Real(Asymmetry_Grid, 1, irf.Asymmetry[0]);
        Put_Real(Asymmetry_Grid, 3, irf.Asymmetry[1]);
    }
    if (irf.Uvw_Given == 1) {
        const auto& row = irf.Uvw_Rows[0];  // U, V, W, X, Y, Z
        Shared_State().Fit_Global_Parameters[2] = row[0];
        Shared_State().Fit_Global_Parameters[3] = row[1];
        Shared_State().Fit_Global_Parameters[4] = row[2];
        // The file's order is not that of the parameters: its last three values X, Y, Z go to
        // parameters 7, 6 and 5. A row of 1, 2, 3, 4, 5, 6 therefore ends as 1, 2, 3, 6, 5, 4 in
        // parameters 2 to 7.
        Shared_State().Fit_Global_Parameters[5] = row[5];  // Z
        Shared_State().Fit_Global_Parameters[6] = row[4];  // Eta0 from Y
        Shared_State().Fit_Global_Parameters[7] = row[3];  // X
        // The cells are filled from the shared state, so the six assignments have to come first.
        Put_Profile_Values();
    }
}

// Reads the real cells of row `row` into the targets; false when one cannot be read.
bool Read_Reals(int grid, int row, std::initializer_list<std::pair<int, float*>> cells) {
    // The grid error is shared and is tested at the end, so one left by an earlier group must not
    // count against this one.
    Gui::Clear_Grid_Error();
    // One bad cell does not stop the loop. The cells that can be read are still stored in their
    // targets, and an unreadable one leaves its target at the former value.
    bool ok = true;
    for (const auto& [column, target] : cells) {
        const Gui::Field_Read<double> read = Get_Shown_Cell(Dialog, grid, row, column);
        if (read.ok())
            *target = static_cast<float>(read.value);
        else
            ok = false;
    }
    return ok && !Gui::Grid_Last_Error();
}

bool Box(int grid, int row, int column) {
    const Gui::Field_Read<bool> read = Gui::Get_Cell_Check(Dialog, grid, row, column);
    // A box that cannot be read counts as not ticked, so the parameter stays fixed.
    return read.ok() && read.value;
}

// The OK of the dialog; false (after the message) when a group cannot be read.
bool Read_Dialog() {
    const Gui::Field_Read<long long> cycles = Gui::Get_Integer(Dialog, Cycles_Field);
    // An unreadable number of cycles is no error: the former number stays and is the one passed to
    // the fit conditions.
    if (cycles.ok()) Shared_State().Fit_Cycles = static_cast<int>(cycles.value);
    Fit_Part().Cw_Fit_Conditions.max_cycles = Shared_State().Fit_Cycles;
    const Gui::Field_Read<int> choice = Gui::Get_Option(Dialog, Output_Choice);
    // An unreadable choice is taken as option 1, which sets neither of the two output flags.
    const int option = choice.ok() ? choice.value : 1;
    Fit_Part().Cw_Fit_State.Irf_Output = option == 2;
    Fit_Part().Cw_Fit_State.Ipc_Output = option == 3;

    // Returns false itself, so that each failed group can show its message and leave the function
    // in one statement.
    const auto fail = [](const char* message) {
        LTMD_Messages::Show_Error_Box(message);
        return false;
    };
    // The reals go straight into the shared state. When a later group fails, the groups before it
    // have already been taken over; nothing is rolled back.
    if (!Read_Reals(Background_Grid, 1,
                    {{1, &Shared_State().Fit_Range_Low.X}, {2, &Shared_State().Fit_Range_Low.Y}, {4, &Shared_State().Fit_Range_High.X}, {5, &Shared_State().Fit_Range_High.Y}}))
        return fail(" Error in the limits of Background definitions!");
    Shared_State().Fit_Range_Low.Refine = Box(Background_Grid, 1, 3);
    Shared_State().Fit_Range_High.Refine = Box(Background_Grid, 1, 6);
    Fit_Part().Cw_Fit_State.Background_Count = 2;

    if (!Read_Reals(Wavelength_Grid, 1, {{1, &Shared_State().Fit_Lambda1}, {2, &Shared_State().Fit_Lambda2}, {3, &Shared_State().Fit_Ka2_Ratio}}))
        return fail(" Error in the wavelength fields!");
    Shared_State().Fit_Wavelength_Refine = Box(Wavelength_Grid, 1, 4);

    auto& g = Shared_State().Fit_Global_Parameters;
    // The columns and indices repeat the pairing of Put_Profile_Values: column 1 with parameter 2,
    // up to column 11 with parameter 7.
    if (!Read_Reals(Profile_Grid, 1, {{1, &g[2]}, {3, &g[3]}, {5, &g[4]}, {7, &g[5]}, {9, &g[6]}, {11, &g[7]}}))
        return fail(" Errors in the Profiles parameters!");
    for (int i = 0; i < 6; ++i) Shared_State().Fit_Global_Refine[static_cast<std::size_t>(2 + i)] = Box(Profile_Grid, 1, 2 * i + 2);

    if (!Read_Reals(Asymmetry_Grid, 1, {{1, &g[0]}, {3, &g[1]}})) return fail(" Errors in the Asymmetry parameters!");
    Shared_State().Fit_Global_Refine[0] = Box(Asymmetry_Grid, 1, 2);
    Shared_State().Fit_Global_Refine[1] = Box(Asymmetry_Grid, 1, 4);

    // The same limits as in Fill_Dialog, so only the rows that were filled are read and the
    // disabled ones are left out.
    const int rows = std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks);
    for (int r = 1; r <= rows; ++r) {
        Fit_Peak_Row& row = Shared_State().Fit_Peaks[static_cast<std::size_t>(r - 1)];
        if (!Read_Reals(Peak_Grid, r,
                        {{2, &row.Position}, {4, &row.Intensity}, {6, &row.Full_Width}, {8, &row.Shape_Value}})) {
            LTMD_Messages::Show_Error_Box(" Error in the Peak parameters on line: " + runtime::Format("(i2)", r) + "!");
            // A peak that cannot be read does not fail the dialog. Its row is taken out of the
            // fit, with all its refine marks cleared, and the reading goes on with the next peak.
            Fit_Row_Use_Mark(row) = 0;
            // Six marks are cleared here, though the grid has boxes for only the first four; the
            // last two are not changed for a row that is read well.
            for (int k = 1; k <= 6; ++k) Set_Fit_Row_Refine_Mark(row, k, 0);
            continue;
        }
        Fit_Row_Use_Mark(row) = Box(Peak_Grid, r, 1) ? 1 : 0;
        for (int k = 1; k <= 4; ++k) Set_Fit_Row_Refine_Mark(row, k, Box(Peak_Grid, r, 2 * k + 1) ? 1 : 0);
    }
    // Reached only when all the single-row groups were read, so the fit parameters are loaded from
    // values that are complete.
    Load_Cw_Fit_Parameters();
    return true;
}

}  // namespace

// Both ends of the background line are needed before the peaks are looked at, so with neither
// chosen the user is told of the background first. True means that something is missing and the
// message has been shown.
bool Fit_Selection_Missing() {
    if (!Shared_State().Fit_Range_Low.Set || !Shared_State().Fit_Range_High.Set) {
        LTMD_Messages::Show_Error_Box("ERROR: The background line is not yet selected!");
        return true;
    }
    if (Shared_State().Fit_Peak_Count <= 0) {
        LTMD_Messages::Show_Error_Box("ERROR: No peak has been selected!");
        return true;
    }
    return false;
}

// Leaves the dialog loaded and filled for the caller, who has to run it and unload it. On false
// nothing was loaded and there is nothing to fill or unload.
bool Load_Cw_Fit_Dialog() {
    Register();
    if (!Gui::Load_Dialog(Dialog)) return false;
    Fill_Dialog();
    return true;
}

void Cw_Peak_Fitting_Dialog(bool& status) {
    // True tells the caller not to go on with the fit. That covers a missing selection, a dialog
    // that cannot be loaded, Cancel and a group that could not be read.
    status = false;
    if (Fit_Selection_Missing()) {
        status = true;
        return;
    }
    if (!Load_Cw_Fit_Dialog()) {
        status = true;
        return;
    }
    // Loading a resolution file returns zero and so keeps the dialog open, where its values can
    // still be edited before OK. Only OK and Cancel end the loop.
    const int button = Gui::Run_Semi_Modeless(Dialog, [](const Gui::Message& m) {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Dialog) return 0;
        if (m.value == Load_Irf_Button) {
            Load_Resolution_File();
            return 0;
        }
        return m.value == Ok_Button || m.value == Cancel_Button ? m.value : 0;
    });
    // The dialog is read only after OK, since the second operand is skipped for any other button.
    // It has to be read before it is unloaded, because the values come from its cells.
    status = button != Ok_Button || !Read_Dialog();
    Gui::Unload_Dialog(Dialog);
}

}  // namespace Plotter
