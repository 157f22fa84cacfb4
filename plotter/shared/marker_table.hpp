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

// The tool's space group (the symbol the built group holds after each accepted entry), its
// crystal system as the group gives it, and its cell a, b, c (angstrom), alpha, beta, gamma
// (degrees).
inline std::string Hkl_Gen_Space_Group = "P b m n";
inline std::string Hkl_Gen_Crystal_System;
inline std::array<float, 6> Hkl_Gen_Cell{5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
inline LTMD_Unit_Cell::Cell_Type Hkl_Gen_Cell_Record;
// The marker table: exactly Reflection_Marker_Count entries after each successful generation.
inline std::vector<Reflection_Marker> Reflection_Markers;
inline int Reflection_Marker_Count = 0;
// The modeless tool dialog 156 "HKL Gen" is shown and its markers are drawn.
inline bool Hkl_Gen_Open = false;

}  // namespace Plotter
