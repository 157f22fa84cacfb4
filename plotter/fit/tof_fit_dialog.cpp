// The starting values of a time-of-flight peak fit: dialog 178 shows the picked background line,
// the picked peaks and the fit settings, lets the person edit them, and on OK fills the fit's
// parameter list, its background points and its number of cycles.
#include "plotter/fit/peak_fitting.hpp"

#include "plotter/fit/irf_reader.hpp"
#include "plotter/fit/shown_values.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/fit/fit_part.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Plotter {

namespace {

using Gui::Cell_Kind;
using Gui::Control;
using Gui::Control_Kind;
using Gui::Grid_Column;

// These numbers serve both as control numbers and as the results of the message handler, where 0
// means that the dialog stays open.
constexpr int Ok_Button = 1;
constexpr int Cancel_Button = 2;
// Rows beyond this one get an empty label.
constexpr int Max_Labelled_Rows = 30;
// One use box followed by six pairs of value and refine box: 1 + 2 * 6 = 13.
constexpr int Peak_Grid_Columns = 13;
constexpr const char* Position_Format = "(G14.4)";
constexpr const char* Value_Format = "(G12.3)";

Control Field(int number, Control_Kind kind, const std::string& caption, int row, int column, int span = 1) {
    return Gui::Make_Control(number, kind, caption, row, column, span);
}

Grid_Column Real_Column(const std::string& title, const char* format = Value_Format) {
    return {title, Cell_Kind::Real, format, {}, 0};
}
Grid_Column Box_Column(const std::string& title = {}) { return {title, Cell_Kind::Check, {}, {}, 0}; }

// Describes the dialog once; later calls return at the first test. The column orders set here are
// relied on by number in Fill_Dialog, Accept and Take_Tof_Resolution_Values, so moving a column
// means changing those routines too.
void Register_Tof_Fit_Dialog() {
    if (Gui::Dialog_Registered(Tof_Fit_Dialog)) return;
    Gui::Dialog_Table table;
    table.number = Tof_Fit_Dialog;
    table.title = "Starting parameters for TOF data profile fitting procedure";
    table.default_button = Ok_Button;
    Control cycles = Field(Tof_Fit_Cycles_Field, Control_Kind::Spin, "Number of Cycles:", 1, 1);
    cycles.minimum = 0;
    cycles.maximum = 1000;
    Control dtt1 = Field(Tof_Fit_Dtt1_Field, Control_Kind::Real, "d to TOF Coeff:", 1, 2);
    dtt1.format = Value_Format;
    Control background = Field(Tof_Fit_Background_Grid, Control_Kind::Grid, {}, 4, 1, 4);
    // Columns 1 to 3 belong to the low end of the range (X, Y, refine box) and 4 to 6 to the high
    // end.
    background.columns = {Real_Column("Xmin"),  Real_Column("Ymin"),  Box_Column(),
                          Real_Column("X max"), Real_Column("Y max"), Box_Column()};
    background.rows = 1;
    Control globals = Field(Tof_Fit_Global_Grid, Control_Kind::Grid, {}, 6, 1, 4);
    // Global i sits in column 2i - 1 and its refine box in column 2i, so the three Sig values are
    // in columns 5, 7 and 9.
    globals.columns = {Real_Column("Alpha"), Box_Column(), Real_Column("Beta"),  Box_Column(),
                       Real_Column("Sig_2"), Box_Column(), Real_Column("Sig_1"), Box_Column(),
                       Real_Column("Sig_0"), Box_Column(), Real_Column("Eta"),   Box_Column()};
    globals.rows = 1;
    Control peaks = Field(Tof_Fit_Peak_Grid, Control_Kind::Grid, {}, 8, 1, 4);
    // After the use box, position and intensity take columns 2 to 5. Shift s (1 to 4) then has its
    // value in column 4 + 2s and its box in 5 + 2s: shift 1 in 6 and 7, shift 4 in 12 and 13.
    peaks.columns = {Box_Column(),
                     Real_Column("TOF_Position", Position_Format), Box_Column(),
                     Real_Column("Intensity"), Box_Column(),
                     Real_Column("Shift Sigma"), Box_Column(),
                     Real_Column("Shift Alpha"), Box_Column(),
                     Real_Column("Shift Beta"), Box_Column(),
                     Real_Column("Shift Eta"), Box_Column()};
    // Only a starting size: Fill_Dialog sets the row count again for the peaks at hand.
    peaks.rows = Tof_Fit_Min_Rows;
    table.controls = {cycles,
                      Field(Tof_Fit_Irf_Name_Field, Control_Kind::Text, "IRF  File", 2, 1, 3),
                      Field(Tof_Fit_Load_Irf_Button, Control_Kind::Push_Button, "Load IRF file", 2, 4),
                      dtt1,
                      Field(1054, Control_Kind::Label, "Background Information", 3, 1),
                      background,
                      Field(1055, Control_Kind::Label, "Global Profile Parameters", 5, 1),
                      globals,
                      Field(1056, Control_Kind::Label, "Peaks Parameters", 7, 1),
                      peaks,
                      Field(Ok_Button, Control_Kind::Push_Button, "OK", 9, 1),
                      Field(Cancel_Button, Control_Kind::Push_Button, "Cancel", 9, 2)};
    std::string error;
    Gui::Register_Dialog(table, &error);
}

// Asks whether a grid read has failed since the last clearing, and clears the error at once.
// Accept can therefore read a whole group of cells, check once, and start the next group without
// inheriting the failure.
bool Group_Failed() {
    const bool failed = Gui::Grid_Last_Error().has_value();
    Gui::Clear_Grid_Error();
    return failed;
}

// Reads a real cell into target when it holds a number; a cell that cannot be read leaves the
// target as it was (the group then reports it).
void Read_Real(int grid, int row, int column, float& target) {
    // An untouched cell returns the kept double, which began as a float here, so narrowing it
    // again gives exactly the earlier number and not the rounded one on show.
    const Gui::Field_Read<double> read = Get_Shown_Cell(Tof_Fit_Dialog, grid, row, column);
    if (read.ok()) target = float(read.value);
}
// A box that cannot be read counts as not ticked.
int Read_Box(int grid, int row, int column) {
    const Gui::Field_Read<bool> read = Gui::Get_Cell_Check(Tof_Fit_Dialog, grid, row, column);
    return read.ok() && read.value ? 1 : 0;
}

// Copies the shared fit settings and peak rows into the loaded dialog. Accept reads the same cells
// back, so the two must agree on every row and column number.
void Fill_Dialog() {
    const int d = Tof_Fit_Dialog;
    // Done before anything is put, so that entries for rows of an earlier, longer peak list do not
    // outlive it.
    Forget_Shown_Values(d);
    Gui::Put_Integer(d, Tof_Fit_Cycles_Field, Shared_State().Fit_Cycles);
    Put_Shown_Field(d, Tof_Fit_Dtt1_Field, Tof_Dtt1());
    const int bg = Tof_Fit_Background_Grid;
    Put_Shown_Cell(d, bg, 1, 1, Shared_State().Fit_Range_Low.X);
    Put_Shown_Cell(d, bg, 1, 2, Shared_State().Fit_Range_Low.Y);
    Gui::Put_Cell_Check(d, bg, 1, 3, Shared_State().Fit_Range_Low.Refine);
    Put_Shown_Cell(d, bg, 1, 4, Shared_State().Fit_Range_High.X);
    Put_Shown_Cell(d, bg, 1, 5, Shared_State().Fit_Range_High.Y);
    Gui::Put_Cell_Check(d, bg, 1, 6, Shared_State().Fit_Range_High.Refine);
    Fit_Part().Tof_Fit_State.Background_Count = 2;
    for (int i = 1; i <= Tof_Global_Count; ++i) {
        Put_Shown_Cell(d, Tof_Fit_Global_Grid, 1, 2 * i - 1, Shared_State().Fit_Global_Parameters[std::size_t(i - 1)]);
        Gui::Put_Cell_Check(d, Tof_Fit_Global_Grid, 1, 2 * i, Shared_State().Fit_Global_Refine[std::size_t(i - 1)]);
    }
    // The count is used to index Fit_Peaks, so it is held within the table's size.
    const int count = std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks);
    // Three peaks give 5 rows, twelve give 12.
    const int rows = std::max(count, Tof_Fit_Min_Rows);
    const int pk = Tof_Fit_Peak_Grid;
    Gui::Set_Grid_Rows(d, pk, rows);
    for (int r = 1; r <= rows; ++r) Gui::Set_Grid_Row_Label(d, pk, r, r <= Max_Labelled_Rows ? std::to_string(r) : "");
    for (int r = 1; r <= count; ++r) {
        const Fit_Peak_Row& row = Shared_State().Fit_Peaks[std::size_t(r - 1)];
        Gui::Put_Cell_Check(d, pk, r, 1, Tof_Row_Use(row) != 0);
        Put_Shown_Cell(d, pk, r, 2, row.Position);
        Gui::Put_Cell_Check(d, pk, r, 3, Tof_Row_Refine(row, 1) != 0);
        Put_Shown_Cell(d, pk, r, 4, row.Intensity);
        Gui::Put_Cell_Check(d, pk, r, 5, Tof_Row_Refine(row, 2) != 0);
        // The refine marks run one pair ahead of the shifts: marks 1 and 2 are position and
        // intensity, so shift s has mark 2 + s.
        for (int s = 1; s <= 4; ++s) {
            Put_Shown_Cell(d, pk, r, 4 + 2 * s, Tof_Row_Shift(row, s));
            Gui::Put_Cell_Check(d, pk, r, 5 + 2 * s, Tof_Row_Refine(row, 2 + s) != 0);
        }
    }
    // The empty rows shown to make up five cannot be edited.
    for (int r = count + 1; r <= Tof_Fit_Min_Rows; ++r)
        for (int c = 1; c <= Peak_Grid_Columns; ++c) Gui::Set_Cell_State(d, pk, r, c, Gui::Cell_State::Disabled);
}

// Lets the person choose a resolution file and takes its values over. Leaving the file box without
// a choice blanks the name field but keeps the coefficients already in the dialog.
void Load_Resolution_File() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    // When the current folder cannot be found the box is given an empty starting folder.
    const std::string chosen = Gui::Open_File_Dialog("Curvello: TOF Fitting Procedure",
                                                     "Instrumental Resolution Files|*.irf|", ec ? "" : here.string());
    if (chosen.empty()) {
        Gui::Put_Text(Tof_Fit_Dialog, Tof_Fit_Irf_Name_Field, " ");
        return;
    }
    Gui::Put_Text(Tof_Fit_Dialog, Tof_Fit_Irf_Name_Field, chosen);
    // The file's D2TOF and SIGMA entries, when it gives them, replace the dialog's values; a
    // file that cannot be read has said so in its box and changes nothing.
    int error = 0;
    Read_Irf_For_Fitting(chosen, error);
    if (error != 0) return;
    const Resolution_File_Record& irf = Fit_Part().Resolution_File;
    // Only the first D_To_Tof value is used. The two flags let a file that gives just one of the
    // entries leave the other setting alone.
    Take_Tof_Resolution_Values(irf.D2tof_Given == 1, irf.D_To_Tof[0], irf.Sigma_Given == 1, irf.Sigma);
}

std::string Peak_Line_Message(int r) {
    // I2 has room for two digits, so row 100 is turned into text directly instead of coming out as
    // asterisks; row 5 is padded to two places.
    const std::string number = r < 100 ? runtime::Format("(I2)", r) : std::to_string(r);
    return " Error in the Peak parameters on line: " + number + "!";
}

// OK: reads the dialog into the peak-fit records and builds the parameter list. False when
// the dialog must stay open (background or global values unreadable).
bool Accept() {
    const int d = Tof_Fit_Dialog;
    auto& params = Fit_Part().Tof_Fit_Parameters;
    // An error left by an earlier grid access would otherwise be blamed on the background group.
    Gui::Clear_Grid_Error();
    const Gui::Field_Read<long long> cycles = Gui::Get_Integer(d, Tof_Fit_Cycles_Field);
    // The limit is applied to the long long before it is narrowed to int, so a huge entry becomes
    // 1000 and not a wrapped number. An unreadable field keeps the previous count.
    if (cycles.ok()) Shared_State().Fit_Cycles = int(std::clamp<long long>(cycles.value, 0, 1000));
    Fit_Part().Tof_Fit_Conditions.max_cycles = Shared_State().Fit_Cycles;
    const Gui::Field_Read<double> dtt1 = Get_Shown_Field(d, Tof_Fit_Dtt1_Field);
    // An unreadable field leaves the previous coefficient in place.
    if (dtt1.ok()) Tof_Dtt1() = float(dtt1.value);

    const int bg = Tof_Fit_Background_Grid;
    // Reads go straight into the shared records, so cells read before a failure keep their new
    // values there while the dialog stays open.
    Read_Real(bg, 1, 1, Shared_State().Fit_Range_Low.X);
    Read_Real(bg, 1, 2, Shared_State().Fit_Range_Low.Y);
    Shared_State().Fit_Range_Low.Refine = Read_Box(bg, 1, 3) != 0;
    Read_Real(bg, 1, 4, Shared_State().Fit_Range_High.X);
    Read_Real(bg, 1, 5, Shared_State().Fit_Range_High.Y);
    Shared_State().Fit_Range_High.Refine = Read_Box(bg, 1, 6) != 0;
    if (Group_Failed()) {
        LTMD_Messages::Show_Error_Box("Background values were undefined! Please check it!");
        return false;
    }
    Fit_Part().Tof_Fit_State.Background_Count = 2;
    Fit_Part().Tof_Fit_State.Background_Positions = {Shared_State().Fit_Range_Low.X, Shared_State().Fit_Range_High.X};
    // Indices 6 and 7 are parameters 7 and 8, the two background intensities that follow the six
    // globals. The X values are not parameters; they go to Background_Positions.
    params.values[6] = Shared_State().Fit_Range_Low.Y;
    params.values[7] = Shared_State().Fit_Range_High.Y;
    params.codes[6] = Shared_State().Fit_Range_Low.Refine ? 1 : 0;
    params.codes[7] = Shared_State().Fit_Range_High.Refine ? 1 : 0;

    for (int i = 1; i <= Tof_Global_Count; ++i) {
        Read_Real(Tof_Fit_Global_Grid, 1, 2 * i - 1, Shared_State().Fit_Global_Parameters[std::size_t(i - 1)]);
        Shared_State().Fit_Global_Refine[std::size_t(i - 1)] = Read_Box(Tof_Fit_Global_Grid, 1, 2 * i) != 0;
    }
    // Tested before the copy below, so a global that cannot be read leaves the global entries of
    // the parameter list as they were.
    if (Group_Failed()) {
        LTMD_Messages::Show_Error_Box("Profiles values were undefined! Please check it!");
        return false;
    }
    for (int i = 1; i <= Tof_Global_Count; ++i) {
        params.values[std::size_t(i - 1)] = Shared_State().Fit_Global_Parameters[std::size_t(i - 1)];
        params.codes[std::size_t(i - 1)] = Shared_State().Fit_Global_Refine[std::size_t(i - 1)] ? 1 : 0;
    }

    const int pk = Tof_Fit_Peak_Grid;
    const int count = std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks);
    for (int r = 1; r <= count; ++r) {
        Fit_Peak_Row& row = Shared_State().Fit_Peaks[std::size_t(r - 1)];
        Read_Real(pk, r, 2, row.Position);
        Read_Real(pk, r, 4, row.Intensity);
        for (int s = 1; s <= 4; ++s) Read_Real(pk, r, 4 + 2 * s, Tof_Row_Shift(row, s));
        // The check is made row by row so that one bad peak costs only itself. Its use and refine
        // marks are cleared, which drops it from the list built below, and OK still goes through
        // with the other peaks.
        if (Group_Failed()) {
            LTMD_Messages::Show_Error_Box(Peak_Line_Message(r));
            Set_Tof_Row_Use(row, 0);
            for (int k = 1; k <= 6; ++k) Set_Tof_Row_Refine(row, k, 0);
            continue;
        }
        Set_Tof_Row_Use(row, Read_Box(pk, r, 1));
        Set_Tof_Row_Refine(row, 1, Read_Box(pk, r, 3));
        Set_Tof_Row_Refine(row, 2, Read_Box(pk, r, 5));
        for (int s = 1; s <= 4; ++s) Set_Tof_Row_Refine(row, 2 + s, Read_Box(pk, r, 5 + 2 * s));
    }

    // A second pass packs the used rows without gaps, since a row's place in the list depends on
    // how many used rows come before it.
    const int nbg = Fit_Part().Tof_Fit_State.Background_Count;
    int used = 0;
    for (int r = 1; r <= count; ++r) {
        const Fit_Peak_Row& row = Shared_State().Fit_Peaks[std::size_t(r - 1)];
        if (Tof_Row_Use(row) == 0) continue;
        // The 1-based number of the peak's position. With two background points the first used
        // peak takes parameters 9 to 14 and the second 15 to 20, even when unticked rows lie
        // between them.
        const int f = 7 + nbg + Tof_Values_Per_Peak * used;
        // This order must match the one in which Tof_Peak_Model reads a peak and
        // Name_Tof_Fit_Parameters names it.
        const float values[Tof_Values_Per_Peak] = {row.Position,          row.Intensity,         Tof_Row_Shift(row, 1),
                                                   Tof_Row_Shift(row, 2), Tof_Row_Shift(row, 3), Tof_Row_Shift(row, 4)};
        for (int v = 0; v < Tof_Values_Per_Peak; ++v) {
            params.values[std::size_t(f + v - 1)] = values[v];
            params.codes[std::size_t(f + v - 1)] = std::int16_t(Tof_Row_Refine(row, v + 1));
        }
        ++used;
    }
    // Entries behind the last used peak may still hold older numbers. The fit does not reach them,
    // because it sets param_count from the same use marks.
    Name_Tof_Fit_Parameters(nbg, used);
    return true;
}

}  // namespace

// The shared settings are changed whether or not the dialog is loaded; when it is not, the values
// appear the next time Fill_Dialog runs.
void Take_Tof_Resolution_Values(bool d2tof_given, float dtt1, bool sigma_given, const std::array<float, 3>& sigma) {
    const bool open = Gui::Dialog_Loaded(Tof_Fit_Dialog);
    if (d2tof_given) {
        Tof_Dtt1() = dtt1;
        if (open) Put_Shown_Field(Tof_Fit_Dialog, Tof_Fit_Dtt1_Field, dtt1);
    }
    if (sigma_given) {
        for (int i = 0; i < 3; ++i) {
            // Globals 3 to 5 are Sig-2, Sig-1 and Sig-0, at indices 2 to 4 and in grid columns 5,
            // 7 and 9; the file's three values are taken in that order.
            Shared_State().Fit_Global_Parameters[std::size_t(2 + i)] = sigma[std::size_t(i)];
            if (open) Put_Shown_Cell(Tof_Fit_Dialog, Tof_Fit_Global_Grid, 1, 5 + 2 * i, sigma[std::size_t(i)]);
        }
    }
}

// Registration must come before loading, and loading before filling, because the puts address the
// controls of a loaded dialog.
bool Load_Tof_Fit_Dialog() {
    Register_Tof_Fit_Dialog();
    if (!Gui::Load_Dialog(Tof_Fit_Dialog)) return false;
    Fill_Dialog();
    return true;
}

// Runs the dialog from the selection check to unloading. Accept does its work inside the handler,
// so on a false status the parameter list is ready for Fit_Peaks_Time_Of_Flight. Coefficients
// loaded from a resolution file are already in the shared settings by then and remain there after
// Cancel.
void Tof_Peak_Fitting_Dialog(bool& status) {
    status = false;
    if (Fit_Selection_Missing()) {
        status = true;
        return;
    }
    if (!Load_Tof_Fit_Dialog()) {
        status = true;
        return;
    }
    const int exit = Gui::Run_Semi_Modeless(Tof_Fit_Dialog, [](const Gui::Message& message) {
        if (message.kind != Gui::Message_Kind::Button || message.dialog != Tof_Fit_Dialog) return 0;
        switch (message.value) {
        case Tof_Fit_Load_Irf_Button: Load_Resolution_File(); return 0;
        case Cancel_Button: return Cancel_Button;
        // A refused Accept returns 0, so the person can correct the values and press OK again.
        case Ok_Button: return Accept() ? Ok_Button : 0;
        default: return 0;
        }
    });
    // Any ending other than OK counts as cancelled.
    status = exit != Ok_Button;
    Gui::Unload_Dialog(Tof_Fit_Dialog);
}

}  // namespace Plotter
