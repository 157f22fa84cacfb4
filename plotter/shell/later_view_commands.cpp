// Stand-in of the view and mode commands, whose build comes later: the call is recorded and no
// command is taken.
#include "plotter/shared/later_calls.hpp"
#include "plotter/shell/view_commands.hpp"

namespace Plotter {

bool Run_View_Command(int) {
    Later_Call("Run_View_Command");
    return false;
}

}  // namespace Plotter
