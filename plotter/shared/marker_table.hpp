// The reflection markers of a cell and space group drawn on the main plot, and the state of the
// tool that generates them.
#pragma once

#include "library/crystal/unit_cell_type.hpp"

#include <array>
#include <string>
#include <vector>

namespace Plotter {

inline constexpr int Marker_Label_Width = 30;
inline constexpr int Hkl_Gen_Text_Width = 30;

// One marker: its position in the present x-space, the y of profile 1 at that position (the
// marker's top) and the indices, each behind one blank (" 1 0 -2").
struct Reflection_Marker {
    float Position = 0.0f;
    float Intensity = 0.0f;
    std::string Label;  // 30
};

}  // namespace Plotter
