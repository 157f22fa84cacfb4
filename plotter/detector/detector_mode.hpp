// The 2-D area-detector mode of the plotter: its window, title screen, event loop, stored plot
// geometries and control dialog.
#pragma once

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

// The bounds of viewport slot 1 to 3, in the order outer box (x from, y from, x to, y to),
// graphics units (the same four), spare (from, to), plotting area (x from, y from, x to, y to),
// data ranges (the same four), intensity range (from, to). Get copies each bound asked for;
// Set stores each bound given. A slot outside 1 to 3 is a fault, logged, and nothing changes.
void Get_Plot_Viewport(int slot, float* box_x_from = nullptr, float* box_y_from = nullptr,
                       float* box_x_to = nullptr, float* box_y_to = nullptr, float* units_x_from = nullptr,
                       float* units_y_from = nullptr, float* units_x_to = nullptr, float* units_y_to = nullptr,
                       float* spare_from = nullptr, float* spare_to = nullptr, float* area_x_from = nullptr,
                       float* area_y_from = nullptr, float* area_x_to = nullptr, float* area_y_to = nullptr,
                       float* range_x_from = nullptr, float* range_y_from = nullptr, float* range_x_to = nullptr,
                       float* range_y_to = nullptr, float* intensity_from = nullptr, float* intensity_to = nullptr);
void Set_Plot_Viewport(int slot, std::optional<float> box_x_from = std::nullopt,
                       std::optional<float> box_y_from = std::nullopt, std::optional<float> box_x_to = std::nullopt,
                       std::optional<float> box_y_to = std::nullopt, std::optional<float> units_x_from = std::nullopt,
                       std::optional<float> units_y_from = std::nullopt, std::optional<float> units_x_to = std::nullopt,
                       std::optional<float> units_y_to = std::nullopt, std::optional<float> spare_from = std::nullopt,
                       std::optional<float> spare_to = std::nullopt, std::optional<float> area_x_from = std::nullopt,
                       std::optional<float> area_y_from = std::nullopt, std::optional<float> area_x_to = std::nullopt,
                       std::optional<float> area_y_to = std::nullopt, std::optional<float> range_x_from = std::nullopt,
                       std::optional<float> range_y_from = std::nullopt, std::optional<float> range_x_to = std::nullopt,
                       std::optional<float> range_y_to = std::nullopt,
                       std::optional<float> intensity_from = std::nullopt,
                       std::optional<float> intensity_to = std::nullopt);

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
