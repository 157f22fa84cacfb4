// Helpers shared by the random-number sources (not for use outside the module).
#pragma once

#include <string_view>

namespace LTMD_Random_Generators::detail {

inline constexpr float Two_Pi = 6.2831855f;
inline constexpr float Ratio_Bound = 0.8577639f;  // sqrt(2/e), ratio-of-uniforms bound
inline constexpr float Tiny = 1.1754944e-38f;     // smallest normal float
inline constexpr float Huge = 3.4028235e38f;      // largest float

void Set_Error(std::string_view message);
// A uniform draw u > 0 (draws again while u <= 0).
float Draw_Positive();
// Box-Muller with the logarithm and cosine in single precision.
float Box_Muller_Normal();
// Ratio of uniforms: u > 0, v = (2 draw - 1) sqrt(2/e) until -ln u >= v^2 / (4 u^2).
float Ratio_Of_Uniforms_Normal();

}  // namespace LTMD_Random_Generators::detail
