// The steps of the 2-D plot, on the canvas of Plot_Bitmap: the plot area, curves, frame and
// other lines drawn without smoothing, the texts and scales smoothed.
#pragma once

#include "plotter/shared/profile_store.hpp"

#include "platform/graphics/plot.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Plotter::Graph2d {

// The engine's plot with the frame's units and the buffers of one drawing, kept from one
// drawing to the next so that a redraw allocates nothing per point once they have grown.
struct State {
    Graphics::Plot plot;
    Graphics::Canvas* canvas = nullptr;
    double width = 0, height = 0;  // the canvas in pixels
    std::vector<double> x, y, e;   // one curve's points (e: error bars, or a second ordinate)
    std::vector<Graphics::Point> points;
    // The markers' points, and one flag per pixel: a marker is already centred there.
    std::vector<double> mx, my;
    std::vector<std::uint8_t> marked;
    // The y scale's widest number, for the y-axis title beside it.
    double y_numbers_width = 0;
};
State& The_State();

// Marker index 1 "-none-" draws no markers; 2 "circle" and 3 to 8 "custom1" to "custom6"
// the engine's shapes.
bool Has_Markers(int index);
Graphics::Marker_Kind Marker_Of(int index);

// The points of a profile that its x and y arrays both hold.
int Point_Count_Of(const Diffraction_Pattern& profile);

// A point in the main window's graphics units (Window_Origin + Window_Width/Height_Units) on
// the canvas.
Graphics::Point Window_To_Device(const State& s, double x, double y);

// Puts the canvas in the state, the plot area's fractions and the frame's units.
void Begin(State& s, Graphics::Canvas& canvas, float x_min, float x_max, float y_min, float y_max);

void Draw_Plot_Area(State& s);
// Profile i (from 1): markers, error bars of a "MONO" profile, the line, a calculated pattern,
// the pieces inside excluded regions.
void Draw_Profile(State& s, int i);
// The calculated and difference curves and the reflection ticks of the refinement profile p.
void Draw_Refinement_Curves(State& s, int p);

void Draw_Title(State& s, int n);
void Draw_Y_Scale(State& s);
void Draw_Negative_Mask(State& s);
void Draw_X_Scale(State& s);
void Draw_Axis_Titles(State& s);
void Draw_Centre_Target(State& s);
void Draw_Frame(State& s);
// The legend's samples (lines and markers), or its texts.
void Draw_Legend(State& s, int n, bool texts);

// Aims the y-axis title at the frame r by its two-letter position code: at the top, centre or
// bottom (T, C, B), horizontal (V), reading downwards (R) or upwards (9). Sets the style's
// alignment and angle and returns the title's y; the caller chooses its x.
double Aim_Y_Title(const Graphics::Device_Rect& r, std::string_view code, Graphics::Text_Style& t);

}  // namespace Plotter::Graph2d
