// The two smoothing commands of the "Calculations" menu: "Polynomial filtering" and "Fourier
// filtering", on one dialog (140) that chooses the first or all profiles and whether a smoothed
// copy is made; the Fourier command can also write the efficiency file.
#include "plotter/treatment/smoothing.hpp"
#include "plotter/treatment/treatments.hpp"

#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"

#include "library/messages/messages.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Blanks;

using namespace Dialog_Support;
using Gui::Control_Kind;
using LTMD_Messages::Show_Error_Box;

namespace {

// Both commands call Ask, which runs the dialog and turns its fields into a Choice, and then act
// on the profile store in Shared_State(). The filter changes profile 1 itself, a copy of it
// appended to the store, or each loaded profile of a suitable kind. It works in place on Y, so
// without a copy the unsmoothed intensities are no longer in the store. The efficiency file needs
// both curves and is therefore written only when a copy was made.
constexpr int Dialog = Smoothing_Dialog_Number;
constexpr int Label = 1329, Number_Field = 1282, Apply_Over = 1020, New_Profile_Box = 1330, Efficiency_Box = 1647;
// Both limits are inclusive, and Ask sets the lower bound at 1: a Fourier window of 250 passes and
// 251 is refused.
constexpr int Polynomial_Order_Limit = 20, Fourier_Window_Limit = 250;
constexpr const char* Bad_Parameter = "Incorrect value of parameter ";
constexpr const char* Refused_Kind = "Operation not permitted over this profile type";

// "First profile" and "All profiles" are the two options of one radio group, 1020; the kit
// sends a field-changed message of 1020 when the chosen option changes.
Gui::Dialog_Table Smoothing_Table() {
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Smoothing / filtering";
    Gui::Control number = Gui::Make_Control(Number_Field, Control_Kind::Spin, "", 1, 2);
    // The range is wide: each command checks the number itself and says when it is wrong.
    number.minimum = -1000000;
    number.maximum = 1000000;
    number.default_value = "5";
    Gui::Control over = Gui::Make_Control(Apply_Over, Control_Kind::Radio, "Apply over", 2, 1, 2);
    // Ask relies on this order: option 1 enables the new-profile box, and option 2 selects all
    // profiles.
    over.items = {"First profile", "All profiles"};
    over.default_value = "1";
    t.controls = {Gui::Make_Control(Label, Control_Kind::Label, "Select order polynomial", 1, 1),
                  number,
                  over,
                  Gui::Make_Control(New_Profile_Box, Control_Kind::Check, "Create a new smoothed profile", 3, 1, 2),
                  Gui::Make_Control(Efficiency_Box, Control_Kind::Check, "Efficiency file: Raw/Smoothed", 4, 1, 2),
                  Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 5, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 5, 2)};
    return t;
}

bool Refused_By_Polynomial(const Profile_File_Record& record) { return Fixed_Kind(record); }

// The kind is compared in capitals after trimming. "SMOO" is the kind given by
// Append_Smoothed_Copy, so a smoothed copy can be filtered again.
bool Accepted_By_Fourier(const Profile_File_Record& record) {
    const std::string kind = std::string(Trim_Blanks(record.Kind));
    return kind == "DATA" || kind == "SMOO";
}

// The count handed to the filter cannot exceed the intensities held. A negative count becomes 0,
// for which Smooth_Fourier leaves the values unchanged.
int Fourier_Points(const Diffraction_Pattern& p) {
    return std::clamp(p.Point_Count, 0, static_cast<int>(p.Y.size()));
}

// The section spans the whole of Y, while Smooth_With_Window passes a separate point count.
void Smooth_Polynomial(Diffraction_Pattern& p) { Smooth_Five_Point(Section(p.Y)); }

void Smooth_With_Window(Diffraction_Pattern& p, float pts) { Smooth_Fourier(Section(p.Y), Fourier_Points(p), pts); }

// Appends a copy of position 1 as the new smoothed profile: its position, or 0 (with the box
// shown) when the store is full.
int Append_Smoothed_Copy(const char* title_prefix) {
    std::string message;
    // The returned position counts from 1, which leaves 0 free to mean failure and explains the n
    // - 1 in the indexing below.
    const int n = Append_Profile_Copy(Shared_State().Profile_Data[0], Shared_State().Profile_Files[0], message);
    if (n == 0) {
        Show_Error_Box(message);
        return 0;
    }
    Diffraction_Pattern& p = Shared_State().Profile_Data[static_cast<std::size_t>(n - 1)];
    Profile_File_Record& f = Shared_State().Profile_Files[static_cast<std::size_t>(n - 1)];
    f.Kind = "SMOO";
    // The title must be built before File_Name is overwritten below, since it takes the name from
    // there. With the Fourier prefix and the name "a.dat" it becomes "Smoothing Fourier of a.dat",
    // cut to Title_Length if longer.
    p.Title = std::string(Trim_Blanks((title_prefix + f.File_Name).substr(0, LTMD_Diffraction_Patterns::Title_Length)));
    f.File_Name = "<smoothing>";
    return n;
}

// Raw over smoothed intensity of every point of position 1, 1 where the smoothed one is not
// above 0.
void Write_Fourier_Efficiency(const Diffraction_Pattern& raw, const Diffraction_Pattern& smoothed) {
    const int points = std::min(Fourier_Points(raw), static_cast<int>(smoothed.Y.size()));
    std::vector<Efficiency_Record> records(static_cast<std::size_t>(std::max(points, 0)));
    for (int i = 0; i < points; ++i) {
        const float s = smoothed.Y[static_cast<std::size_t>(i)];
        // The index counts from 1, as the reader of the file expects, and the shift is 0. Raw 110
        // over smoothed 100 gives 1.1; a smoothed value of 0 or less gives 1, which avoids
        // dividing by zero and leaves that point neutral.
        records[static_cast<std::size_t>(i)] = {i + 1, 0.0f, s > 0.0f ? raw.Y[static_cast<std::size_t>(i)] / s : 1.0f};
    }
    std::string message;
    if (!Write_Efficiency_File(Efficiency_File_Name, records, message)) Show_Error_Box(message);
}

// The values count only when Ask returned true; after a cancel or a bad number the defaults are
// still in place.
struct Choice {
    long long number = 0;
    bool first_only = true;
    bool new_profile = false;
    bool efficiency = false;
};

// Runs dialog 140 until OK or Cancel: true with the choice after OK.
bool Ask(bool fourier, Choice& choice) {
    Register_Once(Smoothing_Table());
    // A failed load returns before the field-change messages are switched on, so there is nothing
    // to undo on this path.
    if (!Gui::Load_Dialog(Dialog)) {
        Plotter_Fault("plotter_treatment", fourier ? "Smooth_Fourier_Dialog" : "Smooth_Polynomial_Dialog", 1,
                      "the dialog cannot be loaded");
        return false;
    }
    // One table serves both commands, so the label is set on each run to say what the number
    // means.
    Gui::Put_Text(Dialog, Label, fourier ? "No. points for Fourier window" : "Select order polynomial");
    Gui::Set_Enabled(Dialog, Apply_Over, Trim_Blanks(Shared_State().Plot_Mode) != "single");
    // The handler below needs these messages to follow the radio group. They are switched off
    // again before the dialog is unloaded.
    Gui::Set_Field_Change_Messages(true);
    // The polynomial command starts with the new-profile box disabled until "First profile" is
    // chosen; the Fourier command starts with it enabled.
    if (!fourier) Gui::Set_Enabled(Dialog, New_Profile_Box, false);
    // The handler returns 0 to keep the dialog running; a button number other than 0 ends the run
    // and becomes its result.
    const int button = Gui::Run_Semi_Modeless(Dialog, [](const Gui::Message& m) {
        switch (m.kind) {
            case Gui::Message_Kind::Expose: Put_Plot_Bitmap(); return 0;
            case Gui::Message_Kind::Field_Changed:
                if (m.dialog == Dialog && m.value == Apply_Over) {
                    const Gui::Field_Read<int> option = Gui::Get_Option(Dialog, Apply_Over);
                    // A copy is made only of profile 1, so the box is open only while "First
                    // profile" is chosen. A tick left in the disabled box does no harm, as the
                    // all-profiles branch does not look at it.
                    Gui::Set_Enabled(Dialog, New_Profile_Box, option.ok() && option.value == 1);
                }
                return 0;
            case Gui::Message_Kind::Button:
                if (m.dialog != Dialog) return 0;
                return m.value == 1 || m.value == 2 ? m.value : 0;
            default: return 0;
        }
    });
    bool ok = button == 1;
    if (ok) {
        const Gui::Field_Read<long long> number = Gui::Get_Integer(Dialog, Number_Field);
        const long long limit = fourier ? Fourier_Window_Limit : Polynomial_Order_Limit;
        // A wrong number ends the command after the box; the dialog is not shown again for a
        // correction.
        if (!number.ok() || number.value < 1 || number.value > limit) {
            Show_Error_Box(Bad_Parameter);
            ok = false;
        } else {
            choice.number = number.value;
            const Gui::Field_Read<int> over = Gui::Get_Option(Dialog, Apply_Over);
            // An unreadable option falls back to the first profile, so all profiles are changed
            // only on an explicit choice.
            choice.first_only = !(over.ok() && over.value == 2);
            const Gui::Field_Read<bool> copy = Gui::Get_Check(Dialog, New_Profile_Box);
            choice.new_profile = copy.ok() && copy.value;
            const Gui::Field_Read<bool> efficiency = Gui::Get_Check(Dialog, Efficiency_Box);
            // The efficiency box is in the table for both commands, so a tick made in the
            // polynomial dialog is dropped here.
            choice.efficiency = fourier && efficiency.ok() && efficiency.value;
        }
    }
    // OK, Cancel and a refused number all pass through this cleanup.
    Gui::Set_Field_Change_Messages(false);
    Gui::Unload_Dialog(Dialog);
    return ok;
}

std::string Ignored_Message(const Profile_File_Record& record, const char* reason) {
    return "Profile " + std::string(Trim_Blanks(record.File_Name)) + "\r" + reason;
}

}  // namespace

void Smooth_Polynomial_Dialog() {
    Choice choice;
    // The dialog runs before the store is checked. The test for at least one profile protects the
    // use of position 1 below.
    if (!Ask(false, choice) || Shared_State().nperfiles < 1) return;
    if (choice.first_only) {
        if (Refused_By_Polynomial(Shared_State().Profile_Files[0])) {
            Show_Error_Box(Refused_Kind);
            return;
        }
        if (!choice.new_profile) {
            Smooth_Polynomial(Shared_State().Profile_Data[0]);
            return;
        }
        // With 0 the box has already been shown by Append_Smoothed_Copy, so the command just ends.
        if (const int n = Append_Smoothed_Copy(Polynomial_Title_Prefix))
            Smooth_Polynomial(Shared_State().Profile_Data[static_cast<std::size_t>(n - 1)]);
        return;
    }
    for (int i = 1; i <= Shared_State().nperfiles; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        // A refused profile is reported and passed over, and the loop goes on with the next one.
        if (Refused_By_Polynomial(Shared_State().Profile_Files[k]))
            Show_Error_Box(Ignored_Message(Shared_State().Profile_Files[k], "is of PRF type. It will be ignored"));
        else
            Smooth_Polynomial(Shared_State().Profile_Data[k]);
    }
}

void Smooth_Fourier_Dialog() {
    Choice choice;
    if (!Ask(true, choice) || Shared_State().nperfiles < 1) return;
    const float pts = static_cast<float>(choice.number);
    if (choice.first_only) {
        if (!Accepted_By_Fourier(Shared_State().Profile_Files[0])) {
            Show_Error_Box(Refused_Kind);
            return;
        }
        // Here the raw intensities are overwritten and no ratio can be formed, so the efficiency
        // choice has no effect on this path.
        if (!choice.new_profile) {
            Smooth_With_Window(Shared_State().Profile_Data[0], pts);
            return;
        }
        const int n = Append_Smoothed_Copy(Fourier_Title_Prefix);
        if (n == 0) return;
        Smooth_With_Window(Shared_State().Profile_Data[static_cast<std::size_t>(n - 1)], pts);
        // The order matters: the copy has to be smoothed first, while profile 1 still holds the
        // raw intensities for the ratio.
        if (choice.efficiency) Write_Fourier_Efficiency(Shared_State().Profile_Data[0], Shared_State().Profile_Data[static_cast<std::size_t>(n - 1)]);
        return;
    }
    for (int i = 1; i <= Shared_State().nperfiles; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        if (Accepted_By_Fourier(Shared_State().Profile_Files[k]))
            Smooth_With_Window(Shared_State().Profile_Data[k], pts);
        else
            Show_Error_Box(Ignored_Message(Shared_State().Profile_Files[k], "is not of DATA type. It will be ignored"));
    }
}

}  // namespace Plotter
