// The dialogs of the automatic searches: the settings shown and read back, the search run on
// profile 1 over the x range of the plot window, and its result copied into the picked-peak
// list, the background-point list or the peaks to fit.
#include "plotter/treatment/peak_search.hpp"
#include "plotter/treatment/treatments.hpp"

#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/treatment/peak_search_part.hpp"

#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_operations.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace Plotter {
namespace {

using namespace Peak_Search;
using Gui::Control_Kind;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Each command fills its dialog from the settings kept in Search_Part(), and stores the numeric
// fields only after all of them have been read. The search reports its outcome in a local
// Auto_Search_Result and its errors through Search_Part().Search_Error. Results are copied into
// Shared_State() once their count is known to fit the target list. The three peak commands share
// Peak_Search_Run, and the peaks-to-fit command then reads Peak_List again to build the rows of
// Fit_Peaks. A status of -1 becomes 0 only after the copy, which separates a finished run from a
// cancelled or failed one.
constexpr int Peaks_Dialog = 148;
constexpr int Background_Dialog = 149;
constexpr int Peak_Threshold_Field = 1356;
constexpr int Shoulder_Threshold_Field = 1357;
constexpr int Bkg_Threshold_Field = 1358;
constexpr int Iterations_Field = 1359;
constexpr int Peak_Type_Group = 1020;
// Show_Modal's result is compared with this number alone, so whatever else closes a dialog counts
// as a cancellation.
constexpr int Ok_Button = 1;
// More smoothing passes than this flatten any pattern and only cost time.
constexpr int Max_Iterations = 100;
// The message width of the peaks-to-fit dialog's own reports.
constexpr std::size_t Fit_Message_Width = 80;

Gui::Control Real_Field(int number, const char* label, int row) {
    return Dialog_Support::Make_Real(number, label, row, 1, "", "");
}

// Both dialogs use this control under the same field number, which lets Read_Iterations serve
// either of them given only the dialog number. The limits set here are the ones its error message
// quotes; 0 is allowed.
Gui::Control Iterations_Spin(int row) {
    Gui::Control c = Gui::Make_Control(Iterations_Field, Control_Kind::Spin, ": Iterations", row);
    c.minimum = 0;
    c.maximum = Max_Iterations;
    return c;
}

Gui::Dialog_Table Peaks_Table() {
    Gui::Dialog_Table t;
    t.number = Peaks_Dialog;
    t.title = "Peaks detection condition";
    Gui::Control type = Gui::Make_Control(Peak_Type_Group, Control_Kind::Radio, "Peak type", 5, 1, 2);
    // The order of the items is fixed by their use: the option number, counted from 1, is stored
    // as Peak_Search_Type, and Set_Fit_Wavelengths switches on it. Moving an item would pair its
    // label with another item's wavelengths.
    type.items = {"Single peaks", "doublets: (Cu-Ka)", "doublets: (Mo-Ka)", "doublets: (Co-Ka)"};
    type.default_value = "1";
    t.controls = {Real_Field(Peak_Threshold_Field, ": peak_threshold", 1),
                  Real_Field(Shoulder_Threshold_Field, ": shoulder_threshold", 2),
                  Real_Field(Bkg_Threshold_Field, ": bkg_threshold", 3),
                  Iterations_Spin(4),
                  type,
                  Gui::Make_Control(Ok_Button, Control_Kind::Push_Button, "OK", 6, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 6, 2)};
    t.default_button = Ok_Button;
    return t;
}

Gui::Dialog_Table Background_Table() {
    Gui::Dialog_Table t;
    t.number = Background_Dialog;
    t.title = "Background detect condition";
    t.controls = {Real_Field(Bkg_Threshold_Field, ": bkg_threshold", 1), Iterations_Spin(2),
                  Gui::Make_Control(Ok_Button, Control_Kind::Push_Button, "OK", 3, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 3, 2)};
    t.default_button = Ok_Button;
    return t;
}

// A setting read back: false (and the setting kept) when the field holds no usable number.
bool Read_Real(int dialog, int field, const char* name, float& setting, std::string& message) {
    const Gui::Field_Read<double> read = Gui::Get_Real(dialog, field);
    // A value beyond single precision would be stored as infinite.
    if (!Gui::Single_Precision(read).ok()) {
        message = std::string("The value of ") + name + " is not a number!";
        return false;
    }
    // Narrowing comes after the single-precision check, and this is the only place where the
    // caller's variable is written.
    setting = static_cast<float>(read.value);
    return true;
}

bool Read_Iterations(int dialog, int& setting, std::string& message) {
    const Gui::Field_Read<long long> read = Gui::Get_Integer(dialog, Iterations_Field);
    if (!read.ok()) {
        message = "The number of Iterations must be an integer from 0 to " + std::to_string(Max_Iterations) + "!";
        return false;
    }
    setting = static_cast<int>(read.value);
    return true;
}

// Runs dialog 148 and stores the settings read back. False with message "Cancelled" when it was
// not closed with OK, or the message of an unreadable field (then no setting changes).
bool Run_Peaks_Dialog(std::string& message) {
    Dialog_Support::Register_Once(Peaks_Table());
    Gui::Load_Dialog(Peaks_Dialog);
    // The fields show the settings now in force, so a value accepted in an earlier run is the
    // starting point of the next one.
    Gui::Put_Real(Peaks_Dialog, Peak_Threshold_Field, Search_Part().peak_threshold);
    Gui::Put_Real(Peaks_Dialog, Shoulder_Threshold_Field, Search_Part().shoulder_threshold);
    Gui::Put_Real(Peaks_Dialog, Bkg_Threshold_Field, Search_Part().bkg_threshold);
    Gui::Put_Integer(Peaks_Dialog, Iterations_Field, Search_Part().Iterations);
    // A stored type outside 1 to 4 is shown as option 1, "Single peaks"; for example 0 or 7 both
    // give 1. The stored value itself changes only after OK.
    Gui::Put_Option(Peaks_Dialog, Peak_Type_Group, Shared_State().Peak_Search_Type >= 1 && Shared_State().Peak_Search_Type <= 4 ? Shared_State().Peak_Search_Type : 1);
    if (Gui::Show_Modal(Peaks_Dialog) != Ok_Button) {
        Gui::Unload_Dialog(Peaks_Dialog);
        message = std::string(Cancelled_Message);
        return false;
    }
    // The fields are read into copies so that a later bad field cannot leave the settings half
    // changed. If peak_threshold reads as 5 and shoulder_threshold is then unreadable, the 5 is
    // dropped with the copies.
    float peak = Search_Part().peak_threshold, shoulder = Search_Part().shoulder_threshold, bkg = Search_Part().bkg_threshold;
    int passes = Search_Part().Iterations;
    // The chain stops at the first field that fails, so the message names the topmost bad field
    // and no later one overwrites it.
    const bool read = Read_Real(Peaks_Dialog, Peak_Threshold_Field, "peak_threshold", peak, message) &&
                      Read_Real(Peaks_Dialog, Shoulder_Threshold_Field, "shoulder_threshold", shoulder, message) &&
                      Read_Real(Peaks_Dialog, Bkg_Threshold_Field, "bkg_threshold", bkg, message) &&
                      Read_Iterations(Peaks_Dialog, passes, message);
    // The option has to be fetched here, while the dialog is still loaded; it is judged only after
    // the numeric fields have passed.
    const Gui::Field_Read<int> type = Gui::Get_Option(Peaks_Dialog, Peak_Type_Group);
    Gui::Unload_Dialog(Peaks_Dialog);
    if (!read) return false;
    Search_Part().peak_threshold = peak;
    Search_Part().shoulder_threshold = shoulder;
    Search_Part().bkg_threshold = bkg;
    Search_Part().Iterations = passes;
    // An unreadable peak type does not fail the dialog: the former type simply stays.
    if (type.ok() && type.value >= 1 && type.value <= 4) Shared_State().Peak_Search_Type = type.value;
    return true;
}

// The wavelengths of the peak-fitting tools for the peak type.
void Set_Fit_Wavelengths() {
    // For types 2 to 4 the two wavelengths are those of a Ka doublet, with the second line at half
    // the strength of the first. Type 2, for example, sets 1.540599 and 1.54439 with the ratio
    // 0.5.
    switch (Shared_State().Peak_Search_Type) {
        case 2: Shared_State().Fit_Lambda1 = 1.540599f, Shared_State().Fit_Lambda2 = 1.54439f, Shared_State().Fit_Ka2_Ratio = 0.5f; break;
        case 3: Shared_State().Fit_Lambda1 = 0.70926f, Shared_State().Fit_Lambda2 = 0.71354f, Shared_State().Fit_Ka2_Ratio = 0.5f; break;
        case 4: Shared_State().Fit_Lambda1 = 1.78892f, Shared_State().Fit_Lambda2 = 1.79285f, Shared_State().Fit_Ka2_Ratio = 0.5f; break;
        default:
            // Without a doublet both wavelengths are the first wavelength of profile 1, so this
            // case depends on the profile that stands in position 1 at the moment of the call.
            Shared_State().Fit_Lambda1 = Shared_State().Fit_Lambda2 = Shared_State().Profile_Data[0].Wavelengths[0];
            Shared_State().Fit_Ka2_Ratio = 1.0f;
            break;
    }
}

// The peak dialogs' common run: dialog 148, the search in the mode, the peaks into the list.
// Status -1 until the list holds the result, then 0.
void Peak_Search_Run(std::string_view mode, bool fit_wavelengths, int& status, std::string& message) {
    status = -1;
    message = " ";
    // Run_Peaks_Dialog has already put the reason into message, and the status is still -1.
    if (!Run_Peaks_Dialog(message)) return;
    // This comes before the search, so the fit wavelengths follow the accepted peak type even when
    // the search then fails.
    if (fit_wavelengths) Set_Fit_Wavelengths();
    Auto_Search_Result result;
    Search_Background_And_Peaks(Shared_State().Profile_Data[0], Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, mode, result);
    // The error state lives in the shared search part and not in the result, so it is tested
    // before anything in result is used.
    if (Search_Part().Search_Error) {
        message = Search_Part().Search_Message;
        return;
    }
    // Exactly Max_Peaks peaks are still accepted. With more, the former list and its count stay as
    // they were, because nothing has been copied yet.
    if (result.Count > Max_Peaks) {
        message = "Maximum number of peaks reached!";
        return;
    }
    // Only the first Peak_Count entries are rewritten; whatever lies above them in Peak_List is
    // left from earlier runs, so readers must stop at the count.
    Shared_State().Peak_Count = result.Count;
    for (int i = 0; i < result.Count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        Shared_State().Peak_List[k] = {result.Position[k], result.Intensity[k], result.Background[k]};
    }
    status = 0;
}

// The observed intensity of profile 1 at the point interval that holds x (0 without points).
float Intensity_At(float x) {
    const Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    // The smallest of the declared count and the two array lengths bounds each access below. A
    // Point_Count of 1000 with 998 intensities gives 998, and a negative count gives 0.
    const int n = std::max(0, std::min({p.Point_Count, static_cast<int>(p.X.size()), static_cast<int>(p.Y.size())}));
    if (n == 0) return 0.0f;
    int j = LTMD_Numerics::Table_Interval_Index_N(std::span<const float>(p.X.data(), static_cast<std::size_t>(n)), n, x);
    // The interval index counts from 1. The clamp makes an x outside the table take an end point:
    // an index of 0 becomes 1 and reads Y[0]. There is no interpolation between points.
    j = std::clamp(j, 1, n);
    return p.Y[static_cast<std::size_t>(j - 1)];
}

}  // namespace

void Auto_Peaks_Search_Dialog(int& status, std::string& message) {
    Peak_Search_Run(" ", true, status, message);
}

// The peak type chosen in the dialog is stored here too, but the fit wavelengths keep their former
// values because the flag is false.
void Auto_Satellite_Search_Dialog(int& status, std::string& message) {
    Peak_Search_Run("satellites", false, status, message);
}

// The sequence is that of Peak_Search_Run with a smaller dialog. Its two settings are the same
// ones the peak dialog uses, so a threshold or iteration number accepted here also appears there.
void Auto_Background_Dialog(int& status, std::string& message) {
    status = -1;
    message = " ";
    Dialog_Support::Register_Once(Background_Table());
    Gui::Load_Dialog(Background_Dialog);
    Gui::Put_Real(Background_Dialog, Bkg_Threshold_Field, Search_Part().bkg_threshold);
    Gui::Put_Integer(Background_Dialog, Iterations_Field, Search_Part().Iterations);
    if (Gui::Show_Modal(Background_Dialog) != Ok_Button) {
        Gui::Unload_Dialog(Background_Dialog);
        message = std::string(Cancelled_Message);
        return;
    }
    float bkg = Search_Part().bkg_threshold;
    int passes = Search_Part().Iterations;
    const bool read = Read_Real(Background_Dialog, Bkg_Threshold_Field, "bkg_threshold", bkg, message) &&
                      Read_Iterations(Background_Dialog, passes, message);
    Gui::Unload_Dialog(Background_Dialog);
    if (!read) return;
    Search_Part().bkg_threshold = bkg;
    Search_Part().Iterations = passes;

    Auto_Search_Result result;
    Search_Background_And_Peaks(Shared_State().Profile_Data[0], Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, "background", result);
    if (Search_Part().Search_Error) {
        message = Search_Part().Search_Message;
        return;
    }
    // The count is checked before the first write, so too many points leave the former background
    // list whole.
    if (result.Count > Max_Background_Points) {
        message = "Max num. points for background";
        return;
    }
    Shared_State().Background_Point_Count = result.Count;
    for (int i = 0; i < result.Count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        Shared_State().Background_Points[k] = {result.Position[k], result.Intensity[k]};
    }
    status = 0;
}

// Unlike the other commands this one has no status to hand back: it shows its own message boxes
// and leaves its result in Fit_Peaks and Fit_Peak_Count.
void Auto_Peaks_To_Fit_Dialog() {
    // The fitting range is the plot window's, also when the dialog is then cancelled.
    Shared_State().Fit_Range_Low.X = Shared_State().Plot_Xmin;
    Shared_State().Fit_Range_Low.Y = Intensity_At(Shared_State().Plot_Xmin);
    Shared_State().Fit_Range_Low.Set = true;
    Shared_State().Fit_Range_High.X = Shared_State().Plot_Xmax;
    Shared_State().Fit_Range_High.Y = Intensity_At(Shared_State().Plot_Xmax);
    Shared_State().Fit_Range_High.Set = true;

    int status = -1;
    std::string message;
    Peak_Search_Run(" ", true, status, message);
    if (status != 0) {
        // The message is cut and trimmed before the comparison, so that a cancelled dialog closes
        // without a box while other failures are shown.
        const std::string_view text = Trim_Right(std::string_view(message).substr(0, std::min(message.size(), Fit_Message_Width)));
        if (text != Cancelled_Message) LTMD_Messages::Show_Error_Box(text);
        return;
    }
    if (Shared_State().Peak_Count > Max_Fit_Peaks) {
        LTMD_Messages::Show_Info_Box("The maximum number of peaks to fit was reached!");
        // The shared count itself is lowered, so the picked-peak list is shortened as well. The
        // peaks that remain are the first Max_Fit_Peaks in list order.
        Shared_State().Peak_Count = Max_Fit_Peaks;
    }
    if (Shared_State().Peak_Count == 0) return;

    const Diffraction_Pattern& profile = Shared_State().Profile_Data[0];
    // The name is trimmed and put in lower case so that "2Theta" and "2THETA" both match the
    // comparisons below.
    const std::string variable = LTMD_Text_Utilities::Lower_Case_Copy(Trim_Blanks(profile.Scattering_Variable));
    // A peak whose width cannot be measured in the pattern (it does not fall to its half level
    // before an end) is left out of the fit table: a negative width would start its fit.
    int rows = 0, unmeasured = 0;
    // The peak index and the row index advance separately, which keeps the fit table without gaps.
    // With five peaks of which the third cannot be measured, rows 0 to 3 are filled,
    // Fit_Peak_Count becomes 4 and unmeasured 1.
    for (int i = 0; i < Shared_State().Peak_Count; ++i) {
        const Peak_Entry& peak = Shared_State().Peak_List[static_cast<std::size_t>(i)];
        float w = 0.0f;
        if (variable == "2theta") {
            w = LTMD_Diffraction_Patterns::Peak_FWHM_In_Pattern(profile, peak.Position, peak.Intensity, peak.Background);
            if (w < 0.0f) {
                ++unmeasured;
                continue;
            }
        }
        Fit_Peak_Row& row = Shared_State().Fit_Peaks[static_cast<std::size_t>(rows++)];
        row.Position = peak.Position;
        row.Intensity = peak.Intensity;
        row.Refine = true;
        if (variable == "2theta") {
            row.Full_Width = w;
            row.Half_Width_Flag = true;
            // The left half-width point assumes a symmetric peak. A peak at 30.0 with width 0.2,
            // intensity 1100 and background 100 gets its left point at 29.9 and its half level at
            // 600, measured from the background and not from zero.
            row.Left_Half_Width_X = peak.Position - w * 0.5f;
            row.Half_Maximum = (peak.Intensity - peak.Background) * 0.5f + peak.Background;
        } else if (variable == "tof") {
            // No width was measured for time-of-flight patterns, so the width fields are cleared
            // and the flag tells that they hold no measurement.
            row.Left_Half_Width_X = row.Half_Maximum = row.Full_Width = 0.0f;
            row.Half_Width_Flag = false;
        }
    }
    Shared_State().Fit_Peak_Count = rows;
    if (unmeasured > 0)
        LTMD_Messages::Show_Info_Box(std::to_string(unmeasured) +
                                     " peak(s) found do not fall to half their height inside the pattern: they are "
                                     "left out of the peaks to fit");
}

}  // namespace Plotter
