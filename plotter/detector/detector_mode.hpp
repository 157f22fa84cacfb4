// The 2-D area-detector mode of the plotter: its window, title screen, event loop, stored plot
// geometries and control dialog.
#pragma once

#include "plotter/detector/detector_state.hpp"

#include <optional>

namespace Plotter {

// The control dialog and the controls its handlers and the mode's set-up name.
inline constexpr int Detector_Dialog = 165;
namespace Detector_Control {
inline constexpr int Instrument_Box = 1577;
inline constexpr int Load_Settings = 1656;
inline constexpr int Instrument_File = 1657;
inline constexpr int Instrument_File_Button = 1658;
inline constexpr int Search_Numor = 1620;
inline constexpr int Year_Box = 1626;
inline constexpr int Cycle_Box = 1627;
inline constexpr int Search_Button = 1628;
inline constexpr int Data_Directory = 1579;
inline constexpr int Data_Directory_Button = 1578;
inline constexpr int Numor_Initial = 1580;
inline constexpr int Numor_Final = 1581;
inline constexpr int Read_From = 1582;
inline constexpr int Read_To = 1583;
inline constexpr int Read_Button = 1584;
inline constexpr int Display_Numor = 1585;
inline constexpr int First_Numor = 2023, Previous_Numor = 2017, Next_Numor = 2019, Last_Numor = 2021;
inline constexpr int Display_Frame = 1586;
inline constexpr int First_Frame = 2022, Previous_Frame = 2016, Next_Frame = 2018, Last_Frame = 2020;
inline constexpr int Strongest_Frame = 2024;
inline constexpr int Header = 1587, Title = 1588, Reflection = 1641, Angles = 1589;
inline constexpr int Frame_Count = 1596, Scan_Type = 1590, Wavelength = 1591;
inline constexpr int Space_Box = 1648;
// "H-View", "K-View", "L-View" are the three options (1, 2, 3) of one radio group that carries
// the number of its first button.
inline constexpr int View_Buttons = 1649;
inline constexpr int Accept_View = 1652, Projection = 1653, Read_UB = 1654;
inline constexpr int Preferences = 1597;
}  // namespace Detector_Control

// The tool-bar commands of the drawing pane, 40181 to 40190.
inline constexpr int First_Detector_Command = 40181;
inline constexpr int Last_Detector_Command = 40190;

// Registers the control dialog's table (once).
void Register_Detector_Dialog();

// Runs the mode with its own event loop and returns when the user leaves it: the three steps
// below in turn.
void Enter_2D_Detector_Mode();

// The plotter's main-plot geometry, kept for one visit of the mode: plotting-area fractions
// (x from, x to, y from, y to) and graphics units (x from, x to, y from, y to).
struct Detector_Saved_Geometry {
    float area_x0, area_x1, area_y0, area_y1;
    float units_x0, units_x1, units_y0, units_y1;
};
// Opens the child window with its control dialog, resets the display selections, shows the
// title screen and asks for the mode's messages; returns the main plot's geometry as it was.
Detector_Saved_Geometry Open_2D_Detector_Mode();
// Takes and dispatches messages until the child window (or its control dialog) is closed. A
// close request of the root window also ends it, and is posted again for the root's own loop.
void Run_2D_Detector_Loop();
// Closes the mode's windows, says so, and gives the main window back in its empty state with
// the saved geometry.
void Leave_2D_Detector_Mode(const Detector_Saved_Geometry& saved);

// The bounds of a viewport slot to store: each bound given is stored, the others stay.
struct Viewport_Pair_Update {
    std::optional<float> From{}, To{};
};
struct Plot_Viewport_Update {
    Viewport_Pair_Update Outer_Box_X{}, Outer_Box_Y{}, Units_X{}, Units_Y{}, Spare{}, Area_X{}, Area_Y{}, Range_X{},
        Range_Y{}, Intensity_Range{};
};

// The bounds of viewport slot 1 to 3: Get gives a copy of them, Set stores each bound given. A
// slot outside 1 to 3 is a fault, logged, and nothing changes (Get gives nothing).
std::optional<Plot_Viewport> Get_Plot_Viewport(int slot);
void Set_Plot_Viewport(int slot, const Plot_Viewport_Update& bounds);

// Puts a viewport's plotting area into the plotter's current plotting area.
void Apply_Viewport_Area(const Plot_Viewport& viewport);

// Whether (x, y) lies in the data window of the last plot, bounds included.
bool Point_In_Data_Window(float& x, float& y);

// The mode's start picture in the drawing pane.
void Draw_Detector_Title_Screen();
// The drawing pane's status bar, colours and units, and the display selections reset.
void Init_Detector_Drawing_Pane();
// Expose and resize of a window of the mode (the handle of the event).
void Handle_Detector_Expose(int window);
void Handle_Detector_Resize(int window);

// Shows the pane's picture (Detector_View_State.Pane_Bitmap) in the drawing pane; the image
// plot and the scan plots draw into that picture and then call this.
void Put_Detector_Bitmap();
// Makes the pane's picture afresh at the drawing pane's size, cleared to the pane's background.
void Create_Detector_Bitmap();

}  // namespace Plotter
