// Stand-ins for the cell, group and box operations until they are built: they change nothing
// and return the values of "no cell" (copies) and "no box".
#include "viewers/structure3d/scene/scene_cell.hpp"

namespace Scenexa {

void Set_Scene_Cell(const Vec3f&, const Vec3f&) {}
void Set_Box_Limits(float, float, float, float, float, float) {}
void Set_Default_Box() {}
void Set_Scene_Group(std::string_view, std::span<const std::string>, std::optional<int>, std::optional<bool>) {}
void Set_Default_Group() {}
Vec3f Frac_To_Cart(const Vec3f& v) { return v; }
void Frac_To_Cart_Array(std::span<Vec3f>, std::span<const Vec3f>, int) {}
Vec3f Lattice_Vector_To_Cart(const std::array<int, 3>& t) {
    return {static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])};
}
bool Inside_Box(const Vec3f&) { return false; }
std::array<Vec3f, 6> Box_Axis_Segments(const Vec3f&, const Vec3f&) { return {}; }
void Draw_Cell() {}
void Draw_Axes() {}

}  // namespace Scenexa
