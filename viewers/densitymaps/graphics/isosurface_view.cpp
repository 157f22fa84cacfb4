// The isosurface picture: the facets of the projected mesh shaded by depth and the bonds of the
// atom fragment, drawn off screen into window_bitmap in the units of the view box: through the
// kit's 3D mesh view (OpenGL) where a context can be made, else as depth-coloured polygons on
// the canvas. Both follow the same groups and depth colours.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/maps/isosurface.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/view3d.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/graphics/view_support.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

namespace {

// Polygons of a group by its code, the library's marching-cubes group types: 1 a triangle,
// 2 a quadrilateral, 3 a triangle and a quadrilateral, 4 two triangles and a quadrilateral,
// 5 a quadrilateral, 6 a triangle and a quadrilateral.
struct Group_Shape {
    int polygons = 0;
    std::array<int, 3> sizes{};
};
constexpr std::array<Group_Shape, 7> Group_Shapes{{{0, {}},
                                                   {1, {3, 0, 0}},
                                                   {1, {4, 0, 0}},
                                                   {2, {3, 4, 0}},
                                                   {3, {3, 3, 4}},
                                                   {1, {4, 0, 0}},
                                                   {2, {3, 4, 0}}}};

Gui::Colour Mesh_Colour(const Graphics::Colour& c) { return Gui::Rgb_Colour(c.red, c.green, c.blue); }

// Calls polygon(first, size, colour) for each polygon of the groups of the mesh's first used
// entries, in list order (first is the entry of its first corner). Each group takes the depth
// colour (83 to 95) of its first entry; an entry of no group code is passed over, and a group
// cut off at the end of the list ends the walk.
template <class Polygon>
void For_Each_Mesh_Polygon(const Iso_Mesh_Type& mesh, int used, float low, float high, Polygon polygon) {
    int d = 0;
    while (d < used) {
        const int code = int(std::lround(mesh.vertices[std::size_t(d)][3]));
        const int entries = Mesh_Group_Entries(code);
        if (code < 1 || code > 6) {
            ++d;
            continue;
        }
        if (d + entries > used) break;
        int colour = high > low ? int(Depth_Colour_Index(mesh.vertices[std::size_t(d)][2], low, high)) : 95;
        colour = std::clamp(colour, 83, 95);
        const Group_Shape& shape = Group_Shapes[std::size_t(code)];
        int e = d;
        for (int p = 0; p < shape.polygons; ++p) {
            const int k = shape.sizes[std::size_t(p)];
            polygon(e, k, colour);
            e += k;
        }
        d += entries;
    }
}

// The scale of the view box in a picture of that width and height, the same along both
// screen axes (a sphere stays round): the larger that shows the whole box.
double Equal_Scale(const std::array<float, 4>& box, double width, double height) {
    return std::min(width / std::fabs(double(box[1] - box[0])), height / std::fabs(double(box[3] - box[2])));
}

// Builds the facets (materials 0 to 12: depth colours 83 to 95) and the bonds (material 13) in
// one object whose transform maps the view box, centred and at one scale on both axes, into
// the view's height of 2 and its width of 2 x aspect.
void Build_Scene(float low, float high, int used, double aspect) {
    Drawing_State& buffers = Drawing_Part();
    const auto& view = Settings_Part().Map_View_State;
    const auto& mesh = view.iso_mesh;
    const auto& fragment = Data_Part().Atom_Fragment;
    const auto& box = view.view_box;
    if (buffers.scene.materials.size() != 14) {
        buffers.scene.materials.assign(14, {});
        buffers.scene.objects.assign(1, {});
    }
    for (int c = 83; c <= 95; ++c) buffers.scene.materials[std::size_t(c - 83)] = Gui::Plain_Material(Mesh_Colour(Kit_Colour(c)), 0.0);
    buffers.scene.materials[13] = Gui::Plain_Material(Mesh_Colour(Kit_Colour(Foreground_Entry)), 0.0);
    Gui::Mesh_Object& object = buffers.scene.objects[0];
    const double sx = Equal_Scale(box, 2.0 * aspect, 2.0), sy = sx;
    const double cx = 0.5 * double(box[0] + box[1]), cy = 0.5 * double(box[2] + box[3]);
    object.transform = Gui::Multiply(Gui::Scaling_Matrix(sx, sy, std::fabs(sy)), Gui::Translation_Matrix(-cx, -cy, 0.0));
    object.vertices.clear();
    object.vertices.reserve(std::size_t(used));
    object.facets.clear();
    object.lines.clear();
    for (int d = 0; d < used; ++d) {
        const auto& v = mesh.vertices[std::size_t(d)];
        object.vertices.push_back({v[0], v[1], v[2]});
    }
    For_Each_Mesh_Polygon(mesh, used, low, high, [&](int first, int k, int colour) {
        Gui::Facet facet;
        facet.count = k;
        for (int c = 0; c < k; ++c) facet.corner[std::size_t(c)] = first + c;
        facet.material = colour - 83;
        object.facets.push_back(facet);
    });
    if (fragment.fragment_loaded) {
        const int n = std::min<int>({fragment.atom_count, int(fragment.cartesian.size()), int(fragment.entries.size())});
        for (int u = 0; u < n; ++u) {
            const auto& entry = fragment.entries[std::size_t(u)];
            for (int l = 0; l < std::clamp(entry.link_count, 0, Fragment_Links_Max); ++l) {
                const int w = entry.links[std::size_t(l)] - 1;
                if (w < 0 || w >= n) continue;
                const auto& a = fragment.cartesian[std::size_t(u)];
                const auto& b = fragment.cartesian[std::size_t(w)];
                if (a[2] > b[2]) continue;
                const int first = int(object.vertices.size());
                object.vertices.push_back({a[0], a[1], a[2]});
                object.vertices.push_back({b[0], b[1], b[2]});
                object.lines.push_back({{first, first + 1}, 13, 1.0});
            }
        }
    }
}

// Draws the picture through the kit's 3D mesh view; false (picture untouched) where no OpenGL
// context can be made.
bool Render_Scene(float low, float high, int used) {
    auto& bitmap = Settings_Part().Map_View_State.window_bitmap;
    if (!Gui::Application_Started() || bitmap.width <= 0 || bitmap.height <= 0) return false;
    Build_Scene(low, high, used, double(bitmap.width) / double(bitmap.height));
    Gui::Camera camera;
    camera.perspective = false;
    camera.field_of_view = 30.0;
    camera.eye = {0.0, 0.0, 1.0 / std::tan(15.0 * 3.14159265358979323846 / 180.0)};
    camera.target = {};
    Gui::Scene_Look look;
    look.background = Mesh_Colour(Kit_Colour(Background_Entry));
    look.mode = Gui::Render_Mode::Solid_Unlit;
    Graphics::Image picture;
    if (!Gui::Render_3D_Image(Drawing_Part().scene, camera, bitmap.width, bitmap.height, picture, look).empty()) return false;
    if (picture.width != bitmap.width || picture.height != bitmap.height) return false;
    bitmap = std::move(picture);
    return true;
}

}  // namespace

int Mesh_Group_Entries(int code) {
    if (code < 1 || code > 6) return 1;
    return LTMD_Density_Map::Mesh_Group_Size[std::size_t(code)];
}

void Draw_Isosurface_View() {
    Drawing_State& buffers = Drawing_Part();
    auto& view = Settings_Part().Map_View_State;
    const auto& mesh = view.iso_mesh;
    const auto& fragment = Data_Part().Atom_Fragment;
    Clear_Window_Bitmap();
    const auto& box = view.view_box;
    const int used = std::clamp(mesh.count, 0, int(mesh.vertices.size()));
    const bool units_ok = box[1] != box[0] && box[3] != box[2] && std::isfinite(box[0]) && std::isfinite(box[1]) &&
                          std::isfinite(box[2]) && std::isfinite(box[3]);

    // Depth range of the entries in use.
    float low = 0.0f, high = 0.0f;
    for (int d = 0; d < used; ++d) {
        const float z = mesh.vertices[std::size_t(d)][2];
        if (d == 0 || z < low) low = z;
        if (d == 0 || z > high) high = z;
    }
    const bool rendered = units_ok && Render_Scene(low, high, used);

    Graphics::Draw_On_Image(view.window_bitmap, [&](Graphics::Canvas& canvas) {
        Graphics::Plot& plot = Drawing_Part().Drawing_Plot;
        Graphics::Set_Canvas(plot, canvas);
        // The view box centred in the picture at one scale on both axes.
        const double w = view.window_bitmap.width, h = view.window_bitmap.height;
        double half_w = 0.5, half_h = 0.5;
        if (units_ok && w > 0 && h > 0) {
            const double scale = Equal_Scale(box, w, h);
            half_w = 0.5 * scale * std::fabs(double(box[1] - box[0])) / w;
            half_h = 0.5 * scale * std::fabs(double(box[3] - box[2])) / h;
        }
        Graphics::Set_Area(plot, 0.5 - half_w, 0.5 + half_w, 0.5 - half_h, 0.5 + half_h);
        // A flat or empty view box has no units to draw in: the picture stays clear.
        if (!units_ok || !Graphics::Set_Units(plot, box[0], box[1], box[2], box[3]) || rendered) {
            plot.canvas = nullptr;
            return;
        }
        const Graphics::Colour foreground = Kit_Colour(Foreground_Entry);
        canvas.Set_Line(1.0, Graphics::Line_Style::Solid);
        canvas.Set_Colour(foreground);

        // Bonds, from the farther atom of a pair to the nearer, in the order of the depths.
        if (fragment.fragment_loaded) {
            const int n = std::min<int>({fragment.atom_count, int(fragment.cartesian.size()), int(fragment.entries.size())});
            if (n > 0) {
                buffers.depth_keys.resize(std::size_t(n));
                buffers.depth_order.resize(std::size_t(n));
                for (int i = 0; i < n; ++i) buffers.depth_keys[std::size_t(i)] = fragment.cartesian[std::size_t(i)][2];
                LTMD_Numerics::Sort_Index_Real(buffers.depth_keys, n, buffers.depth_order);
                for (int o = 0; o < n; ++o) {
                    const int u = buffers.depth_order[std::size_t(o)] - 1;
                    if (u < 0 || u >= n) continue;
                    const auto& entry = fragment.entries[std::size_t(u)];
                    const int links = std::clamp(entry.link_count, 0, Fragment_Links_Max);
                    for (int l = 0; l < links; ++l) {
                        const int w = entry.links[std::size_t(l)] - 1;
                        if (w < 0 || w >= n) continue;  // a link to no atom of the fragment
                        const auto& a = fragment.cartesian[std::size_t(u)];
                        const auto& b = fragment.cartesian[std::size_t(w)];
                        if (a[2] > b[2]) continue;
                        const Graphics::Point line[2] = {Graphics::To_Device(plot, a[0], a[1]),
                                                         Graphics::To_Device(plot, b[0], b[1])};
                        canvas.Polyline(line, 2);
                    }
                }
            }
        }

        // Facets in list order, each group in the depth colour of its first entry.
        Graphics::Point points[5];
        For_Each_Mesh_Polygon(mesh, used, low, high, [&](int first, int k, int colour) {
            const Graphics::Colour fill = Kit_Colour(colour);
            const Graphics::Colour edge{std::uint8_t(fill.red * 3 / 4), std::uint8_t(fill.green * 3 / 4),
                                        std::uint8_t(fill.blue * 3 / 4), 255};
            for (int c = 0; c < k; ++c) {
                const auto& v = mesh.vertices[std::size_t(first + c)];
                points[c] = Graphics::To_Device(plot, v[0], v[1]);
            }
            canvas.Set_Colour(fill);
            canvas.Polygon(points, std::size_t(k));
            points[k] = points[0];
            canvas.Set_Colour(edge);
            canvas.Polyline(points, std::size_t(k + 1));
        });
        canvas.Set_Colour(foreground);
        plot.canvas = nullptr;
    });
    Show_Window_Bitmap();
}

}  // namespace Densmap
