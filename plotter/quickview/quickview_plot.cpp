// The quick view's pictures: the compact plot of the refinement profile file shown (observed
// points, calculated and difference curves, reflection ticks by phase, excluded regions, title
// and axes) and the prompt picture, both drawn off screen into QuickView_Bitmap at the
// window's size and then copied into the window in one step.
#include "plotter/quickview/quickview.hpp"
#include "plotter/quickview/quickview_internal.hpp"
#include "plotter/quickview/quickview_part.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/gui/kit_messages.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Colours the plot always uses, whatever the preferences hold.
constexpr Graphics::Colour Black{0, 0, 0, 255};
constexpr Graphics::Colour Difference_Blue{0, 0, 255, 255};
constexpr Graphics::Colour Tick_Green{0, 128, 0, 255};

// Text sizes as fractions of the whole picture: the markers take the size of a 0.01 text, the
// title and the axes' texts are 0.04 high.
constexpr double Marker_Text_Height = 0.01;
constexpr double Label_Text_Height = 0.04;

// Work arrays of the drawing, kept in the quick view's part so that a redraw does not allocate.
using Work_Arrays = Quickview_Work_Arrays;
Work_Arrays& Work() { return Quickview_Part().Work; }

Graphics::Line_Style Kit_Line_Style(int code) {
    switch (code) {
        case 1: return Graphics::Line_Style::Dotted;
        case 2: return Graphics::Line_Style::Dashed;
        case 3:
        case 4: return Graphics::Line_Style::Dash_Dot;
        default: return Graphics::Line_Style::Solid;
    }
}

// The engine's family of a font of the preferences' list (1-based).
std::string Font_Family(int font) {
    switch (font) {
        case 1: return "Courier";
        case 3: return "Times";
        case 4: return "Symbol";
        default: return "Helvetica";
    }
}

// A text style of the preferences: font (1-based in Fonts) and style (1-based in Text_Styles,
// whose flags add bold 1 and italic 2), at a height given as a fraction of the picture.
Graphics::Text_Style Text_Of(int font, int style, double picture_fraction, double area_height_fraction) {
    Graphics::Text_Style text;
    text.family = Font_Family(font);
    const int flags = style >= 1 && style <= static_cast<int>(Text_Style_Flags.size()) ? Text_Style_Flags[style - 1] : 0;
    text.bold = (flags & 1) != 0;
    text.italic = (flags & 2) != 0;
    // The engine sizes texts as fractions of the plot area's height.
    text.height = picture_fraction / area_height_fraction;
    return text;
}

// A range of no width (one point, one intensity) is opened around its value so that the plot
// still has units to draw in.
void Open_Range(float& low, float& high) {
    if (high > low) return;
    const float centre = low;
    const float half = std::max(std::fabs(centre) * 0.05f, 0.5f);
    low = centre - half;
    high = centre + half;
}

bool Is_Mono() { return Trim_Blanks(Shared_State().QuickView_Profile_File.Kind) == "MONO"; }

// The area (0,0)-(1,1) of a picture of the window's size, the plot area of the preferences.
Graphics::Plot Area_Plot(Graphics::Canvas& canvas) {
    Graphics::Plot plot = Graphics::Make_Plot(canvas);
    Graphics::Set_Area(plot, Shared_State().Plot_Area_Left, Shared_State().Plot_Area_Right, Shared_State().Plot_Area_Bottom, Shared_State().Plot_Area_Top);
    return plot;
}

// The solid bands of the excluded regions over the view, in the plot area's colour; the
// preferences remember that colour as the one the bands were painted in.
void Paint_Excluded_Regions(Graphics::Plot& plot, float y_min, float y_max) {
    const int count = std::clamp(Shared_State().QuickView_Profile_File.Excluded_Count, 0, Max_Excluded_Regions);
    if (count == 0) return;
    QuickView_Preferences_Record& quick = Shared_State().Plot_Preferences.QuickView_Preferences;
    quick.Aux_Colour = quick.Foreground_Colour;
    plot.canvas->Set_Colour(To_Graphics_Colour(quick.Aux_Colour));
    for (int i = 0; i < count; ++i) {
        const double low = Shared_State().QuickView_Profile_File.Excluded_Low[i], high = Shared_State().QuickView_Profile_File.Excluded_High[i];
        const double xs[4] = {low, high, high, low};
        const double ys[4] = {y_min, y_min, y_max, y_max};
        Graphics::Fill_Polygon(plot, xs, ys, 4);
    }
}

void Draw_Plot_On(Graphics::Canvas& canvas, const QuickView_Limits& view) {
    const QuickView_Preferences_Record& quick = Shared_State().Plot_Preferences.QuickView_Preferences;
    const Profile_Style_Row& style = Shared_State().Plot_Preferences.Profile_Style[0];
    const Prf_Preferences_Record& prf = Shared_State().Plot_Preferences.Prf_Preferences;
    const Graph2D_Preferences_Record& graph = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Diffraction_Pattern& profile = Shared_State().QuickView_Profile;
    const double width = canvas.Width(), height = canvas.Height();
    const double area_height = std::max(1.0e-3, static_cast<double>(Shared_State().Plot_Area_Top - Shared_State().Plot_Area_Bottom));

    // The whole picture in the window's colour, the plot area in its own.
    canvas.Set_Colour(To_Graphics_Colour(quick.Background_Colour));
    canvas.Rectangle(0, 0, width, height, true);
    canvas.Set_Colour(To_Graphics_Colour(quick.Foreground_Colour));
    canvas.Rectangle(Shared_State().Plot_Area_Left * width, (1.0 - Shared_State().Plot_Area_Top) * height, Shared_State().Plot_Area_Right * width,
                     (1.0 - Shared_State().Plot_Area_Bottom) * height, true);

    Graphics::Plot plot = Area_Plot(canvas);
    Graphics::Set_Units(plot, view.X_Min, view.X_Max, view.Y_Min, view.Y_Max);

    // The points, as the file holds them (the reader sizes the arrays to its point count).
    const std::size_t n = static_cast<std::size_t>(std::max(0, profile.Point_Count));
    const std::size_t points = std::min({n, profile.X.size(), profile.Y.size()});
    const bool with_calc = profile.Y_Calc.size() >= points;
    Work_Arrays& work = Work();
    work.x.assign(profile.X.begin(), profile.X.begin() + static_cast<std::ptrdiff_t>(points));
    work.y.assign(profile.Y.begin(), profile.Y.begin() + static_cast<std::ptrdiff_t>(points));
    if (with_calc)
        work.z.assign(profile.Y_Calc.begin(), profile.Y_Calc.begin() + static_cast<std::ptrdiff_t>(points));
    else
        work.z.assign(points, 0.0);

    const float ylo = profile.Y_Min, yhi = profile.Y_Max;
    const double base = ylo - 0.14 * (static_cast<double>(yhi) - ylo);
    const bool mono = Is_Mono();
    const double marker_size = Marker_Text_Height / area_height;

    // Observed points: circles, joined by a line unless the file holds integrated intensities.
    if (!mono) {
        canvas.Set_Colour(To_Graphics_Colour(style.Line_Colour));
        canvas.Set_Line(1, Graphics::Line_Style::Solid);
        Graphics::Draw_Line(plot, work.x.data(), work.y.data(), points);
    }
    canvas.Set_Colour(To_Graphics_Colour(style.Marker_Colour));
    canvas.Set_Line(1, Graphics::Line_Style::Solid);
    Graphics::Draw_Markers(plot, work.x.data(), work.y.data(), points, Graphics::Marker_Kind::Circle, marker_size);

    // Calculated curve.
    if (with_calc) {
        canvas.Set_Colour(To_Graphics_Colour(prf.Ycalc_Colour));
        canvas.Set_Line(1, Kit_Line_Style(prf.Ycalc_Line_Style));
        if (mono)
            Graphics::Draw_Markers(plot, work.x.data(), work.z.data(), points, Graphics::Marker_Kind::Circle,
                                   marker_size);
        else
            Graphics::Draw_Line(plot, work.x.data(), work.z.data(), points);
    }

    // Difference curve about the base line, computed in place of the calculated values.
    for (std::size_t i = 0; i < points; ++i) work.z[i] = work.y[i] + base - work.z[i];
    canvas.Set_Line(1, Graphics::Line_Style::Solid);
    if (mono) {
        canvas.Set_Colour(To_Graphics_Colour(prf.Ydif_Colour));
        Graphics::Draw_Markers(plot, work.x.data(), work.z.data(), points, Graphics::Marker_Kind::Circle,
                               marker_size);
    } else {
        canvas.Set_Colour(Difference_Blue);
        Graphics::Draw_Line(plot, work.x.data(), work.z.data(), points);
    }

    // Reflection ticks by phase.
    const Profile_File_Record& file = Shared_State().QuickView_Profile_File;
    const std::size_t reflections = std::min({static_cast<std::size_t>(std::max(0, file.Reflection_Count)),
                                              file.Reflection_Position.size(), file.Reflection_Phase.size()});
    work.segments.clear();
    for (std::size_t i = 0; i < reflections; ++i) {
        float y1 = 0.0f, y2 = 0.0f;
        if (!QuickView_Tick(file.Reflection_Position[i], file.Reflection_Phase[i], ylo, yhi, view, y1, y2)) continue;
        work.segments.push_back(Graphics::To_Device(plot, file.Reflection_Position[i], y1));
        work.segments.push_back(Graphics::To_Device(plot, file.Reflection_Position[i], y2));
    }
    canvas.Set_Colour(Tick_Green);
    canvas.Set_Line(1, Graphics::Line_Style::Solid);
    Graphics::Clip_To_Area(plot);
    canvas.Segments(work.segments.data(), work.segments.size());
    Graphics::No_Clip(plot);

    if (quick.Aux_Flag) Paint_Excluded_Regions(plot, view.Y_Min, view.Y_Max);

    // Axes with their numbers in the x label's colour, the black frame, the file's title.
    Graphics::Axis_Style x_axis, y_axis;
    x_axis.colour = y_axis.colour = To_Graphics_Colour(graph.XLabel_Colour);
    x_axis.text = y_axis.text = Text_Of(graph.XScale_Font, graph.XScale_Style, Label_Text_Height, area_height);
    const std::string variable(Trim_Blanks(profile.Scattering_Variable));
    if (variable == "2theta") {
        x_axis.title = "2Theta";
        y_axis.title = "Intensity (arb. units)";
    } else if (variable == "TOF") {
        x_axis.title = "TOF (usec)";
        y_axis.title = "Intensity (arb. units)";
    } else if (variable == "mono") {
        x_axis.title = "Intensity (arb. units)";
        y_axis.title = "Fcalc. - Fobs.";
    }
    Graphics::Draw_Axes(plot, x_axis, y_axis);
    canvas.Set_Colour(Black);
    canvas.Set_Line(1, Graphics::Line_Style::Solid);
    const Graphics::Device_Rect frame = Graphics::Area_Rect(plot);
    canvas.Rectangle(frame.left, frame.top, frame.right, frame.bottom, false);

    Graphics::Text_Style title = Text_Of(graph.Title_Font, 1, Label_Text_Height, area_height);
    title.align_h = Graphics::Align_H::Centre;
    title.align_v = Graphics::Align_V::Bottom;
    canvas.Set_Colour(To_Graphics_Colour(graph.Title_Colour));
    Graphics::Draw_Surface_Text(plot, (Shared_State().Plot_Area_Left + Shared_State().Plot_Area_Right) / 2.0, Shared_State().Plot_Area_Top + 0.02,
                                std::string(Trim_Blanks(profile.Title)), title);
}

// A new bitmap of the window's present size.
void Make_Bitmap() {
    int width = 0, height = 0;
    QuickView_Detail::Window_Pixel_Size(width, height);
    Shared_State().QuickView_Bitmap = Graphics::Make_Image(width, height);
}

}  // namespace

bool QuickView_Tick(float position, int phase, float ylo, float yhi, const QuickView_Limits& view, float& y1,
                    float& y2) {
    if (!(view.X_Min < position && position < view.X_Max)) return false;
    // In double precision: the intensity range of a file may be beyond single precision.
    double range = static_cast<double>(yhi) - ylo;
    if (!(range > 0.0)) range = static_cast<double>(view.Y_Max) - view.Y_Min;
    const double depth = 0.14 * range;  // from the lowest intensity down to the base line
    const double level = 0.3 + 0.1 * static_cast<double>(std::max(phase, 1) - 1);
    const double top = ylo - level * depth, bottom = ylo - (level + 0.085) * depth;
    if (!(top > view.Y_Min)) return false;
    y1 = static_cast<float>(top);
    y2 = bottom <= view.Y_Min ? view.Y_Min : static_cast<float>(bottom);
    return true;
}

void Draw_QuickView_Plot(float x_min, float x_max, float y_min, float y_max) {
    // No file, or a record emptied by a file that could no longer be read: nothing to plot.
    if (Shared_State().QuickView_File_Count == 0 || Shared_State().QuickView_Profile.Point_Count <= 0) {
        Draw_QuickView_Prompt();
        return;
    }
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, true);
    QuickView_Limits view{x_min, x_max, y_min, y_max};
    if (!(std::isfinite(view.X_Min) && std::isfinite(view.X_Max) && std::isfinite(view.Y_Min) &&
          std::isfinite(view.Y_Max)))
        view = Shared_State().QuickView_Full_View;
    Open_Range(view.X_Min, view.X_Max);
    Open_Range(view.Y_Min, view.Y_Max);
    // The limits the picture was drawn with: the mouse positions are converted with them.
    Shared_State().QuickView_Drawn_View = view;

    Make_Bitmap();
    Graphics::Draw_On_Image(Shared_State().QuickView_Bitmap, [&view](Graphics::Canvas& canvas) { Draw_Plot_On(canvas, view); },
                            false);
    QuickView_Detail::Put_Bitmap();
}

void Draw_QuickView_Prompt() {
    Make_Bitmap();
    Graphics::Draw_On_Image(Shared_State().QuickView_Bitmap, [](Graphics::Canvas& canvas) {
        canvas.Set_Colour(To_Graphics_Colour(Shared_State().Plot_Preferences.QuickView_Preferences.Background_Colour));
        canvas.Rectangle(0, 0, canvas.Width(), canvas.Height(), true);
        Graphics::Text_Style text;
        text.height = 0.05 * canvas.Height();
        text.align_h = Graphics::Align_H::Centre;
        text.align_v = Graphics::Align_V::Middle;
        canvas.Set_Colour(Black);
        canvas.Text(0.5 * canvas.Width(), 0.5 * canvas.Height(), "Select the directory to view", text);
    });
    QuickView_Detail::Put_Bitmap();
}

void Draw_QuickView_Excluded_Regions(float x_min, float y_min, float x_max, float y_max) {
    if (Shared_State().QuickView_Bitmap.width <= 0 || Shared_State().QuickView_Bitmap.height <= 0) return;
    Graphics::Draw_On_Image(
        Shared_State().QuickView_Bitmap,
        [&](Graphics::Canvas& canvas) {
            Graphics::Plot plot = Area_Plot(canvas);
            float x0 = x_min, x1 = x_max, y0 = y_min, y1 = y_max;
            Open_Range(x0, x1);
            Open_Range(y0, y1);
            Graphics::Set_Units(plot, x0, x1, y0, y1);
            Paint_Excluded_Regions(plot, y0, y1);
        },
        false);
    QuickView_Detail::Put_Bitmap();
}

void QuickView_Graphics_To_Data(float graphics_x, float graphics_y, float& x, float& y) {
    const double frame_x = Shared_State().Window_Width_Units - Shared_State().Window_Origin_X, frame_y = Shared_State().Window_Height_Units - Shared_State().Window_Origin_Y;
    const double fx = frame_x != 0.0 ? (graphics_x - Shared_State().Window_Origin_X) / frame_x : 0.0;
    const double fy = frame_y != 0.0 ? (graphics_y - Shared_State().Window_Origin_Y) / frame_y : 0.0;
    const double area_x = Shared_State().Plot_Area_Right - Shared_State().Plot_Area_Left, area_y = Shared_State().Plot_Area_Top - Shared_State().Plot_Area_Bottom;
    const QuickView_Limits& v = Shared_State().QuickView_Drawn_View;
    x = static_cast<float>(v.X_Min + (area_x != 0.0 ? (fx - Shared_State().Plot_Area_Left) / area_x : 0.0) * (v.X_Max - v.X_Min));
    y = static_cast<float>(v.Y_Min + (area_y != 0.0 ? (fy - Shared_State().Plot_Area_Bottom) / area_y : 0.0) * (v.Y_Max - v.Y_Min));
}

}  // namespace Plotter
