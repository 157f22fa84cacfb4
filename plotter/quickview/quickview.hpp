// The quick view: a child window that browses a folder of refinement profile files one file at
// a time, zooms, and sends the file shown to the main window; and its plot.
#pragma once

namespace Plotter {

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

}  // namespace Plotter
