// Stand-ins of the 2-D plot, whose build comes later: each records its call. They stay
// silent (no box), since the tools redraw at every step of a slider.
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void plot_graph2d(int, float, float, float, float) { Later_Call("plot_graph2d"); }
float Font_Width_From_Size(int size) { return static_cast<float>(size) / 1000.0f; }
float Font_Height_From_Size(int size) { return 2.0f * static_cast<float>(size) / 1000.0f; }
void Excluded_Region_Segment(const Diffraction_Pattern&, const Profile_File_Record&, int, float, float, int& status) {
    status = -1;
    Later_Call("Excluded_Region_Segment");
}

}  // namespace Plotter
