// Coordination polyhedra: one definition per POLY line (a central-atom label), one set per atom
// of that label, one polyhedron per cell position of that atom built as the convex hull of its
// bond ends, and the placement of the polyhedra at the lattice translations inside the box.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/convex_hull.hpp"

namespace Scenexa {

struct Polyhedron_Set {
    Colour4 face_colour{};
    Colour3 edge_colour{};
    float edge_width = 1.0f;  // pixels
    int vertex_count = 0;     // vertices of each polyhedron of the set
    std::vector<Vec3f> centres;  // m cell positions of the central atom (fractional)
    // vertices[c][v]: fractional coordinates of vertex v of the polyhedron around centre c.
    std::vector<std::vector<Vec3f>> vertices;
    std::vector<Display_List> centre_lists;  // one list per centre
    bool draw_edges = true;
};

struct Polyhedra_Definition {
    std::string label;  // 10 characters, the central atom's label
    std::vector<Polyhedron_Set> sets;  // one per atom of that label
    bool hidden = false;  // fixed when the definition is added
    Display_List placement_list = 0;
};

// Builds the polyhedra of the label (edges drawn in black 1 pixel wide unless told otherwise;
// faces in the central atom's colour unless given) and appends the definition.
void Add_Polyhedra_Definition(std::string_view label, bool hidden, std::optional<Colour4> face_colour = std::nullopt,
                              std::optional<bool> draw_edges = std::nullopt,
                              std::optional<Colour3> edge_colour = std::nullopt,
                              std::optional<float> edge_width = std::nullopt);
// Removes every definition with its lists.
void Clear_Polyhedra_Definitions();
// Per frame: recompiles the placements when a change flag is raised, then calls the master list.
void Draw_Polyhedra();
// Compiles a definition's placement list: each centre list at every translation in the box.
void Compile_Polyhedra_Placement(Polyhedra_Definition& definition);
void Compile_All_Polyhedra_Placements();
void Rebuild_Polyhedra_Master_List();
// Removes the n-th definition with its lists.
void Remove_Polyhedra_Definition(int n);

// Fills sets (emptied first) with one set per atom of the label: for every cell position, the
// hull of the bond ends that leave it, compiled into its own list; found reports the outcome
// (sets is left empty when nothing is built).
void Build_Polyhedra(std::string_view label, std::vector<Polyhedron_Set>& sets, bool& found, bool draw_edges,
                     const Colour3& edge_colour, float edge_width, std::optional<Colour4> face_colour = std::nullopt);

// The ends of the segments that start at the centre (within 1e-5, fractional), in set and
// segment order: the vertices of the centre's polyhedron.
std::vector<Vec3f> Polyhedron_Bond_Ends(const Vec3f& centre, std::span<const Bond_Segment_Set> bonds);
// The sets of Build_Polyhedra for given atoms and bonds: one set per atom, one compiled hull per
// cell position (each centre with its own vertices); found when any centre has a bond end, else
// sets is left empty and the lists made are deleted.
void Build_Polyhedron_Sets(std::span<const Atom_Record> atoms, std::span<const Bond_Segment_Set> bonds,
                           std::vector<Polyhedron_Set>& sets, bool& found, bool draw_edges,
                           const Colour3& edge_colour, float edge_width,
                           std::optional<Colour4> face_colour = std::nullopt);
// One image of a centre's polyhedron inside the box: the set and centre (from 0) and the
// lattice translation added to the centre.
struct Polyhedron_Placement {
    int set = 0;
    int centre = 0;
    std::array<int, 3> translation{};
};
// The images a placement list draws, in the order it draws them (default box when none).
std::vector<Polyhedron_Placement> Polyhedra_Placements(const Polyhedra_Definition& definition);

}  // namespace Scenexa
