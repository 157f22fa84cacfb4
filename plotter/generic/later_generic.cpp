// Stand-in of the generic graphics mode, whose build comes later.
#include "plotter/generic/generic_graphics.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Generic_Graphics_Mode(std::optional<int>) { Later_Call_Box("Generic_Graphics_Mode"); }

}  // namespace Plotter
