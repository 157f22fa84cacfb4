// The cursor's handler on the 2-D plot: the read-out in the status bar, the live look-up of
// reflections, the zoom by a rubber box and its undoing, the spectral lines while button 1 is
// held, and the clicks of the single, multi and calculation modes.
//
// The rubber box is the kit's rubber band over the window's picture, and the spectral lines a
// mark over it: neither is drawn into Plot_Bitmap, so a drag never redraws the plot.
#include "plotter/interaction/cursor_readout.hpp"

#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {
namespace {

using Dialog_Support::Fixed;
using Dialog_Support::Right_Integer;

// One message at a time is taken from the shared Message_Record, its position turned from window
// units into axis values, and the result handed to a move, press or release handler. Drag_Active
// links these three: a press sets it, moves read it to choose between looking up reflections and
// dragging, and the release clears it before deciding between zoom and click. The plot limits
// exist twice: Drawn_* describe the picture on screen and serve the conversions, while Plot_* are
// the limits asked for in the next drawing.
constexpr int Main_Window = 0;
// The status bar's fields of the point number (or pointed profile), x and y.
constexpr int Point_Part = 1, X_Part = 2, Y_Part = 3;
// Label boxes: 30 characters for the refinement profile's reflections, 12 for the generated.
constexpr int Prf_Box_Width = 30, Gen_Box_Width = 12;
// A drag of this many x units or less is a click.
constexpr float Click_Width = 0.002f;
constexpr std::uint32_t Band_Yellow = 0xFFFFFF00u;
const Graphics::Colour Yellow{255, 255, 0, 255};
// The spectral lines' colours: K-alpha1, K-alpha2, K-beta, L-alpha1 (W).
const std::array<Graphics::Colour, 4> Line_Colours{
    Graphics::Colour{255, 255, 0, 255}, Graphics::Colour{255, 0, 255, 255}, Graphics::Colour{0, 255, 0, 255},
    Graphics::Colour{0, 255, 255, 255}};

// Guards the kit calls of the small helpers below, so the handlers can run and update their state
// without a window.
bool Window_Running() { return Gui::Application_Started(); }

void Status(int part, const std::string& text) {
    if (Window_Running()) Gui::Set_Status_Text(part, text);
}

// Releases are wanted only between a press of button 1 and its release: Button_1_Down turns them
// on and Button_1_Up turns them off again.
void Button_Up_Messages(bool on) {
    if (Window_Running()) Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, on);
}

using LTMD_Text_Utilities::Trim_Right;

// The rubber box from the press to (gx, gy), in graphics units.
void Show_Box(float gx, float gy) {
    // The box is anchored at Press_Point, so the press must be stored before the first call; each
    // later call gives the same anchor with a new opposite corner.
    if (!Window_Running()) return;
    Gui::Rubber_Band band;
    band.kind = Gui::Band_Kind::Rectangle;
    band.x0 = Interaction_Part().Press_Point[0];
    band.y0 = Interaction_Part().Press_Point[1];
    band.x1 = gx;
    band.y1 = gy;
    band.colour = Band_Yellow;
    Gui::Set_Rubber_Band(Main_Window, band);
}

void Erase_Box() {
    if (Window_Running()) Gui::Clear_Rubber_Band(Main_Window);
}

// The box of the released drag, left on the window until the next repaint.
void Leave_Box(float gx0, float gy0, float gx1, float gy1) {
    // Window_Width_Units and Window_Height_Units act as the coordinates of the right and top edges
    // here, not as extents. The four values are copied now, so the mark keeps the scale of this
    // release whenever it is painted.
    const float x0 = Shared_State().Window_Origin_X, x1 = Shared_State().Window_Width_Units, y0 = Shared_State().Window_Origin_Y, y1 = Shared_State().Window_Height_Units;
    Add_Window_Mark([=](Graphics::Canvas& canvas) {
        if (x1 == x0 || y1 == y0) return;
        const double w = canvas.Width(), h = canvas.Height();
        auto px = [&](double units) { return (units - x0) / (x1 - x0) * w; };
        // Canvas y runs down from the top while graphics units run up, hence the subtraction from
        // h. With edges 0 and 1 and a canvas 800 high, 0.25 units lands at 600.
        auto py = [&](double units) { return h - (units - y0) / (y1 - y0) * h; };
        canvas.Set_Colour(Yellow);
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
        canvas.Rectangle(px(gx0), py(gy1), px(gx1), py(gy0), false);
    });
}

// The enabled spectral lines at the cursor's x, over the window's picture.
void Draw_Spectral_Lines(float x) {
    std::array<bool, 4> shown{};
    Spectral_Line_Positions(x, Interaction_Part().Spectral_Line_X, shown);
    // Set even when no line is enabled, so the next erase repaints in that case too.
    Interaction_Part().Spectral_Lines_Drawn = true;
    // The mark captures by value: positions, shown flags and axis limits stay those of this call
    // although Spectral_Line_X is overwritten at the next move. The plot area, by contrast, is
    // read from the shared state when the mark is painted.
    const std::array<float, 4> positions = Interaction_Part().Spectral_Line_X;
    const double x_min = Shared_State().Drawn_Xmin, x_max = Shared_State().Drawn_Xmax, y_min = Shared_State().Drawn_Ymin, y_max = Shared_State().Drawn_Ymax;
    Add_Window_Mark([=](Graphics::Canvas& canvas) {
        Graphics::Plot plot = Graphics::Make_Plot(canvas);
        Graphics::Set_Area(plot, Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right, Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
        if (!Graphics::Set_Units(plot, x_min, x_max, y_min, y_max)) return;
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
        // A companion line can fall outside the drawn x range even when the cursor is inside it;
        // clipping keeps it out of the margins.
        Graphics::Clip_To_Area(plot);
        for (int k = 0; k < 4; ++k) {
            if (!shown[k] || !std::isfinite(positions[k])) continue;
            const double xs[2] = {positions[k], positions[k]};
            const double ys[2] = {y_min, y_max};
            canvas.Set_Colour(Line_Colours[k]);
            Graphics::Draw_Line(plot, xs, ys, 2);
        }
        Graphics::No_Clip(plot);
    });
}

// Takes the lines off the window: the picture is shown again with the calculation overlay.
void Erase_Spectral_Lines() {
    // Without this test a release or move with no lines on the window would cost a needless
    // repaint.
    if (!Interaction_Part().Spectral_Lines_Drawn) return;
    Interaction_Part().Spectral_Lines_Drawn = false;
    Refresh_Plot_Window();
}

bool Drawn_Frame_Holds(float x, float y) {
    // Before the first 2-D drawing (or with empty limits) no point lies in the frame.
    if (!(Shared_State().Drawn_Xmax > Shared_State().Drawn_Xmin) || !(Shared_State().Drawn_Ymax > Shared_State().Drawn_Ymin)) return false;
    // The limits themselves count as inside, so a cursor exactly on the frame still gets a
    // read-out.
    return Shared_State().Drawn_Xmin <= x && x <= Shared_State().Drawn_Xmax && Shared_State().Drawn_Ymin <= y && y <= Shared_State().Drawn_Ymax;
}

void Show_Readout(float x, float y) {
    // Outside the frame the three fields are blanked, but the Readout texts keep the last values
    // from inside it. Cursor_In_Frame is what tells whether they are current, and a click in
    // calculation mode depends on it.
    if (!Drawn_Frame_Holds(x, y)) {
        Interaction_Part().Cursor_In_Frame = false;
        Status(Point_Part, " ");
        Status(X_Part, " ");
        Status(Y_Part, " ");
        return;
    }
    Interaction_Part().Readout_X = Fixed(x, 12, 4);
    Interaction_Part().Readout_Y = Fixed(y, 12, 1);
    int point = 0;
    if (Shared_State().nperfiles >= 1) {
        const Diffraction_Pattern& first = Shared_State().Profile_Data[0];
        // The point number always refers to the first profile, also when several are loaded. The
        // smaller of count and array size bounds the search: a Point_Count of 500 with 300 x
        // values searches 300, and a negative count searches none.
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(first.Point_Count, 0)), first.X.size());
        point = LTMD_Numerics::Table_Interval_Index_N(std::span<const float>(first.X.data(), n), static_cast<int>(n), x);
    }
    Interaction_Part().Readout_N = Right_Integer(point, 6);
    Interaction_Part().Cursor_In_Frame = true;
    // This field is shared with the pointed pattern's text of the multi mode, so the first move
    // after such a click replaces that text.
    Status(Point_Part, " N= " + std::string(Trim_Right(Interaction_Part().Readout_N)));
    Status(X_Part, " X= " + std::string(Trim_Right(Interaction_Part().Readout_X)));
    Status(Y_Part, " Y= " + Interaction_Part().Readout_Y);
}

// The found reflections' labels, a repaint and the new box when the set changed.
void Show_Search_Result(float x, float y, bool changed, bool refresh, bool prf) {
    // A requested refresh takes precedence over a changed set: the window is repainted and no
    // highlight or label box follows.
    if (refresh) {
        Refresh_Plot_Window();
        return;
    }
    // An unchanged set ends here, so moving the cursor about the same reflections neither repaints
    // nor redraws the box.
    if (!changed || Interaction_Part().Found_Count < 1) return;
    for (int i = 0; i < Interaction_Part().Found_Count; ++i) {
        // Found indices count from 1. One outside the table leaves an empty label instead of
        // dropping the row, which keeps labels and indices in step.
        const int k = Interaction_Part().Found_Index[i];
        std::string label;
        if (prf) {
            // ProfilePRFactive is also a position counted from 1: position 3 reads
            // Profile_Files[2]. It must be at least 1 whenever prf is true.
            const Profile_File_Record& file = Shared_State().Profile_Files[Shared_State().ProfilePRFactive - 1];
            if (k >= 1 && k <= static_cast<int>(file.Reflection_Label.size()))
                label = file.Reflection_Label[k - 1].substr(0, Marker_Label_Width);
        } else if (k >= 1 && k <= static_cast<int>(Shared_State().Reflection_Markers.size())) {
            label = Shared_State().Reflection_Markers[k - 1].Label.substr(0, Marker_Label_Width);
        }
        Interaction_Part().Found_Label[i] = label;
    }
    // The repaint has to come before the highlights and the label box, because it would wipe them
    // from the window if it came after.
    Refresh_Plot_Window();
    // The found arrays have a fixed size; only their first Found_Count entries belong to this
    // search, so the lists passed on are cut to that length.
    const std::vector<int> list(Interaction_Part().Found_Index.begin(), Interaction_Part().Found_Index.begin() + Interaction_Part().Found_Count);
    const std::vector<std::string> labels(Interaction_Part().Found_Label.begin(), Interaction_Part().Found_Label.begin() + Interaction_Part().Found_Count);
    if (prf)
        Highlight_PRF_Refl(Interaction_Part().Found_Count, list);
    else
        Highlight_HKLGen_Refl(Interaction_Part().Found_Count, list);
    Draw_Label_Box(x, y, Interaction_Part().Found_Count, prf ? Prf_Box_Width : Gen_Box_Width, labels);
}

void Look_Up_Reflections(float x, float y) {
    bool changed = false, refresh = false;
    if (Shared_State().Plot_Preferences.Prf_Preferences.Live_Reflections && Shared_State().Prf_Loaded && Shared_State().Show_Reflections) {
        Interaction_Part().Found_Index.fill(0);
        Search_PRF_Refl(x, y, changed, refresh, Interaction_Part().Found_Count, Interaction_Part().Found_Index);
        Interaction_Part().Found_In_Prf = true;
        Show_Search_Result(x, y, changed, refresh, true);
    }
    // Both searches may run on one move and they share Found_Count, Found_Index and Found_In_Prf.
    // When they do, the results of this second one remain for a later click.
    if (Shared_State().Hkl_Gen_Open && Shared_State().Reflection_Marker_Count >= 1) {
        Interaction_Part().Found_Index.fill(0);
        Search_HKLGen_Refl(x, y, changed, refresh, Interaction_Part().Found_Count, Interaction_Part().Found_Index);
        Interaction_Part().Found_In_Prf = false;
        Show_Search_Result(x, y, changed, refresh, false);
    }
}

void Mouse_Move(float gx, float gy) {
    float x = 0.0f, y = 0.0f;
    Graphics_To_Plot_Units(gx, gy, x, y);
    // The read-out follows the cursor during a drag as well; only the reflection look-up is
    // suspended until the button is released.
    Show_Readout(x, y);
    if (Interaction_Part().Drag_Active == 0) {
        Look_Up_Reflections(x, y);
        return;
    }
    if (Shared_State().Spectral_Lines_Enabled) {
        // Only x is tested, so the lines keep following a cursor above or below the frame. Beyond
        // the left or right limit they stay where they were last drawn.
        if (x < Shared_State().Drawn_Xmin || x > Shared_State().Drawn_Xmax) return;
        // Marks are added to the window, not replaced, so the old lines must go first or each move
        // would leave another set behind.
        Erase_Spectral_Lines();
        Draw_Spectral_Lines(x);
        Interaction_Part().Last_Point = {gx, gy};
        return;
    }
    Show_Box(gx, gy);
    Interaction_Part().Last_Point = {gx, gy};
}

void Button_1_Down(float gx, float gy) {
    Button_Up_Messages(true);
    Interaction_Part().Drag_Active = 1;
    // Stored before the branch below because Show_Box reads Press_Point as its fixed corner.
    Interaction_Part().Press_Point = Interaction_Part().Last_Point = {gx, gy};
    if (Shared_State().Spectral_Lines_Enabled) {
        float x = 0.0f, y = 0.0f;
        Graphics_To_Plot_Units(gx, gy, x, y);
        Draw_Spectral_Lines(x);
    } else {
        Show_Box(gx, gy);
    }
}

void Click_In_Calculation_Mode(float x, float y) {
    // The flag dates from the last mouse move, not from the press or the release.
    if (!Interaction_Part().Cursor_In_Frame) return;
    switch (Shared_State().Calculation_Submode) {
        // Peaks are picked against the first profile's scattering variable, compared without
        // regard to case or surrounding blanks. The flag passed on is true for time of flight, and
        // other variables pick nothing.
        case 1: {
            const std::string variable =
                LTMD_Text_Utilities::Lower_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(Shared_State().Profile_Data[0].Scattering_Variable));
            if (variable == "2theta")
                Pick_Peak_To_Fit(x, y, false);
            else if (variable == "tof")
                Pick_Peak_To_Fit(x, y, true);
            break;
        }
        case 2: Edit_Peak_Point(x, y, Shared_State().Peak_Insert_Mode, Shared_State().Peak_Delete_Mode); break;
        case 3: Edit_Background_Point(x, y, Shared_State().Background_Insert_Mode, Shared_State().Background_Delete_Mode); break;
        default: break;
    }
    // Reached by every click inside the frame, including those of submodes without a click action
    // and of an unhandled scattering variable.
    Draw_Current_Plot();
}

void Button_1_Up(float gx, float gy) {
    // A release without a press here (a stray message) must not zoom from an old press.
    if (Interaction_Part().Drag_Active != 1) return;
    Interaction_Part().Drag_Active = 0;
    Button_Up_Messages(false);
    // With spectral lines on, a release only removes them: it neither zooms nor counts as a click,
    // however far the cursor moved.
    if (Shared_State().Spectral_Lines_Enabled) {
        Erase_Spectral_Lines();
        return;
    }
    Erase_Box();
    Leave_Box(Interaction_Part().Press_Point[0], Interaction_Part().Press_Point[1], gx, gy);
    Interaction_Part().Last_Point = {gx, gy};
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    Graphics_To_Plot_Units(Interaction_Part().Press_Point[0], Interaction_Part().Press_Point[1], x1, y1);
    Graphics_To_Plot_Units(gx, gy, x2, y2);
    const std::string mode = std::string(Trim_Right(Shared_State().Plot_Mode));
    // Only the x distance decides: 20.000 to 20.001 is a click, 20.0 to 20.5 a zoom, and a purely
    // vertical drag is a click whatever its height.
    if (std::abs(x1 - x2) > Click_Width) {
        // Ordering the corners lets the box be drawn in any direction: a drag from (30, 500) to
        // (20, 100) gives x 20 to 30 and y 100 to 500.
        Shared_State().Plot_Xmin = std::min(x1, x2);
        Shared_State().Plot_Xmax = std::max(x1, x2);
        Shared_State().Plot_Ymin = std::min(y1, y2);
        Shared_State().Plot_Ymax = std::max(y1, y2);
        plot_graph2d(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
        if (mode == "calculation") Draw_Current_Plot();
        return;
    }
    // A click keeps the view: the requested limits are set to the drawn ones, so the redraws below
    // do not change the range.
    Shared_State().Plot_Xmin = Shared_State().Drawn_Xmin;
    Shared_State().Plot_Xmax = Shared_State().Drawn_Xmax;
    Shared_State().Plot_Ymin = Shared_State().Drawn_Ymin;
    Shared_State().Plot_Ymax = Shared_State().Drawn_Ymax;
    if (mode == "single" || mode == "multi") {
        if (!Shared_State().Plot_Preferences.Prf_Preferences.Live_Reflections)
            Put_Plot_Bitmap();
        else if (Shared_State().Prf_Loaded && Shared_State().Show_Reflections) {
            // Nothing is shown when the last look-up was of the generated markers, since its
            // indices point into a different table.
            if (Interaction_Part().Found_In_Prf) Show_Found_Reflections(Interaction_Part().Found_Count, Interaction_Part().Found_Index);
        } else
            plot_graph2d(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax);
        if (mode == "multi") {
            // The press position is used, not the release; the two differ by at most Click_Width
            // in x but may lie apart in y.
            const int n = Find_Pointed_Pattern(x1, y1);
            Interaction_Part().Pointed_Text = "Pointed Pattern " + Right_Integer(n, 4);
            Status(Point_Part, Interaction_Part().Pointed_Text);
        }
    } else if (mode == "calculation") {
        Click_In_Calculation_Mode(x1, y1);
    }
}

void Other_Button_Down() {
    if (Trim_Right(Shared_State().Plot_Mode) == "calculation") {
        Shared_State().Plot_Xmin = Shared_State().Data_Xmin;
        Shared_State().Plot_Xmax = Shared_State().Data_Xmax;
        // Calculation mode goes back to the full data range with 5 per cent of the height added
        // below and above: data from 0 to 1000 gives -50 to 1050. The x range gets no margin.
        const float h = Shared_State().Data_Ymax - Shared_State().Data_Ymin;
        Shared_State().Plot_Ymin = Shared_State().Data_Ymin - 0.05f * h;
        Shared_State().Plot_Ymax = Shared_State().Data_Ymax + 0.05f * h;
        Draw_Current_Plot();
    } else {
        Plot_ReMake();
    }
}

}  // namespace

// Resets state only: the rubber band, the marks on the window and the delivery of button-up
// messages are left as they are. With Drag_Active 0, a release still to come is ignored.
void Reset_Cursor_State() {
    Interaction_Part().Drag_Active = 0;
    Interaction_Part().Press_Point = Interaction_Part().Last_Point = {};
    Interaction_Part().Cursor_In_Frame = false;
    Interaction_Part().Found_Count = 0;
    Interaction_Part().Found_Index.fill(0);
    Interaction_Part().Found_In_Prf = false;
    Interaction_Part().Found_Label.fill(std::string());
    Interaction_Part().Prf_Found_Shown = Interaction_Part().Gen_Found_Shown = false;
    Interaction_Part().Prf_Found_Previous.fill(0);
    Interaction_Part().Gen_Found_Previous.fill(0);
    Interaction_Part().Readout_X.clear();
    Interaction_Part().Readout_Y.clear();
    Interaction_Part().Readout_N.clear();
    Interaction_Part().Pointed_Text.clear();
    Interaction_Part().Spectral_Line_X.fill(0.0f);
    Interaction_Part().Spectral_Lines_Drawn = false;
}

// Works in three steps: window units to a fraction of the window, that to a fraction of the plot
// area, that to the axis range. With a window from 0 to 1, an area from 0.1 to 0.9 and an axis
// from 10 to 50, gx 0.3 gives 0.25 of the area and x 20. Nothing is clamped: points outside the
// area yield values beyond the limits, which the frame test relies on. A zero extent gives
// fraction 0 instead of a division by zero.
void Graphics_To_Plot_Units(float gx, float gy, float& x, float& y) {
    const float width = Shared_State().Window_Width_Units - Shared_State().Window_Origin_X, height = Shared_State().Window_Height_Units - Shared_State().Window_Origin_Y;
    const float frame_w = Shared_State().Plot_Area_Right - Shared_State().Plot_Area_Left, frame_h = Shared_State().Plot_Area_Top - Shared_State().Plot_Area_Bottom;
    const float fx = width != 0.0f ? (gx - Shared_State().Window_Origin_X) / width : 0.0f;
    const float fy = height != 0.0f ? (gy - Shared_State().Window_Origin_Y) / height : 0.0f;
    const float ux = frame_w != 0.0f ? (fx - Shared_State().Plot_Area_Left) / frame_w : 0.0f;
    const float uy = frame_h != 0.0f ? (fy - Shared_State().Plot_Area_Bottom) / frame_h : 0.0f;
    x = Shared_State().Drawn_Xmin + ux * (Shared_State().Drawn_Xmax - Shared_State().Drawn_Xmin);
    y = Shared_State().Drawn_Ymin + uy * (Shared_State().Drawn_Ymax - Shared_State().Drawn_Ymin);
}

// Inverse of Graphics_To_Plot_Units for non-empty ranges: x 20 on an axis from 10 to 50 is 0.25 of
// an area from 0.1 to 0.9, so 0.3 of the window. An empty axis range maps to the left or bottom
// edge of the area.
void Plot_To_Graphics_Units(float x, float y, float& gx, float& gy) {
    const float dx = Shared_State().Drawn_Xmax - Shared_State().Drawn_Xmin, dy = Shared_State().Drawn_Ymax - Shared_State().Drawn_Ymin;
    const float fx = Shared_State().Plot_Area_Left + (dx != 0.0f ? (x - Shared_State().Drawn_Xmin) / dx : 0.0f) * (Shared_State().Plot_Area_Right - Shared_State().Plot_Area_Left);
    const float fy = Shared_State().Plot_Area_Bottom + (dy != 0.0f ? (y - Shared_State().Drawn_Ymin) / dy : 0.0f) * (Shared_State().Plot_Area_Top - Shared_State().Plot_Area_Bottom);
    gx = Shared_State().Window_Origin_X + fx * (Shared_State().Window_Width_Units - Shared_State().Window_Origin_X);
    gy = Shared_State().Window_Origin_Y + fy * (Shared_State().Window_Height_Units - Shared_State().Window_Origin_Y);
}

void Spectral_Line_Positions(float x, std::array<float, 4>& positions, std::array<bool, 4>& shown) {
    const std::array<float, 5>& lambda = Shared_State().Profile_Data[0].Wavelengths;
    const float l1 = lambda[0];
    // The order matches Line_Colours and Spectral_Line_Shown, so the three must be changed
    // together. Wavelengths come from the first profile, whichever one is active.
    const std::array<float, 4> targets{l1, lambda[1], lambda[3], Tungsten_L_Alpha1};
    for (int k = 0; k < 4; ++k) {
        shown[k] = Shared_State().Spectral_Line_Shown[k] != 0;
        // The first line is the cursor's own position and needs no wavelength, so it can be shown
        // even when the profile carries none.
        if (k == 0) {
            positions[k] = x;
            continue;
        }
        // A line needs both wavelengths: without them it has no place.
        if (!(l1 > 0.0f) || !(targets[k] > 0.0f)) {
            shown[k] = false;
            positions[k] = 0.0f;
            continue;
        }
        positions[k] = Two_Theta_At_Wavelength(x, l1, targets[k]);
    }
}

// Takes no arguments: the caller must have put the message into Message_Record first. Buttons
// other than left and right, and kinds other than move, press and release, are ignored.
void MouseMovement_Cursor() {
    const Gui::Message& m = Shared_State().Message_Record;
    const float gx = static_cast<float>(m.x), gy = static_cast<float>(m.y);
    switch (Message_Kind_Number(m.kind)) {
        case Message_Mouse_Move: Mouse_Move(gx, gy); return;
        case Message_Mouse_Down: {
            const int button = Plotter_Mouse_Button(m.value);
            if (button == Mouse_Left)
                Button_1_Down(gx, gy);
            else if (button == Mouse_Right)
                Other_Button_Down();
            return;
        }
        case Message_Mouse_Up:
            if (Plotter_Mouse_Button(m.value) == Mouse_Left) Button_1_Up(gx, gy);
            return;
        default: return;
    }
}

}  // namespace Plotter
