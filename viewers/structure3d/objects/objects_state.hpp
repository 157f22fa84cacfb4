// The object families' part of scenexa's state: the atom, bond, polyhedron and magnetic-atom
// lists with their master display lists, the magnetic description, and the convex hull's lists.
// One record, part of the program's record (Scenexa_State); reached through Objects_Part().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/convex_hull.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "platform/runtime/program_record.hpp"

namespace Scenexa {

struct Objects_State {
    // The atoms in list order (the list's cursor is local to each operation).
    std::vector<Scene_Atom> Atom_List;
    // Calls the display list of every shown atom; 0 until first built.
    Display_List Atom_Master_List = 0;

    // The definitions in list order.
    std::vector<Bond_Definition> Bond_Definition_List;
    // Calls the list of every shown definition; 0 until first built.
    Display_List Bond_Master_List = 0;

    // Module state: list heads (nullptr when empty), the outcome of the last call.
    Hull_Vertex* Hull_Vertices = nullptr;
    Hull_Edge* Hull_Edges = nullptr;
    Hull_Face* Hull_Faces = nullptr;
    bool Hull_Error = false;
    std::string Hull_Error_Message = "No error in chull3D";  // 120 characters
    // The distance within which a point counts as on a face's plane or an edge's line while the
    // hull is built: a small part of the points' extent, well above single-precision rounding.
    double Hull_Tolerance = 0.0;

    // The magnetic atoms in list order.
    std::vector<Magnetic_Atom> Magnetic_Atom_List;
    // Calls the main list of every shown magnetic atom; 0 until first built.
    Display_List Magnetic_Master_List = 0;

    Magnetic_Description_Type Magnetic_Description;

    // The last message of the magnetic operations: a table cut to its bound or a term dropped for
    // an index that names no propagation vector or operator set. Empty until the first one.
    std::string Magnetic_Message;

    // The definitions in list order.
    std::vector<Polyhedra_Definition> Polyhedra_List;
    // Calls the placement list of every shown definition; 0 until first compiled.
    Display_List Polyhedra_Master_List = 0;

    // The storage of the hull's vertices, edges and faces, which the lists above link through.
    std::vector<std::unique_ptr<Hull_Vertex>> Vertex_Store;
    std::vector<std::unique_ptr<Hull_Edge>> Edge_Store;
    std::vector<std::unique_ptr<Hull_Face>> Face_Store;
    // Work space of an insertion: the faces still to visit while the region a point sees grows.
    std::vector<Hull_Face*> Hull_Face_Stack;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Objects_State& Objects_Part() { return runtime::Current_Record<Objects_State>(); }

}  // namespace Scenexa
