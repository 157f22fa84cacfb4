// The detector mode's data: its view state with the three stored plot geometries, and the data
// set of what the mode has loaded and chosen. One instance of each for the program's run; both
// outlive a visit of the mode.
#pragma once

#include "library/instrument/numor_records.hpp"
#include "library/maths/arrays.hpp"

#include "platform/graphics/canvas.hpp"

#include <array>
#include <string>
#include <vector>

namespace Plotter {

// ---- View state ------------------------------------------------------------------------------

// A (from, to) pair of a plot geometry.
struct Viewport_Pair {
    float From = 0.0f;
    float To = 1.0f;
};

// The geometry of one plot as it was drawn, so that a mouse position can be turned back into data
// coordinates and a plot redrawn without being recomputed.
struct Plot_Viewport {
    Viewport_Pair Outer_Box_X, Outer_Box_Y;  // left at their defaults by the detector mode
    Viewport_Pair Units_X, Units_Y;          // graphics units of the pane when the plot was drawn
    Viewport_Pair Spare;
    Viewport_Pair Area_X, Area_Y;            // plotting area, fractions of the graphics area
    Viewport_Pair Range_X, Range_Y;          // data shown: pixels, r.l.u., frames or intensity
    Viewport_Pair Intensity_Range;           // lowest and highest value of the colour scale
};

// Slots of the viewport table, numbered from 1 as the callers name them.
inline constexpr int Viewport_Image = 1;
inline constexpr int Viewport_Omega_Scan = 2;
inline constexpr int Viewport_Cross_Section = 3;
inline constexpr int Viewport_Slots = 3;

// The reciprocal axis perpendicular to the map.
enum class View_Axis_Kind { H, K, L };

inline constexpr int Section_Point_Count = 50;
inline constexpr int Year_List_Size = 100;
inline constexpr int Year_Text_Width = 4;

struct Detector_View_State_Record {
    // Windows. A handle below 1 is a window that is not open; closing a secondary window sets
    // its handle to -1.
    int Child_Window = -1;    // "Graphics in 2D"
    int Dialog_Pane = -1;     // holds control dialog 165 (its dialog number while shown)
    int Drawing_Pane = -1;    // all 2-D drawing goes here
    int Section_Window = -1;  // the cross-section plot
    int Window_3D = -1;       // the OpenGL view of the detector image

    // Display selections: main plot 0 image or map, 1 omega scan; secondary plot 0 none,
    // 1 cross section, 2 3-D plot; intensity scale 0 linear, 1 natural logarithm, 2 square root;
    // selection tool 0 rectangle, 1 line.
    int Main_Plot_Kind = 0;
    int Secondary_Plot = 0;
    int Intensity_Scale = 0;
    int Selection_Tool = 0;

    // false detector space (a map in pixels), true reciprocal space (a map in r.l.u.). Kept
    // from one visit of the mode to the next, as are the projection and the view axis.
    bool Space = false;
    // Detector space: false the current frame, true all frames summed; reciprocal space: false
    // a cut, true a projection along the view axis.
    bool Projection = false;
    View_Axis_Kind View_Axis = View_Axis_Kind::L;

    // False until a plot has been drawn since entry: expose and resize then show the title screen.
    bool Plot_Drawn = false;

    int Detector_Columns = 0;  // nx, pixels horizontally
    int Detector_Rows = 0;     // ny, pixels vertically

    // The numor shown (1-based index into Detector_Data_Set.Numors, 0 none), its frame shown
    // (from 1) and its number of frames. In reciprocal space the frame is the index of the cut
    // along the view axis and the number of frames the number of divisions along it.
    int Current_Numor = 0;
    int Current_Frame = 0;
    int Number_Of_Frames = 0;

    // x from, x to, y from, y to of the plot last drawn in the drawing pane.
    std::array<float, 4> Data_Window{0.0f, 1.0f, 0.0f, 1.0f};
    // (x, y) pixel positions along the cross-section line and the intensities there.
    std::array<std::array<float, 2>, Section_Point_Count> Section_Points{};
    std::array<float, Section_Point_Count> Section_Values{};
    // One value per frame of the current numor.
    std::vector<float> Scan_Series;

    // Slot 1 detector image, 2 omega scan, 3 cross section (index slot - 1).
    std::array<Plot_Viewport, Viewport_Slots> Viewports{};

    // Items of the control dialog's year box, 4 characters each.
    std::array<std::string, Year_List_Size> Year_List{};

    // The drawing pane's picture: every drawing of the mode goes here first and the pane shows
    // it, so an expose needs no recomputation.
    Graphics::Image Pane_Bitmap;
};

// ---- Data set ------------------------------------------------------------------------------

inline constexpr int Instrument_Name_Width = 12;
inline constexpr int Detector_File_Width = 512;
inline constexpr int Listing_Name_Width = 60;

struct Detector_Data_Set_Record {
    // "P03", "P07", "P08", "P13", "P25", "2DMatrix" or, from an instrument definition, its name;
    // blank when none is chosen.
    std::string Instrument_Name;
    // The detector geometry of the instrument is known: every numor shown gives the library its
    // UB matrix and the detector-geometry values.
    bool Geometry_Known = false;
    bool Load_Instrument_Settings = false;  // check box 1656
    std::string Instrument_File;            // 512: the instrument definition last chosen
    std::string Found_Numor_File;           // 512: full path found by the last search

    // The data directory's listing, in the listing's order: names (60 characters) and the whole
    // number each reads as (-1 when it does not). Exists between a listing and the next read.
    std::vector<std::string> Listing_Names;
    std::vector<int> Listing_Numbers;
    int Listing_Count = 0;

    // The read range (spin fields 1582, 1583).
    int First_Numor = 0;
    int Last_Numor = 0;
    // Before a read the records allocated (last - first + 1), after it the numors read.
    int Numor_Count = 0;
    int Displayed_Numor = 0;  // field 1585

    // Record i holds the i-th numor read (listing order, not numeric order).
    std::vector<LTMD_Instrument_Data::Sxtal_Numor_Record> Numors;
    // Allocated by a read in place of Numors when the instrument is "P03"; nothing is read into it.
    std::vector<LTMD_Instrument_Data::Powder_Numor_Record> Powder_Numors;
    // A read has ended without error at least once; never set back.
    bool Data_Loaded = false;

    // The UB matrix typed in the UB dialog; once given it replaces the numors' own matrices.
    LTMD::Mat3<float> User_UB{};
    bool User_UB_Given = false;
};

}  // namespace Plotter
