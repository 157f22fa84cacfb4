// The crystal frame of the scene: unit cell with its fractional-to-Cartesian conversion, the
// scene's space group, the box of fractional coordinates that is shown, the box centre and
// size of the projection, the three change flags, and the cell edges and axis arrows.
//
// Cartesian frame: x along a, y in the plane of a and b, z along c*, in the cell's length unit.
// The records are types (..._Type); the scene's one instance of each carries the plain name.
// Matrices are LTMD::Mat3 with m[i][j] row i, column j (the columns are the axes' images).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "viewers/structure3d/scene/element_table.hpp"
#include "viewers/structure3d/scene/vector_operations.hpp"

namespace Scenexa {

using Mat3f = LTMD::Mat3<float>;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Space_Group_Operations::Symmetry_Operator_Type;

// OpenGL display-list names are unsigned; 0 is never a list and stands for "none yet".
using Display_List = unsigned int;

struct Scene_Cell_Type {
    float a = 0.0f, b = 0.0f, c = 0.0f;              // lengths
    float alpha = 0.0f, beta = 0.0f, gamma = 0.0f;   // angles, degrees
    float volume = 0.0f;
    Mat3f M{};  // fractional to Cartesian
    Mat3f N{};  // M with unit columns: the Cartesian directions of a, b, c
    Colour4 colour{0.5f, 0.5f, 0.5f, 1.0f};  // cell edges
    float line_width = 1.45f;                // pixels
    bool hidden = false;
    bool multiple = false;  // one cell per lattice translation in the box
    Display_List cell_list = 0;
};

struct Scene_Axes_Type {
    Vec3f origin{-0.3f, -0.3f, -0.3f};  // fractional start of the three arrows
    float length = 2.0f;                // Cartesian length of each arrow
    bool hidden = false;
    Display_List axes_list = 0;
};

struct Scene_Box_Type {
    float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f, zmin = 0.0f, zmax = 0.0f;
};

// The largest box limit, in cells, that the box dialog and a scene file may give.
inline constexpr float Box_Limit = 50.0f;

// Sets the cell from lengths and angles (degrees), creating the cell and axes records and their
// lists on the first valid call, compiling both lists, raising Cell_Changed and recomputing the
// box centre and size. Makes the default box first when there is none. A length or angle of 0
// or less, a non-finite value, or angles that close no cell (nothing under the volume's root)
// change nothing. The lists are compiled only while an OpenGL context gives list names.
void Set_Scene_Cell(const Vec3f& lengths, const Vec3f& angles);
// Stores the six limits unchanged, raises Box_Changed, recomputes the box centre and size.
void Set_Box_Limits(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);
// -0.15..1.15 on all axes, centre and size recomputed; raises no flag.
void Set_Default_Box();
// Builds the scene's group from a symbol (in the spellings Set_SpaceGroup_As_Written reads:
// "P n m a", "Pnma", "P21/c", a Hall symbol, a number), or from generators ("GEN") or a fixed
// operator list ("FIX" when fixed is present, its value unread; at most generators.size() texts
// are read); a group the library refuses becomes "P 1", and the call then returns false so that
// the caller can say so. Raises Group_Changed.
bool Set_Scene_Group(std::string_view symbol, std::span<const std::string> generators = {},
                     std::optional<int> count = std::nullopt, std::optional<bool> fixed = std::nullopt);
// "P 1"; raises Group_Changed.
void Set_Default_Group();
// M v with a cell, v without.
Vec3f Frac_To_Cart(const Vec3f& v);
// Frac_To_Cart of the first n columns of the input into the output (nothing for n <= 0).
void Frac_To_Cart_Array(std::span<Vec3f> output, std::span<const Vec3f> input, int n);
// Frac_To_Cart of an integer lattice translation.
Vec3f Lattice_Vector_To_Cart(const std::array<int, 3>& t);
// True when p lies in the box, faces included; makes the default box first when there is none.
bool Inside_Box(const Vec3f& p);
// The end points of the segments through p parallel to the axes whose selector is not 0, cut
// by the box faces: columns 1-2 along x, 3-4 along y, 5-6 along z; unselected columns are 0.
std::array<Vec3f, 6> Box_Axis_Segments(const Vec3f& p, const Vec3f& select);
// Draws the cell edges (one cell or one per lattice translation in the box); nothing when
// there is no cell or it is hidden.
void Draw_Cell();
// Draws the axis arrows and letters at the axes origin; nothing when absent or hidden.
void Draw_Axes();

}  // namespace Scenexa
