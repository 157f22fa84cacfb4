// The pointer over the detector mode's drawing pane: where it is (plot coordinates, intensity
// and, with a known geometry, the real (h, k, l)) in the child window's status bar, the rubber
// band of a drag, and what the released band selects: a zoom, a cross-section line or the area
// of the 3-D view. The right button unzooms, or closes the secondary window it is pressed in.
//
// The band is the kit's rubber band over the pane's picture: showing it again from the press
// to the pointer replaces the one shown, and clearing it leaves the picture as it was.
#include "plotter/detector/detector_cursor.hpp"

#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/detector/image_plot.hpp"
#include "plotter/detector/numor_navigation.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/detector/section_plots.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/maths/numerics_matrix.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr std::uint32_t Band_Yellow = 0xFFFFFF00u;
// Status-bar fields, from 0: (h, k, l) or numor, intensity or frame, x or intensity, y.
constexpr int Field_1 = 0, Field_2 = 1, Field_3 = 2, Field_4 = 3;
// A cross-section line shorter than this gives no points.
constexpr float Shortest_Line = 1.0e-4f;


bool Kit_Running() { return Gui::Application_Started(); }

void Status(int field, const std::string& text) {
    const int child = Detector_Part().Detector_View_State.Child_Window;
    if (child >= 1 && Kit_Running()) Gui::Set_Child_Status_Text(child, field, text);
}

void Clear_Status() {
    for (const int field : {Field_1, Field_2, Field_3, Field_4}) Status(field, " ");
}

using LTMD_Text_Utilities::Trim_Right;

// Nearest integer, halves away from zero; a value no integer holds gives none.
std::optional<int> Nearest(float value) {
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9f) return std::nullopt;
    return static_cast<int>(std::lround(value));
}

void Release_Messages(bool on) {
    if (Kit_Running()) Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, on);
}

void Show_Band(float x, float y) {
    Detector_Part().Pointer.Band_End = {x, y};
    const int pane = Detector_Part().Detector_View_State.Drawing_Pane;
    if (pane < 1 || !Kit_Running()) return;
    Gui::Rubber_Band band;
    band.kind = Detector_Part().Detector_View_State.Selection_Tool == 1 ? Gui::Band_Kind::Line : Gui::Band_Kind::Rectangle;
    band.x0 = Detector_Part().Pointer.Band_Start[0];
    band.y0 = Detector_Part().Pointer.Band_Start[1];
    band.x1 = x;
    band.y1 = y;
    band.colour = Band_Yellow;
    Gui::Set_Rubber_Band(pane, band);
}

void Erase_Band() {
    const int pane = Detector_Part().Detector_View_State.Drawing_Pane;
    if (pane >= 1 && Kit_Running()) Gui::Clear_Rubber_Band(pane);
}

// A position in the pane's graphics units turned into the units of the plot drawn there, by
// the geometry the plot stored in its viewport slot: image (1) or omega scan (2).
std::optional<std::array<float, 2>> Plot_Units(float gx, float gy) {
    const int slot = Detector_Part().Detector_View_State.Main_Plot_Kind == 1 ? Viewport_Omega_Scan : Viewport_Image;
    const Plot_Viewport& v = Detector_Part().Detector_View_State.Viewports[static_cast<std::size_t>(slot - 1)];
    auto convert = [](float g, const Viewport_Pair& units, const Viewport_Pair& area,
                      const Viewport_Pair& range) -> std::optional<float> {
        const float width = units.To - units.From, share = area.To - area.From;
        if (width == 0.0f || share == 0.0f) return std::nullopt;
        const float fraction = (g - units.From) / width;
        const float value = range.From + (fraction - area.From) / share * (range.To - range.From);
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    };
    const auto x = convert(gx, v.Units_X, v.Area_X, v.Range_X);
    const auto y = convert(gy, v.Units_Y, v.Area_Y, v.Range_Y);
    if (!x || !y) return std::nullopt;
    return std::array<float, 2>{*x, *y};
}

// The plot units of the pointer when it lies over the plot. Before the first plot of a visit
// the pane shows the title screen, which has no plot.
std::optional<std::array<float, 2>> Point_Over_Plot(float gx, float gy) {
    if (!Detector_Part().Detector_View_State.Plot_Drawn) return std::nullopt;
    auto p = Plot_Units(gx, gy);
    if (!p || !Point_In_Data_Window((*p)[0], (*p)[1])) return std::nullopt;
    return p;
}

// The grid axes that form the map's columns and rows for the view axis.
const std::vector<float>& Column_Axis() {
    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    return Detector_Part().Detector_View_State.View_Axis == View_Axis_Kind::H ? g.K_Values : g.H_Values;
}
const std::vector<float>& Row_Axis() {
    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    return Detector_Part().Detector_View_State.View_Axis == View_Axis_Kind::L ? g.K_Values : g.L_Values;
}

// The map cell (column, row, from 1) under the plot position; none outside the map.
std::optional<std::array<int, 2>> Map_Cell(float x, float y) {
    const auto& map = Detector_Part().Intensity_Map_2D;
    int i = 0, j = 0;
    if (!Detector_Part().Detector_View_State.Space) {
        const auto column = Nearest(x), row = Nearest(y);
        if (!column || !row) return std::nullopt;
        i = *column;
        j = *row;
    } else {
        i = LTMD_Numerics::Table_Interval_Index(Column_Axis(), x);
        j = LTMD_Numerics::Table_Interval_Index(Row_Axis(), y);
    }
    const int nc = map.Columns(), nr = map.Rows();
    if (i < 1 || i > nc || j < 1 || j > nr) return std::nullopt;
    if (map.Values.size() < static_cast<std::size_t>(nc) * static_cast<std::size_t>(nr)) return std::nullopt;
    return std::array<int, 2>{i, j};
}

// The real (h, k, l) under the pointer, when it can be known.
std::optional<std::array<float, 3>> Pointer_Hkl(float x, float y) {
    const auto& view = Detector_Part().Detector_View_State;
    if (!view.Space) {
        const auto* numor = Current_Numor_Record();
        const auto column = Nearest(x), row = Nearest(y);
        if (numor == nullptr || !column || !row) return std::nullopt;
        // The library counts pixels from 0.
        LTMD::Vec3<float> z{};
        int status = 0;
        LTMD_Diffractometer_Angles::Scan_Pixel_Scattering_Vector(*row - 1, *column - 1, view.Current_Frame, *numor,
                                                                 z, status);
        if (status != 0) return std::nullopt;
        const auto& inverse = LTMD_Instrument_Data::Current_Orientation.ub_inv;
        std::array<float, 3> hkl{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) hkl[r] += inverse[r][c] * z[c];
        return hkl;
    }
    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    const int cut = view.Current_Frame;
    auto cut_value = [cut](const std::vector<float>& axis) -> std::optional<float> {
        if (cut < 1 || cut > static_cast<int>(axis.size())) return std::nullopt;
        return axis[static_cast<std::size_t>(cut - 1)];
    };
    switch (view.View_Axis) {
        case View_Axis_Kind::L:
            if (const auto l = cut_value(g.L_Values)) return std::array<float, 3>{x, y, *l};
            break;
        case View_Axis_Kind::K:
            if (const auto k = cut_value(g.K_Values)) return std::array<float, 3>{x, *k, y};
            break;
        case View_Axis_Kind::H:
            if (const auto h = cut_value(g.H_Values)) return std::array<float, 3>{*h, x, y};
            break;
    }
    return std::nullopt;
}

void Read_Out(float x, float y) {
    const auto& view = Detector_Part().Detector_View_State;
    if (view.Main_Plot_Kind == 1) {
        const auto* numor = Current_Numor_Record();
        const int number = numor != nullptr ? numor->Numor : Detector_Part().Detector_Data_Set.Displayed_Numor;
        Status(Field_1, " Numor= " + runtime::Format("(I8)", number));
        const int frame = Nearest(x).value_or(0);
        Status(Field_2, " Frame= " + runtime::Format("(I4)", frame));
        Status(Field_3, " Int= " + runtime::Format("(F10.2)", y));
        Status(Field_4, " ");
        return;
    }
    if (view.Main_Plot_Kind != 0) return;
    Status(Field_3, " X= " + std::string(Trim_Right(runtime::Format("(F10.4)", x))));
    Status(Field_4, " Y= " + std::string(Trim_Right(runtime::Format("(F10.4)", y))));
    const auto cell = Map_Cell(x, y);
    if (cell)
        Status(Field_2, " Int= " + runtime::Format("(F10.2)", Detector_Part().Intensity_Map_2D.At((*cell)[0], (*cell)[1])));
    else
        Status(Field_2, " ");
    if (!Detector_Part().Detector_Data_Set.Geometry_Known) return;
    const auto hkl = Pointer_Hkl(x, y);
    if (hkl)
        Status(Field_1, " Last (h,k,l)-real :" + std::string(Trim_Right(runtime::Format("(3F10.3)", *hkl))));
    else
        Status(Field_1, " ");
}

int Open_Secondary_Window() {
    return Gui::Create_Graphics_Window("", [](Gui::Image&) {},
                                       Gui::Window_Place{0, 0, Detector_Secondary_Width, Detector_Secondary_Height});
}

// The map's full extent: 1 to nx by 1 to ny in detector space, the grid axes' first to last
// values in reciprocal space; none while there is no map to show.
std::optional<std::array<float, 4>> Full_Map_Extent() {
    const auto& view = Detector_Part().Detector_View_State;
    if (Detector_Part().Intensity_Map_2D.Values.empty()) return std::nullopt;
    if (!view.Space) {
        if (view.Detector_Columns < 1 || view.Detector_Rows < 1) return std::nullopt;
        return std::array<float, 4>{1.0f, static_cast<float>(view.Detector_Columns), 1.0f,
                                    static_cast<float>(view.Detector_Rows)};
    }
    const auto &columns = Column_Axis(), &rows = Row_Axis();
    if (columns.empty() || rows.empty()) return std::nullopt;
    return std::array<float, 4>{columns.front(), columns.back(), rows.front(), rows.back()};
}

void Draw_Limits() { Plot_Detector_Image(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Plot_Ymin, Shared_State().Plot_Ymax); }

void Unzoom() {
    if (!Detector_Part().Detector_View_State.Plot_Drawn) return;
    const auto extent = Full_Map_Extent();
    if (!extent) return;
    Shared_State().Plot_Xmin = (*extent)[0];
    Shared_State().Plot_Xmax = (*extent)[1];
    Shared_State().Plot_Ymin = (*extent)[2];
    Shared_State().Plot_Ymax = (*extent)[3];
    Draw_Limits();
}

void Right_Press(int window) {
    auto& view = Detector_Part().Detector_View_State;
    if (window == view.Drawing_Pane) {
        Unzoom();
    } else if (view.Section_Window >= 1 && window == view.Section_Window) {
        Gui::Close_Child_Window(view.Section_Window);
        view.Section_Window = -1;
    } else if (view.Window_3D >= 1 && window == view.Window_3D) {
        Close_Detector_3D_Window();
        view.Window_3D = -1;
    }
}

void Left_Press(float gx, float gy) {
    if (!Point_Over_Plot(gx, gy)) return;
    Release_Messages(true);
    Detector_Part().Pointer.Dragging = true;
    Detector_Part().Pointer.Band_Start = {gx, gy};
    Show_Band(gx, gy);
}

// The zone of a rectangle from P to R, cut to the plot shown and to the map.
void Zone_Limits(const std::array<float, 2>& p, const std::array<float, 2>& r) {
    const auto& view = Detector_Part().Detector_View_State;
    const auto& w = view.Data_Window;
    if (std::fabs(r[0] - p[0]) <= Detector_Click_Width) {
        Shared_State().Plot_Xmin = w[0];
        Shared_State().Plot_Xmax = w[1];
        Shared_State().Plot_Ymin = w[2];
        Shared_State().Plot_Ymax = w[3];
        return;
    }
    Shared_State().Plot_Xmin = std::max(std::min(p[0], r[0]), w[0]);
    Shared_State().Plot_Xmax = std::min(std::max(p[0], r[0]), w[1]);
    const float y_low = std::min(p[1], r[1]), y_high = std::max(p[1], r[1]);
    if (!view.Space) {
        Shared_State().Plot_Ymin = std::max(y_low, 1.0f);
        Shared_State().Plot_Ymax = std::min(y_high, static_cast<float>(view.Detector_Rows));
    } else {
        const auto& rows = Row_Axis();
        const float first = rows.empty() ? w[2] : rows.front(), last = rows.empty() ? w[3] : rows.back();
        const float low = std::min(first, last), high = std::max(first, last);
        Shared_State().Plot_Ymin = std::clamp(y_low, low, high);
        Shared_State().Plot_Ymax = std::clamp(y_high, low, high);
    }
    // Rows not known for the detector: the rows shown now.
    if (Shared_State().Plot_Ymax < Shared_State().Plot_Ymin) {
        Shared_State().Plot_Ymin = w[2];
        Shared_State().Plot_Ymax = w[3];
    }
}

void Select_Section_Line(const std::array<float, 2>& p, const std::array<float, 2>& r) {
    auto& view = Detector_Part().Detector_View_State;
    // A click gives no line: the section shown stays.
    if (std::hypot(r[0] - p[0], r[1] - p[1]) <= Shortest_Line) return;
    LTMD::Matrix<float> points(2, Section_Point_Count);
    LTMD_Numerics::Points_Along_Segment_2D(p, r, Section_Point_Count, points);
    for (int k = 0; k < Section_Point_Count; ++k)
        view.Section_Points[static_cast<std::size_t>(k)] = {points(0, k), points(1, k)};
    if (view.Section_Window < 1) view.Section_Window = Open_Secondary_Window();
    Redraw_Detector_Views();
}

void Release(float gx, float gy) {
    Release_Messages(false);
    Detector_Part().Pointer.Dragging = false;
    Erase_Band();
    const auto r = Point_Over_Plot(gx, gy);
    if (!r) return;
    auto& view = Detector_Part().Detector_View_State;
    if (view.Main_Plot_Kind == 1) {
        Plot_Section_Or_Scan();
        return;
    }
    if (view.Main_Plot_Kind != 0) return;
    const auto p = Plot_Units(Detector_Part().Pointer.Band_Start[0], Detector_Part().Pointer.Band_Start[1]);
    if (!p) return;
    switch (view.Secondary_Plot) {
        case 0:
            Zone_Limits(*p, *r);
            Draw_Limits();
            break;
        case 2:
            Zone_Limits(*p, *r);
            if (view.Window_3D < 1) view.Window_3D = Open_Secondary_Window();
            Redraw_Detector_Views();
            break;
        case 1: Select_Section_Line(*p, *r); break;
        default: break;
    }
}

void Move(float gx, float gy) {
    if (Detector_Part().Pointer.Dragging) Show_Band(gx, gy);
    const auto p = Point_Over_Plot(gx, gy);
    if (!p) {
        Clear_Status();
        return;
    }
    Read_Out((*p)[0], (*p)[1]);
}

}  // namespace

void Track_Detector_Pointer() {
    const Gui::Message& m = Shared_State().Message_Record;
    const float gx = static_cast<float>(m.x), gy = static_cast<float>(m.y);
    const int pane = Detector_Part().Detector_View_State.Drawing_Pane;
    switch (Message_Kind_Number(m.kind)) {
        case Message_Mouse_Down: {
            const int button = Plotter_Mouse_Button(m.value);
            if (button == Mouse_Right) Right_Press(m.window);
            if (button == Mouse_Left && pane >= 1 && m.window == pane) Left_Press(gx, gy);
            return;
        }
        case Message_Mouse_Up:
            if (Detector_Part().Pointer.Dragging) Release(gx, gy);
            return;
        case Message_Mouse_Move:
            if (pane >= 1 && m.window == pane) Move(gx, gy);
            return;
        default: return;
    }
}

}  // namespace Plotter
