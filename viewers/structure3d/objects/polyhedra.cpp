// Coordination polyhedra: the hull of the bond ends around every cell position of a central
// atom, compiled once per centre, and the placement of those lists at the lattice translations
// that bring the centre into the box.
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

#include <GL/gl.h>

#include <cmath>
#include <utility>

namespace Scenexa {

namespace {

// Truncation is towards zero, not down: 1.7 gives 1 and -0.5 gives 0. The loops in
// Polyhedra_Placements allow for this by starting one below the truncated minimum.
int Trunc(float x) { return static_cast<int>(std::trunc(x)); }

// Takes the name by reference and zeroes it, so a second call on the same variable does nothing
// and a later build knows it must ask for a new name.
void Delete_List(Display_List& list) {
    if (list != 0) glDeleteLists(list, 1);
    list = 0;
}

// The structs hold plain list names and have no destructor that frees them, so this must run
// before a definition is erased; otherwise its OpenGL lists would stay allocated with no name left
// to delete them by.
void Release_Definition(Polyhedra_Definition& definition) {
    Delete_List(definition.placement_list);
    for (Polyhedron_Set& set : definition.sets)
        for (Display_List& list : set.centre_lists) Delete_List(list);
    definition.sets.clear();
}

}  // namespace

// Only a segment's start is compared with the centre; one that merely ends there adds no vertex.
// No lattice translation is tried and repeated ends are kept. An empty result means no segment
// leaves this centre.
std::vector<Vec3f> Polyhedron_Bond_Ends(const Vec3f& centre, std::span<const Bond_Segment_Set> bonds) {
    std::vector<Vec3f> ends;
    for (const Bond_Segment_Set& set : bonds)
        for (const Bond_Segment& s : set.segments) {
            // The difference is in fractional coordinates, so the tolerance is a share of the cell
            // edge: along an edge of length 10, 1e-5 stands for 0.0001.
            const Vec3f d{centre[0] - s.start[0], centre[1] - s.start[1], centre[2] - s.start[2]};
            if (Vector_Length_Real(d) < 1e-5f) ends.push_back(s.end);
        }
    return ends;
}

void Build_Polyhedron_Sets(std::span<const Atom_Record> atoms, std::span<const Bond_Segment_Set> bonds,
                           std::vector<Polyhedron_Set>& sets, bool& found, bool draw_edges,
                           const Colour3& edge_colour, float edge_width, std::optional<Colour4> face_colour) {
    sets.clear();
    found = false;
    // Sized once before the loop, so the reference to sets[k] stays valid and set k belongs to
    // atom k.
    sets.resize(atoms.size());
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const Atom_Record& atom = atoms[k];
        Polyhedron_Set& set = sets[k];
        set.centres = atom.cell_positions;
        set.draw_edges = draw_edges;
        set.edge_colour = edge_colour;
        set.edge_width = edge_width;
        set.face_colour = face_colour.value_or(atom.colour);
        set.vertices.resize(set.centres.size());
        // 0 marks a centre without a list, which Delete_List skips.
        set.centre_lists.assign(set.centres.size(), 0);
        for (std::size_t c = 0; c < set.centres.size(); ++c) {
            // Each centre keeps the ends it finds itself, however many the first centre had.
            set.vertices[c] = Polyhedron_Bond_Ends(set.centres[c], bonds);
            // The count comes from the first centre alone; for another centre the size of
            // vertices[c] is the one to use.
            if (c == 0) set.vertex_count = static_cast<int>(set.vertices[c].size());
            if (!set.vertices[c].empty()) found = true;

            const std::vector<Vec3f>& fractional = set.vertices[c];
            std::vector<Vec3f> cartesian = fractional;  // stays a copy when there is no cell
            Frac_To_Cart_Array(cartesian, fractional, static_cast<int>(fractional.size()));
            // A list is made even for a centre without bond ends, so that centre_lists[c] always
            // matches centres[c]. The hull is drawn between glNewList and glEndList, so its
            // drawing commands are recorded, not shown.
            set.centre_lists[c] = glGenLists(1);
            glNewList(set.centre_lists[c], GL_COMPILE);
            chull3D(cartesian, set.face_colour, set.draw_edges, set.edge_colour, set.edge_width);
            glEndList();
        }
    }
    if (!found) {
        // Nothing to draw around any centre: the lists made on the way go with the sets.
        for (Polyhedron_Set& set : sets)
            for (Display_List& list : set.centre_lists) Delete_List(list);
        sets.clear();
    }
}

// Returns with sets empty and found false when the label names no atom or when neither the label
// nor an element symbol yields bonds.
void Build_Polyhedra(std::string_view label, std::vector<Polyhedron_Set>& sets, bool& found, bool draw_edges,
                     const Colour3& edge_colour, float edge_width, std::optional<Colour4> face_colour) {
    sets.clear();
    found = false;
    std::vector<Atom_Record> atoms;
    bool atoms_found = false;
    Find_Atoms_By_Label(label, atoms, atoms_found);
    if (!atoms_found || atoms.empty()) return;

    // The bonds named by the label, then those named by each atom's element symbol.
    std::vector<Bond_Segment_Set> bonds;
    bool any_bonds = false;
    bool by_label = false;
    Collect_Bond_Sets(label, bonds, by_label);
    any_bonds = by_label;
    for (const Atom_Record& atom : atoms) {
        // The symbol as a 10-character name (names compare as if padded, so no blanks are added).
        std::string key = atom.symbol.substr(0, 2);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        // A fresh vector for each atom, so that collecting by symbol cannot disturb the bonds
        // gathered so far.
        std::vector<Bond_Segment_Set> by_symbol;
        bool symbol_found = false;
        Collect_Bond_Sets(key, by_symbol, symbol_found);
        if (!symbol_found) continue;
        any_bonds = true;
        bonds.insert(bonds.end(), by_symbol.begin(), by_symbol.end());
    }
    if (!any_bonds) return;
    // Every atom gets the whole pool of bonds; the match on start positions in
    // Polyhedron_Bond_Ends decides which centre a segment belongs to.
    Build_Polyhedron_Sets(atoms, bonds, sets, found, draw_edges, edge_colour, edge_width, face_colour);
}

std::vector<Polyhedron_Placement> Polyhedra_Placements(const Polyhedra_Definition& definition) {
    // The box is optional and is dereferenced on the next line, so the default must be set first.
    if (!Scene_Part().Scene_Box) Set_Default_Box();
    const Scene_Box_Type& box = *Scene_Part().Scene_Box;
    std::vector<Polyhedron_Placement> placements;
    // With xmin = -0.5, Trunc gives 0 and the loop starts at -1. A centre at 0.75 then lands at
    // -0.25, inside the box, an image that a start at 0 would miss. Surplus translations are
    // dropped by Inside_Box.
    for (int tx = Trunc(box.xmin) - 1; tx <= Trunc(box.xmax); ++tx)
        for (int ty = Trunc(box.ymin) - 1; ty <= Trunc(box.ymax); ++ty)
            for (int tz = Trunc(box.zmin) - 1; tz <= Trunc(box.zmax); ++tz)
                for (std::size_t s = 0; s < definition.sets.size(); ++s) {
                    const Polyhedron_Set& set = definition.sets[s];
                    for (std::size_t c = 0; c < set.centres.size() && c < set.centre_lists.size(); ++c) {
                        const Vec3f p{static_cast<float>(tx) + set.centres[c][0],
                                      static_cast<float>(ty) + set.centres[c][1],
                                      static_cast<float>(tz) + set.centres[c][2]};
                        // Only the centre is tested, so the vertices of a placed polyhedron may
                        // reach outside the box.
                        if (Inside_Box(p))
                            placements.push_back({static_cast<int>(s), static_cast<int>(c), {tx, ty, tz}});
                    }
                }
    return placements;
}

void Compile_Polyhedra_Placement(Polyhedra_Definition& definition) {
    const std::vector<Polyhedron_Placement> placements = Polyhedra_Placements(definition);
    // The name is kept across recompilations. The master list calls it by name, so new placements
    // show without rebuilding the master list.
    if (definition.placement_list == 0) definition.placement_list = glGenLists(1);
    glNewList(definition.placement_list, GL_COMPILE);
    for (const Polyhedron_Placement& p : placements) {
        // The compiled hulls already lie at their centres' own positions, so only the lattice
        // translation is applied, not the centre.
        const Vec3f t = Frac_To_Cart(
            {static_cast<float>(p.translation[0]), static_cast<float>(p.translation[1]),
             static_cast<float>(p.translation[2])});
        // Push and pop keep each translation from adding to the next one.
        glPushMatrix();
        glTranslatef(t[0], t[1], t[2]);
        glCallList(definition.sets[p.set].centre_lists[p.centre]);
        glPopMatrix();
    }
    glEndList();
}

void Compile_All_Polyhedra_Placements() {
    for (Polyhedra_Definition& definition : Objects_Part().Polyhedra_List) Compile_Polyhedra_Placement(definition);
}

void Rebuild_Polyhedra_Master_List() {
    Objects_State& objects = Objects_Part();
    if (objects.Polyhedra_List.empty()) return;
    if (objects.Polyhedra_Master_List == 0) objects.Polyhedra_Master_List = glGenLists(1);
    glNewList(objects.Polyhedra_Master_List, GL_COMPILE);
    // The hidden flag is read while compiling, so it takes effect in the master list only at a
    // rebuild.
    for (const Polyhedra_Definition& definition : objects.Polyhedra_List)
        if (!definition.hidden) glCallList(definition.placement_list);
    glEndList();
}

// When nothing can be built, no definition is added and no message is given.
void Add_Polyhedra_Definition(std::string_view label, bool hidden, std::optional<Colour4> face_colour,
                              std::optional<bool> draw_edges, std::optional<Colour3> edge_colour,
                              std::optional<float> edge_width) {
    std::vector<Polyhedron_Set> sets;
    bool found = false;
    Build_Polyhedra(label, sets, found, draw_edges.value_or(true), edge_colour.value_or(Colour3{0.0f, 0.0f, 0.0f}),
                    edge_width.value_or(1.0f), face_colour);
    if (!found) return;
    Polyhedra_Definition definition;
    definition.label = std::string(label);
    while (!definition.label.empty() && definition.label.back() == ' ') definition.label.pop_back();
    definition.hidden = hidden;
    definition.sets = std::move(sets);
    definition.placement_list = glGenLists(1);
    Objects_Part().Polyhedra_List.push_back(std::move(definition));
    // Compiled through back(), because the local definition has been moved from.
    Compile_Polyhedra_Placement(Objects_Part().Polyhedra_List.back());
    Rebuild_Polyhedra_Master_List();
}

// n counts from 1, and a number out of range is ignored. Later definitions move down by one. The
// master list is not rebuilt here.
void Remove_Polyhedra_Definition(int n) {
    Objects_State& objects = Objects_Part();
    if (n < 1 || n > static_cast<int>(objects.Polyhedra_List.size())) return;
    Release_Definition(objects.Polyhedra_List[n - 1]);
    objects.Polyhedra_List.erase(objects.Polyhedra_List.begin() + (n - 1));
}

void Clear_Polyhedra_Definitions() {
    Objects_State& objects = Objects_Part();
    for (Polyhedra_Definition& definition : objects.Polyhedra_List) Release_Definition(definition);
    objects.Polyhedra_List.clear();
    // The name becomes 0, so Draw_Polyhedra draws nothing until a new definition builds the list
    // again.
    Delete_List(objects.Polyhedra_Master_List);
}

void Draw_Polyhedra() {
    Scene_State& scene = Scene_Part();
    // The flags are only read here; Render_Frame lowers them after all objects have been drawn.
    if (scene.Box_Changed || scene.Cell_Changed || scene.Group_Changed) Compile_All_Polyhedra_Placements();
    if (Objects_Part().Polyhedra_Master_List != 0) glCallList(Objects_Part().Polyhedra_Master_List);
}

}  // namespace Scenexa
