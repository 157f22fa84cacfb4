// The library's message routines as console lines.
#include "library/messages/messages_console.hpp"

#include <string>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/console/console.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Messages {

namespace {

using Console::Close_All_Units;
using Console::Read_Prompt_Line;
using Console::Write_Console_Line;
using LTMD_Text_Utilities::Trim_Right;

void write_on(std::optional<int> unit, std::string_view line) {
    // An absent unit means standard output, so callers pass their optional on unchanged.
    runtime::Write_Line(unit.value_or(runtime::Output_Unit), line);
}

}  // namespace

std::string Marked_Line(std::string_view text, std::string_view mark) {
    const std::string_view body = Trim_Right(text);
    // Tested before body[0] is read, which needs at least one character.
    if (body.empty()) return "  ";
    // The second character counts whatever the first is: "a=1" stays unmarked just as "=== Start"
    // does. With the mark " =>", "Done" becomes " =>Done", without a blank between.
    if (body[0] == '=' || (body.size() > 1 && body[1] == '=')) return std::string(body);
    std::string line(mark);
    line += body;
    return line;
}

void Console_Info_Box(std::string_view text, std::optional<int> unit) {
    write_on(unit, " => " + std::string(text));
}

void Console_Error_Box(std::string_view text, std::optional<int> unit, std::optional<std::string_view> routine,
                       std::optional<bool> fatal) {
    if (routine) write_on(unit, " => Error in Subroutine: " + std::string(Trim_Right(*routine)));
    write_on(unit, " => Message Error: " + std::string(Trim_Right(text)));
    // An absent flag is treated like false: the message lines are written and no key is awaited.
    if (!fatal || !*fatal) return;
    write_on(unit, " => Fatal error: the program stops here.");
    // The prompt goes to the console even when a unit was named, so the user sees it while the
    // message lines go elsewhere.
    Write_Console_Line(" => Press <enter> to finish ");
    // the key only confirms the stop; the end of the input confirms it as well
    (void)Read_Prompt_Line("");
}

void Console_Question_Box(std::string_view text) {
    Write_Console_Line(" ");
    const std::optional<std::string> answer = Read_Prompt_Line(text);
    // Only the first character counts: "yes" gives "y", while " yes" gives an empty answer because
    // the lone blank is trimmed. The end of the input gives an empty answer too. Last_Exit_Button
    // is not touched.
    LTMD_Messages::Message_Answer = answer ? std::string(Trim_Right(std::string_view(*answer).substr(0, 1))) : std::string();
}

// No answer is read, so Message_Answer and Last_Exit_Button keep their earlier values.
void Console_Alert_Box(std::string_view text) { Write_Console_Line(Trim_Right(text)); }

void Console_Info_Window_Line(std::string_view text) {
    Write_Console_Line(Marked_Line(text, " =>"));
}

void Install_Console_Messages() {
    // The order must follow the members of Console_Message_Routines. Question, Alert and
    // Append_Line share one signature, so swapping them would still compile.
    LTMD_Messages::Console_Flavour = {Console_Info_Box, Console_Error_Box, Console_Question_Box, Console_Alert_Box,
                                      Console_Info_Window_Line};
}

}  // namespace LTMD_Messages
