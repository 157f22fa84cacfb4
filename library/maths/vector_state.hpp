// State of the vector-geometry module: error pair and tolerance.
#pragma once

#include <string>
#include <string_view>

namespace LTMD_Vector_Geometry {

inline constexpr std::size_t Error_Message_Length = 150;
inline constexpr float Default_Tolerance = 1.0e-5f;

inline thread_local bool Vector_Geometry_Error = false;
inline thread_local std::string Vector_Geometry_Error_Message;  // without trailing blanks, at most 150 characters
inline thread_local float Vector_Geometry_Tolerance = Default_Tolerance;

void Clear_Vector_Geometry_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Vector_Geometry_Error(std::string_view message);

// Tolerance of the coordinate conversions and the integer linear-system solvers;
// any value is accepted, zero and negative ones too.
void Set_Tolerance_3D(float tol);
void Reset_Tolerance_3D();

}  // namespace LTMD_Vector_Geometry
