// The "HKL Gen" tool: its two dialogs, their tables, and the handler of the modeless one.
#include "plotter/markers/hkl_gen_tool.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/markers/reflection_markers.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/markers/markers_part.hpp"

#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string_view>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// The name has to match an entry of the library's list exactly, letter case included; trailing
// blanks alone are forgiven. Hkl_Gen_Setup_Dialog uses the answer to refuse a group, and
// Set_Hkl_Gen_Stopped to decide whether the cell rules can be applied.
bool Known_Crystal_System(std::string_view system) {
    const std::string name = std::string(Trim_Right(system));
    for (std::string_view known : LTMD_Space_Group_Operations::Crystal_System_Names)
        if (name == known) return true;
    return false;
}

// The dialog control states of the tool: 0 disabled, 1 enabled, 2 read-only.
void Set_State(int dialog, int control, int state) {
    // Both properties are written on every call, so a control can go from one state to another
    // without regard to the one it was in. State 2 leaves the control enabled but read-only.
    Gui::Set_Enabled(dialog, control, state != 0);
    Gui::Set_Read_Only(dialog, control, state == 2);
}

constexpr int D = Hkl_Gen_Dialog;
constexpr int S = Hkl_Gen_Setup_Dialog_Number;

// Parameters are indexed in the order a, b, c, alpha, beta, gamma, which the control-number arrays
// and Hkl_Gen_Cell share, so 0 to 2 are lengths and 3 to 5 are angles.
bool Is_Angle(std::size_t parameter) { return parameter >= 3; }

// At full travel of 40 steps a fine length moves by 40 / 10000 = 0.4% and a fine angle by 40 /
// 2000 = 2%.
float Fine_Divisor(std::size_t parameter) { return Is_Angle(parameter) ? Fine_Angle_Divisor : Fine_Length_Divisor; }

void Put_Range_Labels(std::size_t parameter, float divisor) {
    const std::string range = Slider_Range_Text(divisor);
    Gui::Put_Text(D, Hkl_Gen_Minus_Labels[parameter], "-" + range);
    Gui::Put_Text(D, Hkl_Gen_Plus_Labels[parameter], "+" + range);
}

Gui::Dialog_Table Setup_Table() {
    using Gui::Control;
    using Gui::Control_Kind;
    Gui::Dialog_Table t;
    t.number = S;
    t.title = "HKL Gen";
    // The numeric fields share column 2 and start at zero; Hkl_Gen_Setup_Dialog then fills the
    // ones that apply to the present x space.
    auto real = [](int number, std::string label, int row) {
        Control c = Gui::Make_Control(number, Control_Kind::Real, std::move(label), row, 2);
        c.default_value = "0.0000";
        return c;
    };
    t.controls = {
        Gui::Make_Control(Hkl_Gen_Symbol_Field, Control_Kind::Text, "Sp. group", 1, 1, 2),
        Gui::Make_Control(Hkl_Gen_Two_Theta_Option, Control_Kind::Radio, "X space", 2, 1),
        real(Hkl_Gen_Wavelength_Field, ": Wavelength", 2),
        Gui::Make_Control(Hkl_Gen_Tof_Option, Control_Kind::Radio, "", 3, 1),
        real(Hkl_Gen_Dtt1_Field, ": dtt1", 3),
        real(Hkl_Gen_Dtt2_Field, ": dtt2", 4),
        Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 5, 1),
        Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 5, 2),
    };
    // The radio captions are attached by position in the list above: 1 is the 2theta option and 3
    // the TOF option. Inserting or moving a control there means changing these indices too.
    t.controls[1].items = {"2theta"};
    t.controls[3].items = {"TOF"};
    t.default_button = 1;
    return t;
}

Gui::Dialog_Table Tool_Table() {
    using Gui::Control;
    using Gui::Control_Kind;
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "HKL Gen";
    // Static texts have numbers of their own above the tool's controls.
    t.controls = {
        Gui::Make_Control(9001, Control_Kind::Label, "Space group :", 1, 1),
        Gui::Make_Control(Hkl_Gen_Symbol_Text, Control_Kind::Label, "", 1, 2, 2),
        Gui::Make_Control(9002, Control_Kind::Label, "Crystal system :", 1, 4),
        Gui::Make_Control(Hkl_Gen_System_Text, Control_Kind::Label, "", 1, 5, 2),
        Gui::Make_Control(9003, Control_Kind::Label, "Cell parameters", 2, 1, 2),
        Gui::Make_Control(9004, Control_Kind::Label, "0%", 2, 4),
        Gui::Make_Control(9005, Control_Kind::Label, "Fine", 2, 6),
    };
    static constexpr std::array<const char*, 6> names{"a :", "b :", "c :", "alpha :", "beta :", "gamma :"};
    for (std::size_t i = 0; i < 6; ++i) {
        // The six parameters take rows 3 to 8, below the headings and above the buttons on row 9.
        const int row = static_cast<int>(i) + 3;
        t.controls.push_back(Gui::Make_Control(9010 + static_cast<int>(i), Control_Kind::Label, names[i], row, 1));
        Control field = Gui::Make_Control(Hkl_Gen_Cell_Fields[i], Control_Kind::Real, "", row, 2);
        // Zero is kept out of the range of a length but not of an angle. These limits do not
        // decide what is generated: Generate_Reflection_Markers also takes a number outside them
        // as typed, and itself refuses a parameter that is not above 0.
        field.minimum = Is_Angle(i) ? 0.0 : 0.00001;
        field.maximum = Is_Angle(i) ? 180.0 : 1000.0;
        field.format = "(F10.3)";
        t.controls.push_back(field);
        // This text and its plus counterpart last until Reset_Hkl_Gen_Sliders writes the range
        // computed from the divisor, which is 20% for the coarse setting.
        t.controls.push_back(Gui::Make_Control(Hkl_Gen_Minus_Labels[i], Control_Kind::Label, "-40%", row, 3));
        Control slider = Gui::Make_Control(Hkl_Gen_Sliders[i], Control_Kind::Slider, "", row, 4);
        // The range is symmetric so that position 0 stands for the reference value and equal
        // travel either way gives equal relative change.
        slider.minimum = -Hkl_Gen_Slider_Range;
        slider.maximum = Hkl_Gen_Slider_Range;
        slider.default_value = "0";
        t.controls.push_back(slider);
        t.controls.push_back(Gui::Make_Control(Hkl_Gen_Plus_Labels[i], Control_Kind::Label, "+40%", row, 5));
        Control fine = Gui::Make_Control(Hkl_Gen_Fine_Boxes[i], Control_Kind::Check, "", row, 6);
        fine.default_value = "0";
        t.controls.push_back(fine);
    }
    t.controls.push_back(Gui::Make_Control(Hkl_Gen_Start_Button, Control_Kind::Push_Button, "Start HKL Gen", 9, 1, 2));
    t.controls.push_back(Gui::Make_Control(Hkl_Gen_Stop_Button, Control_Kind::Push_Button, "Stop HKL Gen", 9, 3, 2));
    t.controls.push_back(Gui::Make_Control(Hkl_Gen_Change_Button, Control_Kind::Push_Button, "Change", 9, 5));
    t.controls.push_back(Gui::Make_Control(Hkl_Gen_Close_Button, Control_Kind::Push_Button, "Close", 9, 6));
    t.default_button = Hkl_Gen_Start_Button;
    return t;
}

// A constant the dialog hands back is kept in single precision: a value beyond it (1e39)
// would be stored as infinity.
bool Fits_Single(const Gui::Field_Read<double>& read) { return Gui::Single_Precision(read).ok(); }

// A negative width counts as 0 and gives an empty message. Returning void lets callers refuse and
// leave in one statement, after they have unloaded their dialog.
void Fail(bool& status, std::string& message, int width, std::string_view text) {
    status = true;
    message = std::string(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
}

// A cancel is the person's own choice and gets no box. It is recognised by its text, so the width
// given to the setup dialog must be large enough not to cut Cancelled_Message.
void Show_Unless_Cancelled(std::string_view message) {
    const std::string text = std::string(Trim_Blanks(message));
    if (text != Cancelled_Message) LTMD_Messages::Show_Error_Box(text);
}

// Goes from the stopped to the running state. Generation comes first because it can fail; the
// controls then stay in the stopped state, and the person can correct the cell and start again.
void Start_Generation() {
    bool status = true;
    std::string message;
    Generate_Reflection_Markers(status, message);
    if (status) {
        LTMD_Messages::Show_Error_Box(std::string(Trim_Blanks(message)));
        return;
    }
    // Slider and Fine box changes reach Hkl_Gen_Dialog_Events as field-change messages, which are
    // wanted while generation runs; Stop_Generation turns them off again.
    Gui::Set_Field_Change_Messages(true);
    Draw_Current_Plot();
    // The reference is copied after generation, which has just read the typed fields and applied
    // the crystal system's rules to the cell. With the sliders set to 0 below, reference and shown
    // cell agree. The divisors are not touched, so a Fine choice outlasts Stop and Start.
    Markers_Part().Hkl_Gen_Reference_Cell = Shared_State().Hkl_Gen_Cell;
    const std::array<bool, 6> free = Free_Cell_Parameters(Shared_State().Hkl_Gen_Crystal_System);
    for (std::size_t i = 0; i < 6; ++i) {
        Gui::Put_Integer(D, Hkl_Gen_Sliders[i], 0);
        Set_State(D, Hkl_Gen_Sliders[i], free[i] ? 1 : 2);
        Set_State(D, Hkl_Gen_Fine_Boxes[i], free[i] ? 1 : 2);
        // While the sliders drive the cell, typing is closed for all six parameters, the free ones
        // included.
        Set_State(D, Hkl_Gen_Cell_Fields[i], 2);
    }
    Set_State(D, Hkl_Gen_Start_Button, 0);
    Set_State(D, Hkl_Gen_Change_Button, 0);
    Set_State(D, Hkl_Gen_Stop_Button, 1);
    // Writes back the values set by rule as well, such as b and c equal to a in a cubic cell.
    Show_Hkl_Gen_Cell();
}

// Set_Hkl_Gen_Stopped may adjust the cell, so the fields are refilled after it. The marker list
// itself is left as it is.
void Stop_Generation() {
    Set_Hkl_Gen_Stopped();
    Show_Hkl_Gen_Cell();
    Gui::Set_Field_Change_Messages(false);
    Draw_Current_Plot();
}

// After a cancel or a refusal the tool dialog is not redrawn. After success the new group's rules
// reshape the cell: going from triclinic to cubic, b and c take the value of a and the angles
// become 90.
void Change_Group() {
    bool status = true;
    std::string message;
    Hkl_Gen_Setup_Dialog(status, message, Hkl_Gen_Message_Width);
    if (status) {
        Show_Unless_Cancelled(message);
        return;
    }
    Set_Hkl_Gen_Stopped();
    Show_Hkl_Gen_Cell();
}

// Serves both the Close button and the window's own close request. Clearing Hkl_Gen_Open is what
// lets Open_Hkl_Gen_Tool load the dialog again, and calculation mode 0 undoes the mode 4 set
// there.
void Close_Tool() {
    Gui::Unload_Dialog(D);
    Shared_State().Hkl_Gen_Open = false;
    Set_Mode_Calculation(0);
    Set_Mode_Single();
    Draw_Current_Plot();
}

void Slider_Moved(std::size_t parameter) {
    const std::array<bool, 6> free = Free_Cell_Parameters(Shared_State().Hkl_Gen_Crystal_System);
    // A slider of a parameter the crystal system fixes moves nothing, whatever the kit lets it
    // report.
    if (free[parameter]) {
        const Gui::Field_Read<long long> read = Gui::Get_Integer(D, Hkl_Gen_Sliders[parameter]);
        const float p = static_cast<float>(read.value);
        // The value is computed from the reference, not from the present cell, so successive moves
        // do not add up. With a reference of 5.0 and position 20, the coarse divisor gives 5.0 x
        // (1 + 20 / 200) = 5.5 and the fine one 5.0 x (1 + 20 / 10000) = 5.01.
        const float value = Markers_Part().Hkl_Gen_Reference_Cell[parameter] * (1.0f + p / Markers_Part().Hkl_Gen_Slider_Divisors[parameter]);
        Shared_State().Hkl_Gen_Cell[parameter] = value;
        // The field must be written before the generation below, which reads the free parameters
        // back from the dialog and would otherwise use the previous value.
        Gui::Put_Real(D, Hkl_Gen_Cell_Fields[parameter], value);
        if (parameter == 0) {
            const std::string system = std::string(Trim_Right(Shared_State().Hkl_Gen_Crystal_System));
            // In these systems b equals a, and in a cubic cell c does too. Generation applies the
            // same rules to the cell, but the followers' sliders and fields are brought along
            // here.
            const bool carries_b = system == "Tetragonal" || system == "Trigonal" || system == "Hexagonal" ||
                                   system == "Cubic";
            const bool carries_c = system == "Cubic";
            for (std::size_t follower : {std::size_t{1}, std::size_t{2}}) {
                // Follower 1 is b and follower 2 is c: a tetragonal cell moves b and skips c, an
                // orthorhombic one skips both.
                if (follower == 1 ? !carries_b : !carries_c) continue;
                Gui::Put_Integer(D, Hkl_Gen_Sliders[follower], read.value);
                Shared_State().Hkl_Gen_Cell[follower] = value;
                Gui::Put_Real(D, Hkl_Gen_Cell_Fields[follower], value);
            }
        }
    }
    // A failed generation keeps the last markers; the plot is redrawn with them.
    bool status = true;
    std::string message;
    Generate_Reflection_Markers(status, message);
    Draw_Current_Plot();
}

// Taking the present value as the new reference and returning the slider to 0 keeps the parameter
// from jumping when the divisor changes. If a was moved from 5.0 to 5.5 and Fine is then ticked,
// the slider covers 5.5 plus or minus 0.4%, about 5.478 to 5.522.
void Fine_Toggled(std::size_t parameter) {
    Markers_Part().Hkl_Gen_Reference_Cell[parameter] = Shared_State().Hkl_Gen_Cell[parameter];
    Gui::Put_Integer(D, Hkl_Gen_Sliders[parameter], 0);
    const bool fine = Gui::Get_Check(D, Hkl_Gen_Fine_Boxes[parameter]).value;
    Markers_Part().Hkl_Gen_Slider_Divisors[parameter] = fine ? Fine_Divisor(parameter) : Coarse_Slider_Divisor;
    Put_Range_Labels(parameter, Markers_Part().Hkl_Gen_Slider_Divisors[parameter]);
}

}  // namespace

std::string Slider_Range_Text(float divisor) {
    std::ostringstream text;
    // Default notation with six significant digits drops trailing zeros, so the divisors 200, 2000
    // and 10000 read "20%", "2%" and "0.4%". The divisor must not be 0.
    text << std::setprecision(6) << 100.0 * Hkl_Gen_Slider_Range / static_cast<double>(divisor) << '%';
    return text.str();
}

void Register_Hkl_Gen_Dialogs() {
    // The initialiser of a local static runs once, which makes it harmless to call this each time
    // the setup dialog opens. Both tables are tried even when the first is refused.
    static const bool registered = [] {
        std::string error;
        const bool setup = Gui::Register_Dialog(Setup_Table(), &error);
        const bool tool = Gui::Register_Dialog(Tool_Table(), &error);
        if (!setup || !tool) Plotter_Fault("hkl_gen_tool", "Register_Hkl_Gen_Dialogs", 1, error);
        return setup && tool;
    }();
    (void)registered;
}

void Open_Hkl_Gen_Tool() {
    bool status = true;
    std::string message;
    // The setup dialog also registers the tool's table, so it has to run before the tool dialog is
    // loaded below.
    Hkl_Gen_Setup_Dialog(status, message, Status_Message_Width);
    if (status) {
        Show_Unless_Cancelled(message);
        return;
    }
    if (Shared_State().Hkl_Gen_Open) return;
    // The list and its count are cleared together, so the plot starts without markers until Start
    // is pressed.
    Shared_State().Reflection_Markers.clear();
    Shared_State().Reflection_Marker_Count = 0;
    Set_Mode_Calculation(4);
    // The helpers below write into the dialog's controls, so it is loaded first; it is shown once
    // labels, states and cell are in place.
    Gui::Load_Dialog(D);
    Reset_Hkl_Gen_Sliders();
    Set_Hkl_Gen_Stopped();
    Show_Hkl_Gen_Cell();
    Gui::Show_Modeless(D);
    Shared_State().Hkl_Gen_Open = true;
}

void Hkl_Gen_Setup_Dialog(bool& status, std::string& message, int message_width) {
    // Failure is assumed from the start, and status turns false at the very end, after every check
    // has passed.
    status = true;
    message.clear();
    Register_Hkl_Gen_Dialogs();
    Gui::Load_Dialog(S);
    Gui::Put_Text(S, Hkl_Gen_Symbol_Field, std::string(Trim_Blanks(Shared_State().Hkl_Gen_Space_Group)));

    // A reference, so that the constants accepted below go straight into profile 1. Its first two
    // wavelength slots hold dtt1 and dtt2 when the data are time of flight.
    Diffraction_Pattern& first = Shared_State().Profile_Data[0];
    const std::string xspace = std::string(Trim_Right(Shared_State().Present_Xspace));
    const bool two_theta = xspace == "2theta", tof = xspace == "TOF";
    const bool converted = xspace == "d-space" || xspace == "q-space" || xspace == "s-space";
    if (!two_theta && !tof && !converted) {
        Gui::Unload_Dialog(S);
        return Fail(status, message, message_width, Setup_Xspace_Text);
    }
    // The options show the present x space and do not switch it: the other one is disabled with
    // its fields. In d, q or s space both are disabled and the constants are for information.
    Set_State(S, Hkl_Gen_Two_Theta_Option, two_theta ? 1 : 0);
    Set_State(S, Hkl_Gen_Wavelength_Field, two_theta ? 1 : 0);
    Set_State(S, Hkl_Gen_Tof_Option, tof ? 1 : 0);
    Set_State(S, Hkl_Gen_Dtt1_Field, tof ? 1 : 0);
    Set_State(S, Hkl_Gen_Dtt2_Field, tof ? 1 : 0);
    Gui::Put_Option(S, Hkl_Gen_Two_Theta_Option, two_theta ? 1 : 0);
    Gui::Put_Option(S, Hkl_Gen_Tof_Option, tof ? 1 : 0);
    // The converted spaces show the constants of profile 1's own scattering variable.
    const std::string variable = std::string(Trim_Right(first.Scattering_Variable));
    if (two_theta || (converted && variable == "2theta"))
        Gui::Put_Real(S, Hkl_Gen_Wavelength_Field, first.Wavelengths[0]);
    if (tof || (converted && variable == "TOF")) {
        Gui::Put_Real(S, Hkl_Gen_Dtt1_Field, first.Wavelengths[0]);
        Gui::Put_Real(S, Hkl_Gen_Dtt2_Field, first.Wavelengths[1]);
    }

    // 2 is the number of the Cancel button in Setup_Table.
    if (Gui::Show_Modal(S) == 2) {
        Gui::Unload_Dialog(S);
        return Fail(status, message, message_width, Cancelled_Message);
    }
    std::string symbol = Gui::Get_Text(S, Hkl_Gen_Symbol_Field).value;
    if (symbol.size() > static_cast<std::size_t>(Hkl_Gen_Text_Width)) symbol.resize(Hkl_Gen_Text_Width);

    // A field that holds no number, or one beyond single precision, counts as a refused
    // constant; the rules are those of the values as they are kept (a wavelength of 1e-50 is 0).
    if (two_theta) {
        const Gui::Field_Read<double> lambda = Gui::Get_Real(S, Hkl_Gen_Wavelength_Field);
        const float value = Fits_Single(lambda) ? static_cast<float>(lambda.value) : 0.0f;
        // Written as a negated comparison so that a value that is not a number is refused along
        // with zero and negative ones.
        if (!(value > 0.0f)) {
            Gui::Unload_Dialog(S);
            return Fail(status, message, message_width, Bad_Wavelength_Text);
        }
        first.Wavelengths[0] = value;
    } else if (tof) {
        const Gui::Field_Read<double> dtt1 = Gui::Get_Real(S, Hkl_Gen_Dtt1_Field);
        const Gui::Field_Read<double> dtt2 = Gui::Get_Real(S, Hkl_Gen_Dtt2_Field);
        const float one = static_cast<float>(dtt1.value), two = static_cast<float>(dtt2.value);
        // Without a quadratic term the time of flight is dtt1 x d, which gives a usable d only for
        // dtt1 above 0. A dtt2 within 1e-20 of zero counts as absent, the same threshold the
        // marker generation uses. So 0 and 0 are refused, while dtt1 = -5 with dtt2 = 2 passes.
        if (!Fits_Single(dtt1) || !Fits_Single(dtt2) || (std::fabs(two) <= 1.0e-20f && one <= 0.0f)) {
            Gui::Unload_Dialog(S);
            return Fail(status, message, message_width, Bad_Dtt_Text);
        }
        first.Wavelengths[0] = one;
        first.Wavelengths[1] = two;
    }
    Gui::Unload_Dialog(S);

    if (Trim_Blanks(symbol).empty()) return Fail(status, message, message_width, Empty_Group_Text);
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    // Twelve characters hold the longest system name, "Orthorhombic", in full.
    Shared_State().Hkl_Gen_Crystal_System = group.Crystal_System.substr(0, 12);
    // The outcome of Set_SpaceGroup is judged by the crystal system it leaves: a symbol that
    // yields no listed system is refused, and the stored space group keeps its earlier value.
    if (!Known_Crystal_System(Shared_State().Hkl_Gen_Crystal_System)) return Fail(status, message, message_width, Unknown_System_Text);
    // The symbol kept is the one the constructor holds, not the typed text, so the tool dialog may
    // show it spelled differently.
    Shared_State().Hkl_Gen_Space_Group = std::string(Trim_Blanks(group.HM_Symbol.substr(0, 20)));
    status = false;
}

// The meaning of the message's value depends on its kind: the button pressed, or the control that
// changed. Changes of other controls, such as the cell fields, are ignored here, since typed
// values are read when generation starts.
void Hkl_Gen_Dialog_Events() {
    const Gui::Message& m = Shared_State().Message_Record;
    switch (m.kind) {
        case Gui::Message_Kind::Button:
            switch (m.value) {
                case Hkl_Gen_Start_Button: return Start_Generation();
                case Hkl_Gen_Stop_Button: return Stop_Generation();
                case Hkl_Gen_Change_Button: return Change_Group();
                case Hkl_Gen_Close_Button: return Close_Tool();
                default: return;
            }
        case Gui::Message_Kind::Close_Request: return Close_Tool();
        case Gui::Message_Kind::Field_Changed:
            // The kit names the one control that changed.
            for (std::size_t i = 0; i < 6; ++i) {
                if (m.value == Hkl_Gen_Sliders[i]) return Slider_Moved(i);
                if (m.value == Hkl_Gen_Fine_Boxes[i]) return Fine_Toggled(i);
            }
            return;
        default: return;
    }
}

// Expects the tool dialog to be loaded. It can change Hkl_Gen_Cell without writing the cell
// fields, so its callers follow it with Show_Hkl_Gen_Cell.
void Set_Hkl_Gen_Stopped() {
    Set_State(D, Hkl_Gen_Start_Button, 1);
    Set_State(D, Hkl_Gen_Change_Button, 1);
    Set_State(D, Hkl_Gen_Stop_Button, 0);
    Gui::Put_Text(D, Hkl_Gen_Symbol_Text, std::string(Trim_Blanks(Shared_State().Hkl_Gen_Space_Group)));
    Gui::Put_Text(D, Hkl_Gen_System_Text, std::string(Trim_Blanks(Shared_State().Hkl_Gen_Crystal_System)));
    for (std::size_t i = 0; i < 6; ++i) {
        Set_State(D, Hkl_Gen_Sliders[i], 0);
        Set_State(D, Hkl_Gen_Fine_Boxes[i], 2);
    }
    // Without a known system there are no rules to apply, and the cell fields keep the state they
    // had.
    if (!Known_Crystal_System(Shared_State().Hkl_Gen_Crystal_System)) return;
    Apply_Crystal_System_Rules(Shared_State().Hkl_Gen_Crystal_System, Shared_State().Hkl_Gen_Cell);
    const std::array<bool, 6> free = Free_Cell_Parameters(Shared_State().Hkl_Gen_Crystal_System);
    // Fixed parameters are shown read-only. For a hexagonal cell a and c can be typed, while b
    // follows a and the angles are held at 90, 90 and 120.
    for (std::size_t i = 0; i < 6; ++i) Set_State(D, Hkl_Gen_Cell_Fields[i], free[i] ? 1 : 2);
}

void Show_Hkl_Gen_Cell() {
    for (std::size_t i = 0; i < 6; ++i) Gui::Put_Real(D, Hkl_Gen_Cell_Fields[i], Shared_State().Hkl_Gen_Cell[i]);
}

// Label, Fine box and divisor have to agree, because Slider_Moved looks at the divisor alone. The
// slider positions are not reset here; Start_Generation sets them to 0.
void Reset_Hkl_Gen_Sliders() {
    for (std::size_t i = 0; i < 6; ++i) {
        Put_Range_Labels(i, Coarse_Slider_Divisor);
        Gui::Put_Check(D, Hkl_Gen_Fine_Boxes[i], false);
        Markers_Part().Hkl_Gen_Slider_Divisors[i] = Coarse_Slider_Divisor;
    }
}

}  // namespace Plotter
