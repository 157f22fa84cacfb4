// hklmergew: the form (dialog 102) and the About box: their tables, the record put into the
// controls, read back with the checks before a save, and the rules while the person edits.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "tools/hklmergew/reduction_setup.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace Hklmergew {

using Gui::Control;
using Gui::Control_Kind;
using Gui::Make_Control;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr int D = Form_Dialog;
// The grid has a single column, and columns count from 1. Each cell holds a whole twin matrix as
// one text of nine numbers.
constexpr int Grid_Column = 1;
// The grid shows at least three rows; the rows beyond the last domain up to the third are
// shown but cannot be edited.
constexpr int Shown_Rows = 3;
// The row count the grid is registered with. Show_Setup_In_Form sets it to the number of domains,
// or to Shown_Rows when there are fewer.
constexpr int Loaded_Rows = 100;
constexpr int Labelled_Rows = 5;

// The labels and fields of the twin law that Twin switches on and off, in the form's order.
constexpr std::array<int, 11> Twin_Controls = {1026, 1033, 1029, 1031, 1035, 1040, 1041, 1027, 1034, 1030, 1032};

// The order matters: an entry's place in the list, counted from 1, is its HKL_T code plus one.
// HKL_T=3 is shown as entry 4 and read back as 4 - 1 = 3. A new format goes at the end, and the
// upper bound 9 in Show_Setup_In_Form has to grow with it.
const std::vector<std::string> Format_Entries = {
    "h, k, l, F^2, sigma(F^2) (Shelx Format, HKL_T=0)",
    "h, k, l, Int, Sigma (Free Format, HKL_T=1)",
    "Numor, h, k, l, Int, Sigma, Gamma, Nu, Phi (C5 - P16,Two lines/reflection, HKL_T=2)",
    "h, k, l, Int, Sigma, Code, 2Theta, Omega, Chi, Phi (Refinora,HKL_T=3)",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (Collacq - hkl Integers, HKL_T=4)",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (Collacq - hkl reals, HKL_T=5)",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (Collacq - Q05, HKL_T=6)",
    "h, k, l, F^2, Sigma(F^2), Code,  Lambda, 2Theta, Absorpt, Tbar (SXD-ISIS, HKL_T=7)",
    "Flipping Ratios - P04 (HKL_T=8)",
    "Numor,h,k,l,F2,SF2,Gamma,Omega,Chi,Phi (Datap, HKL_T=9)",
};

Control Label(int number, const std::string& text, int row, int column = 1, int span = 1) {
    return Make_Control(number, Control_Kind::Label, text, row, column, span);
}

Control Edit(int number, int row, int column, int span) { return Make_Control(number, Control_Kind::Text, "", row, column, span); }

// The kit takes the initial tick as text, "1" or "0".
Control Check(int number, const std::string& text, int row, int column, int span, bool ticked) {
    Control c = Make_Control(number, Control_Kind::Check, text, row, column, span);
    c.default_value = ticked ? "1" : "0";
    return c;
}

Control Real_Field(int number, int row, int column, const std::string& initial) {
    Control c = Make_Control(number, Control_Kind::Real, "", row, column);
    c.default_value = initial;
    return c;
}

// Entries are chosen by number from 1, so a fresh list starts on its first entry. For the data
// formats that is HKL_T=0.
Control Combo(int number, std::vector<std::string> items, int row, int column, int span) {
    Control c = Make_Control(number, Control_Kind::Combo, "", row, column, span);
    c.items = std::move(items);
    c.default_value = "1";
    return c;
}

// The layout is a grid of 20 rows and six columns. The control numbers written here must equal the
// constants of namespace Field, since filling, reading and the change rules find the controls
// through those.
Gui::Dialog_Table Form_Table() {
    Gui::Dialog_Table t;
    t.number = Form_Dialog;
    t.title = Root_Title_Text;
    t.default_button = 0;
    auto& c = t.controls;
    c.push_back(Label(1003, "CodeFile", 1));
    c.push_back(Edit(1004, 1, 2, 2));
    c.push_back(Check(1024, "Create Output File for Powder Pattern Simulation in Refinora", 1, 4, 3, false));
    c.push_back(Label(1028, "General Information", 2, 1, 6));
    c.push_back(Label(1001, "Title:", 3));
    c.push_back(Edit(1002, 3, 2, 5));
    c.push_back(Label(1005, "Cell Parameters:", 4));
    c.push_back(Edit(1006, 4, 2, 5));
    c.push_back(Label(1007, "Space Group:", 5));
    c.push_back(Edit(1008, 5, 2, 2));
    c.push_back(Label(1015, "Wavelength:", 5, 4));
    c.push_back(Real_Field(1016, 5, 5, ""));
    c.push_back(Label(1009, "Reflections Information", 6, 1, 6));
    c.push_back(Label(1010, "File:", 7));
    c.push_back(Edit(1011, 7, 2, 4));
    c.push_back(Make_Control(1012, Control_Kind::Push_Button, "Browse...", 7, 6));
    c.push_back(Label(1013, "Format:", 8));
    c.push_back(Combo(1014, Format_Entries, 8, 2, 5));
    c.push_back(Label(1018, "Transf. Matrix:", 9));
    c.push_back(Edit(1019, 9, 2, 5));
    c.push_back(Check(1017, "Friedel Law is satisfied", 10, 2, 2, true));
    c.push_back(Label(1044, "Scale Factor:", 10, 4));
    c.push_back(Real_Field(1045, 10, 5, "1.0000"));
    c.push_back(Label(1036, "Magnetic Information", 11, 1, 6));
    c.push_back(Label(1020, "K-vector:", 12));
    c.push_back(Edit(1021, 12, 2, 3));
    c.push_back(Check(1022, "Average K-domains", 12, 5, 2, false));
    c.push_back(Label(1023, "TWIN Information", 13, 1, 6));
    c.push_back(Check(1025, "Twin", 14, 1, 1, false));
    c.push_back(Label(1026, "Name:", 15));
    c.push_back(Edit(1027, 15, 2, 2));
    c.push_back(Label(1033, "Diffractometer:", 15, 4));
    c.push_back(Edit(1034, 15, 5, 2));
    c.push_back(Label(1029, "Type:", 16));
    c.push_back(Combo(1030, {"Type 1", "Type 2", "Type 3"}, 16, 2, 2));
    c.push_back(Label(1031, "Space Group:", 16, 4));
    c.push_back(Edit(1032, 16, 5, 2));
    c.push_back(Label(1035, "N. Domains:", 17));
    // The upper limit is the same Max_Domains that the record's count is clamped to when it is
    // shown and read, so a count taken here has its place in Twin_Matrices.
    Control spin = Make_Control(1037, Control_Kind::Spin, "", 17, 2);
    spin.minimum = 0;
    spin.maximum = Max_Domains;
    spin.default_value = "0";
    c.push_back(spin);
    Control grid = Make_Control(1038, Control_Kind::Grid, "", 18, 1, 6);
    grid.columns.push_back(Gui::Grid_Column{.title = " ", .kind = Gui::Cell_Kind::Text, .format = {}, .items = {}, .width = 95});
    grid.rows = Loaded_Rows;
    c.push_back(grid);
    c.push_back(Label(1040, "UB-Matrix:", 19));
    c.push_back(Edit(1042, 19, 2, 5));
    c.push_back(Label(1041, "UB-Matrix Transformation:", 20));
    c.push_back(Edit(1043, 20, 2, 5));
    return t;
}

Gui::Dialog_Table About_Table() {
    Gui::Dialog_Table t;
    t.number = About_Dialog;
    t.title = "About...";
    // The number of the OK button added as the last control.
    t.default_button = 1;
    auto& c = t.controls;
    c.push_back(Label(1001, Root_Title_Text, 1, 1, 2));
    c.push_back(Label(1002, "Authors:", 2));
    c.push_back(Label(1003, "The Refinora developers", 2, 2));
    c.push_back(Label(1004, "Data reduction front-end of the Refinora suite", 3, 2));
    // Show_About_Box replaces this text each time before it shows the box.
    c.push_back(Label(Field::About_Version, "Version: Feb-2007", 4, 1, 2));
    c.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", 5, 2));
    return t;
}

// Only trailing blanks are dropped; leading ones stay in the text.
std::string Text_Of(int control) { return std::string(Trim_Right(Gui::Get_Text(D, control).value)); }
// Trimmed a second time because the cut can end on a blank: "AB CD" cut to 3 characters is "AB ",
// which becomes "AB".
std::string Text_Of(int control, std::size_t length) { return std::string(Trim_Right(Text_Of(control).substr(0, length))); }
bool Checked(int control) { return Gui::Get_Check(D, control).value; }
bool Blank(int control) { return Text_Of(control).empty(); }

// This only shows the box and marks the command as failed. It does not leave the caller, so each
// check has to return by itself after calling it. Save_Setup sees the status and writes no file.
void Error(std::string_view message) {
    LTMD_Messages::Show_Error_Box(message);
    Reduction_Part().Command_Status = 1;
}

// Every matrix and vector is written with 4 decimals in 12 characters: a number beyond single
// precision, or one too wide for its field, would reach the file as a text no reader takes.
constexpr int Value_Width = 12;
// With 12 characters and 4 decimals seven places are left before the point, sign included: 9999999
// fits as 9999999.0000, while -9999999 needs 13 characters and is refused.
constexpr int Value_Decimals = 4;
// Cell lengths carry two more decimals than the other values, which leaves five places before the
// point in the same 12 characters.
constexpr int Length_Decimals = 6;

// A field of nine numbers into a matrix; false (the values kept) when it does not hold nine
// that can be written.
bool Nine_Numbers(std::string_view text, Mat3<float>& m) {
    // The numbers go into a local array first, so a refused text leaves m untouched. A tenth
    // number makes the count 10 and is refused just like a missing one. The text is taken row by
    // row: the fourth number becomes m[1][0].
    std::array<float, 9> values{};
    if (Split_Numbers(text, values) != 9 || !Fits_Fixed(values, Value_Width, Value_Decimals)) return false;
    m = Matrix_From(values);
    return true;
}

std::string Domain_Label(int n) { return "Domain " + std::to_string(n); }

// The two UB text fields are not covered here, although their labels 1040 and 1041 are. Callers
// switch Field::UB_Matrix and Field::UB_Transformation themselves, next to this call.
void Set_Twin_Controls_Enabled(bool enabled) {
    for (int control : Twin_Controls) Gui::Set_Enabled(D, control, enabled);
    Gui::Set_Enabled(D, Field::Domains, enabled);
    Gui::Set_Enabled(D, Field::Domain_Grid, enabled);
}

// The text in the cell is left alone, so a caller that retires a row has to blank it separately.
void Set_Row(int row, const std::string& label, Gui::Cell_State state) {
    Gui::Set_Grid_Row_Label(D, Field::Domain_Grid, row, label);
    Gui::Set_Cell_State(D, Field::Domain_Grid, row, Grid_Column, state);
}

// Rows 1 to the number of domains editable and labelled, the rows after them up to the third
// shown as not editable.
void Show_Domain_Rows(int domains) {
    // The grid must already have max(domains, Shown_Rows) rows. One domain gives row 1 editable
    // and rows 2 and 3 disabled; with five domains the second loop does not run.
    for (int n = 1; n <= domains; ++n) Set_Row(n, Domain_Label(n), Gui::Cell_State::Editable);
    for (int n = domains + 1; n <= Shown_Rows; ++n) Set_Row(n, " ", Gui::Cell_State::Disabled);
}

// Takes a row out of the grid, the rows below it moving up.
void Delete_Grid_Row(int row) {
    // Only the cell texts move up; labels and states stay with their row numbers. Deleting row 2
    // of 4 copies row 3 to 2 and row 4 to 3, then drops row 4. Deleting the last row copies
    // nothing and just shortens the grid.
    const int rows = Gui::Grid_Rows(D, Field::Domain_Grid);
    if (row < 1 || row > rows) return;
    for (int r = row; r < rows; ++r)
        Gui::Put_Cell_Text(D, Field::Domain_Grid, r, Grid_Column, Gui::Get_Cell_Text(D, Field::Domain_Grid, r + 1, Grid_Column).value);
    Gui::Set_Grid_Rows(D, Field::Domain_Grid, rows - 1);
}

// One step of the domain count, from old to new (one apart, or equal).
void Step_Domain_Count(int old_count, int new_count) {
    // Rows count from 1, so a count staying at zero has no row to touch.
    if (new_count == 0 && old_count == 0) return;
    if (new_count < old_count) {
        // Going from 3 to 2 domains keeps row 3 on screen, blanked and disabled, because the grid
        // does not get shorter than Shown_Rows. Going from 4 to 3 removes row 4 altogether.
        if (new_count < Shown_Rows) {
            Gui::Put_Cell_Text(D, Field::Domain_Grid, old_count, Grid_Column, " ");
            Set_Row(old_count, " ", Gui::Cell_State::Disabled);
        } else {
            Delete_Grid_Row(old_count);
        }
    } else {
        // Up to the third domain the row is already there and only becomes editable; from the
        // fourth on the grid has to grow first. An unchanged count also comes through here and has
        // its last row's state and label set again.
        if (new_count <= Shown_Rows) Gui::Set_Cell_State(D, Field::Domain_Grid, new_count, Grid_Column, Gui::Cell_State::Editable);
        else Gui::Set_Grid_Rows(D, Field::Domain_Grid, new_count);
        Gui::Set_Grid_Row_Label(D, Field::Domain_Grid, new_count, Domain_Label(new_count));
    }
    // Stored at every step, as the record's count is the old count from which the next spin change
    // starts.
    Reduction_Part().Job_Setup.Number_Of_Domains = new_count;
}

// The spin changes by one step at a time; a count that moved further at once (typed, or several
// steps reported together as the field is left) is taken step by step.
void Follow_Domain_Count() {
    // A field that holds no usable integer changes nothing: rows and recorded count stay until a
    // proper number is there.
    const Gui::Field_Read<long long> spin = Gui::Get_Integer(D, Field::Domains);
    if (spin.state != Gui::Field_State::Ok) return;
    const int target = int(spin.value);
    int old_count = std::clamp(Reduction_Part().Job_Setup.Number_Of_Domains, 0, Max_Domains);
    if (target == old_count) {
        Step_Domain_Count(old_count, target);
        return;
    }
    // From 2 to 5, row 3 becomes editable, then rows 4 and 5 are added. From 5 to 1, rows 5 and 4
    // are deleted, then rows 3 and 2 are blanked and disabled. A single jump would skip the rows
    // in between, since Step_Domain_Count handles just one row.
    while (old_count != target) {
        const int next = old_count + (target > old_count ? 1 : -1);
        Step_Domain_Count(old_count, next);
        old_count = next;
    }
}

}  // namespace

void Register_Dialogs() {
    Gui::Register_Dialog(Form_Table());
    Gui::Register_Dialog(About_Table());
}

// Copies the record into the controls without changing the record. It does not clear Modified;
// New_Setup and Open_Setup do that after the call.
void Show_Setup_In_Form() {
    const Reduction_Setup& s = Reduction_Part().Job_Setup;
    Gui::Put_Text(D, Field::Code, Reduction_Part().Code);
    Gui::Put_Text(D, Field::Title, s.Title);
    Gui::Put_Check(D, Field::Powder, s.Powder);
    // Lengths and angles are written separately because they differ in decimals, the same 6 and 4
    // that the check before a save uses. The result is one text of six numbers, which
    // Read_Setup_From_Form splits again.
    Gui::Put_Text(D, Field::Cell, s.Cell_Given ? Fixed_Values_Text(s.Cell_Lengths, 12, 6) + "  " +
                                                     Fixed_Values_Text(s.Cell_Angles, 12, 4)
                                               : std::string());
    Gui::Put_Text(D, Field::Space_Group, s.Space_Group);
    // The numbers with the digits that keep them, so that an unchanged form saves the values read.
    Gui::Put_Text(D, Field::Wavelength, std::string(Trim_Blanks(Kept_Text(s.Wavelength_Given ? s.Wavelength : 1.0f, "(f12.5)"))));
    Gui::Put_Text(D, Field::Input_File, s.Input_File);
    // A format outside the list selects no entry; the record keeps it until another is chosen.
    Gui::Put_Option(D, Field::Data_Format, s.Data_Format >= 0 && s.Data_Format <= 9 ? s.Data_Format + 1 : 0);
    // Nine numbers of 12 characters make 108, within the 120 characters that Split_Numbers reads.
    // A wider field here could push the last numbers past that limit.
    Gui::Put_Text(D, Field::Transformation, s.Transformation_Given ? Matrix_Text(s.Transformation, 12, 4) : std::string());
    Gui::Put_Check(D, Field::Friedel, s.Friedel);
    // A record without a scale factor shows 1. Kept_Text turns to the shortest exact text when
    // four significant digits would change the value.
    Gui::Put_Text(D, Field::Scale, std::string(Trim_Blanks(Kept_Text(s.Scale_Given ? s.Scale : 1.0f, "(g12.4)"))));
    Gui::Put_Text(D, Field::Propagation_Vector,
                  s.Propagation_Vector_Given ? Fixed_Values_Text(s.Propagation_Vector, 10, 4) : std::string());
    if (!s.Average_K_Domains) Gui::Put_Check(D, Field::Average_K_Domains, false);
    else if (s.Propagation_Vector_Given) Gui::Put_Check(D, Field::Average_K_Domains, true);
    // The clamp protects the rows and the index into Twin_Matrices below from a count out of range
    // in the record.
    const int domains = std::clamp(s.Number_Of_Domains, 0, Max_Domains);
    // The size comes first, since Show_Domain_Rows and the cell texts below address rows that must
    // exist.
    Gui::Set_Grid_Rows(D, Field::Domain_Grid, std::max(domains, Shown_Rows));
    if (!s.Twin) {
        Gui::Put_Check(D, Field::Twin, false);
        Set_Twin_Controls_Enabled(false);
        Gui::Set_Enabled(D, Field::UB_Matrix, false);
        Gui::Set_Enabled(D, Field::UB_Transformation, false);
        return;
    }
    Gui::Put_Check(D, Field::Twin, true);
    Set_Twin_Controls_Enabled(true);
    Gui::Set_Enabled(D, Field::UB_Matrix, true);
    Gui::Set_Enabled(D, Field::UB_Transformation, true);
    Gui::Put_Text(D, Field::Twin_Name, s.Twin_Name);
    Gui::Put_Text(D, Field::Diffractometer, s.Diffractometer);
    // A type outside 1 to 3 selects no entry, as with the data format.
    Gui::Put_Option(D, Field::Twin_Type, s.Twin_Type >= 1 && s.Twin_Type <= 3 ? s.Twin_Type : 0);
    if (s.Twin_Space_Group_Given) Gui::Put_Text(D, Field::Twin_Space_Group, s.Twin_Space_Group);
    if (s.UB_Matrix_Given) Gui::Put_Text(D, Field::UB_Matrix, Matrix_Text(s.UB_Matrix, 10, 4));
    if (s.UB_Transformation_Given) Gui::Put_Text(D, Field::UB_Transformation, Matrix_Text(s.UB_Transformation, 10, 4));
    Gui::Put_Integer(D, Field::Domains, domains);
    // Twin is on but there is no domain yet, so the grid enabled with the other twin controls is
    // closed again until the count rises.
    if (domains == 0) {
        Gui::Set_Enabled(D, Field::Domain_Grid, false);
        return;
    }
    Gui::Set_Enabled(D, Field::Domain_Grid, true);
    Show_Domain_Rows(domains);
    for (int n = 1; n <= domains; ++n)
        Gui::Put_Cell_Text(D, Field::Domain_Grid, n, Grid_Column, Matrix_Text(s.Twin_Matrices[std::size_t(n - 1)], 10, 4));
}

// Works down the form and stops at the first failed check, so the fields above it are already in
// the record while those below keep their earlier values. Success does not reset Command_Status;
// Save_Setup, which tests it right after the call, relies on it being 0 beforehand.
void Read_Setup_From_Form() {
    Reduction_Setup& s = Reduction_Part().Job_Setup;
    Reduction_Part().Code = Text_Of(Field::Code);
    s.Title = Text_Of(Field::Title, Title_Length);
    s.Powder = Checked(Field::Powder);

    std::array<float, 6> cell{};
    // The cell is required: a blank field counts 0 numbers and fails, unlike the matrices and the
    // K-vector, which may be blank. Five or seven numbers fail too, as the count must be exactly
    // six.
    if (Split_Numbers(Text_Of(Field::Cell), cell) != 6 ||
        !Fits_Fixed(std::span(cell).first(3), Value_Width, Length_Decimals) ||
        !Fits_Fixed(std::span(cell).last(3), Value_Width, Value_Decimals)) {
        s.Cell_Given = false;
        Error("Bad Cell Parameters were introduced!");
        return;
    }
    s.Cell_Lengths = {cell[0], cell[1], cell[2]};
    s.Cell_Angles = {cell[3], cell[4], cell[5]};
    s.Cell_Given = true;

    s.Space_Group = Text_Of(Field::Space_Group, Space_Group_Length);
    const Gui::Field_Read<double> wavelength = Gui::Get_Real(D, Field::Wavelength);
    // A field without a readable number is no error here; the wavelength is just marked as not
    // given. Only a number that cannot be written in 12 characters with 5 decimals stops the save.
    s.Wavelength_Given = wavelength.ok();
    if (wavelength.ok()) {
        const float value = float(wavelength.value);
        if (!Fits_Fixed(std::span(&value, 1), Value_Width, 5)) {
            s.Wavelength_Given = false;
            Error("Bad Wavelength value!");
            return;
        }
        s.Wavelength = value;
    }
    s.Input_File = Text_Of(Field::Input_File, File_Length);
    // Undoes the + 1 of Show_Setup_In_Form. With no entry selected the record's format is left as
    // it is.
    if (const Gui::Field_Read<int> entry = Gui::Get_Option(D, Field::Data_Format); entry.ok()) s.Data_Format = entry.value - 1;

    // A blank field means no transformation and passes the check. The flag alone says so; the old
    // numbers stay in the record.
    if (Blank(Field::Transformation)) {
        s.Transformation_Given = false;
    } else if (!Nine_Numbers(Text_Of(Field::Transformation), s.Transformation)) {
        s.Transformation_Given = false;
        Error("Incorrect Transformation Matrix!");
        return;
    } else {
        s.Transformation_Given = true;
    }

    s.Friedel = Checked(Field::Friedel);
    const Gui::Field_Read<double> scale = Gui::Get_Real(D, Field::Scale);
    s.Scale_Given = scale.ok();
    if (scale.ok()) {
        // Written in the general form, which holds any finite value.
        const float value = float(scale.value);
        // The form delivers a double, and one beyond single precision, such as 1e39, turns
        // infinite as a float.
        if (!std::isfinite(value)) {
            s.Scale_Given = false;
            Error("Bad Scale Factor value!");
            return;
        }
        s.Scale = value;
    }

    if (Blank(Field::Propagation_Vector)) {
        s.Propagation_Vector_Given = false;
    } else {
        std::array<float, 3> k{};
        if (Split_Numbers(Text_Of(Field::Propagation_Vector), k) != 3 || !Fits_Fixed(k, Value_Width, Value_Decimals)) {
            s.Propagation_Vector_Given = false;
            Error("Incorrect Propagation Vector!");
            return;
        }
        s.Propagation_Vector = k;
        s.Propagation_Vector_Given = true;
        // Averaging is read only along with a valid vector, the same tie that
        // Handle_Form_Field_Change keeps while the form is edited.
        s.Average_K_Domains = Checked(Field::Average_K_Domains);
    }

    // Without the tick the form is complete at this point: no twin or UB field is read or checked,
    // and the record keeps its earlier values for them.
    if (!Checked(Field::Twin)) {
        s.Twin = false;
        return;
    }
    s.Twin_Name = Text_Of(Field::Twin_Name, Twin_Name_Length);
    s.Diffractometer = Text_Of(Field::Diffractometer, Diffractometer_Length);
    s.Twin_Space_Group_Given = !Blank(Field::Twin_Space_Group);
    if (s.Twin_Space_Group_Given) s.Twin_Space_Group = Text_Of(Field::Twin_Space_Group, Twin_Space_Group_Length);
    const Gui::Field_Read<int> type = Gui::Get_Option(D, Field::Twin_Type);
    // Without a readable choice the twin counts as type 1.
    s.Twin_Type = type.ok() ? type.value : 1;
    const Gui::Field_Read<long long> domains = Gui::Get_Integer(D, Field::Domains);
    // The loop below indexes Twin_Matrices with n - 1, so the count has to stay within 0 to
    // Max_Domains.
    s.Number_Of_Domains = domains.ok() ? int(std::clamp<long long>(domains.value, 0, Max_Domains)) : 0;

    for (int n = 1; n <= s.Number_Of_Domains; ++n) {
        const std::string text(Trim_Right(Gui::Get_Cell_Text(D, Field::Domain_Grid, n, Grid_Column).value));
        Mat3<float>& m = s.Twin_Matrices[std::size_t(n - 1)];
        // An empty cell is accepted and stored as a matrix of zeros. Any other text has to hold
        // nine writable numbers; on failure the matrices of the rows above are already replaced.
        if (text.empty()) {
            m = {};
        } else if (!Nine_Numbers(text, m)) {
            Error("Bad TWIN Matrix parameters!");
            return;
        }
    }

    // Cleared before the check, so that the return after a bad matrix leaves the flag false. Only
    // nine valid numbers set it again.
    s.UB_Matrix_Given = false;
    if (Blank(Field::UB_Matrix)) {
        s.UB_Matrix = {};
    } else if (!Nine_Numbers(Text_Of(Field::UB_Matrix), s.UB_Matrix)) {
        Error("Bad UB Matrix parameters!");
        return;
    } else {
        s.UB_Matrix_Given = true;
    }

    // Handled like the UB matrix: blank gives zeros and not given, a bad text stops with the flag
    // false.
    s.UB_Transformation_Given = false;
    if (Blank(Field::UB_Transformation)) {
        s.UB_Transformation = {};
    } else if (!Nine_Numbers(Text_Of(Field::UB_Transformation), s.UB_Transformation)) {
        // Like the other checks: the box, nothing saved, and the form stays for a correction.
        Error("Bad UB-Tranf Vector parameters!");
        return;
    } else {
        s.UB_Transformation_Given = true;
    }
    // Set last, once all twin checks have passed. A failed check above leaves the flag as it was
    // before the save.
    s.Twin = true;
}

void Handle_Form_Field_Change(int field_left, int field_entered) {
    // Only the flag is refreshed here, because the tick of Average K-domains depends on it. The
    // numbers themselves go to a local array; Read_Setup_From_Form stores them at the save.
    if (field_left == Field::Propagation_Vector) {
        std::array<float, 3> k{};
        Reduction_Part().Job_Setup.Propagation_Vector_Given =
            Split_Numbers(Text_Of(Field::Propagation_Vector), k) == 3 && Fits_Fixed(k, Value_Width, Value_Decimals);
    }
    // Any change opens Save and Run, which New_Setup or a failed read in Open_Setup may have
    // disabled.
    Gui::Set_Menu_Enabled(Command::Save, true);
    Gui::Set_Menu_Enabled(Command::Run, true);
    Program_Part().Modified = true;
    // Text fields are done at this point. The rules below are for controls that report a change in
    // place, with both numbers equal.
    if (field_left != field_entered) return;
    switch (field_left) {
    case Field::Average_K_Domains:
        // A tick without a valid vector is taken out again. With "0 0" in the K-vector field the
        // count is 2, the flag is false and the box does not stay ticked.
        if (!Checked(Field::Average_K_Domains) || !Reduction_Part().Job_Setup.Propagation_Vector_Given)
            Gui::Put_Check(D, Field::Average_K_Domains, false);
        break;
    case Field::Twin:
        if (Checked(Field::Twin)) {
            Set_Twin_Controls_Enabled(true);
            // This has to follow the call above, which enables the grid as a whole; here the spare
            // rows are disabled again. The count comes from the record, where Step_Domain_Count
            // keeps it up to date.
            Show_Domain_Rows(std::clamp(Reduction_Part().Job_Setup.Number_Of_Domains, 0, Max_Domains));
            Gui::Set_Enabled(D, Field::UB_Matrix, true);
            Gui::Set_Enabled(D, Field::UB_Transformation, true);
        } else {
            Set_Twin_Controls_Enabled(false);
            Gui::Set_Enabled(D, Field::UB_Matrix, false);
            Gui::Set_Enabled(D, Field::UB_Transformation, false);
        }
        break;
    case Field::Domains: Follow_Domain_Count(); break;
    default: break;
    }
}

void Handle_Form_Field_Message(const Gui::Message& message) {
    // The message carries the number of the control that changed, one of the Field constants.
    const int field = message.value;
    // Check boxes, lists and the spin change their value in place; a text is reported as it is
    // left, for another field.
    const bool in_place = field == Field::Average_K_Domains || field == Field::Twin || field == Field::Domains ||
                          field == Field::Powder || field == Field::Friedel || field == Field::Data_Format ||
                          field == Field::Twin_Type;
    // No control of the form has the number 0, so for a text the two arguments differ and the
    // rules for changes in place are skipped.
    Handle_Form_Field_Change(field, in_place ? field : 0);
}

}  // namespace Hklmergew
