// Record of the calls of routines whose build comes later.
#include "plotter/shared/later_calls.hpp"

#include "library/messages/messages.hpp"

namespace Plotter {

std::string Later_Call(std::string_view routine) {
    Later_Calls.emplace_back(routine);
    return std::string(routine) + ": not available in this build";
}

void Later_Call_Box(std::string_view routine) {
    LTMD_Messages::Show_Info_Box(Later_Call(routine));
}

}  // namespace Plotter
