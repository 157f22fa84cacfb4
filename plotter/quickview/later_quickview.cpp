// Stand-ins of the quick view, whose build comes later: each records its call and says it is
// not available.
#include "plotter/quickview/quickview.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Open_QuickView_Window() { Later_Call_Box("Open_QuickView_Window"); }
void ihand_winqvprf() { Later_Call("ihand_winqvprf"); }
void Draw_QuickView_Plot(float, float, float, float) { Later_Call("Draw_QuickView_Plot"); }
void Draw_QuickView_Prompt() { Later_Call("Draw_QuickView_Prompt"); }
void Draw_QuickView_Excluded_Regions(float, float, float, float) { Later_Call("Draw_QuickView_Excluded_Regions"); }

}  // namespace Plotter
