// The change of x-space of the whole main window: every loaded profile converted by the
// single steps, after the wavelengths or dtt1 values of all of them have been checked.
#include "plotter/xspace/xspace.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Plotter {
namespace {

constexpr char Carriage_Return = '\r';

using LTMD_Text_Utilities::Trim_Right_Blanks_And_Nul;

void Put_Message(std::string& message, const std::string& text, std::size_t width) {
    message = text.substr(0, width);
}

int Loaded_Count() { return std::clamp(Shared_State().nperfiles, 0, Max_Profiles); }

using Step = void (*)(Diffraction_Pattern&, Profile_File_Record&);

// One cell of the table of changes: the check to run first (none, wavelength, dtt1), the steps,
// or a refusal text.
enum class Check { None, Wavelength, Dtt1 };
struct Change {
    Check check = Check::None;
    std::vector<Step> steps;
    std::string refusal;
};

// The change from the present x-space to the target; refusal empty when it can be made.
Change Change_For(const std::string& target, const std::string& present) {
    const std::array<std::string_view, 5> targets{"2theta", "TOF", "d-space", "q-space", "s-space"};
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) return {Check::None, {}, "Unknown Xspace target"};
    if (present == "mono") return {Check::None, {}, target == "s-space" ? "Conversion not posible" : "Conversion not possible"};
    const bool to_q = target == "q-space", to_s = target == "s-space";
    if (present == "2theta" || present == "TOF") {
        const bool tof = present == "TOF";
        if (target == "2theta") return {Check::None, {}, "Fault in Curvello: Impossible to convert TOF -> 2theta"};
        if (target == "TOF") return {Check::None, {}, "Fault in Curvello: Impossible to convert 2theta -> TOF"};
        Change change{tof ? Check::Dtt1 : Check::Wavelength, {tof ? &Convert_Profile_Tof_To_D : &Convert_Profile_2theta_To_D}, {}};
        if (to_q) change.steps.push_back(&Convert_Profile_D_Q);
        if (to_s) change.steps.push_back(&Convert_Profile_D_S);
        return change;
    }
    if (present == "d-space" || present == "q-space" || present == "s-space") {
        // Into d first unless the step is direct (d to Q or s, Q and s between themselves).
        Change change;
        if (present == "q-space" && to_s) return {Check::None, {&Convert_Profile_Q_To_S}, {}};
        if (present == "s-space" && to_q) return {Check::None, {&Convert_Profile_S_To_Q}, {}};
        if (present == "q-space") change.steps.push_back(&Convert_Profile_D_Q);
        if (present == "s-space") change.steps.push_back(&Convert_Profile_D_S);
        if (target == "2theta") change.steps.push_back(&Convert_Profile_D_To_2theta);
        if (target == "TOF") change.steps.push_back(&Convert_Profile_D_To_Tof);
        if (to_q) change.steps.push_back(&Convert_Profile_D_Q);
        if (to_s) change.steps.push_back(&Convert_Profile_D_S);
        return change;
    }
    const std::string separator = to_q ? "  : " : " : ";
    return {Check::None, {}, "Curvello in unknown xspace" + separator + present};
}

// The common part of the two checks: a grid of all profiles opens at the first profile whose
// first conversion constant is not above 0; after OK every profile still invalid is listed.
void Check_All(void (*grid)(int&), const std::string& heading, int& status, std::string& message, std::size_t width) {
    const int count = Loaded_Count();
    const auto valid = [](int k) { return Shared_State().Profile_Data[static_cast<std::size_t>(k)].Wavelengths[0] > 0.0f; };
    status = 0;
    bool all_valid = true;
    for (int k = 0; k < count && all_valid; ++k) all_valid = valid(k);
    if (all_valid) return;
    int grid_status = -1;
    grid(grid_status);
    if (grid_status != 0) {
        status = -1;
        Put_Message(message, "Conversion of xspace cancelled", width);
        return;
    }
    std::string text = heading + Carriage_Return;
    for (int k = 0; k < count; ++k) {
        if (valid(k)) continue;
        status = -1;
        text += std::string(Trim_Right_Blanks_And_Nul(Shared_State().Profile_Files[static_cast<std::size_t>(k)].File_Name)) + Carriage_Return;
    }
    Put_Message(message, text, width);
}

}  // namespace

void Check_Wavelengths_All_Profiles(int& status, std::string& message, std::size_t message_width) {
    Check_All(&Profile_Wavelengths_Grid_Dialog, "Invalid value of wavelength found in:", status, message, message_width);
}

void Check_Dtt1_All_Profiles(int& status, std::string& message, std::size_t message_width) {
    Check_All(&Profile_Dtt_Grid_Dialog, "Invalid values of ddt1/dtt2 found for:", status, message, message_width);
}

void Convert_Profiles_Xspace(std::string_view target_name, int& status, std::string& message,
                             std::size_t message_width) {
    status = -1;
    const std::string target = std::string(Trim_Right_Blanks_And_Nul(target_name));
    const std::string present = std::string(Trim_Right_Blanks_And_Nul(Shared_State().Present_Xspace));
    if (target == present) {
        Put_Message(message, "Same xspace...", message_width);
        return;
    }
    if ((target == "2theta" || target == "TOF") && Shared_State().Mixed_Scattering_Variables) {
        Put_Message(message,
                    std::string("Profiles with diferent scat_var were loaded.") + Carriage_Return +
                        "Unable to converter xspace to scar_var of origin.",
                    message_width);
        return;
    }
    const Change change = Change_For(target, present);
    if (!change.refusal.empty()) {
        Put_Message(message, change.refusal, message_width);
        return;
    }
    if (change.check != Check::None) {
        int check_status = -1;
        if (change.check == Check::Wavelength)
            Check_Wavelengths_All_Profiles(check_status, message, message_width);
        else
            Check_Dtt1_All_Profiles(check_status, message, message_width);
        if (check_status != 0) return;
    }
    const int count = Loaded_Count();
    for (int k = 0; k < count; ++k)
        for (const Step step : change.steps)
            step(Shared_State().Profile_Data[static_cast<std::size_t>(k)], Shared_State().Profile_Files[static_cast<std::size_t>(k)]);
    Set_Present_Xspace(target);
    status = 0;
}

}  // namespace Plotter
