// Error pair of the interatomic-geometry module.
#include "library/geometry/distance_geometry_state.hpp"

#include "library/maths/error_pair.hpp"

namespace LTMD_Distance_Geometry {
// The pair is thread-local, so this resets only the calling thread's flag and message.
void Clear_Distance_Geometry_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Distance_Geometry_Error, Distance_Geometry_Error_Message); }
void Set_Distance_Geometry_Error(std::string_view message) {
    // Callers may pass a temporary, as the table allocation does: the stored std::string owns its
    // text.
    LTMD_Error_Pairs::Set_Error_Pair(Distance_Geometry_Error, Distance_Geometry_Error_Message, message, Error_Message_Length);
}
}  // namespace LTMD_Distance_Geometry
