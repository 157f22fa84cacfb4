#include "refinement/model/screen_messages.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Refinement_Model {

std::string Screen_Message_Line(std::string_view text, Screen_Flavour flavour) {
    const std::string_view body = LTMD_Text_Utilities::Trim_Right(text);
    if (body.empty()) return "  ";
    if (body[0] == '=' || (body.size() > 1 && body[1] == '=')) return std::string(body);
    std::string line = flavour == Screen_Flavour::Window ? " =>" : " => ";
    line += body;
    return line;
}

void Write_Screen_Message(std::string_view text) {
    if (Screen_Message_Flavour == Screen_Flavour::Silent) return;
    const std::string line = Screen_Message_Line(text, Screen_Message_Flavour);
    if (Screen_Message_Sink) {
        Screen_Message_Sink(line);
        return;
    }
    runtime::Write_Line(runtime::Output_Unit, line);
}

Screen_Message_Capture::Screen_Message_Capture() : previous_(Screen_Message_Sink) {
    Screen_Message_Sink = [this](std::string_view line) { lines_.emplace_back(line); };
}

Screen_Message_Capture::~Screen_Message_Capture() { Screen_Message_Sink = previous_; }

}  // namespace Refinement_Model
