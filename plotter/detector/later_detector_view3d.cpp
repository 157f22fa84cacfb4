// Stand-in of the 3-D view of detector data, whose build comes later.
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Close_Detector_3D_Window() { Later_Call("Close_Detector_3D_Window"); }

}  // namespace Plotter
