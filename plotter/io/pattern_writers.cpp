// The free-format (.dat) and XY (.xys) pattern writers and the background-point file (.bgr).
#include "plotter/io/pattern_files.hpp"

#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/startup_state.hpp"

#include "library/maths/numerics_splines.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace Plotter {

namespace {

using LTMD_Messages::Show_Error_Box;
using LTMD_Text_Utilities::Trim_Right;

// Exports one profile as a .dat or .xys file and the background points as a .bgr file. Both
// pattern writers take the first shown profile, settle the output name and then pass each line
// through the Check of a Whole_File, so that a single Commit at the end tells whether the writing
// succeeded. The .dat route first resamples the profile on a regular grid, because that format
// stores only start, step and end; the .xys route keeps the measured positions and adds a sigma
// column. The pattern writers report by message box, the background writer through its status and
// message, where a true status means failure.
constexpr int Xys_Lower = 1674, Xys_Upper = 1681, Xys_Slope = 1685, Xys_Intercept = 1686;
constexpr int Button_Ok = 1;

Gui::Control Make(int number, Gui::Control_Kind kind, std::string label, int row, int column,
                  std::string value = {}) {
    Gui::Control c = Gui::Make_Control(number, kind, std::move(label), row, column);
    c.default_value = std::move(value);
    return c;
}

Gui::Dialog_Table Xys_Table() {
    using Gui::Control_Kind;
    Gui::Dialog_Table t;
    t.number = Xys_Export_Dialog;
    t.title = "Export Data as *.xys";
    // The two limits have no default here, since Save_Xys_File puts the range of the profile in
    // them after loading. A and B start at 0.0, which subtracts nothing.
    t.controls = {
        Make(Xys_Lower, Control_Kind::Real, "Xmin =", 1, 1),
        Make(Xys_Upper, Control_Kind::Real, "Xmax =", 1, 2),
        Make(9001, Control_Kind::Label, "Subtract a linear background", 2, 1),
        Make(9002, Control_Kind::Label, "Backg=  A  *  X  +  B", 3, 1),
        Make(Xys_Slope, Control_Kind::Real, "A =", 4, 1, "0.0"),
        Make(Xys_Intercept, Control_Kind::Real, "B =", 4, 2, "0.0"),
        Make(Button_Ok, Control_Kind::Push_Button, "OK", 5, 1),
        Make(2, Control_Kind::Push_Button, "Cancel", 5, 2),
    };
    return t;
}

// The trimmed name with the extension added when it holds no period at all.
std::string With_Extension(std::string_view name, std::string_view extension) {
    std::string result(Trim_Right(name));
    // Trimming comes first so that the extension joins the name without a blank between: "run  "
    // becomes "run.dat", while "run.old" is kept.
    if (result.find('.') == std::string::npos) result += extension;
    return result;
}

// The output name of a pattern writer, or empty when the dialog was cancelled or the
// overwrite refused.
std::string Pattern_Output_Name(const char* filter, std::string_view extension, std::string_view overwrite_title) {
    const std::string chosen = Gui::Save_File_Dialog("Export Pattern File", filter);
    if (Trim_Right(chosen).empty()) return {};
    std::string name = With_Extension(chosen, extension);
    // The test uses the completed name, so typing "run" asks about an existing run.dat. A refusal
    // returns the same empty name as a cancel, and the callers then stop without a message.
    if (runtime::File_Exists(name) && !Overwrite_Confirmed(overwrite_title)) return {};
    return name;
}

// The square root of a stored variance; a profile without variances takes counting statistics.
float Sigma_Of(const Diffraction_Pattern& p, int i) {
    // The size test also covers a variance array shorter than the profile: the points past its end
    // fall back to the intensity. A stored variance of 25 gives 5; without variances an intensity
    // of 100 gives 10, and -4 gives 2 through the magnitude.
    const bool has_variance = p.Variance_Allocated && static_cast<int>(p.Variance.size()) > i;
    const float variance = has_variance ? p.Variance[i] : std::fabs(p.Y[i]);
    // A negative stored variance counts as zero, because its root would be NaN and would end up in
    // the file.
    return std::sqrt(std::max(variance, 0.0f));
}

// A real field of the export dialog; false when the field does not hold a number.
bool Read_Real(int control, float& value) {
    // On a failed read the caller's value is left as it was, so it must be initialised before the
    // call.
    const Gui::Field_Read<double> read = Gui::Get_Real(Xys_Export_Dialog, control);
    if (!read.ok()) return false;
    value = static_cast<float>(read.value);
    return true;
}

}  // namespace

// The result counts from 1 and 0 means that no profile is shown, so callers test for 0 before they
// index the store with the result minus one.
int First_Selected_Profile() {
    const int count = std::clamp(Shared_State().nperfiles, 0, Max_Profiles);
    for (int i = 1; i <= count; ++i)
        if (Shared_State().Profile_Shown[i - 1]) return i;
    return 0;
}

// Every answer other than Yes counts as a refusal.
bool Overwrite_Confirmed(std::string_view title) {
    const std::string text = "The file exist,\rDo you want overwrite it?";
    return Gui::Message_Box(std::string(title), text, Kit_Box_Buttons(Box_Yes_No), Kit_Box_Icon(Icon_Stop), 2) ==
           Answer_Yes;
}

bool Resample_For_Dat(const Diffraction_Pattern& p, Dat_Resampling& result) {
    const int n = p.Point_Count;
    // At least two points are needed, since the step divides by n - 1. Both refusals come before
    // the result is touched, so on false it still holds what the caller put there.
    if (n < 2 || static_cast<int>(p.X.size()) < n || static_cast<int>(p.Y.size()) < n) return false;
    // The spline needs strictly increasing abscissae; anything else would give values from the
    // wrong interval without a word.
    for (int i = 1; i < n; ++i)
        if (!(p.X[i] > p.X[i - 1])) return false;
    // The second derivatives are computed once for the whole curve and then serve every evaluation
    // in the loop below.
    std::vector<float> second(n);
    LTMD_Numerics::Spline_Second_Derivatives_Fixed_Ends(p.X, p.Y, n, second);
    // The grid keeps the number of points and spans X_Min to X_Max: 101 points from 10 to 20 make
    // 100 intervals of 0.1.
    result.Step = (p.X_Max - p.X_Min) / static_cast<float>(n - 1);
    result.Intensity.resize(n);
    for (int i = 0; i < n; ++i) {
        // Each position is computed from the start and not from the previous one, so rounding
        // errors do not add up along the grid.
        const float x = p.X_Min + static_cast<float>(i) * result.Step;
        LTMD_Numerics::Evaluate_Cubic_Spline(p.X, p.Y, second, n, x, result.Intensity[i]);
    }
    const float largest = *std::max_element(result.Intensity.begin(), result.Intensity.end());
    // Rounding a value that is not finite gives no defined result, so such a maximum becomes -1
    // and takes the one-decimal case below.
    const long e = std::isfinite(largest) ? std::lround(largest) : -1;
    // The decimals shrink as the maximum grows, so that it fills seven characters of a field of 8
    // and a blank remains: 85.2000, 850.000, 8500.00, 85000.0. The choice uses the rounded
    // maximum, so 99.6 counts as 100 and gets three decimals.
    result.Decimals = (e >= 0 && e <= 99) ? 4 : (e >= 100 && e <= 999) ? 3 : (e >= 1000 && e <= 9999) ? 2 : 1;
    return true;
}

void Save_Dat_File() {
    const int chosen = First_Selected_Profile();
    if (chosen == 0) {
        Show_Error_Box(No_Selected_Profile_Message);
        return;
    }
    const Diffraction_Pattern& p = Shared_State().Profile_Data[chosen - 1];
    const std::string name =
        Pattern_Output_Name("Free Pattern File Format (Instrm=0) (*.dat)|*.dat|", ".dat", "Overwrite DAT file?");
    if (name.empty()) return;
    if (p.Point_Count < 2) {
        Show_Error_Box("Number of Points to Save was Wrong!");
        return;
    }
    Dat_Resampling grid;
    // Resampling comes before the file is opened, so a profile that is refused leaves an existing
    // file of that name untouched.
    if (!Resample_For_Dat(p, grid)) {
        Show_Error_Box("The abscissae of the profile do not increase: it cannot be resampled on a regular grid!");
        return;
    }
    runtime::Whole_File file;
    if (!file.Open(name)) {
        Show_Error_Box("Unable to write Free Format Pattern File!");
        return;
    }
    // The header holds start, step and end, from which a reader rebuilds the abscissae; the lines
    // after it hold intensities only.
    file.Check(runtime::Write(file.Unit(), "(3(1X,F14.6),2X,A)", p.X_Min, grid.Step, p.X_Max, Trim_Right(p.Title)));
    // Ten values a line in fields of 8; the readers take them as numbers separated by blanks, so
    // a value the field cannot hold with a blank before it (from 100000 with one decimal) is
    // written whole after one blank.
    std::string line;
    const int n = p.Point_Count;
    for (int first = 0; first < n; first += 10) {
        line.clear();
        // The inner bound stops at the last point, so 23 points give lines of 10, 10 and 3 values.
        for (int i = first; i < std::min(n, first + 10); ++i) runtime::Append_Fixed_Apart(line, grid.Intensity[i], 8, grid.Decimals);
        file.Check(runtime::Write_Line(file.Unit(), line));
    }
    if (!file.Commit()) Show_Error_Box("Unable to write Free Format Pattern File!");
}

void Save_Xys_File() {
    const int chosen = First_Selected_Profile();
    if (chosen == 0) {
        Show_Error_Box(No_Selected_Profile_Message);
        return;
    }
    const Diffraction_Pattern& p = Shared_State().Profile_Data[chosen - 1];
    if (!Gui::Dialog_Registered(Xys_Export_Dialog)) Gui::Register_Dialog(Xys_Table());
    Gui::Load_Dialog(Xys_Export_Dialog);
    Gui::Put_Real(Xys_Export_Dialog, Xys_Lower, p.X_Min);
    Gui::Put_Real(Xys_Export_Dialog, Xys_Upper, p.X_Max);
    const int button = Gui::Show_Modal(Xys_Export_Dialog);
    float lower = 0.0f, upper = 0.0f, a = 0.0f, b = 0.0f;
    // The fields are read while the dialog is still loaded, whichever button closed it. The chain
    // stops at the first unreadable field; the remaining values stay zero and are not used.
    const bool read = Read_Real(Xys_Lower, lower) && Read_Real(Xys_Upper, upper) && Read_Real(Xys_Slope, a) &&
                      Read_Real(Xys_Intercept, b);
    Gui::Unload_Dialog(Xys_Export_Dialog);
    // The button is judged before the fields, so a cancelled dialog with a bad number in it closes
    // without an error message.
    if (button != Button_Ok) return;
    if (!read) {
        Show_Error_Box("The limits and the background coefficients must be numbers!");
        return;
    }
    const std::string name = Pattern_Output_Name("XY Pattern File Format (*.xys)|*.xys|", ".xys", "Overwrite XY file?");
    if (name.empty()) return;
    runtime::Whole_File file;
    if (!file.Open(name)) {
        Show_Error_Box("Unable to write XY Pattern File!");
        return;
    }
    const std::string variable(Trim_Right(p.Scattering_Variable));
    const int u = file.Unit();
    file.Check(runtime::Write_Line(u, "XYDATA"));
    file.Check(runtime::Write_Line(u, "TITLE: " + std::string(Trim_Right(p.Title))));
    file.Check(runtime::Write_Line(u, "! File saved from Curvello-2006"));
    file.Check(runtime::Write_Line(u, "! File name: " + name));
    file.Check(runtime::Write_Line(u, "! Scattering variable: " + variable));
    file.Check(runtime::Write_Line(u, "! " + variable + "     Intensity"));
    // The smallest of the three sizes bounds the loop, so neither X nor Y is read past its end
    // when the point count is larger.
    const int n = std::min({p.Point_Count, static_cast<int>(p.X.size()), static_cast<int>(p.Y.size())});
    std::string line;
    for (int i = 0; i < n; ++i) {
        const float x = p.X[i];
        // Both limits are inclusive. Points outside are left out and the others keep their own
        // positions; a lower limit above the upper one leaves only the header lines.
        if (x < lower || x > upper) continue;
        line.clear();
        runtime::Append_Fixed(line, x, 14, 4);
        line += "  ";
        // With A = 0.5 and B = 10 a point at x = 20 loses 20, so an intensity of 120 is written as
        // 100.
        runtime::Append_Fixed(line, p.Y[i] - (a * x + b), 16, 4);
        // Sigma comes from the stored data and ignores the subtraction: the intensity of 120
        // without variances still gives 10.9545.
        runtime::Append_Fixed(line, Sigma_Of(p, i), 16, 4);
        file.Check(runtime::Write_Line(u, line));
    }
    if (!file.Commit()) Show_Error_Box("Unable to write XY Pattern File!");
}

void Save_Background_Points_File(bool& status, std::string& message) {
    // The status stays true, meaning not saved, on every early return and is cleared only after
    // Commit succeeds.
    status = true;
    const int count = std::clamp(Shared_State().Background_Point_Count, 0, Max_Background_Points);
    if (count == 0) {
        message = "No background points has been selected";
        return;
    }
    const std::string name = Gui::Save_File_Dialog("Save Background Points Data File",
                                                   "Background points data file (*.bgr)|*.bgr|", "background.bgr");
    if (Trim_Right(name).empty() || (runtime::File_Exists(name) && !Overwrite_Confirmed("Over Write this file?"))) {
        message = Cancelled_Message;
        return;
    }
    runtime::Whole_File file;
    if (!file.Open(name)) {
        message = "Unable to write background points data file!";
        return;
    }
    // The header describes the first position of the store, whichever profile is shown.
    const Profile_File_Record& record = Shared_State().Profile_Files[0];
    const int u = file.Unit();
    file.Check(runtime::Write_Line(u, "! Data file : " + std::string(Trim_Right(record.Directory)) + Shared_State().Path_Separator +
                                          std::string(Trim_Right(record.File_Name))));
    file.Check(runtime::Write_Line(u, "! Format    : " + std::string(Trim_Right(Shared_State().Profile_Data[0].Instrument))));
    file.Check(runtime::Write_Line(u, "! Position      Background_value"));
    for (int i = 0; i < count; ++i)
        file.Check(runtime::Write(u, "(2F15.5)", Shared_State().Background_Points[i].X, Shared_State().Background_Points[i].Y));
    if (!file.Commit()) {
        message = "Unable to write background points data file!";
        return;
    }
    status = false;
    message = Status_Message(Trim_Right(name));
}

}  // namespace Plotter
