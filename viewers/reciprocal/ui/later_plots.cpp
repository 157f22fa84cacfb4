// Stand-ins for the mouse handlers until they are built: nothing moves.
#include "viewers/reciprocal/ui/halbus_program.hpp"

namespace Halbus {

void EVENTO_MOUSEBUTDOWN() {}
void EVENTO_MOUSEBUTUP() {}
void EVENTO_MOUSEMOVE() {}

}  // namespace Halbus
