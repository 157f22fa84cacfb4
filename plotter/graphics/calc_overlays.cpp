// The calculation tools' overlays and the cursor's marks, drawn on the main window over its
// off-screen picture.
//
// The window shows the picture with the kit's overlay on top. Every mark drawn here is kept in
// a list of drawings that together form that overlay, so the fit selection, a highlight and a
// label box can be seen at once; copying the picture to the window again empties the list, as
// a repaint erases the marks until they are drawn again. Each drawing holds copies of the values
// it shows, so later changes of the tables do not alter what is on screen.
#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/graphics/graphics_part.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Plotter {
namespace {

constexpr int Main_Window = 0;
const Graphics::Colour Black{0, 0, 0, 255};
const Graphics::Colour White{255, 255, 255, 255};
const Graphics::Colour Fit_Blue{0, 0, 255, 255};
const Graphics::Colour Background_Blue{0, 0, 255, 255};
const Graphics::Colour Marker_Green{0, 128, 0, 255};
const Graphics::Colour Highlight_Red{255, 0, 0, 255};
const Graphics::Colour Highlight_Magenta{255, 0, 255, 255};
const Graphics::Colour Label_Grey{220, 220, 220, 255};
const Graphics::Colour Point_Outer{128, 128, 0, 255};
const Graphics::Colour Point_Inner{0, 0, 200, 255};
// The point marker: an outer ring 1.2 times the radius, both ellipses 0.75 as high as wide.
constexpr double Outer_Ring = 1.2;
constexpr double Ellipse_Ratio = 0.75;
// One vertex every 11.25 degrees, so the markers are polygons close enough to an ellipse at their
// small size.
constexpr int Ellipse_Vertices = 32;
// Label boxes: 6 window units per character, 20 per line; their text 0.015 of the window high.
constexpr float Label_Character_Units = 6.0f;
constexpr float Label_Line_Units = 20.0f;
constexpr double Label_Text_Height = 0.015;
// The PRF label box keeps this width however long its labels are. 160 units over 30 columns gives
// about 5.3 units a column, and that column width only sets the left margin of the text.
constexpr float Prf_Label_Box_Units = 160.0f;
constexpr int Prf_Label_Characters = 30;

// The limits a mark is drawn with: the plot frame of the window and its data units.
struct Frame_Limits {
    double x_min = 0, x_max = 1, y_min = 0, y_max = 1;
};

// A reference to the list in the shared record, not a copy, so pushing or clearing through it
// changes the list that every routine here sees.
std::vector<Graphics::Drawing>& Window_Marks() { return Graphics_Part().Window_Marks; }

// Publishes the whole list as one overlay. The kit gets a copy made at this moment, so a change of
// the list reaches the screen only when this runs again; Add_Window_Mark therefore calls it after
// each addition.
void Show_Marks() {
    if (!Gui::Application_Started()) return;
    // The overlay shares the list, so the kit draws what the list holds now.
    auto marks = std::make_shared<std::vector<Graphics::Drawing>>(Window_Marks());
    // The callback holds the shared pointer by value, which keeps the copied drawings alive as
    // long as the kit keeps the callback, even after Window_Marks has been cleared or has grown.
    Gui::Set_Overlay(Main_Window, [marks](Graphics::Canvas& canvas) {
        for (const Graphics::Drawing& mark : *marks) mark(canvas);
    });
}

// A plot on the canvas whose area is the frame and whose units are the limits; false when the
// limits are empty (nothing can be placed then).
bool Frame_Plot(Graphics::Canvas& canvas, const Frame_Limits& limits, Graphics::Plot& plot) {
    plot = Graphics::Make_Plot(canvas);
    // The frame is read when the mark is drawn, while the limits come from the moment the mark was
    // made. A mark redrawn after the frame has moved follows the new frame with its old data
    // units.
    Graphics::Set_Area(plot, Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right, Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
    // Callers must stop on false, since To_Device needs valid units to place anything.
    return Graphics::Set_Units(plot, limits.x_min, limits.x_max, limits.y_min, limits.y_max);
}

// Called while a mark is being made, outside its drawing function, so the mark keeps these limits
// even if the plot is zoomed before the next redraw.
Frame_Limits Present_Limits() { return {Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax}; }

// A filled ellipse of x radius r (data units) at (x, y); its height is ratio times its width
// on the screen, as the kit's ellipse is.
void Fill_Ellipse(Graphics::Plot& plot, double x, double y, double r, std::vector<Graphics::Point>& buffer) {
    const Graphics::Point centre = Graphics::To_Device(plot, x, y);
    // Only the x scale sizes the ellipse, so its shape does not depend on the y units. With 2
    // pixels per x unit and r = 5, rx is 10 and ry 7.5. The absolute value keeps the radius
    // positive on a reversed axis.
    const double rx = std::abs(plot.x_scale * r);
    const double ry = Ellipse_Ratio * rx;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(rx)) return;
    // Clearing keeps the capacity, so one buffer serves all the ellipses of a mark without a new
    // allocation for each.
    buffer.clear();
    constexpr double Turn = 6.283185307179586;
    // The angles run from 0 to 31/32 of a turn; the first vertex is not repeated at the end.
    for (int i = 0; i < Ellipse_Vertices; ++i) {
        const double angle = Turn * i / Ellipse_Vertices;
        buffer.push_back({centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)});
    }
    plot.canvas->Polygon(buffer.data(), buffer.size());
}

// The larger ellipse must come first: the inner one then covers its middle and leaves a ring 0.2 r
// wide. Fill_Ellipse does no clipping itself, so the clip is set around both and taken off again
// for whatever is drawn next.
void Point_Marker(Graphics::Plot& plot, double x, double y, double r, std::vector<Graphics::Point>& buffer) {
    Graphics::Clip_To_Area(plot);
    plot.canvas->Set_Colour(Point_Outer);
    Fill_Ellipse(plot, x, y, Outer_Ring * r, buffer);
    plot.canvas->Set_Colour(Point_Inner);
    Fill_Ellipse(plot, x, y, r, buffer);
    Graphics::No_Clip(plot);
}

// Joins two data points with a straight line. The colour and thickness stay set on the canvas
// afterwards, so each later step sets its own.
void Line(Graphics::Plot& plot, double x0, double y0, double x1, double y1, Graphics::Colour colour,
          double thickness) {
    const double x[2] = {x0, x1};
    const double y[2] = {y0, y1};
    plot.canvas->Set_Colour(colour);
    plot.canvas->Set_Line(thickness, Graphics::Line_Style::Solid);
    Graphics::Draw_Line(plot, x, y, 2);
}

// Vertical segments (x, y0)-(x, y1) inside the frame, one per entry, in one call.
struct Vertical {
    double x, y0, y1;
};
void Vertical_Lines(Graphics::Plot& plot, const std::vector<Vertical>& lines, Graphics::Colour colour,
                    double thickness) {
    // Borrows the plot's own point buffer as scratch space. Its points go in as pairs, foot then
    // head, because Segments takes every two points as one separate line.
    std::vector<Graphics::Point>& out = plot.points;
    out.clear();
    for (const Vertical& line : lines) {
        const Graphics::Point a = Graphics::To_Device(plot, line.x, line.y0);
        const Graphics::Point b = Graphics::To_Device(plot, line.x, line.y1);
        // A line that cannot be placed is dropped whole; pushing only one of its ends would shift
        // the pairing of all the lines after it.
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.y)) continue;
        out.push_back(a);
        out.push_back(b);
    }
    if (out.empty()) return;
    plot.canvas->Set_Colour(colour);
    plot.canvas->Set_Line(thickness, Graphics::Line_Style::Solid);
    Graphics::Clip_To_Area(plot);
    plot.canvas->Segments(out.data(), out.size());
    Graphics::No_Clip(plot);
}

// The window units of a data point placed with the limits of the last 2-D plot.
void Data_To_Window_Units(float x, float y, float& gx, float& gy) {
    // Two steps: the data value becomes a fraction of the window through the plot area, then the
    // fraction becomes window units. With drawn limits 10 to 30 and an area from 0.1 to 0.9, x =
    // 15 is a quarter of the range and gives 0.3. An empty range gives the left or bottom edge of
    // the area instead of a division by zero. Values outside the limits are not clamped and land
    // outside the frame.
    const float dx = Shared_State().Drawn_Xmax - Shared_State().Drawn_Xmin, dy = Shared_State().Drawn_Ymax - Shared_State().Drawn_Ymin;
    const float fx = Shared_State().Plot_Area_Left + (dx != 0.0f ? (x - Shared_State().Drawn_Xmin) / dx : 0.0f) * (Shared_State().Plot_Area_Right - Shared_State().Plot_Area_Left);
    const float fy =
        Shared_State().Plot_Area_Bottom + (dy != 0.0f ? (y - Shared_State().Drawn_Ymin) / dy : 0.0f) * (Shared_State().Plot_Area_Top - Shared_State().Plot_Area_Bottom);
    // The width and height serve as the far ends of the unit range, not as its extent, hence the
    // subtraction of the origin. Label_Box reads them the same way when it goes back to pixels.
    gx = Shared_State().Window_Origin_X + fx * (Shared_State().Window_Width_Units - Shared_State().Window_Origin_X);
    gy = Shared_State().Window_Origin_Y + fy * (Shared_State().Window_Height_Units - Shared_State().Window_Origin_Y);
}

// A box of texts (the first on its bottom line) with its lower left corner at the window units
// (gx, gy), box_units wide and 20 units per line; the texts are placed in units of characters
// across (columns of them fill the box).
void Label_Box(float x, float y, float box_units, int columns, std::vector<std::string> texts) {
    if (texts.empty()) return;
    float gx = 0, gy = 0;
    // The corner is worked out now and captured, so the box stays where it was put even if the
    // drawn limits change before a redraw.
    Data_To_Window_Units(x, y, gx, gy);
    const int n = static_cast<int>(texts.size());
    const float x0 = Shared_State().Window_Origin_X, x1 = Shared_State().Window_Width_Units, y0 = Shared_State().Window_Origin_Y, y1 = Shared_State().Window_Height_Units;
    // The line count was taken above, before the texts are moved into the drawing. Everything else
    // is captured by value, as the drawing runs long after this call has returned.
    Add_Window_Mark([=, texts = std::move(texts)](Graphics::Canvas& canvas) {
        const double w = canvas.Width(), h = canvas.Height();
        if (x1 == x0 || y1 == y0) return;
        // Window units grow upwards and canvas pixels downwards, so py subtracts from the height.
        // With units 0 to 800 on a canvas 400 high, 200 units lie at pixel 300. Scaling by the
        // canvas size keeps the box in proportion on a printed page.
        auto px = [&](double units) { return (units - x0) / (x1 - x0) * w; };
        auto py = [&](double units) { return h - (units - y0) / (y1 - y0) * h; };
        const double left = px(gx), right = px(gx + box_units);
        const double bottom = py(gy), top = py(gy + Label_Line_Units * n);
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
        canvas.Set_Colour(Label_Grey);
        canvas.Rectangle(left, top, right, bottom, true);
        // The two polylines share the lower left and upper right corners: black along the bottom
        // and right, white along the left and top, which makes the box look raised.
        const Graphics::Point lower_edges[3] = {{left, bottom}, {right, bottom}, {right, top}};
        const Graphics::Point upper_edges[3] = {{left, bottom}, {left, top}, {right, top}};
        canvas.Set_Colour(Black);
        canvas.Polyline(lower_edges, 3);
        canvas.Set_Colour(White);
        canvas.Polyline(upper_edges, 3);
        Graphics::Text_Style style;
        style.family = "Courier";
        style.height = Label_Text_Height * h;
        style.align_h = Graphics::Align_H::Left;
        style.align_v = Graphics::Align_V::Middle;
        canvas.Set_Colour(Black);
        // The column width only sets the left margin, half a column. A 10 character box from
        // Draw_Label_Box is 60 units wide, so its text starts 3 units in.
        const double column = columns > 0 ? (right - left) / columns : 0.0;
        // Positive, because bottom is the larger pixel value. With bottom 300, top 240 and three
        // texts a line is 20 high and the texts are centred at 290, 270 and 250, the first one
        // lowest.
        const double line = (bottom - top) / n;
        for (int k = 1; k <= n; ++k) {
            const std::string text(LTMD_Text_Utilities::Trim_Right(texts[k - 1]));
            canvas.Text(left + 0.5 * column, bottom - (k - 0.5) * line, text, style);
        }
    });
}

// The active number counts from 1 and the array from 0; a number outside 1 to Max_Profiles gives
// null, which callers must test. The record belongs to the shared state, so callers copy what they
// need from it and do not keep the pointer in a mark.
const Profile_File_Record* Prf_File() {
    if (Shared_State().ProfilePRFactive < 1 || Shared_State().ProfilePRFactive > Max_Profiles) return nullptr;
    return &Shared_State().Profile_Files[Shared_State().ProfilePRFactive - 1];
}

}  // namespace

// The drawing may run many times and at any later moment, so it must own its values and hold no
// references to locals. Marks are drawn in the order they were added, a later one over an earlier
// one.
void Add_Window_Mark(Graphics::Drawing mark) {
    Window_Marks().push_back(std::move(mark));
    Show_Marks();
}

// The list is emptied even without a running kit; only the call to the kit depends on one.
void Clear_Window_Marks() {
    Window_Marks().clear();
    if (Gui::Application_Started()) Gui::Clear_Overlay(Main_Window);
}

int Window_Mark_Count() { return static_cast<int>(Window_Marks().size()); }

// Runs the list itself, not the copy held by the overlay, so it works without a running kit too.
void Draw_Window_Marks(Graphics::Canvas& canvas) {
    for (const Graphics::Drawing& mark : Window_Marks()) mark(canvas);
}

void Draw_Calculation_Overlay() {
    // Each case adds a mark and clears nothing, so calling this twice without Clear_Window_Marks
    // between leaves the same overlay in the list twice.
    switch (Shared_State().Calculation_Submode) {
        case 1: Draw_Fit_Selection(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax); break;
        case 2: Draw_Peak_Lines(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax); break;
        case 3: Draw_Background_Points(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax); break;
        case 4: Draw_HKLGen_Markers(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax); break;
        default: break;
    }
}

// Shows as much of the selection as exists: nothing without a low end, one marker with the low end
// alone, and the background line with its peaks once both ends are set. Points, rows and limits
// are copied first, so the mark shows the selection as it was at this call.
void Draw_Fit_Selection(float x_min, float x_max, float y_min, float y_max) {
    if (!Shared_State().Fit_Range_Low.Set) return;
    const Fit_Range_End low = Shared_State().Fit_Range_Low, high = Shared_State().Fit_Range_High;
    // The rows up to the first unflagged one.
    std::vector<Fit_Peak_Row> rows;
    for (const Fit_Peak_Row& row : Shared_State().Fit_Peaks) {
        if (!row.Refine) break;
        rows.push_back(row);
    }
    const Frame_Limits limits{x_min, x_max, y_min, y_max};
    Add_Window_Mark([=, rows = std::move(rows)](Graphics::Canvas& canvas) {
        Graphics::Plot plot;
        if (!Frame_Plot(canvas, limits, plot)) return;
        std::vector<Graphics::Point> buffer;
        // The radius is 0.3 % of the x range, so markers keep their size on screen at any zoom:
        // limits 10 to 110 give 0.3 data units.
        const double r = 0.003 * (limits.x_max - limits.x_min);
        Point_Marker(plot, low.X, low.Y, r, buffer);
        if (!high.Set) return;
        Point_Marker(plot, high.X, high.Y, r, buffer);
        Line(plot, low.X, low.Y, high.X, high.Y, Black, 1);
        // The linear background under the peaks, through the two ends of the range.
        const double run = static_cast<double>(high.X) - low.X;
        // With ends (10, 100) and (20, 200) the slope is 10 and the intercept 0, so a peak at 15
        // gets its foot at 150. Two ends at the same x would divide by zero; the line is then
        // taken as level at the low end's y.
        const double slope = run != 0.0 ? (static_cast<double>(high.Y) - low.Y) / run : 0.0;
        const double intercept = low.Y - slope * low.X;
        for (const Fit_Peak_Row& row : rows) {
            Point_Marker(plot, row.Position, row.Intensity, r, buffer);
            Line(plot, row.Position, row.Intensity, row.Position, slope * row.Position + intercept, Fit_Blue, 1);
            // A row without a half width shows only its top marker and the stem down to the
            // background.
            if (!row.Half_Width_Flag) continue;
            // Only the left half-width point is stored; the right one is its reflection about the
            // peak. A peak at 15 with its left point at 14.5 gets the right one at 15.5.
            const double xh = row.Left_Half_Width_X, mirrored = 2.0 * row.Position - xh;
            Point_Marker(plot, xh, row.Half_Maximum, r, buffer);
            Point_Marker(plot, mirrored, row.Half_Maximum, r, buffer);
            Line(plot, xh, row.Half_Maximum, mirrored, row.Half_Maximum, Fit_Blue, 1);
        }
    });
}

void Draw_Peak_Lines(float x_min, float x_max, float y_bottom, float y_max) {
    // The clamp keeps the loop inside Peak_List and stops a negative count from turning into a
    // huge size in the reserve.
    const int count = std::clamp(Shared_State().Peak_Count, 0, Max_Peaks);
    if (count == 0) return;
    std::vector<Vertical> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) lines.push_back({Shared_State().Peak_List[k].Position, y_bottom, Shared_State().Peak_List[k].Intensity});
    const Frame_Limits limits{x_min, x_max, y_bottom, y_max};
    Add_Window_Mark([=, lines = std::move(lines)](Graphics::Canvas& canvas) {
        Graphics::Plot plot;
        if (Frame_Plot(canvas, limits, plot)) Vertical_Lines(plot, lines, Black, 2);
    });
}

void Draw_Background_Points(float x_min, float x_max, float y_min, float y_max) {
    const int count = std::clamp(Shared_State().Background_Point_Count, 0, Max_Background_Points);
    // One point makes no line, so nothing is drawn, not even its marker, until there are two.
    if (count < 2) return;
    std::vector<double> xs(static_cast<std::size_t>(count)), ys(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        xs[k] = Shared_State().Background_Points[k].X;
        ys[k] = Shared_State().Background_Points[k].Y;
    }
    const Frame_Limits limits{x_min, x_max, y_min, y_max};
    Add_Window_Mark([=, xs = std::move(xs), ys = std::move(ys)](Graphics::Canvas& canvas) {
        Graphics::Plot plot;
        if (!Frame_Plot(canvas, limits, plot)) return;
        canvas.Set_Colour(Background_Blue);
        canvas.Set_Line(2, Graphics::Line_Style::Solid);
        // The line goes first so that the markers lie on top of it.
        Graphics::Draw_Line(plot, xs.data(), ys.data(), xs.size());
        const double r = 0.005 * (limits.x_max - limits.x_min);
        std::vector<Graphics::Point> buffer;
        for (std::size_t k = 0; k < xs.size(); ++k) Point_Marker(plot, xs[k], ys[k], r, buffer);
        // All marks share one canvas, so the width goes back to 1 before the next one draws.
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
    });
}

void Draw_HKLGen_Markers(float x_min, float x_max, float y_bottom, float y_max) {
    // The table is a container of varying size, so the count is limited by its present size and
    // not by a constant.
    const int count = std::clamp(Shared_State().Reflection_Marker_Count, 0, static_cast<int>(Shared_State().Reflection_Markers.size()));
    if (count == 0) return;
    std::vector<Vertical> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        lines.push_back({Shared_State().Reflection_Markers[k].Position, y_bottom, Shared_State().Reflection_Markers[k].Intensity});
    const Frame_Limits limits{x_min, x_max, y_bottom, y_max};
    Add_Window_Mark([=, lines = std::move(lines)](Graphics::Canvas& canvas) {
        Graphics::Plot plot;
        if (Frame_Plot(canvas, limits, plot)) Vertical_Lines(plot, lines, Marker_Green, 1);
    });
}

// The radius is in x data units, as in Point_Marker, and not in pixels, so the size on screen
// depends on the limits in force at the call.
void Draw_Point_Marker(float x, float y, float r) {
    const Frame_Limits limits = Present_Limits();
    Add_Window_Mark([=](Graphics::Canvas& canvas) {
        Graphics::Plot plot;
        std::vector<Graphics::Point> buffer;
        if (Frame_Plot(canvas, limits, plot)) Point_Marker(plot, x, y, r, buffer);
    });
}

void Highlight_PRF_Refl(int n, const std::vector<int>& list) {
    const Profile_File_Record* file = Prf_File();
    if (n <= 0 || file == nullptr) return;
    const int count = std::min(n, static_cast<int>(list.size()));
    std::vector<Vertical> lines;
    for (int i = 0; i < count; ++i) {
        const int k = list[i];
        // A reflection needs both a position and a phase, so its number must fit both tables.
        // Unusable numbers are skipped and the rest are still highlighted.
        if (k < 1 || k > static_cast<int>(file->Reflection_Position.size()) ||
            k > static_cast<int>(file->Reflection_Phase.size()))
            continue;
        const int q = file->Reflection_Phase[k - 1];
        if (q < 1 || q > Max_Marker_Rows) continue;
        // The phase selects the marker row, phase 2 reading entry 1, and the row's two offsets
        // from the band top give the ends. The highlight thus covers the reflection's own tick and
        // not the whole height of the plot.
        lines.push_back({file->Reflection_Position[k - 1], Shared_State().Marker_Band_Top + Shared_State().Marker_Row_Upper[q - 1],
                         Shared_State().Marker_Band_Top + Shared_State().Marker_Row_Lower[q - 1]});
    }
    // No empty drawing is added, so Window_Mark_Count does not rise when no reflection qualified.
    if (lines.empty()) return;
    const Frame_Limits limits = Present_Limits();
    Add_Window_Mark([=, lines = std::move(lines)](Graphics::Canvas& canvas) {
        Graphics::Plot plot;
        if (Frame_Plot(canvas, limits, plot)) Vertical_Lines(plot, lines, Highlight_Red, 3);
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
    });
}

void Highlight_HKLGen_Refl(int n, const std::vector<int>& list) {
    if (n <= 0) return;
    // A negative marker count needs no clamp here: every k is then above it and is skipped below.
    const int markers = std::min(Shared_State().Reflection_Marker_Count, static_cast<int>(Shared_State().Reflection_Markers.size()));
    const int count = std::min(n, static_cast<int>(list.size()));
    std::vector<Vertical> lines;
    for (int i = 0; i < count; ++i) {
        const int k = list[i];
        if (k < 1 || k > markers) continue;
        // The same stem as in Draw_HKLGen_Markers, from the plot's bottom to the intensity, but 3
        // wide instead of 1, so it covers the green line when added after it.
        lines.push_back({Shared_State().Reflection_Markers[k - 1].Position, Shared_State().Plot_Ymin, Shared_State().Reflection_Markers[k - 1].Intensity});
    }
    if (lines.empty()) return;
    const Frame_Limits limits = Present_Limits();
    Add_Window_Mark([=, lines = std::move(lines)](Graphics::Canvas& canvas) {
        Graphics::Plot plot;
        if (Frame_Plot(canvas, limits, plot)) Vertical_Lines(plot, lines, Highlight_Magenta, 3);
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
    });
}

void Draw_Label_Box(float x, float y, int n, int width, const std::vector<std::string>& texts) {
    if (n <= 0) return;
    const int count = std::min(n, static_cast<int>(texts.size()));
    if (count <= 0) return;
    // A width of zero or less still gives a box one character, or 6 units, wide; 12 characters
    // give 72.
    const int characters = std::max(width, 1);
    Label_Box(x, y, Label_Character_Units * characters, characters,
              std::vector<std::string>(texts.begin(), texts.begin() + count));
}

void Draw_Prf_Label_Box(float x, float y, int n, const std::vector<int>& list) {
    const Profile_File_Record* file = Prf_File();
    if (n <= 0 || file == nullptr) return;
    const int count = std::min(n, static_cast<int>(list.size()));
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        const int k = list[i];
        const bool known = k >= 1 && k <= static_cast<int>(file->Reflection_Label.size());
        // An unknown number keeps its place as a blank line, so the box has one line per entry:
        // the list 3, 0, 5 gives three lines with the middle one blank.
        texts.push_back(known ? file->Reflection_Label[k - 1] : std::string());
    }
    Label_Box(x, y, Prf_Label_Box_Units, Prf_Label_Characters, std::move(texts));
}

}  // namespace Plotter
