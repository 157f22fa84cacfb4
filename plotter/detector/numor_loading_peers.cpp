// Stand-ins of the tool bar's reset and of the 3-D surface of the detector data, which the
// numor read and the redraw call; they record their calls until the tool bar and the 3-D view
// of the detector data are built.
#include "plotter/detector/numor_loading.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Reset_Detector_Toolbar() { Later_Call("Reset_Detector_Toolbar"); }
void Plot_Detector_Surface3D() { Later_Call("Plot_Detector_Surface3D"); }

}  // namespace Plotter
