// Error pairs of the three mathematics modules.
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/vector_state.hpp"

namespace LTMD_Numerics {
// Setters and clearers hand their own module's flag and message to the shared helpers, so an error
// in one module leaves the other two pairs as they were.
void Clear_Numerics_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Numerics_Error, Numerics_Error_Message); }
void Set_Numerics_Error(std::string_view message) {
    // The message replaces the one held before, so the pair keeps just the latest error. Leading
    // blanks, as in " TQLI1: ...", stay.
    LTMD_Error_Pairs::Set_Error_Pair(Numerics_Error, Numerics_Error_Message, message, Error_Message_Length);
}
}  // namespace LTMD_Numerics

namespace LTMD_Text_Utilities {
void Clear_Text_Utilities_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Text_Utilities_Error, Text_Utilities_Error_Message); }
void Set_Text_Utilities_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Text_Utilities_Error, Text_Utilities_Error_Message, message, Error_Message_Length);
}
}  // namespace LTMD_Text_Utilities

namespace LTMD_Vector_Geometry {
void Clear_Vector_Geometry_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Vector_Geometry_Error, Vector_Geometry_Error_Message); }
void Set_Vector_Geometry_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Vector_Geometry_Error, Vector_Geometry_Error_Message, message, Error_Message_Length);
}
void Set_Tolerance_3D(float tol) { Vector_Geometry_Tolerance = tol; }
// Returns to the default, not to the value in force before the last Set_Tolerance_3D; a caller
// needing that one must keep it.
void Reset_Tolerance_3D() { Vector_Geometry_Tolerance = Default_Tolerance; }
}  // namespace LTMD_Vector_Geometry
