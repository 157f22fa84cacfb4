// Stand-ins of the calculation overlays, whose build comes later: each records its call. They stay
// silent (no box), since the tools redraw at every step of a slider.
#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Draw_Fit_Selection(float, float, float, float) { Later_Call("Draw_Fit_Selection"); }
void Draw_Peak_Lines(float, float, float, float) { Later_Call("Draw_Peak_Lines"); }
void Draw_Background_Points(float, float, float, float) { Later_Call("Draw_Background_Points"); }
void Draw_HKLGen_Markers(float, float, float, float) { Later_Call("Draw_HKLGen_Markers"); }
void Draw_Point_Marker(float, float, float) { Later_Call("Draw_Point_Marker"); }
void Highlight_PRF_Refl(int, const std::vector<int>&) { Later_Call("Highlight_PRF_Refl"); }
void Highlight_HKLGen_Refl(int, const std::vector<int>&) { Later_Call("Highlight_HKLGen_Refl"); }
void Draw_Label_Box(float, float, int, int, const std::vector<std::string>&) { Later_Call("Draw_Label_Box"); }
void Draw_Prf_Label_Box(float, float, int, const std::vector<int>&) { Later_Call("Draw_Prf_Label_Box"); }
}  // namespace Plotter
