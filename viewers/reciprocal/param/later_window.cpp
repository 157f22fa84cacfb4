// Stand-in for the reset of the shared parameters until it is built: nothing changes.
#include "viewers/reciprocal/param/halbus_param.hpp"

namespace Halbus {

void INIT_GLOBAL_PARAMETERS() {}

}  // namespace Halbus
