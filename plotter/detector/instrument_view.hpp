// The instrument choice and the view selections of the detector mode: detector or reciprocal
// space, view axis, cut or projection, instrument settings and the map plot's preferences; and
// the detector geometry of each instrument.
#pragma once

#include <array>
#include <string_view>

namespace Plotter {

// Check box 1656 "Load instrument settings" switched.
void Switch_Instrument_Settings();
// Box 1577: an instrument chosen.
void Choose_Detector_Instrument();
// Box 1648: "Detector Space" or "Reciprocal Space" chosen.
void Choose_Detector_Space();
// Button 1652 "Accept View": the view axis from the H/K/L buttons.
void Accept_View_Axis();
// Button 1653 "Projection": switches between cut and projection.
void Switch_Projection();
// Button 1597 "Preferences": the preferences of the map plot.
void Open_Detector_Preferences();
// Prepares the two-dimensional map for detector space from the detector's size.
void Set_Detector_Space_Map();
// The divisions of the reciprocal grid along the view axis: the number of its cuts.
int Divisions_Along_View_Axis();
// In reciprocal space the view's frames are the grid's cuts along the view axis (one for a
// projection), whatever numor is shown: the grid is built when that space is chosen, not when
// the numor changes. Keeps the frame count, the frame field's range and the frame to them after
// a numor became the current one; in detector space nothing changes.
void Keep_Frames_To_Cuts();

// One item of the instrument box 1577: its text, the instrument name it gives, the detector's
// pixels horizontally (columns) and vertically (rows), and whether its geometry is known.
struct Detector_Instrument_Item {
    const char* Text;
    const char* Name;
    int Columns;
    int Rows;
    bool Geometry_Known;
};
inline constexpr std::array<Detector_Instrument_Item, 8> Detector_Instruments{{
    {"*** Select Instrument ***", "", 0, 0, false},
    {"P03", "P03", 3200, 128, true},
    {"P07", "P07", 32, 32, true},
    // The newer detector of P07: the instrument's numors and data folder are those of P07.
    {"P07new", "P07", 128, 128, true},
    {"P08", "P08", 32, 32, true},
    {"P13", "P13", 640, 256, true},
    {"P25", "P25", 0, 0, false},
    {"2D_MATRIX", "2DMatrix", 0, 0, false},
}};

// The detector-geometry values of an instrument, given to the library for every numor shown.
struct Detector_Geometry_Row {
    float Distance = 0.0f;     // sample to detector
    float Cathode_Gap = 0.0f;  // horizontal pixel spacing
    float Anode_Gap = 0.0f;    // vertical pixel spacing
    int Horizontal_Pixels = 0;
    int Vertical_Pixels = 0;
    int Detector_Type = 0;
};
// The row of an instrument by its name (trailing blanks ignored) and its detector's size: the
// newer P07 detector, named "P07new" in any of its spellings or chosen as the box's "P07new"
// item (name "P07" with that item's size), has a row of its own.
Detector_Geometry_Row Detector_Geometry_For(std::string_view instrument, int columns, int rows);

}  // namespace Plotter
