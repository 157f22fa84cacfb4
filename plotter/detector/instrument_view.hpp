// The instrument choice and the view selections of the detector mode: detector or reciprocal
// space, view axis, cut or projection, instrument settings and the map plot's preferences.
#pragma once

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

}  // namespace Plotter
