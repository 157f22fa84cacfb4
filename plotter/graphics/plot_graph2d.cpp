// The 2-D plot of the loaded profiles: the frame, the profiles in their style rows, the
// calculated, difference and reflection curves of a refinement profile, the excluded regions,
// the titles, scales and legend, drawn into Plot_Bitmap and shown in the main window.
#include "plotter/graphics/plot_graph2d.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_graph2d_draw.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/graphics/graphics_part.hpp"

#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;

float Font_Width_From_Size(int size) { return static_cast<float>(size) / 1000.0f; }
float Font_Height_From_Size(int size) { return 2.0f * static_cast<float>(size) / 1000.0f; }

void Excluded_Region_Segment(const Diffraction_Pattern& profile, const Profile_File_Record& file, int j, float x_min,
                             float x_max, int& status) {
    status = -1;
    const int n = Graph2d::Point_Count_Of(profile);
    if (j < 1 || j > std::min(file.Excluded_Count, Max_Excluded_Regions) || n < 1) return;
    const float a = file.Excluded_Low[j - 1], b = file.Excluded_High[j - 1];
    const std::vector<float>& x = profile.X;
    if (a > b || a >= x_max || b <= x_min || a > x[n - 1] || b < x[0]) return;
    int k1 = 0;
    while (k1 < n && !(a <= x[k1] && x[k1] <= b)) ++k1;
    int k2 = n - 1;
    while (k2 >= 0 && !(a <= x[k2] && x[k2] <= b)) --k2;
    if (k1 >= n || k2 < 0 || k2 - k1 + 1 < 2) return;
    Graphics_Part().Segment_X.assign(x.begin() + k1, x.begin() + k2 + 1);
    Graphics_Part().Segment_Y.assign(profile.Y.begin() + k1, profile.Y.begin() + k2 + 1);
    status = 0;
}

std::string Plot_Title_Text(int n) {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    if (n >= 2) return g.Multi_Title;
    const std::string_view single = Trim_Right(g.Single_Title);
    if (single.size() >= 5) return std::string(single);
    if (n < 1 || n > Max_Profiles) return {};
    std::string_view title = Shared_State().Profile_Data[n - 1].Title;
    const std::size_t cell = title.find("CELL:");
    if (cell != std::string_view::npos) title = title.substr(0, cell);
    return std::string(Trim_Right(title));
}

namespace {

// The refinement profile's position, when its curves can be drawn: a fault (reported, and the
// curves left out) when the position does not lie among the n profiles drawn.
bool Refinement_Profile_Drawable(int n) {
    if (!Shared_State().Prf_Loaded) return false;
    if (Shared_State().ProfilePRFactive < 1) {
        Plotter_Fault("plotter_graphics", "plot_graph2d", 34, "a refinement profile is loaded but its position is 0");
        return false;
    }
    if (Shared_State().ProfilePRFactive > n) {
        Plotter_Fault("plotter_graphics", "plot_graph2d", 35,
                      "the refinement profile's position lies beyond the profiles drawn");
        return false;
    }
    return true;
}

// The steps of the 2-D plot in four groups, in the order they overlap: the plot area and the
// curves; the title, scales and axis titles; the target, frame and legend samples; the legend
// texts.
void Draw_Step_Group(Graph2d::State& s, int group, int n, bool prf) {
    switch (group) {
        case 1:
            Graph2d::Draw_Plot_Area(s);
            for (int i = 1; i <= n; ++i)
                if (Shared_State().Profile_Shown[i - 1]) Graph2d::Draw_Profile(s, i);
            if (prf) Graph2d::Draw_Refinement_Curves(s, Shared_State().ProfilePRFactive);
            break;
        case 2:
            Graph2d::Draw_Title(s, n);
            Graph2d::Draw_Y_Scale(s);
            Graph2d::Draw_Negative_Mask(s);
            Graph2d::Draw_X_Scale(s);
            Graph2d::Draw_Axis_Titles(s);
            break;
        case 3:
            Graph2d::Draw_Centre_Target(s);
            Graph2d::Draw_Frame(s);
            Graph2d::Draw_Legend(s, n, false);
            break;
        default:
            Graph2d::Draw_Legend(s, n, true);
            break;
    }
}

}  // namespace

void plot_graph2d(int n, float x_min, float x_max, float y_min, float y_max) {
    n = std::clamp(n, 0, Max_Profiles);
    // The bitmap at the main window's client size, cleared to the colour around the plot area.
    Create_Plot_Bitmap(To_Graphics_Colour(Shared_State().Plot_Preferences.Graph2D_Preferences.Background_Colour));
    Shared_State().Drawn_Xmin = x_min;
    Shared_State().Drawn_Xmax = x_max;
    Shared_State().Drawn_Ymin = y_min;
    Shared_State().Drawn_Ymax = y_max;

    const bool prf = Refinement_Profile_Drawable(n);
    // The y-axis title of a pattern that names its own intensity, unless refinement curves
    // are shown.
    if (Shared_State().Plot_Preferences.Graph2D_Preferences.YLabel_Orientation != 1 && n >= 1 && !Shared_State().Prf_Loaded &&
        !Trim_Right(Shared_State().Profile_Data[0].Y_Legend).empty())
        Shared_State().Plot_Y_Title = std::string(Trim_Right(Shared_State().Profile_Data[0].Y_Legend));

    Graph2d::State& s = Graph2d::The_State();
    // Lines and curves are drawn without smoothing (crisp one-pixel lines; dense patterns gain
    // nothing from it and it costs much), texts smoothed; the steps keep their order where
    // they overlap.
    auto pass = [&](bool smooth, const auto& steps) {
        Graphics::Draw_On_Image(
            Shared_State().Plot_Bitmap,
            [&](Graphics::Canvas& canvas) {
                Graph2d::Begin(s, canvas, x_min, x_max, y_min, y_max);
                steps();
            },
            smooth);
    };
    pass(false, [&] { Draw_Step_Group(s, 1, n, prf); });
    pass(true, [&] { Draw_Step_Group(s, 2, n, prf); });
    pass(false, [&] { Draw_Step_Group(s, 3, n, prf); });
    pass(true, [&] { Draw_Step_Group(s, 4, n, prf); });
    Put_Plot_Bitmap();
}

void Draw_Graph2d_On(Graphics::Canvas& canvas, int n, float x_min, float x_max, float y_min, float y_max) {
    n = std::clamp(n, 0, Max_Profiles);
    canvas.Set_Colour(To_Graphics_Colour(Shared_State().Plot_Preferences.Graph2D_Preferences.Background_Colour));
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height(), true);
    // The screen's drawing has reported a refinement profile it cannot draw; here its curves
    // are only left out.
    const bool prf = Shared_State().Prf_Loaded && Shared_State().ProfilePRFactive >= 1 && Shared_State().ProfilePRFactive <= n;
    Graph2d::State s;
    Graph2d::Begin(s, canvas, x_min, x_max, y_min, y_max);
    for (int group = 1; group <= 4; ++group) Draw_Step_Group(s, group, n, prf);
}

}  // namespace Plotter
