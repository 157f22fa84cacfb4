// The main window's x-space: the scattering variable the plot's abscissa is in, the axis
// titles that go with it, and the status pair every profile loader passes to the matching.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Plotter {

inline constexpr int Xspace_Width = 20;
inline constexpr int Axis_Title_Width = 30;
inline constexpr int Xspace_Message_Width = 200;

// The x-space names. "d-space", "q-space" and "s-space" are reached by conversion only.
inline constexpr std::string_view Xspace_None = "----";
inline constexpr std::array<std::string_view, 13> Xspace_Names{
    "----", "2theta", "TOF", "mono", "d-space", "q-space", "s-space",
    "Lambda", "Energy", "Temperature", "Frequency", "Time", "Distance"};
// The general abscissae.
inline constexpr std::array<std::string_view, 6> General_Xspace_Names{"Lambda",    "Energy", "Temperature",
                                                                      "Frequency", "Time",   "Distance"};

}  // namespace Plotter
