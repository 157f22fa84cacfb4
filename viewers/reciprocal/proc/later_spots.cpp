// Stand-ins for the reflection lists, the spots and the cell search until they are built: the
// frame is the identity, no list or spot is made and no cell is found.
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace Halbus {

void GET_RECIP_TO_CART(const Vector3&, const Vector3&, float, const Cell_Type&, Matrix3& r) { r = Identity3; }
void LIST_REFLEC_PLANE(const Vector3&, const Vector3&, float) {}
void LIST_REFLEC_3D(const std::optional<Matrix3>&) {}
void REFLEC_OBS_LIMITS() {}
void GEN_CARTESIAN_ED(std::array<Ed_Plane_Type, Max_Ed_Planes>&, int, float, const std::optional<Matrix3>&) {}
void REFLEC_ANG_3D(const std::optional<Matrix3>&) {}
void SEARCH_SHORTEST_VECTORS(bool& ok) { ok = false; }

}  // namespace Halbus
