// Stand-ins for the limit, sum, plane and reset commands and the isosurface mode until they
// are built: no dialog opens and the view stays as it is.
#include "viewers/densitymaps/graphics/view_commands.hpp"

namespace Densmap {

void Map_Limits_Dialog() {}
void Add_Layers_Dialog() {}
void Plane_From_Three_Points() {}
void Reset_View_Parameters() {}
void Set_Mode_Isosurface() {}
void Build_Isosurface_Mesh(const std::optional<std::array<float, 6>>&) {}

}  // namespace Densmap
