// Stand-in of the detector image plot, whose build comes later.
#include "plotter/detector/image_plot.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Plot_Detector_Image(float&, float&, float&, float&) { Later_Call("Plot_Detector_Image"); }

}  // namespace Plotter
