// The mouse in the grid views: in the contour map the x and pattern read-out, the zoom box of
// the left button and the return to the whole series by the right button; in the 3-D views the
// turning of the picture by dragging, one degree per mouse message.
#include "plotter/interaction/grid_mouse.hpp"

#include "plotter/graphics/grid_views.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr int Main_Window = 0;
// Messages of the grid views' check from the mouse handler are 100 characters long; the error
// box shows them after "ERROR: ".
constexpr int Check_Message_Width = 100;
// The 7 characters of "ERROR: " and the 100 of the message.
constexpr int Zoom_Error_Width = 107;
// A zoom box narrower than this (data units of x) brings the previous view back.
constexpr float Smallest_Zoom_Width = 0.02f;
// The turning limits of the 3-D views, degrees.
constexpr float Rotation_Limit = 180.0f;
constexpr float Elevation_Low = 0.0f, Elevation_High = 45.0f;
constexpr std::uint32_t Yellow_Band = 0xFFFFFF00u;

// The helpers below that touch the window ask this first, so the mouse handlers can update their
// state without a started application.
bool Window_Running() { return Gui::Application_Started(); }

void Set_Status(int part, const std::string& text) {
    if (Window_Running()) Gui::Set_Status_Text(part, text);
}

// Release messages are wanted just during a drag: the press handlers switch them on and the
// release handlers switch them off again. A drag started without this would not learn of its end.
void Button_Up_Messages(bool on) {
    if (Window_Running()) Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, on);
}

// The corners are graphics units of the main window, not data units, and may come in any order, as
// the drag can go in any direction.
void Show_Zoom_Box(float x1, float y1, float x2, float y2) {
    if (!Window_Running()) return;
    Gui::Rubber_Band band;
    band.kind = Gui::Band_Kind::Rectangle;
    band.x0 = x1;
    band.y0 = y1;
    band.x1 = x2;
    band.y1 = y2;
    band.colour = Yellow_Band;
    Gui::Set_Rubber_Band(Main_Window, band);
}

void Erase_Zoom_Box() {
    if (Window_Running()) Gui::Clear_Rubber_Band(Main_Window);
}

// The count is limited to the size of the profile table, so that loops up to it stay inside
// Profile_Data.
int Profile_Count() { return std::clamp(Shared_State().nperfiles, 0, Max_Profiles); }

std::string Cut(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

// The contour map's y range in data units when no grid gives one: the drawn patterns.
void Contour_Y_Range(float& low, float& high) {
    // The smallest and largest values are searched instead of taking the two ends, so a grid
    // stored in descending order still gives low below high.
    if (!Shared_State().Grid_Y.empty()) {
        const auto [lo, hi] = std::minmax_element(Shared_State().Grid_Y.begin(), Shared_State().Grid_Y.end());
        low = *lo;
        high = *hi;
        return;
    }
    low = static_cast<float>(Shared_State().Drawn_First_Profile);
    high = static_cast<float>(Shared_State().Drawn_Last_Profile);
}

void Contour_X_Range(float& low, float& high) {
    if (!Shared_State().Grid_X.empty()) {
        const auto [lo, hi] = std::minmax_element(Shared_State().Grid_X.begin(), Shared_State().Grid_X.end());
        low = *lo;
        high = *hi;
        return;
    }
    low = Shared_State().Drawn_Xmin;
    high = Shared_State().Drawn_Xmax;
}

// Undoes a change of the present view by copying back the limits of the drawn one. The four values
// belong together; restoring some of them would mix two views.
void Restore_Drawn_View() {
    Shared_State().Plot_Xmin = Shared_State().Drawn_Xmin;
    Shared_State().Plot_Xmax = Shared_State().Drawn_Xmax;
    Shared_State().First_Plotted_Profile = Shared_State().Drawn_First_Profile;
    Shared_State().Last_Plotted_Profile = Shared_State().Drawn_Last_Profile;
}

// Reads the present view from the shared state, so the Plot_ limits and the plotted profile range
// must be set before the call.
void Draw_Contour_Of_Present_View() {
    Interaction_Part().Grid_View_Calls.Draw_Contour_Plot(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().First_Plotted_Profile, Shared_State().Last_Plotted_Profile);
}

// The patterns between the two y values of the zoom box: pattern numbers rounded, or on a
// temperature axis the intervals of the profiles' sample temperatures that hold them.
void Zoom_Pattern_Range(float y1, float y2, int& first, int& last) {
    // The box can be dragged upwards or downwards; after this, low and high no longer depend on
    // the direction.
    const float low = std::min(y1, y2), high = std::max(y1, y2);
    if (Shared_State().Grid_Y_Title.find("Patt") != std::string::npos) {
        // Adding 0.5 and truncating rounds positive values: 2.4 becomes 2 and 2.6 becomes 3. The
        // results may still lie outside the loaded patterns; Contour_Left_Up limits them.
        first = static_cast<int>(low + 0.5f);
        last = static_cast<int>(high + 0.5f);
        return;
    }
    const int n = Profile_Count();
    std::vector<float> temperatures(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) temperatures[p] = Shared_State().Profile_Data[p].Sample_Temperature;
    // The interval search reads an increasing table. A series measured while cooling runs the
    // other way: its intervals are those of the reversed table, counted back to the patterns,
    // so that the box takes the same temperatures as on a heating series.
    const bool cooling = n >= 2 && temperatures.front() > temperatures.back();
    if (cooling) std::reverse(temperatures.begin(), temperatures.end());
    // With 5 patterns on a cooling series, reversed indices 2 and 4 become patterns 4 and 2, which
    // the swap below turns into first = 2 and last = 4. An index below 1 means no interval was
    // found and is passed on unchanged.
    const auto pattern_of = [n, cooling](int index) { return cooling && index >= 1 ? n + 1 - index : index; };
    first = pattern_of(LTMD_Numerics::Table_Interval_Index_N(temperatures, n, low));
    last = pattern_of(LTMD_Numerics::Table_Interval_Index_N(temperatures, n, high));
    // The swap must come before the defaults below: on a cooling series the low temperature
    // belongs to the end of the series, so a low value not found has to become last = n, not first
    // = 1.
    if (cooling) std::swap(first, last);
    if (first < 1) first = 1;
    if (last < 1) last = n;
}

void Contour_Mouse_Move(float gx, float gy) {
    float x = 0.0f, y = 0.0f;
    const bool converted = Contour_Data_Units(gx, gy, x, y);
    const int n = Profile_Count();
    // The conversion does not clip, so a cursor outside the axes gives values beyond the drawn
    // range; these are sorted out here.
    if (converted && x >= Shared_State().Drawn_Xmin && x <= Shared_State().Drawn_Xmax && y >= 1.0f && y <= static_cast<float>(n)) {
        Set_Status(Status_Part_X, " X= " + Contour_X_Text(x));
        Set_Status(Status_Part_Y, " Pattern: " + Contour_Pattern_Text(y));
        Interaction_Part().Grid_Mouse.Cursor_Inside = true;
    } else {
        // Leaving the map writes blanks into both status fields, so that no old position stays on
        // show.
        Interaction_Part().Grid_Mouse.Cursor_Inside = false;
        Set_Status(Status_Part_X, " ");
        Set_Status(Status_Part_Y, " ");
    }
    // The box follows the cursor even outside the map. Its corners stay in graphics units here,
    // and the conversion to data units waits for the release.
    if (Interaction_Part().Grid_Mouse.Zoom_Box_Active == 1) {
        Show_Zoom_Box(Interaction_Part().Grid_Mouse.Zoom_Start_X, Interaction_Part().Grid_Mouse.Zoom_Start_Y, gx, gy);
        Interaction_Part().Grid_Mouse.Zoom_End_X = gx;
        Interaction_Part().Grid_Mouse.Zoom_End_Y = gy;
    }
}

// Starts a zoom with a box of no size at the press. Both corners are set at once, so a release
// without any movement in between measures a width of 0 and not that of an earlier drag.
void Contour_Left_Down(float gx, float gy) {
    Button_Up_Messages(true);
    Interaction_Part().Grid_Mouse.Zoom_Box_Active = 1;
    Interaction_Part().Grid_Mouse.Zoom_Start_X = Interaction_Part().Grid_Mouse.Zoom_End_X = gx;
    Interaction_Part().Grid_Mouse.Zoom_Start_Y = Interaction_Part().Grid_Mouse.Zoom_End_Y = gy;
    Show_Zoom_Box(gx, gy, gx, gy);
}

void Contour_Left_Up(float gx, float gy) {
    // The drag is ended before anything is measured or drawn, so each way out below leaves no
    // active box behind.
    Interaction_Part().Grid_Mouse.Zoom_Box_Active = 0;
    Button_Up_Messages(false);
    Erase_Zoom_Box();
    Interaction_Part().Grid_Mouse.Zoom_End_X = gx;
    Interaction_Part().Grid_Mouse.Zoom_End_Y = gy;

    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    // Both corners are converted with the same ranges, before the view is changed. If the first
    // conversion fails, the second is not tried and x2 and y2 stay 0.
    const bool converted = Contour_Data_Units(Interaction_Part().Grid_Mouse.Zoom_Start_X, Interaction_Part().Grid_Mouse.Zoom_Start_Y, x1, y1) &&
                           Contour_Data_Units(gx, gy, x2, y2);
    // Just the width in x decides: a box from 12.00 to 12.01 is too narrow, while a wide but flat
    // one is accepted and its patterns are chosen by rounding or by interval.
    if (!converted || !(std::fabs(x2 - x1) > Smallest_Zoom_Width)) {
        // Too narrow a box (or no map to measure it on): the previous view again.
        Restore_Drawn_View();
        Draw_Contour_Of_Present_View();
        return;
    }
    int first = 0, last = 0;
    Zoom_Pattern_Range(y1, y2, first, last);
    // A pattern number can come out as 0 or above the number of loaded profiles, because the box
    // may reach beyond the map.
    first = std::max(first, 1);
    last = std::min(last, Profile_Count());
    // The box is cut to the drawn range: with a map from 10 to 80, a drag from 90 back to 60 gives
    // a view from 60 to 80.
    Shared_State().Plot_Xmin = std::max(Shared_State().Drawn_Xmin, std::min(x1, x2));
    Shared_State().Plot_Xmax = std::min(Shared_State().Drawn_Xmax, std::max(x1, x2));
    Shared_State().First_Plotted_Profile = first;
    Shared_State().Last_Plotted_Profile = last;

    bool failed = false;
    std::string message;
    // The new view is already in the shared state at this point, so a refusal must be followed by
    // the restoring below, or later drawings would use limits that failed the check.
    Interaction_Part().Grid_View_Calls.Check_Patterns_For_Grid_Plot(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, first, last, failed, message);
    if (failed) {
        std::string padded = Cut(message, Check_Message_Width);
        padded.resize(Check_Message_Width, ' ');
        LTMD_Messages::Show_Error_Box(Trim_Right(Cut("ERROR: " + padded, Zoom_Error_Width)));
        Restore_Drawn_View();
    }
    // Drawn once for either outcome: the zoomed view after a passed check, the restored one after
    // a refusal.
    Draw_Contour_Of_Present_View();
}

// Returns to all loaded patterns over the data's x range. Unlike the zoom, it checks the wanted
// limits first and stores them afterwards, so a refusal needs no restoring.
void Contour_Right_Down() {
    if (Trim_Right(Shared_State().Plot_Mode) != "graph2dcontour") {
        Plotter_Fault("plotter_graphics", "MouseMovement_graph2dcontour", 13,
                      "the contour map's reset was asked for in another plot mode");
        return;
    }
    const int n = Profile_Count();
    // Must run before the check, which takes its x range from the Data_ limits.
    Interaction_Part().Grid_View_Calls.Find_Common_X_Range();
    bool failed = false;
    std::string message;
    Interaction_Part().Grid_View_Calls.Check_Patterns_For_Grid_Plot(Shared_State().Data_Xmin, Shared_State().Data_Xmax, 1, n, failed, message);
    if (!failed) {
        Shared_State().Plot_Xmin = Shared_State().Data_Xmin;
        Shared_State().Plot_Xmax = Shared_State().Data_Xmax;
        Shared_State().First_Plotted_Profile = 1;
        Shared_State().Last_Plotted_Profile = n;
        Interaction_Part().Grid_View_Calls.Draw_Contour_Plot(Shared_State().nperfiles, Shared_State().Data_Xmin, Shared_State().Data_Xmax, 1, n);
        return;
    }
    LTMD_Messages::Show_Error_Box("ERROR: " + std::string(Trim_Right(Cut(message, Check_Message_Width))));
    Interaction_Part().Grid_View_Calls.Draw_Contour_Plot(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, 1, n);
}

}  // namespace

// Fills each slot with a lambda that forwards to the free function of the same name. The mouse
// handlers draw and check through such a table in Grid_View_Calls, so other callables put there
// take the place of the real drawing without a change to the handlers.
Grid_View_Routines Default_Grid_View_Routines() {
    Grid_View_Routines r;
    r.Check_Patterns_For_Grid_Plot = [](float x_from, float x_to, int first, int last, bool& failed,
                                        std::string& message) {
        Check_Patterns_For_Grid_Plot(x_from, x_to, first, last, failed, message);
    };
    r.Draw_Contour_Plot = [](int count, float x_min, float x_max, int first, int last) {
        Draw_Contour_Plot(count, x_min, x_max, first, last);
    };
    r.Plot_Graph3d = [](int count, float x_min, float x_max, float y_min, float y_max, float rotation,
                        float elevation) { Plot_Graph3d(count, x_min, x_max, y_min, y_max, rotation, elevation); };
    r.Plot_Graph3dSurf = [](float rotation, float elevation) { Plot_Graph3dSurf(rotation, elevation); };
    r.Find_Common_X_Range = [] { Find_Common_X_Range(); };
    return r;
}

// Maps a window position linearly onto the axes. For a plot area from 100 to 900 graphics units
// and an x range from 20 to 100, graphics_x = 500 gives 20 + 400 / 800 * 80 = 60. Positions
// outside the area are extrapolated, so callers check the range themselves.
bool Contour_Data_Units(float graphics_x, float graphics_y, float& x, float& y) {
    // The plot area's edges are fractions of the window that remains beyond its origin: with
    // origin 0, a width of 1000 and a fraction of 0.1 the left edge lies at 100.
    const float left = Shared_State().Window_Origin_X + Shared_State().Plot_Area_Left * (Shared_State().Window_Width_Units - Shared_State().Window_Origin_X);
    const float right = Shared_State().Window_Origin_X + Shared_State().Plot_Area_Right * (Shared_State().Window_Width_Units - Shared_State().Window_Origin_X);
    const float bottom = Shared_State().Window_Origin_Y + Shared_State().Plot_Area_Bottom * (Shared_State().Window_Height_Units - Shared_State().Window_Origin_Y);
    const float top = Shared_State().Window_Origin_Y + Shared_State().Plot_Area_Top * (Shared_State().Window_Height_Units - Shared_State().Window_Origin_Y);
    float x_low = 0.0f, x_high = 0.0f, y_low = 0.0f, y_high = 0.0f;
    Contour_X_Range(x_low, x_high);
    Contour_Y_Range(y_low, y_high);
    // Keeps the divisions below from a zero or reversed span; in the negated form the tests also
    // reject limits that are not numbers. On this way out x and y keep the caller's values.
    if (!(right > left) || !(top > bottom) || !(x_high > x_low) || !(y_high > y_low)) return false;
    x = x_low + (graphics_x - left) / (right - left) * (x_high - x_low);
    y = y_low + (graphics_y - bottom) / (top - bottom) * (y_high - y_low);
    return std::isfinite(x) && std::isfinite(y);
}

std::string Angle_Status_Text(float angle) { return std::string(Trim_Right(runtime::Format("(F8.2)", angle))); }
std::string Contour_X_Text(float x) { return std::string(Trim_Right(runtime::Format("(F12.4)", x))); }
// Rounds to the nearest pattern, as the zoom does: y = 3.6 is shown as pattern 4.
std::string Contour_Pattern_Text(float y) {
    return std::string(Trim_Right(runtime::Format("(I3)", static_cast<int>(y + 0.5f))));
}

// Sends the current message to one of the handlers above; combinations not named here are ignored.
// A zoom runs as press, moves and release, tied together by Zoom_Box_Active and the stored start
// corner.
void MouseMovement_graph2dcontour() {
    const int type = Message_Kind_Number(Shared_State().Message_Record.kind);
    const float gx = static_cast<float>(Shared_State().Message_Record.x), gy = static_cast<float>(Shared_State().Message_Record.y);
    const int button = Plotter_Mouse_Button(Shared_State().Message_Record.value);
    if (type == Message_Mouse_Move) {
        Contour_Mouse_Move(gx, gy);
    } else if (type == Message_Mouse_Down && button == Mouse_Left) {
        Contour_Left_Down(gx, gy);
    } else if (type == Message_Mouse_Up && button == Mouse_Left) {
        // A release without its press (the press went to another view) draws nothing.
        if (Interaction_Part().Grid_Mouse.Zoom_Box_Active == 1) Contour_Left_Up(gx, gy);
    } else if (type == Message_Mouse_Down && button == Mouse_Right) {
        Contour_Right_Down();
    }
}

void MouseMovement_Graph3d() {
    const int type = Message_Kind_Number(Shared_State().Message_Record.kind);
    const float gx = static_cast<float>(Shared_State().Message_Record.x), gy = static_cast<float>(Shared_State().Message_Record.y);
    // Any button starts the turning, as the button is not looked at. The position is stored so
    // that the first move has something to be compared with.
    if (type == Message_Mouse_Down) {
        Button_Up_Messages(true);
        Interaction_Part().Grid_Mouse.Drag_3D_Active = true;
        Interaction_Part().Grid_Mouse.Last_3D_X = gx;
        Interaction_Part().Grid_Mouse.Last_3D_Y = gy;
        return;
    }
    if (type == Message_Mouse_Up) {
        Button_Up_Messages(false);
        Interaction_Part().Grid_Mouse.Drag_3D_Active = false;
        return;
    }
    if (type != Message_Mouse_Move || !Interaction_Part().Grid_Mouse.Drag_3D_Active) return;

    if (gx > Interaction_Part().Grid_Mouse.Last_3D_X) {
        // The limit is tested before the step, so a rotation that has reached 180 stays there. The
        // length of the movement does not count: 5 or 50 units to the right both add one degree.
        if (Shared_State().Rotation_3D < Rotation_Limit) Shared_State().Rotation_3D += 1.0f;
    } else if (Shared_State().Rotation_3D > -Rotation_Limit) {
        Shared_State().Rotation_3D -= 1.0f;
    }
    if (gy > Interaction_Part().Grid_Mouse.Last_3D_Y) {
        if (Shared_State().Elevation_3D < Elevation_High) Shared_State().Elevation_3D += 1.0f;
    } else if (Shared_State().Elevation_3D > Elevation_Low) {
        Shared_State().Elevation_3D -= 1.0f;
    }
    Set_Status(Status_Part_X, " Rotation : " + Angle_Status_Text(Shared_State().Rotation_3D));
    Set_Status(Status_Part_Y, " Elevation : " + Angle_Status_Text(Shared_State().Elevation_3D));
    // The stored position moves along with the cursor, so the next message is compared with this
    // one and not with the press; reversing the drag reverses the turning at once.
    Interaction_Part().Grid_Mouse.Last_3D_X = gx;
    Interaction_Part().Grid_Mouse.Last_3D_Y = gy;

    // The angles are already updated and shown in the status bar; the mode just selects which of
    // the two pictures is drawn again, and any other mode draws nothing.
    const std::string_view mode = Trim_Right(Shared_State().Plot_Mode);
    if (mode == "graph3d") {
        // Over the x window the "Graph 3D" command drew (the one a redraw, print or export
        // uses too): turning the view does not widen it to the whole data range.
        Interaction_Part().Grid_View_Calls.Plot_Graph3d(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Data_Ymin, Shared_State().Data_Ymax, Shared_State().Rotation_3D, Shared_State().Elevation_3D);
    } else if (mode == "graph3dsurf") {
        // The surface gets the two angles alone, whereas the other view is also given its profile
        // count and its x and y ranges.
        Interaction_Part().Grid_View_Calls.Plot_Graph3dSurf(Shared_State().Rotation_3D, Shared_State().Elevation_3D);
    }
}

}  // namespace Plotter
