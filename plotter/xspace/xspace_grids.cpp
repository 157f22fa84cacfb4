// The dialogs of the x-space: one profile's wavelength or dtt1/dtt2, and the grids of the
// conversion constants of every loaded profile.
#include "plotter/xspace/xspace.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <string>

namespace Plotter {
namespace {

using Gui::Cell_Kind;
using Gui::Control;
using Gui::Control_Kind;
using Gui::Dialog_Table;
using Gui::Grid_Column;

// Builds the dialogs in which conversion constants are typed and runs the two grids that show them
// for all loaded profiles at once. The tables are registered with the Gui on first need; a grid
// run then fills its rows from the shared state, waits for OK or Cancel, and writes cells back
// only on OK. Both kinds of constants live in the same two slots of Wavelengths, so one routine
// serves lambda 1/lambda 2 and dtt1/dtt2. The status handed back, 0 for OK and -1 otherwise, tells
// the caller whether to go on.
Control Field(int number, Control_Kind kind, const std::string& caption, int row, int column,
              const std::string& format = {}, const std::string& value = {}) {
    Control c = Gui::Make_Control(number, kind, caption, row, column);
    c.format = format;
    c.default_value = value;
    return c;
}

Control Button(int number, const std::string& text, int row, int column) {
    return Field(number, Control_Kind::Push_Button, text, row, column);
}

// Both grids sit at row 2, column 1. The span of 5 matches the widest row of controls beneath,
// columns 1 to 5 of the dtt grid.
Control Grid(int number, std::vector<Grid_Column> columns) {
    Control c = Field(number, Control_Kind::Grid, {}, 2, 1);
    c.columns = std::move(columns);
    c.column_span = 5;
    return c;
}

// The tables are built afresh at each call; Register_Xspace_Dialogs decides which of them still
// have to be handed over.
std::vector<Dialog_Table> Tables() {
    Dialog_Table lambda{Dialog_Set_Lambda, "Set lambda to...", {},
                        {Field(Field_Profile_File_Name, Control_Kind::Text, "Filename :", 1, 1),
                         Field(Field_Profile_Lambda, Control_Kind::Real, "Lambda :", 2, 1),
                         Button(Button_Ok, "OK", 3, 1), Button(Button_Cancel, "Cancel", 3, 2)},
                        Button_Ok};
    Dialog_Table dtt{Dialog_Set_Dtt, "Set dtt1/dtt2 to...", {},
                     {Field(Field_Profile_File_Name, Control_Kind::Text, "Filename :", 1, 1),
                      Field(Field_Profile_Dtt1, Control_Kind::Real, "dtt1 :", 2, 1),
                      Field(Field_Profile_Dtt2, Control_Kind::Real, "dtt2 :", 3, 1),
                      Button(Button_Ok, "OK", 4, 1), Button(Button_Cancel, "Cancel", 4, 2)},
                     Button_Ok};
    // The column order is a contract with Run_Grid: column 1 is the file name, 2 and 3 are the
    // constants 1 and 2. The dtt grid below keeps the same order.
    Dialog_Table wavelengths{Dialog_Wavelength_Grid, "Convert Xspace", {},
                             {Field(1008, Control_Kind::Label, "Set wavelength", 1, 1),
                              Grid(Grid_Wavelengths, {{"Filename", Cell_Kind::Text, {}, {}, 100},
                                                      {"Lambda 1", Cell_Kind::Real, "(F10.4)", {}, 40},
                                                      {"Lambda 2", Cell_Kind::Real, "(F10.4)", {}, 40}}),
                              Field(Field_Set_All_Lambda, Control_Kind::Real, {}, 3, 1, "(F12.4)", "0.0000"),
                              Button(Button_Set_All, "Set all", 3, 2), Button(Button_Ok, "OK", 3, 3),
                              Button(Button_Cancel, "Cancel", 3, 4)},
                             Button_Ok};
    Dialog_Table dtt_grid{Dialog_Dtt_Grid, "Convert Xspace from TOF", {},
                          {Grid(Grid_Dtt, {{"Filename", Cell_Kind::Text, {}, {}, 100},
                                           {"dtt1", Cell_Kind::Real, {}, {}, 40},
                                           {"dtt2", Cell_Kind::Real, {}, {}, 40}}),
                           Field(Field_Set_All_Dtt1, Control_Kind::Real, "dtt1", 3, 1, "(F8.2)", "0.00"),
                           Field(Field_Set_All_Dtt2, Control_Kind::Real, "dtt2", 3, 2, "(F8.4)", "0.0000"),
                           Button(Button_Set_All, "Set all", 3, 3), Button(Button_Ok, "OK", 3, 4),
                           Button(Button_Cancel, "Cancel", 3, 5)},
                          Button_Ok};
    return {lambda, dtt, wavelengths, dtt_grid};
}

// What differs between the two grids; the rest of Run_Grid is shared.
struct Grid_Dialog {
    int dialog;
    int grid;
    bool lambda2_read_only;  // the wavelength grid shows lambda2 without letting it be edited
};

// One grid dialog of every loaded profile's constants 1 and 2. "Set all" copies the set-all
// fields into their columns of every row (only the fields that can be read); OK writes every
// row back, a cell that cannot be read leaving its constant as it was.
void Run_Grid(const Grid_Dialog& which, int& status) {
    // Has to come before Load_Dialog, which is given only the dialog's number.
    Register_Xspace_Dialogs();
    const int dialog = which.dialog, grid = which.grid;
    // The count is held to 0..Max_Profiles before it is used to index the profile arrays; with 0
    // the grid has no rows and the loops do nothing.
    const int count = std::clamp(Shared_State().nperfiles, 0, Max_Profiles);
    Gui::Load_Dialog(dialog);
    Gui::Set_Grid_Rows(dialog, grid, count);
    for (int row = 1; row <= count; ++row) {
        // Grid rows count from 1, the profile arrays from 0: row 1 shows profile 0.
        const auto k = static_cast<std::size_t>(row - 1);
        Gui::Put_Cell_Text(dialog, grid, row, 1, Shared_State().Profile_Files[k].File_Name);
        Gui::Put_Cell_Real(dialog, grid, row, 2, Shared_State().Profile_Data[k].Wavelengths[0]);
        Gui::Put_Cell_Real(dialog, grid, row, 3, Shared_State().Profile_Data[k].Wavelengths[1]);
        // The file name is shown only; it is never read back.
        Gui::Set_Cell_State(dialog, grid, row, 1, Gui::Cell_State::Read_Only);
        if (which.lambda2_read_only) Gui::Set_Cell_State(dialog, grid, row, 3, Gui::Cell_State::Read_Only);
    }
    // Changes cells only. The profiles' constants stay as they were until OK, so Cancel after "Set
    // all" still discards everything.
    const auto set_all = [&] {
        const bool dtt = dialog == Dialog_Dtt_Grid;
        const Gui::Field_Read<double> first = Gui::Get_Real(dialog, dtt ? Field_Set_All_Dtt1 : Field_Set_All_Lambda);
        // The wavelength grid has no set-all field for its second constant. A read marked Missing
        // stands in for it, so column 3 is left alone there.
        const Gui::Field_Read<double> second =
            dtt ? Gui::Get_Real(dialog, Field_Set_All_Dtt2) : Gui::Field_Read<double>{0.0, Gui::Field_State::Missing};
        for (int row = 1; row <= count; ++row) {
            // With 1.5406 in the first field and three profiles, column 2 of rows 1 to 3 becomes
            // 1.5406, over whatever was typed there.
            if (first.ok()) Gui::Put_Cell_Real(dialog, grid, row, 2, first.value);
            if (second.ok()) Gui::Put_Cell_Real(dialog, grid, row, 3, second.value);
        }
    };
    // Every message but this dialog's push buttons is dropped while the grid is open.
    const int button = Gui::Run_Semi_Modeless(dialog, [&](const Gui::Message& m) {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != dialog) return 0;
        if (m.value == Button_Set_All) set_all();
        return m.value == Button_Ok || m.value == Button_Cancel ? m.value : 0;
    });
    if (button == Button_Ok) {
        for (int row = 1; row <= count; ++row) {
            // A reference, so the assignments below change the loaded profile itself.
            auto& constants = Shared_State().Profile_Data[static_cast<std::size_t>(row - 1)].Wavelengths;
            for (int column = 2; column <= 3; ++column) {
                const Gui::Field_Read<double> read = Gui::Get_Cell_Real(dialog, grid, row, column);
                // Column 2 goes to slot 0 and column 3 to slot 1. The values are not tested for
                // being positive here; the check that opened the grid looks at slot 0 again
                // afterwards.
                if (read.ok()) constants[static_cast<std::size_t>(column - 2)] = static_cast<float>(read.value);
            }
        }
        // OK gives 0 even if some cells could not be read.
        status = 0;
    } else {
        status = -1;
    }
    // Comes last because the cells are read from the loaded dialog.
    Gui::Unload_Dialog(dialog);
}

}  // namespace

void Register_Xspace_Dialogs() {
    // Can be called before every use: a dialog number already registered is passed over, so no
    // table is registered twice.
    for (const Dialog_Table& table : Tables())
        if (!Gui::Dialog_Registered(table.number)) Gui::Register_Dialog(table);
}

void Profile_Wavelengths_Grid_Dialog(int& status) { Run_Grid({Dialog_Wavelength_Grid, Grid_Wavelengths, true}, status); }

void Profile_Dtt_Grid_Dialog(int& status) { Run_Grid({Dialog_Dtt_Grid, Grid_Dtt, false}, status); }

}  // namespace Plotter
