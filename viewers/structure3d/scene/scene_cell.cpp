// The crystal frame of the scene: the cell metric and its fractional-to-Cartesian matrix, the
// box with its centre and size, the scene's space group, and the cell-edge and axes lists.
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_written_symbol.hpp"

namespace Scenexa {

namespace {

// Turns cell lengths and angles into a matrix that carries fractional coordinates to Cartesian
// ones. Set_Scene_Cell checks its input, stores the matrices, compiles the edge and arrow lists
// from them and only then refreshes the box centre and size, which need the new matrix. Draw_Cell
// and Draw_Axes replay those lists. The cell, axes, box and group are optional records in
// Scene_Part(), made when first needed and kept beside the change flags.
constexpr float Degrees_To_Radians = 0.017453292f;

constexpr std::array<Colour4, 3> Axis_Arrow_Colours{{
    {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}}};
constexpr std::array<Colour3, 3> Axis_Letter_Colours{{
    {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
constexpr std::array<char, 3> Axis_Letters{'a', 'b', 'c'};

Vec3f Multiply(const Mat3f& m, const Vec3f& v) {
    Vec3f r{};
    for (int i = 0; i < 3; ++i) r[i] = (m[i][0] * v[0] + m[i][1] * v[1]) + m[i][2] * v[2];
    return r;
}

Scene_Box_Type& Ensure_Box() {
    Scene_State& scene = Scene_Part();
    if (!scene.Scene_Box) scene.Scene_Box.emplace();
    return *scene.Scene_Box;
}

// The size is the longest box edge measured along a, b or c, with the cell angles left out. The
// default box spans 1.3 on each axis, so a cell of 10, 5 and 4 gives max(13, 6.5, 5.2) = 13;
// without a cell it is 1.3.
void Update_Box_Centre_And_Size() {
    Scene_State& scene = Scene_Part();
    const Scene_Box_Type& box = Ensure_Box();
    const Vec3f middle{(box.xmin + box.xmax) * 0.5f, (box.ymin + box.ymax) * 0.5f,
                       (box.zmin + box.zmax) * 0.5f};
    scene.Box_Centre = Frac_To_Cart(middle);
    std::array<float, 3> extent{box.xmax - box.xmin, box.ymax - box.ymin, box.zmax - box.zmin};
    if (scene.Scene_Cell) {
        extent[0] *= scene.Scene_Cell->a;
        extent[1] *= scene.Scene_Cell->b;
        extent[2] *= scene.Scene_Cell->c;
    }
    float size = -std::numeric_limits<float>::infinity();
    for (const float e : extent) size = std::max(size, e);
    scene.Box_Size = size;
}

// A list name made on demand: 0 while no context can give one, so that a later call retries.
Display_List Ensure_List(Display_List& list) {
    if (list == 0) list = glGenLists(1);
    return list;
}

void Compile_Cell_List(Scene_Cell_Type& cell) {
    if (Ensure_List(cell.cell_list) == 0) return;
    const Vec3f o{0.0f, 0.0f, 0.0f};
    const Vec3f a = Multiply(cell.M, {1.0f, 0.0f, 0.0f});
    const Vec3f b = Multiply(cell.M, {0.0f, 1.0f, 0.0f});
    const Vec3f c = Multiply(cell.M, {0.0f, 0.0f, 1.0f});
    const Vec3f ab = Multiply(cell.M, {1.0f, 1.0f, 0.0f});
    const Vec3f ac = Multiply(cell.M, {1.0f, 0.0f, 1.0f});
    const Vec3f bc = Multiply(cell.M, {0.0f, 1.0f, 1.0f});
    const Vec3f abc = Multiply(cell.M, {1.0f, 1.0f, 1.0f});
    // Corners are named by the axes they sum. The origin has 3 edges, each one-axis corner leads
    // to 2 two-axis corners, and those 3 each lead to abc: 3 + 6 + 3 = 12, with no edge drawn
    // twice.
    const std::array<std::array<const Vec3f*, 2>, 12> edges{{{&o, &a},   {&o, &b},    {&o, &c},
                                                             {&a, &ab},  {&a, &ac},   {&b, &ab},
                                                             {&b, &bc},  {&c, &ac},   {&c, &bc},
                                                             {&ab, &abc}, {&ac, &abc}, {&bc, &abc}}};
    glNewList(cell.cell_list, GL_COMPILE);
    glBegin(GL_LINES);
    for (const auto& edge : edges) {
        glVertex3fv(edge[0]->data());
        glVertex3fv(edge[1]->data());
    }
    glEnd();
    glEndList();
}

void Compile_Axes_List(const Scene_Cell_Type& cell, Scene_Axes_Type& axes) {
    if (Ensure_List(axes.axes_list) == 0) return;
    // Asked for before glNewList opens: should the hook have to compile the arrow, its own
    // glNewList would be an error inside an open list.
    const Display_List arrow = Scene_Part().Axis_Arrow_List_Hook ? Scene_Part().Axis_Arrow_List_Hook() : 0;
    glNewList(axes.axes_list, GL_COMPILE);
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3f w{cell.N[0][axis] * axes.length, cell.N[1][axis] * axes.length,
                      cell.N[2][axis] * axes.length};
        const Vec3f angles = Vector_Orientation_Angles(w);  // length, azimuth, elevation
        glPushMatrix();
        // OpenGL applies these steps to the primitive in reverse: shift, stretch, tilt about y,
        // turn about z. For a c axis along z the elevation is 90, and -90 about y carries +x onto
        // +z.
        glRotatef(angles[1], 0.0f, 0.0f, 1.0f);
        glRotatef(-angles[2], 0.0f, 1.0f, 0.0f);
        glScalef(angles[0], 0.7f, 0.7f);
        // Half a unit before the scaling is half the arrow's length after it, 1.0 for the default
        // length of 2, so a primitive spanning -0.5 to 0.5 starts at the axes origin.
        glTranslatef(0.5f, 0.0f, 0.0f);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, Axis_Arrow_Colours[axis].data());
        if (arrow != 0) glCallList(arrow);
        glPopMatrix();

        glPushMatrix();
        glTranslatef(w[0], w[1], w[2]);
        const Colour3& letter = Axis_Letter_Colours[axis];
        glColor3f(letter[0], letter[1], letter[2]);
        if (axis > 0) {  // a lies along x: its two rotations are zero
            glRotatef(angles[1], 0.0f, 0.0f, 1.0f);
            glRotatef(-angles[2], 0.0f, 1.0f, 0.0f);
        }
        glScalef(1.5f, 1.5f, 1.5f);
        if (Scene_Part().Axis_Letter_Hook) Scene_Part().Axis_Letter_Hook(Axis_Letters[axis]);
        glPopMatrix();
    }
    glEndList();
}

// Integer part toward zero of a box limit, held within a range that the loops and int can take.
int Truncated_Limit(float value) {
    constexpr float bound = 100000.0f;
    // The negated test also catches NaN, which comes out as -100000 instead of reaching the cast,
    // where its result would be undefined.
    if (!(value > -bound)) return -static_cast<int>(bound);
    if (!(value < bound)) return static_cast<int>(bound);
    return static_cast<int>(std::trunc(value));
}

}  // namespace

// The checks all come before the first write to the cell, so a refused call leaves the previous
// cell and its lists as they were; only a default box may have been added.
void Set_Scene_Cell(const Vec3f& lengths, const Vec3f& angles) {
    Scene_State& scene = Scene_Part();
    if (!scene.Scene_Box) Set_Default_Box();
    for (int i = 0; i < 3; ++i) {
        // Written so that a non-finite value (NaN) is refused as well.
        if (!(lengths[i] > 0.0f) || !(angles[i] > 0.0f)) return;
        if (!std::isfinite(lengths[i]) || !std::isfinite(angles[i])) return;
    }
    const float alpha = angles[0] * Degrees_To_Radians;
    const float beta = angles[1] * Degrees_To_Radians;
    const float gamma = angles[2] * Degrees_To_Radians;
    const float cos_alpha = std::cos(alpha);
    const float cos_beta = std::cos(beta);
    const float sin_gamma = std::sin(gamma);
    const float cos_gamma = std::cos(gamma);
    // The square of the volume of a cell with unit edges: 1 for three right angles, 0.5 for three
    // of 60 degrees. Angles of 30, 30 and 90 give 1 - 0.75 - 0.75 = -0.5 and close no cell.
    const float root = 1.0f - cos_alpha * cos_alpha - cos_beta * cos_beta - cos_gamma * cos_gamma +
                       2.0f * cos_alpha * cos_beta * cos_gamma;
    // Angles that cannot form a cell (nothing under the root, or gamma of 180 degrees) would
    // give a matrix of NaN or infinities: they are refused like a zero length.
    if (!(root > 0.0f) || sin_gamma == 0.0f) return;

    const bool first = !scene.Scene_Cell;
    // The records are made once and then updated in place, so colour, line width, hidden flags,
    // axes origin and list names survive a change of cell.
    if (first) {
        scene.Scene_Cell.emplace();
        scene.Scene_Axes.emplace();
    }
    Scene_Cell_Type& cell = *scene.Scene_Cell;
    cell.a = lengths[0];
    cell.b = lengths[1];
    cell.c = lengths[2];
    cell.alpha = angles[0];
    cell.beta = angles[1];
    cell.gamma = angles[2];
    cell.volume = cell.a * cell.b * cell.c * std::sqrt(root);
    // c_y is the y component of a unit vector along c; c_z is the height of the cell above the a-b
    // plane, volume over base area, and so already a length.
    const float c_y = (cos_alpha - cos_beta * cos_gamma) / sin_gamma;
    const float c_z = cell.volume / (cell.a * cell.b * sin_gamma);
    // The columns are a, b and c. With a = b = 4 and gamma = 120 degrees, b is (-2, 3.464, 0), so
    // the fractional point (0.5, 0.5, 0) lands at (1, 1.732, 0).
    cell.M = Mat3f{{{cell.a, cell.b * cos_gamma, cell.c * cos_beta},
                    {0.0f, cell.b * sin_gamma, cell.c * c_y},
                    {0.0f, 0.0f, c_z}}};
    cell.N = Mat3f{{{1.0f, cos_gamma, cos_beta},
                    {0.0f, sin_gamma, c_y},
                    {0.0f, 0.0f, cell.volume / (cell.a * cell.b * cell.c * sin_gamma)}}};

    Compile_Cell_List(cell);
    Compile_Axes_List(cell, *scene.Scene_Axes);
    scene.Cell_Changed = true;
    Update_Box_Centre_And_Size();
}

void Set_Box_Limits(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
    Ensure_Box() = Scene_Box_Type{xmin, xmax, ymin, ymax, zmin, zmax};
    Scene_Part().Box_Changed = true;
    Update_Box_Centre_And_Size();
}

void Set_Default_Box() {
    Ensure_Box() = Scene_Box_Type{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f};
    Update_Box_Centre_And_Size();
}

bool Set_Scene_Group(std::string_view symbol, std::span<const std::string> generators,
                     std::optional<int> count, std::optional<bool> fixed) {
    Scene_State& scene = Scene_Part();
    using LTMD_Space_Group_Operations::Set_SpaceGroup;
    using LTMD_Space_Group_Operations::Space_Group_Error;
    if (!scene.Scene_Group) scene.Scene_Group.emplace();
    if (!generators.empty() && count) {
        // The library reads the first `count` texts: never more than were passed.
        const int n = std::min(*count, static_cast<int>(generators.size()));
        const std::string_view mode = fixed ? "FIX" : "GEN";
        Set_SpaceGroup(symbol, *scene.Scene_Group, generators, n, mode);
    } else {
        // A symbol as people write it: "Pnma", "P21/c" and "Fd-3m" name their groups as
        // "P n m a", "P 21/c" and "F d -3 m" do.
        LTMD_Space_Group_Operations::Set_SpaceGroup_As_Written(symbol, *scene.Scene_Group);
    }
    // Read before the fallback, because the second Set_SpaceGroup call may set the flag anew and
    // hide the refusal from the caller.
    const bool built = !Space_Group_Error;
    if (!built) Set_SpaceGroup("P 1", *scene.Scene_Group);
    scene.Group_Changed = true;
    return built;
}

void Set_Default_Group() {
    Scene_State& scene = Scene_Part();
    if (!scene.Scene_Group) scene.Scene_Group.emplace();
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", *scene.Scene_Group);
    scene.Group_Changed = true;
}

Vec3f Frac_To_Cart(const Vec3f& v) { return Scene_Part().Scene_Cell ? Multiply(Scene_Part().Scene_Cell->M, v) : v; }

void Frac_To_Cart_Array(std::span<Vec3f> output, std::span<const Vec3f> input, int n) {
    // Must precede the cast below, where a negative n would turn into a huge unsigned count.
    if (n <= 0) return;
    const std::size_t count =
        std::min({static_cast<std::size_t>(n), output.size(), input.size()});
    for (std::size_t i = 0; i < count; ++i) output[i] = Frac_To_Cart(input[i]);
}

Vec3f Lattice_Vector_To_Cart(const std::array<int, 3>& t) {
    return Frac_To_Cart({static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])});
}

bool Inside_Box(const Vec3f& p) {
    if (!Scene_Part().Scene_Box) Set_Default_Box();
    const Scene_Box_Type& box = *Scene_Part().Scene_Box;
    // Cell positions are stored with coordinates of 0 raised to 0.0001, so their images on the
    // far face lie at 1.0001; the faces are widened by this slack so that a box ending on a
    // lattice plane still shows the atoms lying on it.
    constexpr float slack = 0.0002f;
    // The slack is a fraction of a cell edge, not a length: with xmax = 1, a coordinate of 1.0001
    // is inside and 1.0003 outside. A NaN coordinate fails its comparison and counts as outside.
    return box.xmin - slack <= p[0] && p[0] <= box.xmax + slack && box.ymin - slack <= p[1] &&
           p[1] <= box.ymax + slack && box.zmin - slack <= p[2] && p[2] <= box.zmax + slack;
}

// The ends stay fractional, and p is not tested against the box. With the default box, p = (0.2,
// 0.3, 0.4) and select = (1, 0, 0), the first two are (-0.15, 0.3, 0.4) and (1.15, 0.3, 0.4).
std::array<Vec3f, 6> Box_Axis_Segments(const Vec3f& p, const Vec3f& select) {
    if (!Scene_Part().Scene_Box) Set_Default_Box();
    const Scene_Box_Type& box = *Scene_Part().Scene_Box;
    std::array<Vec3f, 6> ends{};
    if (select[0] != 0.0f) {
        ends[0] = {box.xmin, p[1], p[2]};
        ends[1] = {box.xmax, p[1], p[2]};
    }
    if (select[1] != 0.0f) {
        ends[2] = {p[0], box.ymin, p[2]};
        ends[3] = {p[0], box.ymax, p[2]};
    }
    if (select[2] != 0.0f) {
        ends[4] = {p[0], p[1], box.zmin};
        ends[5] = {p[0], p[1], box.zmax};
    }
    return ends;
}

void Draw_Cell() {
    Scene_State& scene = Scene_Part();
    if (!scene.Scene_Cell || scene.Scene_Cell->hidden) return;
    const Scene_Cell_Type& cell = *scene.Scene_Cell;
    // The colour set below shows on the lines only with lighting off. Lighting is switched on
    // again at the end whatever its state on entry.
    glDisable(GL_LIGHTING);
    glLineWidth(cell.line_width);
    glColor4fv(cell.colour.data());
    if (!cell.multiple) {
        glCallList(cell.cell_list);
    } else {
        if (!scene.Scene_Box) Set_Default_Box();
        const Scene_Box_Type& box = *scene.Scene_Box;
        // The end index is excluded because cell i already reaches i + 1. The default limits -0.15
        // and 1.15 truncate to 0 and 1, one cell along that axis; -1.2 and 2.3 give cells -1, 0
        // and 1.
        const int i_end = Truncated_Limit(box.xmax), j_end = Truncated_Limit(box.ymax),
                  k_end = Truncated_Limit(box.zmax);
        for (int i = Truncated_Limit(box.xmin); i < i_end; ++i) {
            for (int j = Truncated_Limit(box.ymin); j < j_end; ++j) {
                for (int k = Truncated_Limit(box.zmin); k < k_end; ++k) {
                    const Vec3f t = Lattice_Vector_To_Cart({i, j, k});
                    glPushMatrix();
                    glTranslatef(t[0], t[1], t[2]);
                    glCallList(cell.cell_list);
                    glPopMatrix();
                }
            }
        }
    }
    glEnable(GL_LIGHTING);
}

void Draw_Axes() {
    Scene_State& scene = Scene_Part();
    if (!scene.Scene_Axes || scene.Scene_Axes->hidden) return;
    // Converted at each call, so moving the origin needs no recompilation; the arrows' length and
    // directions are fixed in the list until Set_Scene_Cell compiles it again.
    const Vec3f origin = Frac_To_Cart(scene.Scene_Axes->origin);
    glPushMatrix();
    glTranslatef(origin[0], origin[1], origin[2]);
    glCallList(scene.Scene_Axes->axes_list);
    glPopMatrix();
}

}  // namespace Scenexa
