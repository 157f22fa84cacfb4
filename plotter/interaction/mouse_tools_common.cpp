// The mouse tools' common ground: the message in the plotter's numbers, the unit conversions
// of the frame, the read-out, the rubber shapes over the window's picture and the closing redraw.
#include "plotter/interaction/mouse_tools_internal.hpp"

#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Plotter {

namespace Mouse_Tools {
namespace {

using LTMD_Text_Utilities::Trim_Right;

// The arrow's head: its sides' length in pixels and their angle to the shaft.
constexpr double Head_Length = 12.0;
constexpr double Head_Angle = 0.45;  // radians, about 26 degrees
// The band's hatching: a line every so many pixels, over a pale fill.
constexpr double Hatch_Step = 8.0;
// Opacity out of 255, a little over a quarter, so the picture stays readable under the band.
constexpr std::uint8_t Band_Fill_Alpha = 70;

using Shapes = Tool_Shapes;
// Looks the record up at each call and returns a reference into it, so changes made through it
// last between messages and follow whichever record is current.
Shapes& The_Shapes() { return Interaction_Part().Shapes; }

// The status-bar and menu helpers below ask this first, so a handler can still work out its points
// and results when no kit application has been started.
bool Window_Running() { return Gui::Application_Started(); }

// Signed: negative when b lies below a. Callers that divide by it test for zero first.
float Span(float a, float b) { return b - a; }

// Window pixels of a graphics point on a canvas of the picture's size.
Graphics::Point To_Pixels(const Graphics::Canvas& canvas, Tool_Point g) {
    // Window_Width_Units and Window_Height_Units are used here as the far edges' coordinates, not
    // as sizes; the two readings agree only while the origin is 0.
    const float w = Span(Shared_State().Window_Origin_X, Shared_State().Window_Width_Units), h = Span(Shared_State().Window_Origin_Y, Shared_State().Window_Height_Units);
    const double fx = w != 0.0f ? (g.x - Shared_State().Window_Origin_X) / w : 0.0;
    const double fy = h != 0.0f ? (g.y - Shared_State().Window_Origin_Y) / h : 0.0;
    // Pixel rows count downwards while graphics y counts upwards, hence 1 - fy. In a window of
    // 0..1200 by 0..800 on a 600 by 400 canvas, the point (300, 200) has both fractions 0.25 and
    // lands on pixel (150, 300).
    return {fx * canvas.Width(), (1.0 - fy) * canvas.Height()};
}

// The two corners may come in either order, since the band can be dragged either way; they are
// sorted before anything is drawn.
void Draw_Band(Graphics::Canvas& canvas, const Tool_Shape& s) {
    const Graphics::Point a = To_Pixels(canvas, s.from), b = To_Pixels(canvas, s.to);
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    Graphics::Colour colour = To_Graphics_Colour(s.colour);
    canvas.Set_Line(1.0, Graphics::Line_Style::Solid);
    Graphics::Colour fill = colour;
    fill.alpha = Band_Fill_Alpha;
    canvas.Set_Colour(fill);
    canvas.Rectangle(x0, y0, x1, y1, true);
    canvas.Set_Colour(colour);
    // The hatch lines start and end beyond the band's sides, so the clip trims them. It is lifted
    // again before the outline, whose stroke would otherwise lose its outer half.
    canvas.Clip(x0, y0, x1, y1);
    std::vector<Graphics::Point> hatch;
    // Each line slants from the top edge to the bottom edge, shifted left by the band's height.
    // The offset therefore has to run to width plus height to reach the lower right corner: a band
    // 40 wide and 80 high takes offsets 0 to 120, which is 16 lines, the last ending exactly in
    // that corner.
    for (double d = 0.0; d <= (x1 - x0) + (y1 - y0); d += Hatch_Step) {
        hatch.push_back({x0 + d, y0});
        hatch.push_back({x0 + d - (y1 - y0), y1});
    }
    if (!hatch.empty()) canvas.Segments(hatch.data(), hatch.size());
    canvas.No_Clip();
    canvas.Rectangle(x0, y0, x1, y1, false);
}

void Draw_Arrow(Graphics::Canvas& canvas, const Tool_Shape& s) {
    const Graphics::Point a = To_Pixels(canvas, s.from), b = To_Pixels(canvas, s.to);
    canvas.Set_Colour(To_Graphics_Colour(s.colour));
    canvas.Set_Line(s.width, Graphics::Line_Style::Solid);
    const Graphics::Point shaft[2] = {a, b};
    canvas.Polyline(shaft, 2);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // A press without movement gives two equal points, which have no direction to turn a head to.
    if (length <= 0.0) return;
    // The direction from the tip back to the tail, so both sides of the head trail behind the tip.
    // For a shaft from (0, 0) to (100, 0) they end near (89.2, 5.2) and (89.2, -5.2).
    const double angle = std::atan2(a.y - b.y, a.x - b.x);
    // Points are taken in pairs, one segment per side, which is why the tip appears twice.
    const Graphics::Point head[4] = {
        b, {b.x + Head_Length * std::cos(angle + Head_Angle), b.y + Head_Length * std::sin(angle + Head_Angle)},
        b, {b.x + Head_Length * std::cos(angle - Head_Angle), b.y + Head_Length * std::sin(angle - Head_Angle)}};
    canvas.Segments(head, 4);
}

void Draw_Line(Graphics::Canvas& canvas, const Tool_Shape& s) {
    canvas.Set_Colour(To_Graphics_Colour(s.colour));
    canvas.Set_Line(s.width, s.dashed ? Graphics::Line_Style::Dashed : Graphics::Line_Style::Solid);
    const Graphics::Point line[2] = {To_Pixels(canvas, s.from), To_Pixels(canvas, s.to)};
    canvas.Polyline(line, 2);
}

void Draw_Shape(Graphics::Canvas& canvas, const Tool_Shape& s) {
    switch (s.kind) {
        case Shape_Kind::Band: Draw_Band(canvas, s); break;
        case Shape_Kind::Arrow: Draw_Arrow(canvas, s); break;
        case Shape_Kind::Line: Draw_Line(canvas, s); break;
    }
}

}  // namespace

Mouse_Event Current_Event() {
    Mouse_Event e;
    e.kind = Message_Kind_Number(Shared_State().Message_Record.kind);
    // A move carries no button of its own, so its value is not translated and the button is 0.
    e.button = e.kind == Message_Mouse_Move ? 0 : Plotter_Mouse_Button(Shared_State().Message_Record.value);
    e.at = {static_cast<float>(Shared_State().Message_Record.x), static_cast<float>(Shared_State().Message_Record.y)};
    return e;
}

// Goes from graphics units to a fraction of the window, then to a fraction of the plot area, then
// to the drawn limits. With a window of 0..1200, an area of 0.1..0.9 and drawn limits 10..110, x =
// 600 gives 0.5, again 0.5, and 60. Nothing is clamped: a point outside the frame yields a value
// beyond the limits, which is what Show_Readout tests.
Tool_Point To_Plot(Tool_Point g) {
    const float w = Span(Shared_State().Window_Origin_X, Shared_State().Window_Width_Units), h = Span(Shared_State().Window_Origin_Y, Shared_State().Window_Height_Units);
    const float fx = w != 0.0f ? (g.x - Shared_State().Window_Origin_X) / w : 0.0f;
    const float fy = h != 0.0f ? (g.y - Shared_State().Window_Origin_Y) / h : 0.0f;
    const float aw = Span(Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right), ah = Span(Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
    Tool_Point p;
    p.x = Shared_State().Drawn_Xmin + (aw != 0.0f ? (fx - Shared_State().Plot_Area_Left) / aw : 0.0f) * Span(Shared_State().Drawn_Xmin, Shared_State().Drawn_Xmax);
    p.y = Shared_State().Drawn_Ymin + (ah != 0.0f ? (fy - Shared_State().Plot_Area_Bottom) / ah : 0.0f) * Span(Shared_State().Drawn_Ymin, Shared_State().Drawn_Ymax);
    return p;
}

// The inverse of To_Plot. A drawn range of zero length puts the point on the frame's left or
// bottom edge instead of dividing by zero.
Tool_Point To_Graphics(Tool_Point p) {
    const float dx = Span(Shared_State().Drawn_Xmin, Shared_State().Drawn_Xmax), dy = Span(Shared_State().Drawn_Ymin, Shared_State().Drawn_Ymax);
    const float fx = Shared_State().Plot_Area_Left + (dx != 0.0f ? (p.x - Shared_State().Drawn_Xmin) / dx : 0.0f) * Span(Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right);
    const float fy =
        Shared_State().Plot_Area_Bottom + (dy != 0.0f ? (p.y - Shared_State().Drawn_Ymin) / dy : 0.0f) * Span(Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
    return {Shared_State().Window_Origin_X + fx * Span(Shared_State().Window_Origin_X, Shared_State().Window_Width_Units),
            Shared_State().Window_Origin_Y + fy * Span(Shared_State().Window_Origin_Y, Shared_State().Window_Height_Units)};
}

// The four frame edges are in graphics units, the units of Mouse_Event::at, so they compare with
// it directly. An area starting at 0.1 in a window of 0..1200 has its left edge at 120.
float Frame_Left() { return Shared_State().Window_Origin_X + Shared_State().Plot_Area_Left * Span(Shared_State().Window_Origin_X, Shared_State().Window_Width_Units); }
float Frame_Right() { return Shared_State().Window_Origin_X + Shared_State().Plot_Area_Right * Span(Shared_State().Window_Origin_X, Shared_State().Window_Width_Units); }
float Frame_Bottom() { return Shared_State().Window_Origin_Y + Shared_State().Plot_Area_Bottom * Span(Shared_State().Window_Origin_Y, Shared_State().Window_Height_Units); }
float Frame_Top() { return Shared_State().Window_Origin_Y + Shared_State().Plot_Area_Top * Span(Shared_State().Window_Origin_Y, Shared_State().Window_Height_Units); }

std::string Fixed_Text(std::string_view format, float value) {
    return std::string(Trim_Right(runtime::Format(format, value)));
}

// The limits themselves count as inside. The answer is the same with or without a window; only the
// status texts depend on one, and they are blanked when the point leaves the frame.
bool Show_Readout(Tool_Point p) {
    const bool inside = Shared_State().Drawn_Xmin <= p.x && p.x <= Shared_State().Drawn_Xmax && Shared_State().Drawn_Ymin <= p.y && p.y <= Shared_State().Drawn_Ymax;
    if (!Window_Running()) return inside;
    if (inside) {
        Gui::Set_Status_Text(Status_Part_X, " X= " + Fixed_Text("(f12.4)", p.x));
        Gui::Set_Status_Text(Status_Part_Y, " Y= " + Fixed_Text("(f12.1)", p.y));
    } else {
        Gui::Set_Status_Text(Status_Part_X, " ");
        Gui::Set_Status_Text(Status_Part_Y, " ");
    }
    return inside;
}

void Show_Prompt(const std::string& text) {
    if (Window_Running()) Gui::Set_Status_Text(Prompt_Part, text);
}

void Button_Up_Messages(bool on) { Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, on); }

void Set_Command_Enabled(int command, bool enabled) {
    if (Window_Running()) Gui::Set_Menu_Enabled(command, enabled);
}

// Changes the list only; Show_Shapes puts the result on the window. A shape is erased by passing
// one equal to it, so a caller must remember exactly what it drew: to move a line from 100 to 110,
// pass the line at 100 again, then the one at 110.
void Xor_Shape(const Tool_Shape& shape) {
    std::vector<Tool_Shape>& rubber = The_Shapes().rubber;
    const auto same = std::find(rubber.begin(), rubber.end(), shape);
    if (same != rubber.end())
        rubber.erase(same);
    else
        rubber.push_back(shape);
}

void Keep_Shape(const Tool_Shape& shape) { The_Shapes().kept.push_back(shape); }

void Show_Shapes() {
    // The marks over the picture are the tools' own while a tool works in the 2-D modes: the
    // list is replaced by one drawing of the shapes as they stand.
    Clear_Window_Marks();
    const Shapes& shapes = The_Shapes();
    if (shapes.kept.empty() && shapes.rubber.empty()) return;
    // The drawing owns a copy of the lists, so later changes to them do not show until Show_Shapes
    // is called again. Rubber shapes come last and lie over the kept ones.
    Add_Window_Mark([copy = shapes](Graphics::Canvas& canvas) {
        for (const Tool_Shape& s : copy.kept) Draw_Shape(canvas, s);
        for (const Tool_Shape& s : copy.rubber) Draw_Shape(canvas, s);
    });
}

// Empties the lists only; a drawing already handed to the window holds its own copy and stays
// there until the window's marks are cleared.
void Forget_Shapes() {
    The_Shapes().kept.clear();
    The_Shapes().rubber.clear();
}

void Erase_Shapes() {
    // Must be read before the lists are emptied. When the tools had nothing listed, the window's
    // marks are left alone, as they may belong to others.
    const bool shown = !The_Shapes().kept.empty() || !The_Shapes().rubber.empty();
    Forget_Shapes();
    if (shown) Clear_Window_Marks();
}

int Rubber_Count() { return static_cast<int>(The_Shapes().rubber.size()); }
int Kept_Count() { return static_cast<int>(The_Shapes().kept.size()); }

bool Two_D_Mode() {
    const std::string_view mode = Trim_Right(Shared_State().Plot_Mode);
    return mode == "single" || mode == "multi";
}

// The shapes are forgotten first, so the lists are empty even when the plot mode is not a 2-D one
// and the call ends in a fault without redrawing.
void Closing_Redraw(bool remake, std::string_view routine, int number, std::string_view reason) {
    Forget_Shapes();
    if (!Two_D_Mode()) {
        Plotter_Fault(Fault_Module, routine, number, reason);
        return;
    }
    if (remake)
        Plot_ReMake();
    else
        Draw_Current_Plot();
}

std::vector<int> Chosen_Profiles(const std::vector<bool>& selection) {
    std::vector<int> chosen;
    // The shortest of the profile count, Max_Profiles and the selection's length, so neither a
    // stale count nor a short selection reads past the end. The result holds numbers from 1,
    // ascending: 3 profiles with true, false, true, true give 1 and 3.
    const int n = std::min(std::clamp(Shared_State().nperfiles, 0, Max_Profiles), static_cast<int>(selection.size()));
    for (int p = 1; p <= n; ++p)
        if (selection[static_cast<std::size_t>(p - 1)]) chosen.push_back(p);
    return chosen;
}

// Any answer other than Yes counts as a refusal.
bool Confirmed(const std::string& text) {
    // The kit has no OK/Cancel set: Yes confirms, No declines.
    return Gui::Message_Box("Confirmation", text, Kit_Box_Buttons(Box_Yes_No), Kit_Box_Icon(Icon_Question), 1) ==
           Answer_Yes;
}

}  // namespace Mouse_Tools

// Resets the pan, region, scale and offset parts of the record; the cursor read-out's and the grid
// views' fields keep their values.
void Reset_Mouse_Tools() {
    Interaction_Part().Drag_Pan_Active = false;
    Interaction_Part().Drag_Previous = {};
    Interaction_Part().Excl_Selecting = 0;
    Interaction_Part().Excl_Band_Start = Interaction_Part().Excl_Band_End = 0.0f;
    Interaction_Part().Excl_Message.clear();
    Interaction_Part().Scale_X_State = {};
    Interaction_Part().Scale_Y_State = {};
    Interaction_Part().Offset_State = {};
    Mouse_Tools::Forget_Shapes();
}

// Both counts come from the lists, so after Xor_Shape or Keep_Shape they run ahead of the window
// until Show_Shapes is called.
int Tool_Rubber_Count() { return Mouse_Tools::Rubber_Count(); }
int Tool_Kept_Mark_Count() { return Mouse_Tools::Kept_Count(); }

}  // namespace Plotter
