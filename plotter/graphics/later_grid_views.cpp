// Stand-ins of the grid views, whose build comes later: each records its call and says it is
// not available.
#include "plotter/graphics/grid_views.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Check_Patterns_For_Grid_Plot(float, float, int, int, bool& status, std::string& message) {
    status = true;
    message = Later_Call("Check_Patterns_For_Grid_Plot");
}
void Draw_Contour_Plot(int, float, float, int, int) { Later_Call_Box("Draw_Contour_Plot"); }
void Plot_Graph3d(int, float, float, float, float, float, float) { Later_Call_Box("Plot_Graph3d"); }
void Plot_Graph3dSurf(float, float) { Later_Call_Box("Plot_Graph3dSurf"); }
void Find_Common_X_Range() { Later_Call_Box("Find_Common_X_Range"); }

}  // namespace Plotter
