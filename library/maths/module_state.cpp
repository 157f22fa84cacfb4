// Error pairs of the three mathematics modules.
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/vector_state.hpp"

namespace {
std::string cut_message(std::string_view message, std::size_t length) {
    std::string m(message.substr(0, length));
    while (!m.empty() && m.back() == ' ') m.pop_back();
    return m;
}
}  // namespace

namespace LTMD_Numerics {
void Clear_Numerics_Error() { Numerics_Error = false; Numerics_Error_Message.clear(); }
void Set_Numerics_Error(std::string_view message) {
    Numerics_Error = true;
    Numerics_Error_Message = cut_message(message, Error_Message_Length);
}
}  // namespace LTMD_Numerics

namespace LTMD_Text_Utilities {
void Clear_Text_Utilities_Error() { Text_Utilities_Error = false; Text_Utilities_Error_Message.clear(); }
void Set_Text_Utilities_Error(std::string_view message) {
    Text_Utilities_Error = true;
    Text_Utilities_Error_Message = cut_message(message, Error_Message_Length);
}
}  // namespace LTMD_Text_Utilities

namespace LTMD_Vector_Geometry {
void Clear_Vector_Geometry_Error() { Vector_Geometry_Error = false; Vector_Geometry_Error_Message.clear(); }
void Set_Vector_Geometry_Error(std::string_view message) {
    Vector_Geometry_Error = true;
    Vector_Geometry_Error_Message = cut_message(message, Error_Message_Length);
}
void Set_Tolerance_3D(float tol) { Vector_Geometry_Tolerance = tol; }
void Reset_Tolerance_3D() { Vector_Geometry_Tolerance = Default_Tolerance; }
}  // namespace LTMD_Vector_Geometry
