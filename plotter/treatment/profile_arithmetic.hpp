// Point-by-point arithmetic on the loaded profiles: sum, average, difference, the multiply and
// shift dialog with its accumulated corrections, and the efficiency correction. The routines
// themselves are declared in treatments.hpp.
#pragma once

#include "plotter/shared/profile_store.hpp"

#include <array>

namespace Plotter {

inline constexpr int Sum_Average_Dialog_Number = 141;
inline constexpr int Multiply_Profiles_Dialog_Number = 159;
inline constexpr int Difference_Dialog_Number = 139;

}  // namespace Plotter
