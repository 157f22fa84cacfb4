// Stand-in of the reciprocal-space grid build, whose build comes later; it records the call.
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Build_Reciprocal_Map_Grid() { Later_Call("Build_Reciprocal_Map_Grid"); }

}  // namespace Plotter
