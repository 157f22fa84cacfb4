// Stand-in of the 3-D model window, whose build comes later.
#include "plotter/shared/later_calls.hpp"
#include "plotter/view3d/model3d.hpp"

namespace Plotter {

void Model3D_Main() { Later_Call_Box("Model3D_Main"); }

}  // namespace Plotter
