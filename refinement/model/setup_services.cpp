#include "refinement/model/setup_services.hpp"

#include <optional>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/console/console.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Model {

std::string Read_Answer_Line() {
    if (Process_Settings.Answer_Line_Source) return Process_Settings.Answer_Line_Source();
    if (Process_Settings.Screen_Message_Flavour != Screen_Flavour::Console) return {};
    // Read with the console's bound, so that an answer of any length takes little memory.
    const std::optional<std::string> line = Console::Read_Prompt_Line("");
    if (!line) return {};
    return std::string(LTMD_Text_Utilities::Trim_Right(*line));
}

}  // namespace Refinement_Model
