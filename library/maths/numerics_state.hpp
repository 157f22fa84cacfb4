// State of the numerics module: error pair, comparison tolerance, prime table, tolerance tests.
#pragma once

#include <array>
#include <string>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

inline constexpr std::size_t Error_Message_Length = 150;
inline constexpr float Default_Tolerance = 1.0e-5f;

inline bool Numerics_Error = false;
inline std::string Numerics_Error_Message;  // without trailing blanks, at most 150 characters
inline float Numerics_Tolerance = Default_Tolerance;

void Clear_Numerics_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Numerics_Error(std::string_view message);

}  // namespace LTMD_Numerics
