// Reflection markers: the Bragg positions of the tool's cell and space group inside the
// present view, in the present x-space, for the main plot.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Plotter {

// The tool dialog of the markers and its cell fields a, b, c, alpha, beta, gamma.
inline constexpr int Hkl_Gen_Dialog = 156;
inline constexpr std::array<int, 6> Hkl_Gen_Cell_Fields{1423, 1425, 1427, 1429, 1432, 1433};
// Messages of the marker routines are cut to this width.
inline constexpr int Hkl_Gen_Message_Width = 100;

// The largest reflection list a generation may allocate, as the size estimate of the library
// gives it: a view reaching very small d (a d-space or TOF view down to 0, a huge q or s) or a
// huge cell would otherwise ask for an unbounded list.
inline constexpr double Max_Marker_List_Size = 200000.0;

// Failure texts of the generation.
inline constexpr std::string_view Xspace_Not_Permitted_Text = "xspace not permited";
inline constexpr std::string_view Bad_Window_Limits_Text = "Bad window limits";
inline constexpr std::string_view Small_Limits_Text = "Error liminf*limsup < 0.0001";
inline constexpr std::string_view Wrong_Cell_Text = "Wrong cell parameters";
inline constexpr std::string_view Too_Many_Reflections_Text = "Too many reflections for the window limits";
inline constexpr std::string_view Tof_Limits_Text = "Window limits out of the range of dtt1 and dtt2";

// The cell parameters a crystal system leaves free (a, b, c, alpha, beta, gamma); none for a
// text that is not one of the seven system names.
std::array<bool, 6> Free_Cell_Parameters(std::string_view crystal_system);
// Sets the parameters the crystal system fixes (b = a, right angles, gamma 120 ...); an
// unknown system changes nothing.
void Apply_Crystal_System_Rules(std::string_view crystal_system, std::array<float, 6>& cell);

// Fills the marker table from the present view of profile 1 (status false), or fails with one
// of the texts above in message (status true) and leaves the table as it was. The free cell
// parameters are read from the tool dialog when it is loaded, else taken from Hkl_Gen_Cell.
// It does not redraw.
void Generate_Reflection_Markers(bool& status, std::string& message);

}  // namespace Plotter
