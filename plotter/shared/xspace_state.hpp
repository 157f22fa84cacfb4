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

inline std::string Present_Xspace{Xspace_None};
// Axis titles, single-byte text of the Windows-1252 code page (micro sign 0xB5, angstrom 0xC5).
inline std::string Plot_X_Title;
inline std::string Plot_Y_Title;
// Integer status (callers set -1 before the call; an odd value after it is a refusal) and
// 200-character message of the matching of a newly loaded profile.
inline int Xspace_Status = -1;
inline std::string Xspace_Message;
// The loaded profiles do not all carry the scattering variable of profile 1.
inline bool Mixed_Scattering_Variables = false;

}  // namespace Plotter
