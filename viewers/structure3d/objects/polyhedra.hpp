// Coordination polyhedra: one definition per POLY line (a central-atom label), one set per atom
// of that label, one polyhedron per cell position of that atom built as the convex hull of its
// bond ends, and the placement of the polyhedra at the lattice translations inside the box.
#pragma once

#include <optional>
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

// The definitions in list order.
inline std::vector<Polyhedra_Definition> Polyhedra_List;
// Calls the placement list of every shown definition; 0 until first compiled.
inline Display_List Polyhedra_Master_List = 0;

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

}  // namespace Scenexa
