// The quick view: a child window that browses a folder of refinement profile files one file at
// a time, zooms, and sends the file shown to the main window; and its plot.
#pragma once

#include "plotter/shared/quickview_state.hpp"

namespace Plotter {

// The main window's File-menu command that opens the quick view.
inline constexpr int Menu_Quick_View = 40030;
// The window's tool bar and its buttons.
inline constexpr int QuickView_Tool_Bar = 30105;
inline constexpr int QuickView_Choose_Folder = 40127;
inline constexpr int QuickView_Previous_File = 40103;
inline constexpr int QuickView_Next_File = 40131;
inline constexpr int QuickView_Send_To_Main = 40126;
inline constexpr int QuickView_Close = 40114;
// The progress dialog shown while a folder is read, and its bar.
inline constexpr int QuickView_Progress_Dialog = 120;
inline constexpr int QuickView_Progress_Bar = 1221;
// The window's size when it opens, in pixels.
inline constexpr int QuickView_Open_Width = 400;
inline constexpr int QuickView_Open_Height = 300;

// Opens and prepares the window (command 40030; the root window greys the command before and
// sets QuickView_Open after).
void Open_QuickView_Window();
// Handles the kit message in Message_Record whose window is QuickView_Window.
void ihand_winqvprf();
// Draws the file shown for these limits, or the prompt picture while no file is shown.
void Draw_QuickView_Plot(float x_min, float x_max, float y_min, float y_max);
// The picture of the window before a folder is read.
void Draw_QuickView_Prompt();
// The excluded regions of the file shown, as grey bands, inside the given view.
void Draw_QuickView_Excluded_Regions(float x_min, float y_min, float x_max, float y_max);

// A point of the window in graphics units (Window_Origin_X .. Window_Width_Units across,
// Window_Origin_Y .. Window_Height_Units up) in the data units of the last plot drawn
// (QuickView_Drawn_View over the plot area).
void QuickView_Graphics_To_Data(float graphics_x, float graphics_y, float& x, float& y);

// The reflection tick of a phase (1-based) at position p of a file whose intensities run from
// ylo to yhi, in the view given: false when the view shows no tick there; else its upper end y1
// and its lower end y2, held at the view's lower limit. The ticks hang in the band between the
// lowest observed intensity and the difference curve's base line ylo - 0.14 (yhi - ylo),
// phase 1 highest and each further phase 0.1 of the band lower, so the whole file's view shows
// them whatever the intensities' offset and range. A file of one intensity takes the view's
// height for its range.
bool QuickView_Tick(float position, int phase, float ylo, float yhi, const QuickView_Limits& view, float& y1,
                    float& y2);

}  // namespace Plotter
