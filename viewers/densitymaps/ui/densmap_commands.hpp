// Command numbers of densmap's main menu, main toolbar and the two toolbars of the graphics
// part (menu items and toolbar buttons share them), and the resources they belong to.
#pragma once

namespace Densmap::Commands {

inline constexpr int Main_Menu = 30001, Main_Toolbar = 30101, Graphics_Toolbar_1 = 30102,
                     Graphics_Toolbar_2 = 30103;

// Main menu popups (enabled or disabled as a whole) and items.
inline constexpr int File_Popup = 40001, Edit_Popup = 40011, Calculations_Popup = 40021, Help_Popup = 40023;
inline constexpr int New = 40025, Open = 40026, Save = 40027, Print_File = 40028, Exit = 40007;
inline constexpr int Edit_Title = 40010, Edit_Data_Files = 40017, Edit_Cell = 40013, Edit_Space_Group = 40014,
                     Edit_Atoms = 40009, Edit_List_Informations = 40019, Edit_Fourier = 40015,
                     Edit_Reflections = 40012, Edit_Scan_Peaks = 40020;
inline constexpr int Fourier_Program = 40005, Output_Fourier = 40008, Plot = 40022, Help = 40029,
                     About = 40016, Quit = 40024;

// Graphics part, toolbar 1.
inline constexpr int Contour_2D = 40072, Fill_Contour_2D = 40074, Contour_3D = 40075, Isosurface = 40076,
                     Next_Axis = 40034, Layer_Up = 40036, Layer_Down = 40037, Add_Layers = 40048,
                     Layer_Sequence = 40004, Pointer = 40030, Atoms = 40032, Print_View = 40040,
                     Metafile = 40041, PostScript = 40042, Ascii = 40043, Reset_View = 40044,
                     Leave_Graphics = 40033;
// Graphics part, toolbar 2.
inline constexpr int Map_Limits = 40035, Plane = 40038, Levels = 40047, Perspective = 40006, Legends = 40049,
                     Background = 40002, Foreground = 40003;

// The five main-menu items whose states the graphics part saves and restores, in that order.
inline constexpr int Saved_Menu_Items[5] = {Edit_Popup, Plot, Save, Print_File, Fourier_Program};

}  // namespace Densmap::Commands
