// Command numbers of halbus's menu and toolbars (menu items and toolbar buttons share them)
// and the resources they belong to.
#pragma once

namespace Halbus::Commands {

inline constexpr int Main_Menu = 30001, Toolbar_Row_1 = 30101, Toolbar_2D = 30102, Toolbar_3D = 30103;

// File.
inline constexpr int Open = 40007, Edit_Input = 40115, Open_In_Editor = 40018, Close = 40010, Print = 40107,
                     Export_PostScript = 40008, Export_Emf = 40009, Exit = 40113;
// View.
inline constexpr int View_A = 40114, View_B = 40101, View_C = 40102, View_User = 40103, Layer_Up = 40104,
                     Layer_Down = 40110, I_Obs = 40013, I_Calc = 40014, I_Obs_Minus_Calc = 40017,
                     List_Reflections = 40022;
// Settings.
inline constexpr int Resolution_Circles = 40012, Change_Cells = 40019, Dynamic_Cell = 40024,
                     Change_Space_Group = 40020, Change_Dmin = 40021, Limits_XYZ = 40025, Ed_Angles = 40023;
// Calculations and Help.
inline constexpr int Determine_Cell = 40027, About = 40005, Help = 40006, Help_Button = 40108;
// Toolbar buttons without a menu item.
inline constexpr int Show_2D = 40117, Show_3D = 40112, Toggle_Res_Circles = 40111, Observed = 40105,
                     Absences = 40106, Recip_Cell = 40109, Rotate_XY = 40118, Rotate_Z = 40116,
                     Translate = 40120, New_Centre = 40122, Zoom = 40119;

}  // namespace Halbus::Commands
