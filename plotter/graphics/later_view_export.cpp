// Stand-ins of the print and export of the main view, whose build comes later.
#include "plotter/graphics/view_export.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Export_View_PostScript() { Later_Call_Box("Export_View_PostScript"); }
void Export_Plot_Graphics() { Later_Call_Box("Export_Plot_Graphics"); }

}  // namespace Plotter
