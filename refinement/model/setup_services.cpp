#include "refinement/model/setup_services.hpp"

#include <iostream>

#include "library/maths/text_trim.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Model {

std::string Read_Answer_Line() {
    if (Process_Settings.Answer_Line_Source) return Process_Settings.Answer_Line_Source();
    if (Process_Settings.Screen_Message_Flavour != Screen_Flavour::Console) return {};
    std::string line;
    if (!std::getline(std::cin, line)) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return std::string(LTMD_Text_Utilities::Trim_Right(line));
}

}  // namespace Refinement_Model
