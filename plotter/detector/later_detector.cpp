// Stand-in of the 2-D area-detector mode, whose build comes later.
#include "plotter/detector/detector_mode.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Enter_2D_Detector_Mode() { Later_Call_Box("Enter_2D_Detector_Mode"); }

}  // namespace Plotter
