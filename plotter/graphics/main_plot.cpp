// The main window's plot: limits and command states from the loaded profiles, the redraw by
// plot mode, the repaint from the off-screen picture and the automatic intensity range.
#include "plotter/graphics/main_plot.hpp"

#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/graphics/grid_views.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr int Main_Window = 0;
// The picture's size when the kit cannot tell the window's (no window yet).
constexpr int Fallback_Width = 1200;
constexpr int Fallback_Height = 800;

// Commands set from the loaded profiles.
constexpr int Open_Prf_Command = 40016;
constexpr int Two_Theta_Command = 40042;
constexpr int Tof_Command = 40043;
// The tools a single refinement profile does not offer: fitting, peaks, background, markers.
constexpr std::initializer_list<int> Tools_Not_For_Prf = {40024, 40095, 40099, 40120,
                                                          40138, 40139, 40154, 40215};

// The marker band: n rows cut into 8n + 20 steps, each row 7 steps high and 1 step apart, 10
// free steps above the first row.
constexpr float Band_Steps_Per_Row = 8.0f;
constexpr float Band_Spare_Steps = 20.0f;
constexpr float First_Row_Top_Step = 10.0f;
constexpr float Row_Height_Steps = 7.0f;
// Fractions of the intensity range: the margin above and below the curves, the band's height
// and the room kept below it for the difference curve.
constexpr float Range_Margin = 0.05f;
constexpr float Band_Fraction = 0.14f;
constexpr float Difference_Room = 0.2f;

// A limit worked out in double precision, held within single precision: intensities near the
// largest single-precision value would otherwise give an infinite range and margins, and a
// plot without a usable scale.
float Single_Limit(double value) {
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

void Set_Command(int command, bool enabled) {
    if (Gui::Application_Started()) Gui::Set_Menu_Enabled(command, enabled);
}

std::string_view Present_Mode() { return Trim_Right(Shared_State().Plot_Mode); }

int Loaded_Count() { return std::clamp(Shared_State().nperfiles, 0, Max_Profiles); }

int Point_Count(const Diffraction_Pattern& profile) {
    return std::clamp(profile.Point_Count, 0, static_cast<int>(std::min(profile.X.size(), profile.Y.size())));
}

// The rows of the band for Marker_Row_Count phases (at most the table's 16 rows).
void Compute_Marker_Rows() {
    Shared_State().Marker_Row_Count = std::clamp(Shared_State().Marker_Row_Count, 0, Max_Marker_Rows);
    const int n = Shared_State().Marker_Row_Count;
    if (n <= 0) return;
    const float height = Shared_State().Marker_Band_Height;
    Shared_State().Marker_Row_Step = height / (Band_Steps_Per_Row * n + Band_Spare_Steps);
    for (int i = 1; i <= n; ++i) {
        const float top = Band_Steps_Per_Row * (i - 1) + First_Row_Top_Step;
        Shared_State().Marker_Row_Upper[i - 1] = height - top * Shared_State().Marker_Row_Step;
        Shared_State().Marker_Row_Lower[i - 1] = height - (top + Row_Height_Steps) * Shared_State().Marker_Row_Step;
    }
}

// The x range over the profiles: first and last x of each; with "Ignore exclude region at
// sides" the excluded regions that touch a profile's ends are cut off first.
void Compute_X_Range(int count) {
    bool any = false;
    float first = 0.0f, last = 0.0f;
    for (int p = 0; p < count; ++p) {
        const Diffraction_Pattern& profile = Shared_State().Profile_Data[p];
        const int n = Point_Count(profile);
        if (n == 0) continue;
        first = any ? std::min(first, profile.X[0]) : profile.X[0];
        last = any ? std::max(last, profile.X[n - 1]) : profile.X[n - 1];
        any = true;
    }
    Shared_State().Data_Xmin = first;
    Shared_State().Data_Xmax = last;
    if (Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded) {
        bool cut_any = false;
        float start_min = 0.0f, end_max = 0.0f;
        for (int p = 0; p < count; ++p) {
            const Profile_File_Record& file = Shared_State().Profile_Files[p];
            float s = Shared_State().Profile_Data[p].X_Min, e = Shared_State().Profile_Data[p].X_Max;
            const int regions = std::clamp(file.Excluded_Count, 0, Max_Excluded_Regions);
            // One pass each, in stored order: a region applies at the start when it begins at or
            // before the start reached so far.
            for (int j = 0; j < regions; ++j)
                if (file.Excluded_Low[j] <= 0.0f || s >= file.Excluded_Low[j]) s = std::max(file.Excluded_High[j], s);
            for (int j = 0; j < regions; ++j)
                if (file.Excluded_High[j] >= e) e = std::min(file.Excluded_Low[j], e);
            start_min = cut_any ? std::min(start_min, s) : s;
            end_max = cut_any ? std::max(end_max, e) : e;
            cut_any = true;
        }
        if (cut_any && start_min < end_max) {
            Shared_State().Data_Xmin = start_min;
            Shared_State().Data_Xmax = end_max;
        }
    }
    Shared_State().Plot_Xmin = Shared_State().Data_Xmin;
    Shared_State().Plot_Xmax = Shared_State().Data_Xmax;
}

void Compute_Y_Range(int count) {
    Shared_State().Data_Ymin = Shared_State().Profile_Data[0].Y_Min;
    Shared_State().Data_Ymax = Shared_State().Profile_Data[0].Y_Max;
    for (int p = 1; p < count; ++p) {
        Shared_State().Data_Ymin = std::min(Shared_State().Data_Ymin, Shared_State().Profile_Data[p].Y_Min);
        Shared_State().Data_Ymax = std::max(Shared_State().Data_Ymax, Shared_State().Profile_Data[p].Y_Max);
    }
    const double low = Shared_State().Data_Ymin, range = double(Shared_State().Data_Ymax) - low;
    Shared_State().Plot_Ymax = Single_Limit(Shared_State().Data_Ymax + Range_Margin * range);
    Shared_State().Plot_Ymin = Single_Limit(low - Range_Margin * range);
    Shared_State().First_Plotted_Profile = 1;
    Shared_State().Last_Plotted_Profile = count;
    Shared_State().Marker_Band_Height = Single_Limit(Band_Fraction * range);
    Shared_State().Marker_Band_Top = Single_Limit(low - Band_Fraction * range);
    Shared_State().Ymin_Below_Markers = Single_Limit(low - Difference_Room * range);
}

void Find_Prf_Profile(int count) {
    Shared_State().Prf_Loaded = false;
    for (int p = 0; p < count; ++p) {
        if (!Is_Prf_Kind(Shared_State().Profile_Files[p])) continue;
        Shared_State().ProfilePRFactive = p + 1;
        Shared_State().Prf_Loaded = true;
        return;
    }
}

void Set_Xspace_Commands(int count) {
    Shared_State().Mixed_Scattering_Variables = false;
    const std::string_view first = Trim_Right(Shared_State().Profile_Data[0].Scattering_Variable);
    for (int p = 1; p < count; ++p)
        if (Trim_Right(Shared_State().Profile_Data[p].Scattering_Variable) != first) Shared_State().Mixed_Scattering_Variables = true;
    if (Shared_State().Mixed_Scattering_Variables) {
        Set_Command(Two_Theta_Command, false);
        Set_Command(Tof_Command, false);
        return;
    }
    if (first == "2theta") {
        Set_Command(Two_Theta_Command, true);
    } else if (first == "TOF") {
        Set_Command(Tof_Command, true);
    } else {
        Set_Command(Two_Theta_Command, false);
        Set_Command(Tof_Command, false);
    }
}

void Draw_Graph2d() { plot_graph2d(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax); }

// The window's picture, as the root window's graphics surface shows it: the off-screen
// picture, scaled when the window changed size since it was drawn.
void Copy_Plot_Bitmap(Gui::Image& target) {
    if (Shared_State().Plot_Bitmap.width <= 0 || Shared_State().Plot_Bitmap.height <= 0 ||
        Shared_State().Plot_Bitmap.pixels.size() != static_cast<std::size_t>(Shared_State().Plot_Bitmap.width) * Shared_State().Plot_Bitmap.height)
        return;
    if (target.width == Shared_State().Plot_Bitmap.width && target.height == Shared_State().Plot_Bitmap.height) {
        target.pixels = Shared_State().Plot_Bitmap.pixels;
        return;
    }
    const double width = target.width, height = target.height;
    Graphics::Draw_On_Image(target, [&](Graphics::Canvas& canvas) {
        canvas.Draw_Image(0, 0, width, height, Shared_State().Plot_Bitmap);
    });
}

// The name the user knows a plot mode other than the 2-D plot by.
std::string_view View_Name(std::string_view mode) {
    if (mode == "graph2dcontour" || mode == "graph_2dcontour") return "contour map";
    if (mode == "graph3d") return "3-D view";
    if (mode == "graph3dsurf") return "3-D surface";
    if (mode == "calculation") return "calculation tool";
    return "present view";
}

}  // namespace

bool Is_Prf_Kind(const Profile_File_Record& file) {
    const std::string_view kind = Trim_Right(std::string_view(file.Kind).substr(0, Profile_Kind_Width));
    return kind == "PRF" || kind == "MONO";
}

void Main_Window_Client_Size(int& width, int& height) {
    width = height = 0;
    if (Gui::Application_Started()) Gui::Root_Client_Size(width, height);
    if (width <= 0 || height <= 0) {
        width = Fallback_Width;
        height = Fallback_Height;
    }
}

void Create_Plot_Bitmap(Graphics::Colour background) {
    int width = 0, height = 0;
    Main_Window_Client_Size(width, height);
    Shared_State().Plot_Bitmap = Graphics::Make_Image(width, height, background);
}

void Put_Plot_Bitmap() {
    Clear_Window_Marks();
    if (!Gui::Application_Started()) return;
    Gui::Data_Window units;
    units.x0 = Shared_State().Window_Origin_X;
    units.x1 = Shared_State().Window_Width_Units;
    units.y0 = Shared_State().Window_Origin_Y;
    units.y1 = Shared_State().Window_Height_Units;
    Gui::Set_Data_Window(Main_Window, units);
    Gui::Set_Root_Graphics(Copy_Plot_Bitmap);
    Gui::Render_Graphics_Window(Main_Window);
}

void Plot_ReMake() {
    ++Shared_State().Plot_Remake_Count;
    const std::string_view mode = Present_Mode();
    if (mode != "none" && mode != "single" && mode != "multi") {
        // The x-space commands stay enabled in the calculation mode and the grid views, and
        // their profiles are converted before the remake: the window goes back to the 2-D plot
        // below, so that what it shows is the converted data in its new limits rather than a
        // picture in the old x-space, and the user is told why the view was left.
        LTMD_Messages::Show_Info_Box("The " + std::string(View_Name(mode)) +
                                     " cannot show this change: the profiles are shown in the 2-D plot");
    }
    const int count = Loaded_Count();
    if (count == 0) {
        Draw_Title_Screen();
        return;
    }
    Compute_X_Range(count);
    Compute_Y_Range(count);
    Set_Command(Open_Prf_Command, true);

    Find_Prf_Profile(count);
    if (Shared_State().Prf_Loaded) {
        Shared_State().Plot_Ymin = Shared_State().Ymin_Below_Markers;
        Shared_State().Marker_Row_Count = Shared_State().Profile_Files[Shared_State().ProfilePRFactive - 1].Phase_Count;
        Compute_Marker_Rows();
    }
    Set_Xspace_Commands(count);

    if (count == 1) {
        Set_Mode_Calculation(0);
        Set_Mode_Single();
        Shared_State().Peak_Count = 0;
        Shared_State().Background_Point_Count = 0;
        Shared_State().Reflection_Markers.clear();
        Shared_State().Reflection_Marker_Count = 0;
        if (Shared_State().Prf_Loaded)
            for (const int command : Tools_Not_For_Prf) Set_Command(command, false);
    } else {
        Set_Mode_Multi();
    }
    Draw_Graph2d();
    Clear_Window_Marks();
}

void Draw_Current_Plot() {
    ++Shared_State().Plot_Redraw_Count;
    const std::string_view mode = Present_Mode();
    if (mode == "none") {
        Draw_Title_Screen();
    } else if (mode == "single" || mode == "multi") {
        Draw_Graph2d();
        Clear_Window_Marks();
    } else if (mode == "graph2dcontour") {
        Draw_Contour_Plot(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().First_Plotted_Profile, Shared_State().Last_Plotted_Profile);
    } else if (mode == "calculation") {
        Draw_Graph2d();
        Clear_Window_Marks();
        Draw_Calculation_Overlay();
    } else if (mode == "graph3d") {
        // The intensity box of the "Graph 3D" command: the data's range, not the 2-D plot's
        // limits (a zoom or the room for reflection markers), so that a redraw, a print or an
        // export shows the picture the command drew.
        Plot_Graph3d(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Data_Ymin, Shared_State().Data_Ymax, Shared_State().Rotation_3D, Shared_State().Elevation_3D);
    } else if (mode == "graph3dsurf") {
        Plot_Graph3dSurf(Shared_State().Rotation_3D, Shared_State().Elevation_3D);
    }
}

void Refresh_Plot_Window() {
    ++Shared_State().Plot_Refresh_Count;
    if (Shared_State().QuickView_Open && Gui::Application_Started()) Gui::Render_Graphics_Window(Shared_State().QuickView_Window);
    const std::string_view mode = Present_Mode();
    if (mode == "none" || mode == "single" || mode == "multi" || mode == "graph3d" || mode == "graph2dcontour" ||
        mode == "graph_2dcontour" || mode == "graph3dsurf") {
        Put_Plot_Bitmap();
    } else if (mode == "calculation") {
        Put_Plot_Bitmap();
        Draw_Calculation_Overlay();
    }
}

void Autoscale_Y_Limits() {
    float lo = Shared_State().Data_Ymax, hi = Shared_State().Data_Ymin;
    const int count = Loaded_Count();
    for (int p = 0; p < count; ++p) {
        const Diffraction_Pattern& profile = Shared_State().Profile_Data[p];
        const int n = Point_Count(profile);
        for (int i = 0; i < n; ++i) {
            const float x = profile.X[i];
            if (x <= Shared_State().Plot_Xmin || x >= Shared_State().Plot_Xmax) continue;
            lo = std::min(lo, profile.Y[i]);
            hi = std::max(hi, profile.Y[i]);
        }
    }
    if (lo >= hi) return;
    const double margin = Range_Margin * (double(hi) - lo);
    Shared_State().Plot_Ymax = Single_Limit(hi + margin);
    const float low = Single_Limit(lo - margin);
    if (!Shared_State().Prf_Loaded) {
        Shared_State().Plot_Ymin = low;
        return;
    }
    const double range = double(Shared_State().Plot_Ymax) - low;
    Shared_State().Marker_Band_Height = Single_Limit(Band_Fraction * range);
    Shared_State().Marker_Band_Top = Single_Limit(low - Band_Fraction * range);
    Shared_State().Ymin_Below_Markers = Single_Limit(low - Difference_Room * range);
    Compute_Marker_Rows();
    if (Shared_State().Show_Ydiff) {
        Shared_State().Plot_Ymin = Shared_State().Ymin_Below_Markers;
    } else if (Shared_State().Show_Reflections && Shared_State().Marker_Row_Count > 0) {
        // Just under the lowest row of ticks.
        Shared_State().Plot_Ymin = Shared_State().Marker_Band_Top + Shared_State().Marker_Row_Lower[Shared_State().Marker_Row_Count - 1];
    } else {
        // No ticks to make room for (or no phase to draw them for).
        Shared_State().Plot_Ymin = low;
    }
}

}  // namespace Plotter
