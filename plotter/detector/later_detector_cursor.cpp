// Stand-in of the detector mode's pointer handling, whose build comes later.
#include "plotter/detector/detector_cursor.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Track_Detector_Pointer() { Later_Call("Track_Detector_Pointer"); }

}  // namespace Plotter
