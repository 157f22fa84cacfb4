// The presentation-graphics engine: areas of a surface, data windows and their transforms, and
// the graphs, error bars, keys, scales, contours and projected 3D plots drawn in them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics/canvas.hpp"

namespace Graphics {

enum class Transform { Linear, Log10 };

// An area: a rectangle given as fractions of the surface, x from the left, y from the bottom.
struct Area {
    double x0 = 0.12, x1 = 0.95, y0 = 0.12, y1 = 0.92;
};

// A rectangle on the canvas in device units (left < right, top < bottom).
struct Device_Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The state of a plot on one canvas: the current area, its data window (units) and the
// transform of each axis. Drawing routines take data in units and clip to the area.
struct Plot {
    Canvas* canvas = nullptr;
    Area area;
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    Transform x_transform = Transform::Linear, y_transform = Transform::Linear;
    // Device = offset + scale * transformed unit, kept by Set_Area / Set_Units / Set_Transforms.
    double x_offset = 0, x_scale = 1, y_offset = 0, y_scale = 1;
    // Buffers of the drawing routines, kept between calls so that redraws do not allocate.
    std::vector<Point> points;
    std::vector<double> values;
};

Plot Make_Plot(Canvas& canvas);
// Moves a plot to another canvas (a redraw), keeping its area, units and buffers.
void Set_Canvas(Plot& plot, Canvas& canvas);
// The fractions are clamped to 0..1 and ordered.
void Set_Area(Plot& plot, double x0, double x1, double y0, double y1);
// The data window; false (window unchanged) when a range is empty or not finite, or a log axis
// has a bound <= 0. A reversed range (x1 < x0) draws the axis reversed.
bool Set_Units(Plot& plot, double x0, double x1, double y0, double y1);
bool Set_Transforms(Plot& plot, Transform x, Transform y);
Device_Rect Area_Rect(const Plot& plot);
// Units to device and back; a value a log axis cannot show (<= 0) maps to NaN.
Point To_Device(const Plot& plot, double x, double y);
void To_Units(const Plot& plot, Point device, double& x, double& y);
void Clip_To_Area(Plot& plot);
void No_Clip(Plot& plot);

// Sizes of markers, ticks and text heights are fractions of the area's height, so a drawing keeps
// its proportions at any size. Text_Style::height is such a fraction in these routines.
double Area_Size(const Plot& plot, double fraction);

// A line through points in units, clipped to the area; points a transform cannot show break the
// line. Runs of points inside one device column are drawn by their extremes, which looks the
// same and keeps dense curves cheap.
void Draw_Line(Plot& plot, const double* x, const double* y, std::size_t count);
void Draw_Markers(Plot& plot, const double* x, const double* y, std::size_t count, Marker_Kind kind, double size);
void Fill_Polygon(Plot& plot, const double* x, const double* y, std::size_t count);
// Vertical segments from (x, y0) to (x, y1) for every x (reflection ticks, sticks).
void Draw_Ticks(Plot& plot, const double* x, std::size_t count, double y0, double y1);
// Text at a point in units, or at fractions of the whole surface (titles).
void Draw_Text(Plot& plot, double x, double y, const std::string& text, const Text_Style& style);
void Draw_Surface_Text(Plot& plot, double fx, double fy, const std::string& text, const Text_Style& style);

// A rubber band (a rectangle drawn over the picture while the mouse drags) between two device
// points: the device rectangle kept inside the area and the data window it covers, ordered.
struct Band {
    Device_Rect device;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
Band Band_From_Device(const Plot& plot, Point start, Point end);
Band Band_From_Units(const Plot& plot, double x0, double y0, double x1, double y1);

// Graphs.
enum class Graph_Kind { Line, Markers, Line_And_Markers, Histogram };
struct Graph_Style {
    Graph_Kind kind = Graph_Kind::Line;
    Colour colour{0, 0, 0, 255};
    double line_width = 1;
    Line_Style line_style = Line_Style::Solid;
    Marker_Kind marker = Marker_Kind::Plus;
    double marker_size = 0.015;
};
// A histogram steps from bin to bin, the bin edges halfway between neighbouring points.
void Draw_Graph(Plot& plot, const double* x, const double* y, std::size_t count, const Graph_Style& style);
// Bars from y - error to y + error with caps of the given width (fraction of the area height).
void Draw_Error_Bars(Plot& plot, const double* x, const double* y, const double* error, std::size_t count,
                     Colour colour, double cap = 0.01);

// A key (legend): one sample and its text per entry, in a framed box whose top left corner is at
// fractions (fx, fy) of the area.
struct Key_Entry {
    std::string text;
    Graph_Style style;
};
void Draw_Key(Plot& plot, const std::vector<Key_Entry>& entries, double fx, double fy, const Text_Style& text);

// Scales. A nice step (1, 2 or 5 times a power of ten) that divides range into at most
// max_intervals intervals; the tick values of a step inside [lo, hi]; a tick's label with the
// decimals the step needs.
double Nice_Step(double range, int max_intervals);
std::vector<double> Tick_Values(double lo, double hi, double step);
std::string Tick_Label(double value, double step);
struct Axis_Style {
    std::string title;
    bool labels = true;
    int max_intervals = 8;
    double tick_length = 0.02;
    Colour colour{0, 0, 0, 255};
    Text_Style text{"Helvetica", 0.04, Align_H::Centre, Align_V::Top, 0, false, false};
};
// A frame round the area, ticks on its four sides, numbered labels and titles below and left.
void Draw_Axes(Plot& plot, const Axis_Style& x_axis, const Axis_Style& y_axis);

// Contours of values on a regular grid: values[j * nx + i] at x0 + i (x1 - x0) / (nx - 1),
// y0 + j (y1 - y0) / (ny - 1).
struct Grid {
    int nx = 0, ny = 0;
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    std::vector<double> values;
};
struct Segment {
    double x0, y0, x1, y1;
};
// The contour of one level by marching squares (segments in units; a saddle cell is resolved by
// the cell's mean value). Appends to out.
void Contour_Segments(const Grid& grid, double level, std::vector<Segment>& out);
void Draw_Contours(Plot& plot, const Grid& grid, const std::vector<double>& levels, const Graph_Style& style);
// Bands between levels filled with colours: colours[0] below levels[0], colours[k] between
// levels[k-1] and levels[k], colours[n] above the last; levels ascending, n + 1 colours.
void Draw_Filled_Contours(Plot& plot, const Grid& grid, const std::vector<double>& levels,
                          const std::vector<Colour>& colours);

// 3D plots projected to the area (orthographic): the box's corners fit the area; azimuth turns
// about the vertical axis from the x axis, elevation lifts the eye above the x-y plane (degrees).
struct View_3D {
    double azimuth = 30, elevation = 30;
};
struct Box_3D {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1, z0 = 0, z1 = 1;
};
Point Project_3D(const Plot& plot, const View_3D& view, const Box_3D& box, double x, double y, double z);
// Depth along the line of sight (larger is nearer the eye).
double Depth_3D(const View_3D& view, const Box_3D& box, double x, double y, double z);
// The box's twelve edges; the three hidden behind it dotted.
void Draw_Box_3D(Plot& plot, const View_3D& view, const Box_3D& box, Colour colour);
// The surface z = grid value over the grid, as quadrilaterals filled with fill and outlined,
// drawn from the farthest to the nearest so nearer facets hide farther ones.
void Draw_Surface_3D(Plot& plot, const View_3D& view, const Box_3D& box, const Grid& grid, Colour line, Colour fill);

}  // namespace Graphics
