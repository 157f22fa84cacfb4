// The plotter's reports of operation results and of faults.
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "library/messages/messages.hpp"
#include "library/maths/text_trim.hpp"

#include <iostream>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right_Blanks_And_Nul;

}  // namespace

// The cut counts bytes from the start. A shorter text, the empty one included, comes back whole,
// because substr at position 0 never throws.
std::string Status_Message(std::string_view text) {
    return std::string(text.substr(0, Status_Message_Width));
}

void Standard_Report(bool status, std::string_view message) {
    if (!status) return;
    // The trim must precede the comparison: "Cancelled" padded with blanks to 500 characters
    // equals Cancelled_Message only once the padding is gone.
    const std::string_view text = Trim_Right_Blanks_And_Nul(message.substr(0, Status_Message_Width));
    if (text == Cancelled_Message) return;
    LTMD_Messages::Show_Error_Box(text);
}

void Plain_Report(bool status, std::string_view message) {
    if (!status) return;
    LTMD_Messages::Show_Error_Box(Trim_Right_Blanks_And_Nul(message.substr(0, Status_Message_Width)));
}

void Prefixed_Report(bool status, std::string_view message) {
    if (!status) return;
    // The prefix is added after the cut, so the box can receive up to 507 characters: 7 of prefix
    // and 500 of message.
    LTMD_Messages::Show_Error_Box("ERROR: " + std::string(Trim_Right_Blanks_And_Nul(message.substr(0, Status_Message_Width))));
}

std::string Plotter_Fault(std::string_view module, std::string_view routine, int number, std::string_view reason) {
    std::string text = "Fault: /" + std::string(module) + "/" + std::string(routine) + "/" + std::to_string(number) +
                       " " + std::string(reason);
    // The text enters the log before the box is shown, so the log already holds the fault while
    // the box is on screen.
    Shared_State().Fault_Log.push_back(text);
    std::cerr << text << '\n';
    LTMD_Messages::Show_Error_Box(text);
    return text;
}

}  // namespace Plotter
