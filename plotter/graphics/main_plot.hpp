// The main window's plot: the redraws by plot mode, the repaint from the off-screen picture,
// the automatic intensity range and the title screen.
//
// A change of the loaded data calls Plot_ReMake (new limits from the profiles, then a draw); a
// change of view, style or values calls Draw_Current_Plot (the limits kept); a repaint calls
// Refresh_Plot_Window (the off-screen picture copied back and the calculation overlays drawn
// again).
#pragma once

#include "platform/graphics/canvas.hpp"
#include "platform/graphics/plot.hpp"
#include "plotter/shared/profile_store.hpp"

#include <string>
#include <string_view>

namespace Plotter {

// The modeless clipboard dialog: its number, the text it collects and its two buttons.
inline constexpr int Clipboard_Dialog = 128;
inline constexpr int Clipboard_Text_Field = 1264;
inline constexpr int Clipboard_Clear_Button = 1266;
inline constexpr int Clipboard_Close_Button = 1267;

// The main window's client size in pixels (1200 x 800 before a window exists).
void Main_Window_Client_Size(int& width, int& height);
// Makes Plot_Bitmap afresh at the window's client size, filled with the background: the first
// step of every full drawing.
void Create_Plot_Bitmap(Graphics::Colour background);
// Shows Plot_Bitmap in the main window (its graphics units those of the window) and clears
// the marks drawn over the former picture: the last step of every full drawing, and the
// repaint.
void Put_Plot_Bitmap();

// Whether the profile was read from a profile file (type "PRF" or "MONO"): the one whose
// calculated curve, difference and reflection markers the plot shows.
bool Is_Prf_Kind(const Profile_File_Record& file);

// Recomputes the limits and command states from the loaded profiles and draws the 2-D plot,
// or the title screen when nothing is loaded.
void Plot_ReMake();
// Redraws the current view with the present limits.
void Draw_Current_Plot();
// Repaints the main window (and an open quick view) from the off-screen pictures.
void Refresh_Plot_Window();
// Sets Plot_Ymin, Plot_Ymax and the marker band from the profiles inside the x limits; draws
// nothing (the caller redraws).
void Autoscale_Y_Limits();
// The picture of the empty main window.
void Draw_Title_Screen();
// A centred line of bold Courier at fractions (fx, fy) of the plot, its height a fraction of
// the plot's height; italic when asked.
void Draw_Title_Line(Graphics::Plot& plot, const std::string& text, double fx, double fy, double height, bool italic);
// Appends the text to the modeless clipboard dialog, showing the dialog first when it is not
// open.
void Show_Clipboard_Text(std::string_view text);

}  // namespace Plotter
