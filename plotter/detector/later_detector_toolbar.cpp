// Stand-in of the detector tool bar, whose build comes later.
#include "plotter/detector/detector_toolbar.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Handle_Detector_Toolbar(int) { Later_Call("Handle_Detector_Toolbar"); }

}  // namespace Plotter
