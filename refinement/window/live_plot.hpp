// The live pattern plot: after every cycle the observed points, the calculated profile, the
// difference curve, the reflection marks of every phase and the excluded regions of one
// pattern, with a caption giving the cycle and Chi2. The user zooms into a rectangle dragged
// with the left button and returns to the full view with the right button.
//
// This is the plot's model: it builds the picture as data (curves, marks, rectangles, texts)
// in plot units, and keeps the zoom box and the rubber band. The window draws the picture and
// passes the pointer positions in the pane's graphics units (0 to 1 across the pane, y upwards).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace Refinement_Window {

// Colours as 24-bit numbers with red in the low byte.
inline constexpr std::uint32_t Colour_Red = 0x0000FF;
inline constexpr std::uint32_t Colour_Green = 0x008000;
inline constexpr std::uint32_t Colour_Blue = 0xFF0000;
inline constexpr std::uint32_t Colour_White = 0xFFFFFF;
inline constexpr std::uint32_t Colour_Black = 0x000000;

// The plot area inside the pane, in graphics units.
inline constexpr float Plot_Area_Low = 0.15f;
inline constexpr float Plot_Area_High = 0.85f;

// What the plot shows of one pattern.
struct Plot_Data {
    std::vector<float> X;           // abscissa of every point
    std::vector<float> Observed;    // Y
    std::vector<float> Calculated;  // YC (without background)
    std::vector<float> Background;  // background of every point (empty: 0)
    bool Integrated_View = false;   // Cry above 0, or the pattern's integrated-intensity flag
    int Ipr = 0;
    int Cry = 0;
    int Uni = 0;
    float Range_Low = 0.0f;         // the pattern's plot range
    float Range_High = 0.0f;
    std::vector<float> Excluded_Low;
    std::vector<float> Excluded_High;
    int Phases = 0;
    struct Reflection {
        float Position = 0.0f;
        int Phase = 0;
    };
    std::vector<Reflection> Reflections;
    float Temperature = 0.0f;
    float Chi2 = 0.0f;
    std::string File_Part;          // trimmed data-file name followed by its trimmed extension
};

struct Plot_Box {
    float X_Min = 1.0e10f;
    float X_Max = -1.0e10f;
    float Y_Min = 1.0e10f;
    float Y_Max = -1.0e10f;
    float Margin = 0.0f;  // always 0.08 x (Y_Max - Y_Min)
    // The vertical plot units run from here to Y_Max + Margin.
    float Units_Bottom() const { return Y_Min - 3.0f * Margin; }
    float Units_Top() const { return Y_Max + Margin; }
};

struct Plot_Segment {
    float X0 = 0.0f, Y0 = 0.0f, X1 = 0.0f, Y1 = 0.0f;
    std::uint32_t Colour = Colour_Black;
};

struct Plot_Rectangle {
    float X0 = 0.0f, Y0 = 0.0f, X1 = 0.0f, Y1 = 0.0f;
};

// A data set: markers or a polyline of the points (X[i], Y[i]).
struct Plot_Curve {
    std::vector<float> X, Y;
    std::uint32_t Colour = Colour_Black;
    bool Markers = false;
};

// The whole picture in plot units: the drawing area (Plot_Area_Low to Plot_Area_High of the pane
// in both directions) maps X_Min..X_Max and Units_Bottom()..Units_Top() of the box.
struct Plot_Picture {
    Plot_Box Box;
    std::vector<Plot_Curve> Curves;            // in drawing order: observed, calculated, difference
    std::vector<Plot_Segment> Lines;           // reflection marks (green), the integrated view's base line (blue)
    std::vector<Plot_Rectangle> Excluded;      // filled white, drawn after the curves and marks
    float X_Axis_At = 0.0f;                    // the x axis sits at Units_Bottom()
    bool Axis_Titles = true;                   // false for a Uni without titles
    std::string X_Title, Y_Title;
    std::string Caption;
};

// Reads the plotted pattern from the job's model: its points, background (0 when Cry is not
// 0), phases' reflections, excluded regions, plot range and caption values.
Plot_Data Plot_Data_From_Model(Refinement_Model::Refinement_Job& job);

// The zoom box of the full view (the data's limits, the excluded regions and plot range
// considered); a pattern with no points in range keeps the starting limits.
Plot_Box Compute_Plot_Box(const Plot_Data& data);

// The picture of the data in the box. During the cycles (redraw false) the calculated curve is
// YC + background and the difference Y - (YC + background); on a window redraw YC and Y - YC.
Plot_Picture Build_Plot_Picture(const Plot_Data& data, const Plot_Box& box, bool redraw);

// The caption line and the axis titles of a view.
std::string Plot_Caption(const Plot_Data& data, int cycle);

// The plot's state between calls: the zoom box, the rubber band and the last data.
class Live_Plot {
public:
    // After every cycle (cycle number), from the refinement cycle: the box is computed on the
    // first call and on the first call after Reset; with a cycle of 1 or more the picture is
    // drawn. The data are kept for redrawing.
    void Update(const Plot_Data& data, int cycle);
    // The data drawn on a window redraw: the model's arrays as they are then, the box kept.
    void Refresh(const Plot_Data& data) { data_ = data; }
    // A job or a series started from the window has ended: the next update recomputes the box.
    void Reset() { reset_ = true; }

    // Pointer messages in graphics units. A left press starts the rubber band, moves drag it,
    // the release zooms into the rectangle (true: the picture must be redrawn) unless it is a
    // click (both corners within 0.001). A right press gives the full view (true).
    void Left_Press(float gx, float gy);
    void Pointer_Move(float gx, float gy);
    bool Left_Release(float gx, float gy);
    bool Right_Press();

    // The rubber band while dragging: press point to pointer, graphics units, drawn red over
    // the last picture.
    std::optional<Plot_Rectangle> Rubber_Band() const;
    bool Dragging() const { return dragging_; }

    // The picture to show now: during the cycles, or redrawn after a zoom or a resize.
    Plot_Picture Picture(bool redraw) const;

    bool Ready() const { return ready_; }
    const Plot_Box& Box() const { return box_; }
    int Cycle() const { return cycle_; }

    // Plot units of a pane point in graphics units, through the drawing area and the box.
    float Plot_X(float gx) const;
    float Plot_Y(float gy) const;

private:
    Plot_Data data_;
    Plot_Box box_;
    bool ready_ = false;
    bool reset_ = false;
    bool dragging_ = false;
    int cycle_ = 0;
    float press_x_ = 0.0f, press_y_ = 0.0f, now_x_ = 0.0f, now_y_ = 0.0f;
};

// The window build's plot, drawn through the window services; the cycle routine of the build.
void Update_Live_Plot(Refinement_Model::Refinement_Job& job, int cycle);

}  // namespace Refinement_Window
