// Stand-ins of the cross-section and omega-scan plots, whose build comes later.
#include "plotter/detector/section_plots.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Prepare_Section_And_Scan() { Later_Call("Prepare_Section_And_Scan"); }
void Plot_Section_Or_Scan() { Later_Call("Plot_Section_Or_Scan"); }

}  // namespace Plotter
