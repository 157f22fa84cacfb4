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

// The corrections the multiply dialog applied, by profile position, for the whole run: the sum
// of the x shifts and the product of the y multipliers. "Save Shifts/Mult" writes those of one
// profile as an efficiency file.
inline std::array<float, Max_Profiles> Accumulated_X_Shift{};
inline std::array<float, Max_Profiles> Accumulated_Y_Multiplier = [] {
    std::array<float, Max_Profiles> m{};
    m.fill(1.0f);
    return m;
}();

}  // namespace Plotter
