// Scaling in single precision without leaving its range.
#pragma once

#include <cmath>
#include <limits>

namespace LTMD {

// Whether value times factor is still a number single precision holds: finite, and not
// flushed below the smallest normal number when value was not 0. The views that zoom by
// repeated factors take a step only when every value they scale passes.
inline bool Scaled_Single_Holds(float value, float factor) {
    const float scaled = value * factor;
    return std::isfinite(scaled) && (value == 0.0f || std::fabs(scaled) >= std::numeric_limits<float>::min());
}

}  // namespace LTMD
