// The tabbed preferences dialog: every plot style of every view, the environment and the
// preference files.
//
// The dialog edits Preferences_Edit_Copy (the colours, line styles and the few choices that
// change other controls at once); every other value lives in its control until "Apply"
// commits the copy and reads the controls into Plot_Preferences. The environment tab's two
// check boxes and its choosers write Plot_Preferences straight away.
#pragma once

#include "plotter/shared/plot_preferences.hpp"

#include <array>
#include <optional>

namespace Gui {
struct Dialog_Table;
}

namespace Plotter {

// Opens the dialog; the handle, when given, is the parent of the dialog's window.
void Preferences_Dialog(std::optional<int> parent = std::nullopt);
// Refreshes the dialog's edit copy from Plot_Preferences and fills every tab.
void Put_Preferences_Fields();

// The dialog's table (built once) and its registration with the kit.
const Gui::Dialog_Table& Preferences_Dialog_Table();
void Register_Preferences_Dialog();
// The opening's first steps: the dialog loaded, every tab filled and the first tab chosen by
// the plot mode (the grid views' pages of profile and PRF styles switched off); false when
// the kit cannot load it.
bool Load_Preferences_Dialog();
// The dialog's loop: until "Exit" or a close request, every button and field change of the
// dialog goes to its handler; a redraw request repaints the swatches and the main window.
void Preferences_Message_Loop();
// The handlers of a changed field and of a pressed button; both read Message_Record.
void Preferences_Field_Changed();
void Preferences_Button_Pressed();
// "Apply": commits the edit copy and the controls to Plot_Preferences (the dialog stays).
void Apply_Preferences();

// Per-tab routines: fill the controls, read them back ("Apply"), paint the colour swatches.
void PutFieldSubD_Pref_Environment();
void GetFieldSubD_Pref_Environment();
void PutFieldSubD_Pref_Profiles();
void GetFieldSubD_Pref_Profiles();
void Paint_Profile_Swatches();
void PutFieldSubD_Pref_Graph2D();
void GetFieldSubD_Pref_Graph2D();
void Paint_Graph2D_Swatches();
void PutFieldSubD_Pref_PRF();
void GetFieldSubD_Pref_PRF();
void Paint_Prf_Swatches();
void PutFieldSubD_Pref_Contour2D();
void Paint_Contour2D_Swatches();
void PutFieldSubD_Pref_Graph3D();
void Paint_Graph3D_Swatches();
void PutFieldSubD_Pref_Surface3D();
void Paint_Surface3D_Swatches();
void Paint_QuickView_Swatches();
// One row's style and pitch menus from the edit copy (the pitch menu disabled for "-None-").
void Put_Profile_Row_Style(int row_index);
// The contour level buttons enabled up to the edit copy's granularity.
void Set_Level_Button_States();

// The environment tab's share of the two handlers: true when the control is one of its own
// (check boxes 1235 and 1236; the chooser buttons and the three file buttons).
bool Environment_Field_Changed(int control);
bool Environment_Button_Pressed(int control);

// "Palette A": level colours 1 to the granularity (4, 8, 12, 16 or 20) of the edit copy; any
// other granularity changes nothing.
void Fill_Level_Palette(int granularity);
inline constexpr std::array<Packed_Colour, 20> Palette_A_Colours{
    Pack_Colour(255, 255, 255), Pack_Colour(255, 255, 162), Pack_Colour(255, 255, 0), Pack_Colour(212, 255, 0),
    Pack_Colour(150, 255, 0),   Pack_Colour(0, 255, 0),     Pack_Colour(0, 192, 64),  Pack_Colour(0, 128, 128),
    Pack_Colour(200, 193, 255), Pack_Colour(0, 169, 255),   Pack_Colour(0, 0, 255),   Pack_Colour(100, 0, 115),
    Pack_Colour(170, 0, 153),   Pack_Colour(255, 0, 137),   Pack_Colour(100, 0, 115), Pack_Colour(255, 0, 0),
    Pack_Colour(170, 0, 153),   Pack_Colour(255, 0, 137),   Pack_Colour(100, 0, 115), Pack_Colour(255, 0, 0)};
inline constexpr std::array<Packed_Colour, 4> Palette_A_4{Pack_Colour(255, 255, 0), Pack_Colour(0, 255, 0),
                                                          Pack_Colour(0, 0, 255), Pack_Colour(255, 0, 0)};
inline constexpr std::array<Packed_Colour, 8> Palette_A_8{
    Pack_Colour(255, 255, 192), Pack_Colour(255, 255, 0), Pack_Colour(192, 255, 0), Pack_Colour(0, 255, 0),
    Pack_Colour(0, 128, 128),   Pack_Colour(0, 0, 255),   Pack_Colour(128, 0, 128), Pack_Colour(255, 0, 0)};
inline constexpr std::array<Packed_Colour, 12> Palette_A_12{
    Pack_Colour(255, 255, 255), Pack_Colour(255, 255, 162), Pack_Colour(255, 255, 0), Pack_Colour(212, 255, 0),
    Pack_Colour(150, 255, 0),   Pack_Colour(0, 255, 0),     Pack_Colour(0, 192, 64),  Pack_Colour(0, 128, 128),
    Pack_Colour(0, 0, 255),     Pack_Colour(64, 0, 192),    Pack_Colour(128, 0, 128), Pack_Colour(255, 0, 0)};

// Texts of the environment tab and its file buttons.
inline constexpr const char* Save_Preferences_Failed_Text = "Trouble saving preferences! Check file!";
inline constexpr const char* Load_Preferences_Title = "Loading preferences file";
inline constexpr const char* Local_Preferences_Missing_Text = "ERROR: Local preferences file not found";
// The chosers' shared name buffer.
inline constexpr int Chooser_Name_Width = 180;

}  // namespace Plotter
