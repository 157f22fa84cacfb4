// Stand-ins for the input file, the plane file and the reciprocal cells until they are built:
// nothing is read and nothing changes.
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace Halbus {

void READ_INPUT_FILE() {}
void READ_INPUT_ED(int) {}
void RECIP_CELL_3D() {}

}  // namespace Halbus
