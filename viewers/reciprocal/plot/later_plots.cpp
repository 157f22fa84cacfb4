// Stand-ins for the 2D plot, the 3D view and the intensity map until they are built: nothing
// is drawn and the rotations stay as they are.
#include "viewers/reciprocal/plot/halbus_plot.hpp"

namespace Halbus {

void INIT_DISPLAY() {}
void WRITE_LOGO_HALBUS() {}
void SET_SCALE_LIMITS() {}
void DRAW_PLOT() {}
void PLOT_RECCELL_GRID(const Vector3&, const Vector3&, float) {}
void PLOT_RECHKL_PLANE() {}
void PLOT_RECHKLABS_PLANE() {}
void PLOT_RESOLUTION_CIRCLES() {}
void PLOT_INTENSITY_CIRCLES(int) {}
void PLOT_SYSTEM() {}
void WRITE_INFO_INPLOT(const std::string&) {}

void DRAW_PLOT_3D() {}
void PLOT_SYSTEM_3D(int) {}
void PLOT_RECCELL_3D(int) {}
void GET_ROTMAT() {}
void GET_ROTCELL() {}

void PLOT_CONTOUR(const std::array<int, 3>&, std::optional<int>) {}

}  // namespace Halbus
