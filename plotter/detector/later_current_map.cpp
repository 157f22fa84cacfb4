// Stand-ins of the current map of the detector view, whose build comes later; they record
// their calls.
#include "plotter/detector/current_map.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Draw_Current_Map() { Later_Call("Draw_Current_Map"); }
void Sum_Detector_Frames() { Later_Call("Sum_Detector_Frames"); }
void Extract_Reciprocal_Map() { Later_Call("Extract_Reciprocal_Map"); }
void Apply_Intensity_Scale() { Later_Call("Apply_Intensity_Scale"); }

}  // namespace Plotter
