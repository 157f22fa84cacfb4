// Stand-ins for the map files, the sampling and the fragment until they are built: nothing is
// read or changed, conversions give the point unchanged, samples give 0.
#include "viewers/densitymaps/data/atom_fragment.hpp"

namespace Densmap {

void Read_Map_Header(int) {}
void Allocate_Map_Arrays() {}
void Read_Map_Density(int) {}
void Read_Map_Peaks(int) {}
void Convert_Map_File() {}
void Write_Layer_Ascii() {}

void Fill_Display_Grid() {}
std::array<int, 2> Add_Oblique_Layer(int) { return {0, 0}; }
void Sample_Plane_Section() {}
float Interpolate_Section_Value(float, float) { return 0.0f; }
Point3 Fractional_To_Cartesian(const Point3& fractional) { return fractional; }
Point3 Cartesian_To_Fractional(const Point3& cartesian) { return cartesian; }
Point3 Rotate_To_Plane_Frame(const Point3& cartesian) { return cartesian; }
Point3 Rotate_From_Plane_Frame(const Point3& plane) { return plane; }
float Depth_Colour_Index(float, float, float) { return 0.0f; }

void Read_Fragment_File() {}
void Recentre_Fragment() {}
void Apply_Scene_Rotation() {}
std::array<float, 3> Scene_Rotate_X(float, const std::array<float, 3>& p) { return p; }
std::array<float, 3> Scene_Rotate_Y(float, const std::array<float, 3>& p) { return p; }
std::array<float, 3> Scene_Rotate_Z(float, const std::array<float, 3>& p) { return p; }

}  // namespace Densmap
