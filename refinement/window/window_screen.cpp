/*
 * Routes what the program says to the window. Install_Window_Screen fills the hooks for screen
 * lines, stop warnings and the library's boxes, and these reach the window only through
 * Program.Services. The services are looked up at each call, so the hooks can be installed before
 * the kit has filled them.
 */
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_screen.hpp"

#include <algorithm>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/window/window_services.hpp"

namespace Refinement_Window {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// Without a window (the program run without the kit) a box becomes a pane line, so that
// nothing it says is lost.
void message_box(std::string_view text, std::string_view title, int icon) {
    if (Program.Services.Message_Box) {
        Program.Services.Message_Box(Trim_Right(text), title, icon);
        return;
    }
    if (Program.Services.Append_Listing_Line)
        Program.Services.Append_Listing_Line(" [" + std::string(title) + "] " + std::string(Trim_Right(text)));
}

int yes_no_box(std::string_view text, std::string_view title, int icon) {
    // Without a box nobody can answer, so the question counts as answered with Yes.
    if (!Program.Services.Yes_No_Box) return LTMD_Messages::Exit_Yes;
    return Program.Services.Yes_No_Box(Trim_Right(text), title, icon);
}

}  // namespace

std::string Pane_Line(std::string_view line, bool to_pane) {
    if (to_pane && Trim_Right(line).empty()) return std::string();
    return std::string(line);
}

void Install_Window_Screen(Refinement_Model::Refinement_Job& job) {
    using namespace Refinement_Model;
    Refinement_Model::Process_Settings.Screen_Message_Flavour = Screen_Flavour::Window;
    // Holds the job by reference, so the job must outlive the sink. Its unit is read again for
    // every line: a change of Screen_Unit takes effect with the next line, which is how the
    // sequential mode switches between pane and log.
    Refinement_Model::Process_Settings.Screen_Message_Sink = [&job](std::string_view line) {
        const int unit = job.Screen_Unit;
        // A line for a unit that is not connected goes to the pane instead of being lost.
        if (unit == Refinement_Console::Standard_Output_Unit || !runtime::Is_Connected(unit)) {
            if (Program.Services.Append_Listing_Line) Program.Services.Append_Listing_Line(Pane_Line(line, true));
            return;
        }
        runtime::Write_Line(unit, Pane_Line(line, false));
    };
    Refinement_Model::Process_Settings.Stop_Warning_Box_Hook = [](std::string_view text) { message_box(text, "Stop/Warning Box", Box_Icon_Stop); };

    using namespace LTMD_Messages;
    Window_Flavour.Info = [](std::string_view text) { message_box(text, "Information Message", Box_Icon_Information); };
    Window_Flavour.Warning = [](std::string_view text) { message_box(text, "Warning Message", Box_Icon_Exclamation); };
    Window_Flavour.Error = [](std::string_view text) { message_box(text, "Error Message", Box_Icon_Exclamation); };
    Window_Flavour.Question = [](std::string_view text, std::string_view title) {
        return yes_no_box(text, title, Box_Icon_Question);
    };
    Window_Flavour.Alert = [](std::string_view text, std::string_view title) {
        return yes_no_box(text, title, Box_Icon_Stop);
    };
}

void Show_Error_Message(std::string_view text, std::optional<std::string_view> title) {
    std::string shown = "Error Message";
    // Cut first and trimmed afterwards, so blanks that the cut leaves at the end go too.
    if (title) shown = std::string(Trim_Right(title->substr(0, std::min<std::size_t>(title->size(), 80))));
    message_box(text, shown, Box_Icon_Exclamation);
}

void Append_Listing_Line(std::string_view text) {
    // Does nothing while no listing service is bound.
    if (Program.Services.Append_Listing_Line) Program.Services.Append_Listing_Line(Trim_Right(text));
}

}  // namespace Refinement_Window
