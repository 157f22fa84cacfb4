// Stand-ins of the main plot, whose build comes later: each records its call. They stay
// silent (no box), since the tools redraw at every step of a slider.
#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Plot_ReMake() { Later_Call("Plot_ReMake"); }
void Draw_Current_Plot() { Later_Call("Draw_Current_Plot"); }
void Refresh_Plot_Window() { Later_Call("Refresh_Plot_Window"); }
void Autoscale_Y_Limits() { Later_Call("Autoscale_Y_Limits"); }
void Draw_Title_Screen() { Later_Call("Draw_Title_Screen"); }
void Show_Clipboard_Text(std::string_view) { Later_Call("Show_Clipboard_Text"); }

}  // namespace Plotter
