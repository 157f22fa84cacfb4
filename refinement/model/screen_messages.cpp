/*
 * Turns texts into screen lines and hands them to the process's sink, or to the runtime's output
 * unit when no sink is set. Warnings take the same path unless a box hook is installed, and a
 * stopping one then throws Refinement_Stop. Routing is read from Process_Settings at each call, so
 * a capture takes effect at once.
 */
#include "refinement/model/screen_messages.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages_console.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/refinement_stop.hpp"

namespace Refinement_Model {

namespace {

// The warning as the build shows it: the window build's box, else a screen line.
void Show_Warning_Text(std::string_view text) {
    if (Process_Settings.Stop_Warning_Box_Hook)
        Process_Settings.Stop_Warning_Box_Hook(LTMD_Text_Utilities::Trim_Right(text));
    else
        Write_Screen_Message(text);
}

}  // namespace

std::string Screen_Message_Line(std::string_view text, Screen_Flavour flavour) {
    return LTMD_Messages::Marked_Line(text, flavour == Screen_Flavour::Window ? " =>" : " => ");
}

void Write_Screen_Message(std::string_view text) {
    // Tested before the sink, so a Screen_Message_Capture collects nothing in the silent flavour.
    if (Process_Settings.Screen_Message_Flavour == Screen_Flavour::Silent) return;
    const std::string line = Screen_Message_Line(text, Process_Settings.Screen_Message_Flavour);
    if (Process_Settings.Screen_Message_Sink) {
        Process_Settings.Screen_Message_Sink(line);
        return;
    }
    runtime::Write_Line(runtime::Output_Unit, line);
}

void Write_Screen_Message_Values(std::string_view text, int value, float real, int mode) {
    if (Process_Settings.Screen_Message_Flavour == Screen_Flavour::Silent) return;
    const std::string_view body = LTMD_Text_Utilities::Trim_Right(text);
    // The size tests keep the indexing valid for empty or one-character texts; a blank text counts
    // as marked.
    const bool marked = !(body.size() > 0 && (body[0] == '=' || (body.size() > 1 && body[1] == '=')));
    std::string line = marked ? " =>" : "   ";
    line += body;
    const char* real_format = Process_Settings.Screen_Message_Flavour == Screen_Flavour::Window ? "(F12.4)" : "(F16.4)";
    switch (mode) {
    case 1: line += runtime::Format("(I8)", value); break;
    case 2: line += runtime::Format(real_format, real); break;
    // In the console flavour, 12 and 1.5 add 8 + 4 + 16 = 28 characters, ending in 1.5000.
    case 3:
        line += runtime::Format("(I8)", value);
        line += "and ";
        line += runtime::Format(real_format, real);
        break;
    default: break;
    }
    const std::string_view shown = LTMD_Text_Utilities::Trim_Right(line);
    if (Process_Settings.Screen_Message_Sink) {
        // The view points into the local line, so a sink that keeps the text must copy it.
        Process_Settings.Screen_Message_Sink(shown);
        return;
    }
    runtime::Write_Line(runtime::Output_Unit, shown);
}

void Show_Stop_Warning(std::string_view text, int stop) {
    // Does not return, so the warning is not shown twice.
    if (stop != 0) Stop_With_Warning(text);
    Show_Warning_Text(text);
}

void Stop_With_Warning(std::string_view text) {
    Show_Warning_Text(text);
    throw Refinement_Stop{std::string(LTMD_Text_Utilities::Trim_Right(text))};
}

Screen_Message_Capture::Screen_Message_Capture() : previous_(Process_Settings.Screen_Message_Sink) {
    // The sink holds this object's address, which is why copying is deleted.
    Process_Settings.Screen_Message_Sink = [this](std::string_view line) { lines_.emplace_back(line); };
}

// Nested captures must end in reverse order, or a sink pointing to a destroyed capture is
// restored.
Screen_Message_Capture::~Screen_Message_Capture() { Process_Settings.Screen_Message_Sink = previous_; }

}  // namespace Refinement_Model
