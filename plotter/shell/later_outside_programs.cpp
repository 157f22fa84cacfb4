// Stand-in of the outside-program commands, whose build comes later: the call is recorded and
// no command is taken.
#include "plotter/shared/later_calls.hpp"
#include "plotter/shell/outside_programs.hpp"

namespace Plotter {

bool Run_Program_Command(int) {
    Later_Call("Run_Program_Command");
    return false;
}

}  // namespace Plotter
