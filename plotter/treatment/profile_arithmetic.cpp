// Sum, average and difference of profiles (each appended as a new profile), the multiply and
// shift dialog, and the efficiency correction of every loaded profile. Each carries the
// variances with the intensities, so that the deviations saved and the fit weights follow.
#include "plotter/treatment/profile_arithmetic.hpp"
#include "plotter/treatment/smoothing.hpp"
#include "plotter/treatment/treatments.hpp"

#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/treatment/treatment_part.hpp"

#include "library/messages/messages.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Blanks;

using namespace Dialog_Support;
using Gui::Cell_Kind;
using Gui::Control_Kind;
using LTMD_Messages::Show_Error_Box;

namespace {

// The numbers of each dialog are used twice: to build its table of controls and to pick the case
// in its message handler. Changing a constant here keeps the two in step; a literal written in one
// place would not.
constexpr int Sum_Dialog = Sum_Average_Dialog_Number;
constexpr int Sum_Grid = 1331, Sum_Label = 1338, Select_All = 1332, Deselect_All = 1333;
// Grid columns count from 1 in the order of the grid's column list, so inserting or moving a
// column in the table means changing this constant too.
constexpr int Sum_Check_Column = 4;

constexpr int Multiply_Dialog = Multiply_Profiles_Dialog_Number;
constexpr int Multiply_Grid = 1527, Shift_Field = 1530, Multiplier_Field = 1531, Target_Field = 1666;
// Select_All and Deselect_All of the sum dialog are used in this dialog as well, which is one
// reason the handlers test m.dialog before they look at the button number.
constexpr int Set_Shift = 1528, Set_Multiplier = 1529, Normalize = 1665, Apply = 1532, Close = 1533, Save = 1534;
constexpr int Multiply_Check_Column = 2, Shift_Column = 3, Multiplier_Column = 4;

constexpr int Difference_Dialog = Difference_Dialog_Number;
constexpr int List_A = 1226, List_B = 1227;

// The position takes 5 characters and ". " takes 2, which leaves 13 for the file name.
constexpr std::size_t Difference_Entry_Width = 20;

Gui::Control Button(int number, const char* label, int row, int column, int span = 1) {
    return Gui::Make_Control(number, Control_Kind::Push_Button, label, row, column, span);
}

// The buttons 1 and 2 are the values the handler of Sum_Or_Average_Profiles returns to end the
// dialog. The label is only a start text: that routine replaces it according to its kind before
// the dialog runs.
Gui::Dialog_Table Sum_Table() {
    Gui::Dialog_Table t;
    t.number = Sum_Dialog;
    t.title = "Summation/Average of profiles";
    Gui::Control grid = Gui::Make_Control(Sum_Grid, Control_Kind::Grid, "", 2, 1, 4);
    grid.columns = {Column("Filename", Cell_Kind::Text), Column("Type", Cell_Kind::Text),
                    Column("Points", Cell_Kind::Integer), Column("Select", Cell_Kind::Check)};
    t.controls = {Gui::Make_Control(Sum_Label, Control_Kind::Label, "Sum of profiles", 1, 1, 4),
                  grid,
                  Button(1, "OK", 3, 1),
                  Button(2, "Cancel", 3, 2),
                  Button(Select_All, "Selec. All", 3, 3),
                  Button(Deselect_All, "Deselec. All", 3, 4)};
    return t;
}

Gui::Dialog_Table Multiply_Table() {
    Gui::Dialog_Table t;
    t.number = Multiply_Dialog;
    t.title = "Multiply Y / Shift X";
    Gui::Control grid = Gui::Make_Control(Multiply_Grid, Control_Kind::Grid, "", 2, 1, 4);
    grid.columns = {Column("Filename", Cell_Kind::Text), Column("Select", Cell_Kind::Check),
                    Column("X shift", Cell_Kind::Real, "(F12.4)"), Column("Y multiplier", Cell_Kind::Real, "(F12.4)")};
    t.controls = {Gui::Make_Control(1008, Control_Kind::Label, "Multiply-Y / Shift-X patterns by user given values", 1,
                                    1, 4),
                  grid,
                  Button(Select_All, "Selec. All", 3, 1),
                  Button(Deselect_All, "Deselec. All", 3, 2),
                  Make_Real(Shift_Field, "X shift", 4, 1, "(F12.4)", "0.0000"),
                  Button(Set_Shift, "Set X-Shift", 4, 2),
                  Make_Real(Multiplier_Field, "Y multiplier", 5, 1, "(F12.4)", "1.0000"),
                  Button(Set_Multiplier, "Set Y-Multiplier", 5, 2),
                  Make_Real(Target_Field, "Maximum", 6, 1, "(F12.4)", "0.0000"),
                  Button(Normalize, "Set Y-Multipliers to normalize maxima to the given value", 6, 2, 3),
                  Button(Apply, "Apply", 7, 1),
                  Button(Save, "Save Shifts/Mult", 7, 2),
                  Button(Close, "Close", 7, 3)};
    // Apply changes the loaded profiles in place and adds up when it is repeated; the default
    // button is one that changes nothing.
    t.default_button = Close;
    return t;
}

Gui::Dialog_Table Difference_Table() {
    Gui::Dialog_Table t;
    t.number = Difference_Dialog;
    t.title = "Difference of profiles";
    t.controls = {Gui::Make_Control(List_A, Control_Kind::List, "Profile A", 1, 1),
                  Gui::Make_Control(List_B, Control_Kind::List, "Profile B", 1, 2),
                  Button(1, "OK", 2, 1),
                  Button(2, "Cancel", 2, 2)};
    return t;
}

// Positions count from 1 as in the grids and lists, the stored tables from 0. There is no range
// check here: the caller must pass 1 to nperfiles, since 0 would wrap to a huge index.
Diffraction_Pattern& Data(int position) { return Shared_State().Profile_Data[static_cast<std::size_t>(position - 1)]; }
Profile_File_Record& File(int position) { return Shared_State().Profile_Files[static_cast<std::size_t>(position - 1)]; }

// Makes a dialog ready to be filled. On failure it sets status and the message itself, so that the
// caller only has to return; on success it touches neither.
bool Load(int dialog, const Gui::Dialog_Table& table, const char* routine, bool& status, std::string& message) {
    Register_Once(table);
    if (Gui::Load_Dialog(dialog)) return true;
    status = true;
    message = Status_Message(Plotter_Fault("plotter_treatment", routine, 1, "the dialog cannot be loaded"));
    return false;
}

// Rescans every intensity instead of adjusting the old limits, because after a sum or a difference
// the limits of the copied base profile say nothing about the new values.
void Set_Y_Range_From_Intensities(Diffraction_Pattern& p) {
    p.Y_Min = std::numeric_limits<float>::max();
    p.Y_Max = -std::numeric_limits<float>::max();
    for (const float y : p.Y) {
        // The running limit stands first in min and max on purpose: a comparison with a value that
        // is not a number is false, so the limit is kept. With the arguments exchanged, one such
        // value would replace it.
        p.Y_Min = std::min(p.Y_Min, y);
        p.Y_Max = std::max(p.Y_Max, y);
    }
}

// Returns the ticked rows in increasing order, counted from 1, so a row number is also a profile
// position. A cell that cannot be read counts as not ticked.
std::vector<int> Ticked_Rows(int dialog, int grid, int column, int rows) {
    std::vector<int> ticked;
    for (int r = 1; r <= rows; ++r) {
        const Gui::Field_Read<bool> box = Gui::Get_Cell_Check(dialog, grid, r, column);
        if (box.ok() && box.value) ticked.push_back(r);
    }
    return ticked;
}

// Exact comparison of the first count x values; a value that is not a number never equals.
bool Same_X(const Diffraction_Pattern& a, const Diffraction_Pattern& b, std::size_t count) {
    // There is no size test here: both profiles must hold at least count x values. The callers
    // compare the sizes first and only then the positions.
    for (std::size_t i = 0; i < count; ++i)
        if (!(a.X[i] == b.X[i])) return false;
    return true;
}

// The variance of point i: the stored one, or counting statistics |y| for a profile without
// variances (what the writers and the fits take for it).
double Point_Variance(const Diffraction_Pattern& p, std::size_t i) {
    // The result is in double so that sums over many profiles keep their small terms. Example:
    // without a stored variance, y = 400 gives 400, a deviation of 20, and y = -9 gives 9.
    if (p.Variance_Allocated && i < p.Variance.size()) return p.Variance[i];
    return i < p.Y.size() ? std::fabs(double(p.Y[i])) : 0.0;
}

// A variance computed in double, held at the largest single-precision value.
float Held_Variance(double v) { return static_cast<float>(std::min(v, double(std::numeric_limits<float>::max()))); }

// Appends a copy of the base profile: the new position, or 0 with the full store's message.
int Append_Copy_Of(int base, bool& status, std::string& message) {
    const int n = Append_Profile_Copy(Data(base), File(base), message);
    // Success leaves status alone: the callers hold it at true from their start and clear it only
    // when the new profile is complete.
    if (n == 0) status = true;
    return n;
}

void Shift_Excluded_Regions(Profile_File_Record& f, float shift) {
    // The count is limited before it becomes unsigned; a negative one would otherwise turn into a
    // very long loop.
    const int regions = std::clamp(f.Excluded_Count, 0, Max_Excluded_Regions);
    for (std::size_t k = 0; k < static_cast<std::size_t>(regions); ++k) {
        f.Excluded_Low[k] += shift;
        f.Excluded_High[k] += shift;
    }
}

// ---- the multiply dialog --------------------------------------------------------------------

struct Multiply_Session {
    // Number of grid rows, taken when the dialog opens; row r stands for profile r.
    int rows = 0;
    // Set only by an Apply with nothing ticked. It carries that outcome, with its message, out of
    // the message handler to the code that runs after the dialog is unloaded.
    bool status = false;
    std::string message;
};

// Copies one entry field into the given column of every row, ticked or not. The profiles
// themselves change only at Apply, which reads the cells again.
void Put_Column(int rows, int column, int field) {
    const Gui::Field_Read<double> value = Gui::Get_Real(Multiply_Dialog, field);
    if (!value.ok()) {
        Show_Error_Box("ERROR: The value to set cannot be read");
        return;
    }
    for (int r = 1; r <= rows; ++r) Gui::Put_Cell_Real(Multiply_Dialog, Multiply_Grid, r, column, value.value);
}

// The multiplier that brings the highest y of each profile to the target; a profile whose
// highest y is 0, or that has no point, cannot be normalised and keeps its cell.
void Put_Normalizing_Multipliers(int rows) {
    const Gui::Field_Read<double> target = Gui::Get_Real(Multiply_Dialog, Target_Field);
    if (!target.ok()) {
        Show_Error_Box("ERROR: The value to set cannot be read");
        return;
    }
    // The names are gathered so that one box reports them all after the loop, while the other
    // profiles still get their multiplier.
    std::string refused;
    for (int r = 1; r <= rows; ++r) {
        const Diffraction_Pattern& p = Data(r);
        // The test for a finite maximum is needed beside the one for 0: a value that is not a
        // number compares unequal to 0 and would pass on into the division.
        if (p.Y_Max == 0.0f || Points_In_Use(p) == 0 || !std::isfinite(p.Y_Max)) {
            refused += (refused.empty() ? "" : ", ") + std::string(Trim_Blanks(File(r).File_Name));
            continue;
        }
        // Uses the current maximum, so the result follows earlier corrections. Example: maximum
        // 5000 and target 10000 put 2 in the cell; once that is applied the maximum is 10000 and a
        // second press puts 1.
        Gui::Put_Cell_Real(Multiply_Dialog, Multiply_Grid, r, Multiplier_Column,
                           static_cast<float>(target.value) / p.Y_Max);
    }
    if (!refused.empty()) Show_Error_Box("ERROR: A profile whose maximum is 0 cannot be normalized: " + refused);
}

// Shifts profile c by d and multiplies its intensities by e, in place. Everything derived from
// them must change with them here: variances, limits, excluded regions and the accumulated
// corrections. The caller has already refused values that are not finite and a multiplier of 0.
void Multiply_Profile(int c, float d, float e) {
    Diffraction_Pattern& p = Data(c);
    for (float& x : p.X) x += d;
    for (float& y : p.Y) y *= e;
    // A deviation scales with e, so the variance scales with its square. Example: variance 100 and
    // e = 2 give 400, the deviation going from 10 to 20. The product is formed in double, and a
    // profile with no variances simply has nothing to loop over.
    for (float& v : p.Variance) v = static_cast<float>(double(v) * e * e);
    const float low = p.Y_Min * e, high = p.Y_Max * e;
    // A negative multiplier exchanges the two ends. Example: limits 10 and 500 with e = -2 give
    // -20 and -1000, so the new minimum comes from the old maximum.
    p.Y_Min = std::min(low, high);
    p.Y_Max = std::max(low, high);
    p.X_Min += d;
    p.X_Max += d;
    Shift_Excluded_Regions(File(c), d);
    // Shifts add up and multipliers multiply over successive applications: 0.1 twice is kept as
    // 0.2, a multiplier of 2 twice as 4. Save_Shifts_And_Multipliers writes these totals, not the
    // grid cells.
    Treatment_Part().Accumulated_X_Shift[static_cast<std::size_t>(c - 1)] += d;
    Treatment_Part().Accumulated_Y_Multiplier[static_cast<std::size_t>(c - 1)] *= e;
}

// "Apply": false when nothing is ticked (the dialog then closes with the message).
bool Apply_Multipliers(Multiply_Session& s) {
    // Each ticked profile is handled on its own: one that is refused is reported and left
    // unchanged, and the loop goes on with the next. The cells keep their values afterwards, so
    // pressing Apply again applies the same correction once more.
    const std::vector<int> ticked = Ticked_Rows(Multiply_Dialog, Multiply_Grid, Multiply_Check_Column, s.rows);
    if (ticked.empty()) {
        s.status = true;
        s.message = "ERROR: No profile selected to multiply";
        return false;
    }
    for (const int c : ticked) {
        const Gui::Field_Read<double> d = Gui::Get_Cell_Real(Multiply_Dialog, Multiply_Grid, c, Shift_Column);
        const Gui::Field_Read<double> e = Gui::Get_Cell_Real(Multiply_Dialog, Multiply_Grid, c, Multiplier_Column);
        const std::string name = std::string(Trim_Blanks(File(c).File_Name));
        // A value beyond single precision reads as a number but would be applied as infinite.
        const float shift = d.ok() ? static_cast<float>(d.value) : 0.0f;
        const float multiplier = e.ok() ? static_cast<float>(e.value) : 0.0f;
        if (!d.ok() || !e.ok() || !std::isfinite(shift) || !std::isfinite(multiplier)) {
            Show_Error_Box("ERROR: The shift or multiplier of profile " + name + " cannot be read: not applied");
            continue;
        }
        // A multiplier of 0 would wipe the profile out and leave no efficiency to save.
        if (multiplier == 0.0f) {
            Show_Error_Box("ERROR: A Y multiplier of 0 is not permitted: profile " + name + " not changed");
            continue;
        }
        // Tested before the first value is touched, so that a profile is either corrected as a
        // whole or not at all.
        if (!Stays_Finite(Data(c), shift, multiplier)) {
            Show_Error_Box("ERROR: The shift or multiplier would take the values of profile " + name +
                           " beyond single precision: not applied");
            continue;
        }
        Multiply_Profile(c, shift, multiplier);
    }
    // Redrawn once after the loop, not once per profile.
    Draw_Current_Plot();
    return true;
}

// "Save Shifts/Mult": the corrections applied so far to the first ticked profile, one record
// per point, so that the efficiency correction applies them to the same point numbers.
void Save_Shifts_And_Multipliers(const Multiply_Session& s) {
    const std::vector<int> ticked = Ticked_Rows(Multiply_Dialog, Multiply_Grid, Multiply_Check_Column, s.rows);
    if (ticked.empty()) {
        Show_Error_Box("ERROR: No profile selected to save its shift and multiplier");
        return;
    }
    // Only the lowest ticked row is saved; further ticks are ignored.
    const int c = ticked.front();
    const float shift = Treatment_Part().Accumulated_X_Shift[static_cast<std::size_t>(c - 1)];
    // The efficiency is the reciprocal of the multiplier because Correct_Profile divides by it.
    // Example: an accumulated multiplier of 4 is saved as 0.25, and dividing by 0.25 multiplies by
    // 4 again.
    const float efficiency = 1.0f / Treatment_Part().Accumulated_Y_Multiplier[static_cast<std::size_t>(c - 1)];
    const int points = static_cast<int>(Points_In_Use(Data(c)));
    std::vector<Efficiency_Record> records(static_cast<std::size_t>(points));
    // Point numbers in the file start at 1, and each record carries the same shift and efficiency,
    // since this dialog corrects a profile uniformly.
    for (int i = 0; i < points; ++i) records[static_cast<std::size_t>(i)] = {i + 1, shift, efficiency};
    std::string message;
    if (!Write_Efficiency_File(Efficiency_File_Name, records, message)) Show_Error_Box(message);
}

// ---- the efficiency correction ------------------------------------------------------------

// The shift of the point whose x lies nearest to x (0 when the profile has no point).
float Shift_Near(const Diffraction_Pattern& p, std::size_t points, const std::vector<float>& shift, float x) {
    // Starting from an infinite distance lets the first point with a finite distance be taken. The
    // scan does not rely on the order of x.
    float best = 0.0f, distance = std::numeric_limits<float>::infinity();
    for (std::size_t l = 0; l < points; ++l) {
        const float d = std::fabs(p.X[l] - x);
        // The strict comparison keeps the earlier of two points that are equally near.
        if (d < distance) {
            distance = d;
            best = shift[l];
        }
    }
    return best;
}

// Applies a shift and an efficiency of its own to each point, entry l of the tables going to point
// l + 1 whatever its x. The two tables must have the same length, and the efficiencies must
// already be free of zeros, which Efficiency_Correction sees to.
void Correct_Profile(int position, const std::vector<float>& shift, const std::vector<float>& efficiency) {
    Diffraction_Pattern& p = Data(position);
    Profile_File_Record& f = File(position);
    const std::size_t points = std::min(Points_In_Use(p), shift.size());
    // The excluded regions move with the points next to their limits.
    const int regions = std::clamp(f.Excluded_Count, 0, Max_Excluded_Regions);
    // This loop has to stay ahead of the one that moves the points: the limits are still in
    // uncorrected x, and the nearest point can only be found while the points are too. The two
    // ends of a region may receive different shifts, so its width can change.
    for (std::size_t k = 0; k < static_cast<std::size_t>(regions); ++k) {
        const float low = Shift_Near(p, points, shift, f.Excluded_Low[k]);
        const float high = Shift_Near(p, points, shift, f.Excluded_High[k]);
        f.Excluded_Low[k] += low;
        f.Excluded_High[k] += high;
    }
    // y / E has the deviation sigma / E: the variance is divided by E^2.
    Give_Counting_Variances(p);
    // The variances are in place before this loop alters Y; counting variances taken from
    // corrected intensities would be y / E instead of y / E^2. Example: y = 100 with variance 100
    // and E = 0.5 becomes 200 with variance 400, a deviation of 20.
    for (std::size_t l = 0; l < points; ++l) {
        p.X[l] += shift[l];
        p.Y[l] /= efficiency[l];
        p.Variance[l] = Held_Variance(double(p.Variance[l]) / (double(efficiency[l]) * efficiency[l]));
    }
    // The shift and the efficiency differ from point to point, so the limits cannot be carried
    // along as Multiply_Profile does and are searched anew.
    Recompute_X_Range(p);
    Recompute_Y_Range(p);
}

}  // namespace

void Sum_Or_Average_Profiles(int kind, bool& status, std::string& message) {
    // Held at true until the new profile is finished, so that each early return counts as not
    // done, a cancelled dialog included.
    status = true;
    if (!Load(Sum_Dialog, Sum_Table(), "Sum_Or_Average_Profiles", status, message)) return;
    Gui::Put_Text(Sum_Dialog, Sum_Label, kind == 0 ? "Sum of profiles" : "Average of profiles");
    const int rows = Shared_State().nperfiles;
    Gui::Set_Grid_Rows(Sum_Dialog, Sum_Grid, rows);
    for (int c = 1; c <= rows; ++c) {
        Gui::Put_Cell_Text(Sum_Dialog, Sum_Grid, c, 1, std::string(Trim_Blanks(File(c).File_Name)));
        Gui::Put_Cell_Text(Sum_Dialog, Sum_Grid, c, 2, std::string(Trim_Blanks(File(c).Kind.substr(0, Profile_Kind_Width))));
        Gui::Put_Cell_Integer(Sum_Dialog, Sum_Grid, c, 3, static_cast<long long>(Data(c).X.size()));
        Gui::Put_Cell_Check(Sum_Dialog, Sum_Grid, c, Sum_Check_Column, false);
        for (const int column : {1, 2, 3}) Gui::Set_Cell_State(Sum_Dialog, Sum_Grid, c, column, Gui::Cell_State::Read_Only);
        // The box of a profile of a fixed kind is locked in the grid; Difference_Of_Profiles
        // refuses such a profile after the choice instead.
        if (Fixed_Kind(File(c)))
            Gui::Set_Cell_State(Sum_Dialog, Sum_Grid, c, Sum_Check_Column, Gui::Cell_State::Read_Only);
    }
    // The handler returns 0 to keep the dialog open; another value ends it and becomes the result.
    // Only OK and Cancel do so here.
    const int button = Gui::Run_Semi_Modeless(Sum_Dialog, [](const Gui::Message& m) {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Sum_Dialog) return 0;
        switch (m.value) {
            case 1:
            case 2: return m.value;
            case Select_All: Tick_Column(Sum_Dialog, Sum_Grid, Sum_Check_Column, true); return 0;
            case Deselect_All: Tick_Column(Sum_Dialog, Sum_Grid, Sum_Check_Column, false); return 0;
            default: return 0;
        }
    });
    // The ticks must be read before the dialog is unloaded, since they are kept nowhere else.
    const std::vector<int> s = Ticked_Rows(Sum_Dialog, Sum_Grid, Sum_Check_Column, rows);
    Gui::Unload_Dialog(Sum_Dialog);
    // Anything but OK counts as cancelled, not just the Cancel button.
    if (button != 1) {
        message = std::string(Cancelled_Message);
        return;
    }
    if (s.empty()) {
        message = "ERROR: No profile selected to make sum/average";
        return;
    }
    if (s.size() == 1) {
        message = "ERROR: Only one profile selected to make sum/average";
        return;
    }
    // All sizes are compared before any position, because Same_X reads count values from both
    // profiles without checking.
    const std::size_t count = Data(s[0]).X.size();
    for (std::size_t j = 1; j < s.size(); ++j)
        if (Data(s[j]).X.size() != count) {
            message = "ERROR: The X step size of selected profiles are not equal";
            return;
        }
    for (std::size_t j = 1; j < s.size(); ++j)
        if (!Same_X(Data(s[j]), Data(s[0]), count)) {
            message = "ERROR: The points of selected profiles are at different positions ";
            return;
        }
    // The copy of the first ticked profile is the start of the sum, which is why the loop below
    // begins with the second. The source profiles stay as they are.
    const int n = Append_Copy_Of(s[0], status, message);
    if (n == 0) return;
    // Taken only after the append, with no earlier reference still in use, so it holds even if the
    // append moves the stored profiles.
    Diffraction_Pattern& result = Data(n);
    // The points are independent counts: the variance of a sum is the sum of the variances,
    // that of the average of k profiles the sum divided by k^2.
    Give_Counting_Variances(result);
    // The sum runs in double and is brought back to single precision once at the end, where
    // Held_Variance limits it.
    std::vector<double> variance(result.Variance.begin(), result.Variance.end());
    for (std::size_t j = 1; j < s.size(); ++j) {
        const Diffraction_Pattern& other = Data(s[j]);
        const std::size_t points = std::min(result.Y.size(), other.Y.size());
        for (std::size_t i = 0; i < points; ++i) {
            result.Y[i] += other.Y[i];
            variance[i] += Point_Variance(other, i);
        }
    }
    // With k = 1 the same variance formula serves the sum. Example: two points of 100 and 120 with
    // counting variances give 220 with variance 220 as a sum, and 110 with variance 220 / 4 = 55
    // as an average.
    const double k = kind != 0 ? double(s.size()) : 1.0;
    if (kind != 0)
        for (float& y : result.Y) y /= static_cast<float>(k);
    for (std::size_t i = 0; i < variance.size(); ++i) result.Variance[i] = Held_Variance(variance[i] / (k * k));
    Set_Y_Range_From_Intensities(result);
    File(n).Kind = kind == 0 ? "SUMM" : "AVER";
    result.Title = kind == 0 ? "Summation of profiles" : "Average of profiles";
    File(n).File_Name = kind == 0 ? "<summation>" : "<Average>";
    status = false;
    message.clear();
}

void Difference_Of_Profiles(bool& status, std::string& message) {
    status = true;
    // Each entry: the position right-aligned in 5, ". ", the name, cut to 20 characters; only
    // trailing blanks are cut, so the position's leading ones stay.
    std::vector<std::string> entries;
    for (int c = 1; c <= Shared_State().nperfiles; ++c) {
        std::string entry = (Right_Integer(c, 5) + ". " + std::string(Trim_Blanks(File(c).File_Name))).substr(0, Difference_Entry_Width);
        while (!entry.empty() && entry.back() == ' ') entry.pop_back();
        entries.push_back(std::move(entry));
    }
    if (!Load(Difference_Dialog, Difference_Table(), "Difference_Of_Profiles", status, message)) return;
    // Both lists get the same entries in profile order, so an option number is directly a profile
    // position. Both start at the first entry.
    for (const int list : {List_A, List_B}) {
        Gui::Put_Items(Difference_Dialog, list, entries);
        Gui::Put_Option(Difference_Dialog, list, 1);
    }
    const int button = Gui::Show_Modal(Difference_Dialog);
    // The choices are read before the unloading and judged only after it.
    const Gui::Field_Read<int> a_read = Gui::Get_Option(Difference_Dialog, List_A);
    const Gui::Field_Read<int> b_read = Gui::Get_Option(Difference_Dialog, List_B);
    Gui::Unload_Dialog(Difference_Dialog);
    if (button == 2) {
        message = std::string(Cancelled_Message);
        return;
    }
    // A choice that cannot be read becomes 0, which the range test below refuses together with
    // numbers beyond the loaded profiles.
    const int a = a_read.ok() ? a_read.value : 0, b = b_read.ok() ? b_read.value : 0;
    if (a < 1 || a > Shared_State().nperfiles || b < 1 || b > Shared_State().nperfiles) {
        message = "ERROR: No profile selected";
        return;
    }
    if (Fixed_Kind(File(a)) || Fixed_Kind(File(b))) {
        message = "Difference operation in PRF file is not permitted";
        return;
    }
    const std::size_t count = Data(a).X.size();
    if (Data(b).X.size() != count) {
        message = "Size of selected profiles must be the same";
        return;
    }
    if (!Same_X(Data(a), Data(b), count)) {
        message = "X arrays of each profiles are diferents";
        return;
    }
    const std::string title = "Difference of profiles: " + std::string(Trim_Blanks(File(a).File_Name)) + " - " + std::string(Trim_Blanks(File(b).File_Name));
    const int n = Append_Copy_Of(a, status, message);
    if (n == 0) return;
    Diffraction_Pattern& result = Data(n);
    // All three references are taken after the append, so none of them spans a change of the
    // store.
    const std::vector<float>& ya = Data(a).Y;
    const std::vector<float>& yb = Data(b).Y;
    const std::size_t points = std::min({result.Y.size(), ya.size(), yb.size()});
    // A - B of independent counts has the variance var(A) + var(B).
    Give_Counting_Variances(result);
    for (std::size_t i = 0; i < points; ++i) {
        // The result began as a copy of A, so its variance is still that of A when B's is added.
        // Example: counts of 500 and 200 give 300 with variance 700; the variances add although
        // the intensities subtract.
        result.Y[i] = ya[i] - yb[i];
        result.Variance[i] = Held_Variance(double(result.Variance[i]) + Point_Variance(Data(b), i));
    }
    Set_Y_Range_From_Intensities(result);
    File(n).Kind = "DIFF";
    // The two file names can make the title longer than a pattern title may be; it is cut to that
    // length, and the trimming then removes a blank left at the cut.
    result.Title = std::string(Trim_Blanks(title.substr(0, LTMD_Diffraction_Patterns::Title_Length)));
    File(n).File_Name = "<difference>";
    status = false;
    message.clear();
}

void Multiply_Profiles_Dialog(bool& status, std::string& message) {
    status = true;
    if (!Load(Multiply_Dialog, Multiply_Table(), "Multiply_Profiles_Dialog", status, message)) return;
    Multiply_Session session;
    session.rows = Shared_State().nperfiles;
    Gui::Set_Grid_Rows(Multiply_Dialog, Multiply_Grid, session.rows);
    // The rows start unticked with shift 0 and multiplier 1, the values that change nothing, so a
    // ticked row whose cells were not edited is left as it was by Apply.
    for (int c = 1; c <= session.rows; ++c) {
        Gui::Put_Cell_Text(Multiply_Dialog, Multiply_Grid, c, 1, std::string(Trim_Blanks(File(c).File_Name)));
        Gui::Set_Cell_State(Multiply_Dialog, Multiply_Grid, c, 1, Gui::Cell_State::Read_Only);
        Gui::Put_Cell_Check(Multiply_Dialog, Multiply_Grid, c, Multiply_Check_Column, false);
        Gui::Put_Cell_Real(Multiply_Dialog, Multiply_Grid, c, Shift_Column, 0.0);
        Gui::Put_Cell_Real(Multiply_Dialog, Multiply_Grid, c, Multiplier_Column, 1.0);
    }
    // The session is captured by reference, which is sound because the call returns only when the
    // dialog has ended, while session is still alive.
    Gui::Run_Semi_Modeless(Multiply_Dialog, [&session](const Gui::Message& m) {
        // Answered before the test on the dialog number, so the plot is redrawn whichever window
        // the expose message names.
        if (m.kind == Gui::Message_Kind::Expose) {
            Draw_Current_Plot();
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Multiply_Dialog) return 0;
        switch (m.value) {
            case Select_All: Tick_Column(Multiply_Dialog, Multiply_Grid, Multiply_Check_Column, true); return 0;
            case Deselect_All: Tick_Column(Multiply_Dialog, Multiply_Grid, Multiply_Check_Column, false); return 0;
            case Set_Shift: Put_Column(session.rows, Shift_Column, Shift_Field); return 0;
            case Set_Multiplier: Put_Column(session.rows, Multiplier_Column, Multiplier_Field); return 0;
            case Normalize: Put_Normalizing_Multipliers(session.rows); return 0;
            // A successful Apply returns 0 and leaves the dialog open for further corrections; a
            // failed one returns its own nonzero number, which ends the dialog.
            case Apply: return Apply_Multipliers(session) ? 0 : Apply;
            case Save: Save_Shifts_And_Multipliers(session); return 0;
            case Close: return Close;
            default: return 0;
        }
    });
    Gui::Unload_Dialog(Multiply_Dialog);
    // The dialog ends by "Close" (or its frame) or by an "Apply" with nothing ticked.
    status = true;
    // The message tells the two endings apart, as status is true for both. Corrections applied
    // before the end stay in the profiles: cancelling does not undo them.
    message = session.status ? session.message : std::string(Cancelled_Message);
}

void Efficiency_Correction(bool& status, std::string& message) {
    // Unlike the other routines this one starts from success, so leaving the file dialog without a
    // choice returns quietly with no message.
    status = false;
    message.clear();
    // The longest profile sets the length of the tables, so that every loaded profile finds an
    // entry for each of its points.
    int largest = 0;
    for (int p = 1; p <= Shared_State().nperfiles; ++p) largest = std::max(largest, static_cast<int>(Points_In_Use(Data(p))));
    if (Shared_State().nperfiles > 0 && largest == 0) {
        status = true;
        message = "ERROR zero points in profiles!";
        return;
    }
    // The start values are neutral: adding a shift of 0 and dividing by an efficiency of 1 leave a
    // point unchanged.
    std::vector<float> shift(static_cast<std::size_t>(largest), 0.0f);
    std::vector<float> efficiency(static_cast<std::size_t>(largest), 1.0f);
    const std::string chosen = Gui::Open_File_Dialog("Select Eff files to open", "Input Efficiency File |*.eff;*.xy|");
    const std::string name = std::string(Trim_Blanks(chosen));
    if (name.empty()) return;
    Efficiency_Read read;
    // The whole file is read before any profile is corrected, so a failed read leaves the profiles
    // as they were.
    if (!Read_Efficiency_File(name, shift, efficiency, read)) {
        status = true;
        message = Status_Message("ERROR opening the file " + name);
        return;
    }
    for (float& e : efficiency)
        if (!(e >= 1.0e-4f)) e = 1.0f;  // zero, negative and not-a-number efficiencies count as 1
    // Every profile gets the same tables by point number, not by x; a shorter profile uses only
    // their first entries.
    for (int p = 1; p <= Shared_State().nperfiles; ++p) Correct_Profile(p, shift, efficiency);
    // Skipped records are a warning, not a failure: the corrections are already made and status
    // stays false.
    if (read.skipped > 0)
        LTMD_Messages::Show_Warning_Box(std::to_string(read.skipped) + " record(s) of " + name +
                                        " with a point number outside 1 to " + std::to_string(largest) +
                                        " were skipped");
}

}  // namespace Plotter
