// What completes the picture of a section: the frame of an oblique or plane section, the masks
// over the parts of the contour plot outside it, the atoms in the shown slab, and the status
// text that describes the section.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/crystal/atom_lists_expand.hpp"
#include "library/maths/text_state.hpp"
#include "platform/gui/kit_menus.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/graphics/view_support.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Densmap {

namespace {

// The corners arrive in plot coordinates, while the canvas calls below take device points, so the
// frame and the masks both convert here and stay aligned with each other.
Graphics::Point Device(const std::array<float, 2>& p) { return Graphics::To_Device(Drawing_Part().Drawing_Plot, p[0], p[1]); }

using LTMD_Text_Utilities::Trim_Right;

}  // namespace

// Takes the corners in the order bottom left, top left, top right, bottom right; the tick and
// label code relies on that order. Does nothing when the plot has no canvas.
void Draw_Oblique_Frame(const Section_Corners& corners) {
    Graphics::Canvas* canvas = Drawing_Part().Drawing_Plot.canvas;
    if (canvas == nullptr) return;
    canvas->Set_Colour(Kit_Colour(Foreground_Entry));
    canvas->Set_Line(1.0, Graphics::Line_Style::Solid);
    // The first corner is repeated as the fifth point because a polyline does not close itself.
    const Graphics::Point outline[5] = {Device(corners[0]), Device(corners[1]), Device(corners[2]), Device(corners[3]),
                                        Device(corners[0])};
    canvas->Polyline(outline, 5);
    // Ticks: 4 pixels below the bottom edge and 4 pixels left of the left edge.
    Graphics::Point ticks[44];
    // Eleven positions, both ends included, divide the bottom and left edges into tenths. Each
    // position writes two ticks of two points, so 11 * 4 = 44 fills the array exactly; changing
    // the number of ticks means changing the array size and the count passed to Segments as well.
    for (int k = 0; k <= 10; ++k) {
        const double t = k / 10.0;
        // Interpolating between the device corners keeps the ticks on a slanted edge. With a
        // bottom edge from x = 100 to x = 300, k = 5 gives x = 200.
        const Graphics::Point b{outline[0].x + t * (outline[3].x - outline[0].x), outline[0].y + t * (outline[3].y - outline[0].y)};
        ticks[4 * k] = b;
        ticks[4 * k + 1] = {b.x, b.y + 4.0};
        const Graphics::Point l{outline[0].x + t * (outline[1].x - outline[0].x), outline[0].y + t * (outline[1].y - outline[0].y)};
        ticks[4 * k + 2] = l;
        ticks[4 * k + 3] = {l.x - 4.0, l.y};
    }
    canvas->Segments(ticks, 44);
    // The labels below are fractional limits of a cell section, so a free plane gets only the
    // outline and the ticks.
    if (Settings_Part().Map_View_State.plane_mode) return;
    // The fractional view limits at the corners.
    const auto& lim = Data_Part().Section_View.view_limits;
    Graphics::Text_Style text;
    text.height = Graphics::Area_Size(Drawing_Part().Drawing_Plot, 0.03);
    text.align_h = Graphics::Align_H::Centre;
    text.align_v = Graphics::Align_V::Middle;
    // The horizontal limits go under the two ends of the bottom edge, and the vertical limits to
    // the left of the two ends of the left edge.
    canvas->Text(outline[0].x, outline[0].y + 15.0, Fixed_Text(lim[0], 4, 1), text);
    canvas->Text(outline[3].x, outline[3].y + 15.0, Fixed_Text(lim[1], 4, 1), text);
    text.align_h = Graphics::Align_H::Right;
    canvas->Text(outline[0].x - 15.0, outline[0].y, Fixed_Text(lim[2], 4, 1), text);
    canvas->Text(outline[1].x - 15.0, outline[1].y, Fixed_Text(lim[3], 4, 1), text);
}

// Paints two background triangles over what is already on the canvas, so the contours have to be
// drawn before this call. Type 1 covers the wedges below and above slanted bottom and top edges;
// any other value covers those to the left and right of slanted side edges.
void Mask_Outside_Parallelogram(const Section_Corners& corners, int mask_type) {
    Graphics::Canvas* canvas = Drawing_Part().Drawing_Plot.canvas;
    if (canvas == nullptr) return;
    const auto& p1 = corners[0];
    const auto& p2 = corners[1];
    const auto& p3 = corners[2];
    const auto& p4 = corners[3];
    // A triangle of one slanted edge (a, b) and the corner of their bounding box outside it.
    auto triangle = [&](const std::array<float, 2>& a, const std::array<float, 2>& b, bool x_max, bool y_max) {
        const std::array<float, 2> corner{x_max ? std::max(a[0], b[0]) : std::min(a[0], b[0]),
                                          y_max ? std::max(a[1], b[1]) : std::min(a[1], b[1])};
        const Graphics::Point points[3] = {Device(a), Device(b), Device(corner)};
        canvas->Polygon(points, 3);
    };
    canvas->Set_Colour(Kit_Colour(Background_Entry));
    if (mask_type == 1) {
        // The corner must fall on the outer side of the edge, which depends on the slope. For p1 =
        // (0, 0) and p4 = (10, 2) the edge rises, so the corner is (10, 0), below it; if the edge
        // fell to the right, the left end would be taken instead.
        triangle(p1, p4, p4[1] >= p1[1], false);
        triangle(p2, p3, !(p2[1] <= p3[1]), true);
    } else {
        // The same choice for the sides: with p1 = (0, 0) and p2 = (3, 10) the left edge leans
        // right, so the corner is (0, 10). If it leans left, the lower corner is the outer one.
        triangle(p1, p2, false, !(p2[0] < p1[0]));
        triangle(p3, p4, true, !(p4[0] <= p3[0]));
    }
    // The canvas keeps its colour between calls, so the foreground is put back for whatever is
    // drawn next.
    canvas->Set_Colour(Kit_Colour(Foreground_Entry));
}

// Tests every lattice copy of each atom in the expanded list against a three-dimensional box, then
// marks and labels the copies inside. The box is in plane coordinates in plane mode and in
// fractional coordinates otherwise, even when an oblique section is plotted in Cartesian ones.
void Draw_Atoms_On_Section() {
    Drawing_State& drawing = Drawing_Part();
    Graphics::Canvas* canvas = drawing.Drawing_Plot.canvas;
    if (canvas == nullptr) return;
    const auto& input = Settings_Part().Fourier_Input_Data;
    const auto& view = Settings_Part().Map_View_State;
    const auto& section = Data_Part().Section_View;
    // The expanded list is kept between redraws. A change to the atoms or the space group reaches
    // the plot only once atom_list_built has been cleared.
    if (!drawing.atom_list_built) {
        LTMD_Atom_Lists::Expand_Atoms_To_Unit_Cell(input.space_group, input.atoms, drawing.atom_list, true);
        drawing.atom_list_built = true;
    }
    constexpr float margin = 1.0e-4f;
    // The clamp keeps the axis usable as an index below: 0 becomes 1 and 7 becomes 3.
    const int axis = std::clamp(view.view_axis, 1, 3);
    const auto& lim = section.view_limits;
    const float depth_step = section.view_steps[2];
    const int layer = View_Layer();
    // Layers count from 1, so layer 1 lies exactly at the lower depth limit lim[4].
    const float layer_height = float(layer - 1) * depth_step + lim[4];
    const bool plane = view.plane_mode;
    const bool oblique = !plane && Data_Part().Loaded_Density_Map.oblique_axis[std::size_t(axis - 1)] == 1;

    // The slab in fractional coordinates (x, y, z) or in plane coordinates (u, v, w).
    std::array<float, 3> low{}, high{};
    std::array<int, 3> t_low{-1, -1, -1}, t_high{1, 1, 1};
    if (plane) {
        const auto& w = view.plane_window;
        // The slab of a plane reaches 0.1 to either side of its offset along the normal.
        low = {w[0], w[2], view.plane_offset - 0.1f};
        high = {w[1], w[3], view.plane_offset + 0.1f};
    } else {
        // Without a layer sum the slab runs from the layer before to the layer after. With a step
        // of 0.1, a lower limit of 0 and layer 3, the height is 0.2 and the slab is 0.1 to 0.3.
        const float d0 = view.layer_sum_on ? view.sum_entered[0] : float(layer - 2) * depth_step + lim[4];
        const float d1 = view.layer_sum_on ? view.sum_entered[1] : float(layer) * depth_step + lim[4];
        const std::array<float, 2> h{lim[0], lim[1]}, v{lim[2], lim[3]}, d{d0, d1};
        // Reorders the horizontal, vertical and depth ranges into x, y, z. It has to agree with
        // ch, cv and cd below, or atoms would be selected on one axis and drawn on another.
        const std::array<std::array<float, 2>, 3> by_axis =
            axis == 1 ? std::array<std::array<float, 2>, 3>{h, v, d}
                      : (axis == 2 ? std::array<std::array<float, 2>, 3>{d, h, v} : std::array<std::array<float, 2>, 3>{v, d, h});
        for (int a = 0; a < 3; ++a) {
            low[std::size_t(a)] = by_axis[std::size_t(a)][0];
            high[std::size_t(a)] = by_axis[std::size_t(a)][1];
            // The cell shifts follow the map limits: 0 to 1 gives shifts -1 to 1, and 0 to 2 gives
            // -1 to 2. Shifts that are not needed cost only time, as the box test rejects their
            // copies.
            t_low[std::size_t(a)] = int(std::lround(view.map_limits[std::size_t(2 * a)] - 1.0f));
            t_high[std::size_t(a)] = int(std::lround(view.map_limits[std::size_t(2 * a + 1)]));
        }
    }
    // Lets an atom lying exactly on an upper limit pass despite float rounding.
    for (auto& h : high) h += margin;
    // Plot components of a point by view axis: (x, y), (y, z) or (z, x).
    const int ch = axis == 1 ? 0 : (axis == 2 ? 1 : 2);
    const int cv = axis == 1 ? 1 : (axis == 2 ? 2 : 0);
    const int cd = axis == 1 ? 2 : (axis == 2 ? 0 : 1);

    Graphics::Text_Style text;
    text.height = Graphics::Area_Size(drawing.Drawing_Plot, 0.03);
    // Takes the smaller of the stated count and the real size, so the loop cannot read past the
    // end of the list.
    const int count = std::min<int>(drawing.atom_list.N_Atoms, int(drawing.atom_list.Atom.size()));
    for (int a = 0; a < count; ++a) {
        const auto& atom = drawing.atom_list.Atom[std::size_t(a)];
        // With peaks switched off, labels starting with PK in either case are skipped, such as PK1
        // or pk12.
        if (!view.show_peaks && LTMD_Text_Utilities::Upper_Case_Copy(atom.Label.substr(0, 2)) == "PK") continue;
        for (int i = t_low[0]; i <= t_high[0]; ++i)
            for (int j = t_low[1]; j <= t_high[1]; ++j)
                for (int k = t_low[2]; k <= t_high[2]; ++k) {
                    const std::array<float, 3> p{atom.X[0] + float(i), atom.X[1] + float(j), atom.X[2] + float(k)};
                    std::array<float, 3> tested = p;
                    if (plane) {
                        const Point3 c = Rotate_To_Plane_Frame(Fractional_To_Cartesian({p[0], p[1], p[2]}));
                        tested = {c.x, c.y, c.z};
                    }
                    bool inside = true;
                    for (int e = 0; e < 3; ++e)
                        inside = inside && tested[std::size_t(e)] >= low[std::size_t(e)] &&
                                 tested[std::size_t(e)] <= high[std::size_t(e)];
                    if (!inside) continue;
                    double ph, pv;
                    float s;
                    if (plane) {
                        ph = tested[0];
                        pv = tested[1];
                        s = tested[2] - view.plane_offset;
                    } else {
                        std::array<float, 3> q = p;
                        if (oblique) {
                            const Point3 c = Fractional_To_Cartesian({p[0], p[1], p[2]});
                            q = {c.x, c.y, c.z};
                        }
                        ph = q[std::size_t(ch)];
                        pv = q[std::size_t(cv)];
                        // The depth is taken from the fractional point p, not from q, because
                        // layer_height is fractional too.
                        s = p[std::size_t(cd)] - layer_height;
                    }
                    // The palette entry shows the side of the section: 16 within the margin of it,
                    // 192 above and 128 below.
                    const int colour = std::fabs(s) <= margin ? 16 : (s >= 0.0f ? 192 : 128);
                    const Graphics::Point centre = Graphics::To_Device(drawing.Drawing_Plot, ph, pv);
                    canvas->Set_Colour(Kit_Colour(colour));
                    canvas->Marker(centre.x, centre.y, Graphics::Marker_Kind::Filled_Circle, 30.0);
                    canvas->Set_Colour(Kit_Colour(Foreground_Entry));
                    canvas->Text(centre.x, centre.y, std::string(Trim_Right(atom.Label)), text);
                }
    }
}

// Builds one of three texts: the plane equation, the summed depth range, or the layer number with
// its height. A plane with layer summing on gets a blank text.
std::string Section_Status_Text() {
    const auto& view = Settings_Part().Map_View_State;
    const auto& grid = Settings_Part().Fourier_Input_Data.grid;
    const int axis = std::clamp(view.view_axis, 1, 3);
    const char letter = axis == 1 ? 'Z' : (axis == 2 ? 'X' : 'Y');
    const int a = axis == 1 ? 2 : (axis == 2 ? 0 : 1);  // index of the depth axis
    std::string text;
    if (view.plane_mode) {
        if (!view.layer_sum_on) {
            // A X + B Y + C Z + D = 0 in Cartesian coordinates: the plane lies at plane_offset
            // along the unit normal, so D is minus that offset times the normal's length (the
            // plane window's corner is in the plane's own frame and gives no Cartesian point).
            const auto& normal = view.plane_normal;
            const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            // For a normal of (0, 0, 2) and an offset of 1.5 the length is 2 and D is -3, so the
            // equation reads 2Z - 3 = 0, which is Z = 1.5.
            const float d = -length * view.plane_offset;
            text = "Plane " + Fixed_Text(normal[0], 10, 3) + "X";
            const std::array<float, 3> rest{normal[1], normal[2], d};
            const char* names[3] = {"Y", "Z", ""};
            for (int k = 0; k < 3; ++k) {
                const float value = rest[std::size_t(k)];
                // A negative number brings its own minus sign, so only zero and positive values
                // need the plus.
                std::string term = value >= 0.0f ? "+ " : "";
                term += Fixed_Text(value, k == 2 ? 12 : 10, 3);
                text = std::string(Trim_Right(text)) + term;
                text = std::string(Trim_Right(text)) + names[k];
            }
            text = std::string(Trim_Right(text)) + " = 0";
        }
    } else if (view.layer_sum_on) {
        text = std::string(" Add Layers ") + letter + " " + std::string(10, ' ') + Fixed_Text(view.sum_entered[0], 7, 4) +
               " <->" + Fixed_Text(view.sum_entered[1], 7, 4);
    } else {
        const int layer = View_Layer();
        // With a step of 0.02 and a lower limit of 0, layer 6 is shown at height 0.1.
        const float height = float(layer - 1) * view.map_steps[std::size_t(a)] + view.map_limits[std::size_t(2 * a)];
        text = std::string(" Layer ") + letter + ": " + Integer_Text(layer, 3) + "/" + Integer_Text(grid[std::size_t(a)] + 1, 3) +
               std::string(10, ' ') + " " + letter + ": " + Fixed_Text(height, 7, 4);
    }
    // The result is always exactly 100 characters, padded or cut, so a shorter text also blanks
    // out the rest of a longer one.
    if (text.size() < 100) text += std::string(100 - text.size(), ' ');
    return text.substr(0, 100);
}

void Show_Section_Status() { Gui::Set_Status_Text(0, Section_Status_Text()); }

}  // namespace Densmap
