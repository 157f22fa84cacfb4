// Error pair of the interatomic-geometry module.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace LTMD_Distance_Geometry {

inline constexpr std::size_t Error_Message_Length = 150;

inline thread_local bool Distance_Geometry_Error = false;
inline thread_local std::string Distance_Geometry_Error_Message;  // without trailing blanks, at most 150 characters

void Clear_Distance_Geometry_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Distance_Geometry_Error(std::string_view message);

}  // namespace LTMD_Distance_Geometry
