// The 3-D model of the pattern grid: one quadrilateral per grid cell in the model colour, two
// axis rods with tick rings, tick labels and axis titles lying in the floor plane.
#include "plotter/view3d/model3d_surface.hpp"
#include "plotter/view3d/model3d_state.hpp"

#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/treatment/smoothing.hpp"
#include "plotter/view3d/view3d_part.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Blanks;

// A tick value with one decimal, left-adjusted and trimmed.
std::string Tick_Text(double value) { return std::string(Trim_Blanks(runtime::Format("(F20.1)", value))); }

// The rod's (radius, axis) profile: a core of radius 0.005 with rings of radius 0.025 and width
// 0.005 at the ends, the quarters and the centre.
std::vector<Gui::Profile_Point> Rod_Profile(double length) {
    const double h = length / 2, q = length / 4;
    return {{0, -h},          {0.025, -h},          {0.025, -h + 0.005}, {0.005, -h + 0.005}, {0.005, -q},
            {0.025, -q},      {0.025, -q + 0.005},  {0.005, -q + 0.005}, {0.005, -0.0025},    {0.025, -0.0025},
            {0.025, 0.0025},  {0.005, 0.0025},      {0.005, q},          {0.025, q},          {0.025, q - 0.005},
            {0.005, q - 0.005}, {0.005, h},         {0.025, h},          {0.025, h - 0.005},  {0, h - 0.005}};
}

Gui::Text_3D Label(const std::string& text, double x, double y, double z, double height, int alignment,
                   const Gui::Vec3& along, const Gui::Vec3& up) {
    Gui::Text_3D t;
    t.text = text;
    t.origin = {x, y, z};
    t.along = along;
    t.up = up;
    t.char_height = height;
    t.alignment = alignment;
    t.material = Model3D_Black_Material;
    return t;
}

}  // namespace

void Smooth_Pattern_Grid() {
    const int nx = Grid_Nx(), ny = Grid_Ny();
    if (nx < 1 || ny < 1 || View3d_Part().Model3D_Grid_Z.size() != std::size_t(nx) * std::size_t(ny)) return;
    for (int j = 0; j < ny; ++j) Smooth_Five_Point({View3d_Part().Model3D_Grid_Z.data() + std::size_t(j) * std::size_t(nx), nx, 1});
    for (int i = 0; i < nx; ++i) Smooth_Five_Point({View3d_Part().Model3D_Grid_Z.data() + i, ny, nx});
}

void Build_Model3D_Surface() {
    const Model3D_View_State& v = View3d_Part().Model3D_View;
    const int nx = Grid_Nx(), ny = Grid_Ny();
    Gui::Mesh mesh;
    if (nx < 2 || ny < 2 || View3d_Part().Model3D_Grid_Z.size() != std::size_t(nx) * std::size_t(ny)) {
        View3d_Part().Model3D_Mesh = std::move(mesh);
        return;
    }
    const double sx = v.Scale_X, sy = v.Scale_Y, sz = v.Scale_Z;
    const double floor = -2.5 * sy / 3.0;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const float z : View3d_Part().Model3D_Grid_Z)
        if (std::isfinite(z)) lo = std::min(lo, double(z)), hi = std::max(hi, double(z));
    // A grid of one level (or of no finite value) lies flat on the floor.
    const double height_scale = hi > lo ? 2.5 * sy / (hi - lo) : 0.0;
    if (!(hi > lo)) lo = 0.0;

    const Gui::Colour edge = Gui::Packed_Colour(v.Edge_Line_Colour);
    Gui::Mesh_Object& surface = mesh.objects[std::size_t(Gui::Add_Object(mesh))];
    surface.vertices.resize(std::size_t(nx) * std::size_t(ny));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float z = View3d_Part().Model3D_Grid_Z[std::size_t(j) * std::size_t(nx) + std::size_t(i)];
            surface.vertices[std::size_t(j) * std::size_t(nx) + std::size_t(i)] = {
                -1.5 * sx + i * 3.0 * sx / (nx - 1), std::isfinite(z) ? (z - lo) * height_scale + floor : floor,
                -sz + j * 2.0 * sz / (ny - 1)};
        }
    surface.facets.reserve(std::size_t(nx - 1) * std::size_t(ny - 1));
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const int k = j * nx + i;
            // Counter-clockwise seen from above, so that the lit side faces up.
            Gui::Add_Facet(surface, {k, k + nx, k + nx + 1, k + 1}, Model3D_Surface_Material, edge);
        }
    // Vertex normals averaged over the facets around each point, for the smooth shadings.
    surface.normals.assign(surface.vertices.size(), Gui::Vec3{});
    for (const Gui::Facet& f : surface.facets) {
        const Gui::Vec3 n = Gui::Facet_Normal(surface, f);
        for (int c = 0; c < f.count; ++c) {
            Gui::Vec3& s = surface.normals[std::size_t(f.corner[std::size_t(c)])];
            s.x += n.x, s.y += n.y, s.z += n.z;
        }
    }
    for (Gui::Vec3& n : surface.normals) {
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = length > 0 ? Gui::Vec3{n.x / length, n.y / length, n.z / length} : Gui::Vec3{0, 1, 0};
    }

    // The rods: the X rod along X just in front of the surface, the pattern rod along Z at its left.
    Gui::Add_Revolved(mesh, Rod_Profile(3 * sx), 8, Model3D_Black_Material,
                      Gui::Multiply(Gui::Translation_Matrix(0, floor, 1.1 * sz), Gui::Rotation_Matrix(2, 90)));
    Gui::Add_Revolved(mesh, Rod_Profile(2 * sz), 8, Model3D_Black_Material,
                      Gui::Translation_Matrix(-1.65 * sx, floor, 0));

    Gui::Mesh_Object& labels = mesh.objects[std::size_t(Gui::Add_Object(mesh))];
    const Gui::Vec3 along_x{1, 0, 0}, along_z{0, 0, 1}, toward_back{0, 0, -1}, toward_right{1, 0, 0};
    const double x1 = Shared_State().Grid_X.front(), xn = Shared_State().Grid_X.back();
    for (int t = 0; t <= 4; ++t) {
        const double f = 0.25 * t;
        labels.texts.push_back(Label(Tick_Text(x1 + f * (xn - x1)), -1.5 * sx + 3 * sx * f, floor, 1.25 * sz, 0.12,
                                     1, along_x, toward_back));
    }
    labels.texts.push_back(Label(std::string(Trim_Blanks(Shared_State().Plot_X_Title)), 0, floor, 1.4 * sz, 0.15, 1, along_x,
                                 toward_back));
    // Pattern values p(ny), p(3 ny / 4), p(ny / 2), p(ny / 4), p(1) from the front to the back;
    // the middle three only with at least 5 profiles loaded.
    const int at[5] = {ny, 3 * ny / 4, ny / 2, ny / 4, 1};
    for (int t = 0; t < 5; ++t) {
        const bool middle = t > 0 && t < 4;
        const int j = std::clamp(at[t], 1, ny);
        const std::string text = middle && Shared_State().nperfiles < 5 ? std::string() : Tick_Text(Shared_State().Grid_Y[std::size_t(j - 1)]);
        labels.texts.push_back(Label(text, -1.68 * sx, floor, sz - 0.5 * sz * t, 0.12, 2, along_x, toward_back));
    }
    labels.texts.push_back(Label(std::string(Trim_Blanks(Shared_State().Grid_Y_Title)), -2.1 * sx, floor, 0, 0.15, 1, along_z,
                                 toward_right));

    // Materials 1 to 6; the model uses 1 (its colour) and 6 (black).
    Gui::Add_Material(mesh, Gui::Plain_Material(Gui::Packed_Colour(v.Model_Material_Colour)));
    for (const int rgb : {Model3D_Rgb(30, 212, 192), Model3D_Rgb(192, 0, 0), Model3D_Rgb(0, 192, 0),
                          Model3D_Rgb(0, 0, 192), Model3D_Rgb(0, 0, 0)})
        Gui::Add_Material(mesh, Gui::Plain_Material(Gui::Packed_Colour(rgb)));
    View3d_Part().Model3D_Mesh = std::move(mesh);
}

}  // namespace Plotter
