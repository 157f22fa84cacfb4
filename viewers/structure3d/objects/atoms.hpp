// The atom list: atoms with their cell positions, each drawn as spheres at every position that
// falls in the box, through one display list per atom and a master list over the shown atoms.
// Atoms are addressed by their number from 1 in list order; a number with no atom makes a
// removal do nothing and a "get" return the defaults stated there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewers/structure3d/render/primitives.hpp"

namespace Scenexa {

// The data part of an atom; lookups return copies of it.
struct Atom_Record {
    std::string label;   // 10 characters
    std::string symbol;  // 2 characters, as written ("Fe", "H")
    float radius = 1.0f;     // scale of Atom_Sphere_List
    float aux_size = 0.5f;   // kept and returned, drawn nowhere
    Colour4 colour{};
    Vec3f position{};        // fractional; in the cell, or as given in molecule mode
    int multiplicity = 0;    // number of cell positions
    bool colour_from_table = true;  // colour from Element_Colour, not given by the user
    std::vector<Vec3f> cell_positions;  // multiplicity positions; the first is the atom's own
};

struct Scene_Atom : Atom_Record {
    bool hidden = false;
    Display_List display_list = 0;
};

// Appends an atom (colour from the element table when none is given), generates its cell
// positions, compiles it and rebuilds the master list. Makes the group "P 1" when none exists.
void Add_Atom(std::string_view label, std::string_view symbol, const Vec3f& position, float aux_size,
              float radius, bool hidden, std::optional<Colour4> colour = std::nullopt);
// Removes the n-th atom and its display list (the master list keeps calling a dead name, which
// draws nothing, until it is next rebuilt).
void Delete_Atom(int n);
// Removes every atom and releases the master list.
void Delete_All_Atoms();
// Hides or shows every atom; rebuilds the master list.
void Set_All_Atoms_Hidden(bool flag);
// Hides or shows the atoms of symbol exactly "H" or "D"; rebuilds the master list.
void Set_Hydrogen_Atoms_Hidden(bool flag);
// Recompiles the master list over the shown atoms (nothing for an empty list).
void Rebuild_Atom_Master_List();
// Recompiles one atom's spheres at every cell position and lattice translation inside the box
// (regenerating its cell positions first when the group changed).
void Compile_Atom(Scene_Atom& atom);
// The fractional points at which Compile_Atom draws the atom's spheres: in molecule mode the
// first cell position alone; otherwise every cell position under every lattice translation that
// falls in the box (faces included), translations outermost in x, y, z order. Makes the default
// box first when there is none; no points while there is still no box.
std::vector<Vec3f> Atom_Drawn_Positions(const Atom_Record& atom);
void Compile_All_Atoms();
// Per frame: recompiles all atoms when a change flag is raised, then calls the master list.
void Draw_Atoms();
// Copies of the atoms whose label (or symbol) equals the key exactly, in list order; found is
// true when there is at least one.
void Find_Atoms_By_Label(std::string_view label, std::vector<Atom_Record>& records, bool& found);
void Find_Atoms_By_Symbol(std::string_view symbol, std::vector<Atom_Record>& records, bool& found);
// The atom dialog's list: "symbol label" per atom (13 characters), then "-New atom-"; count is
// the number of entries, the result the number of atoms.
int Atom_Menu_Texts(int& count, std::vector<std::string>& texts);
// The fields of an atom as the atom dialog shows them; the start values are those of no atom.
struct Atom_Fields {
    std::string label = "???";
    std::string symbol = "??";
    Vec3f position{0.0f, 0.0f, 0.0f};
    float aux_size = 0.0f;
    float radius = 1.0f;
    bool hidden = false;
    Colour4 colour{0.0f, 0.0f, 0.0f, 0.0f};
    int multiplicity = 0;
    bool colour_from_table = true;
};
// The fields of the n-th atom; with none: "???", "??", position 0, aux_size 0, radius 1,
// shown, colour 0, multiplicity 0, colour from the table.
Atom_Fields Get_Atom(int n);
// Applies the given fields to the n-th atom, in the order label, symbol, aux_size, hidden
// (master list rebuilt), radius, position (cell positions regenerated), colour (now the user's),
// use_table_colour (present: the element's colour again), then recompiles the atom when any of
// the last four was given.
void Set_Atom(int n, std::optional<std::string> label = std::nullopt, std::optional<std::string> symbol = std::nullopt,
              std::optional<Vec3f> position = std::nullopt, std::optional<float> aux_size = std::nullopt,
              std::optional<float> radius = std::nullopt, std::optional<bool> hidden = std::nullopt,
              std::optional<Colour4> colour = std::nullopt, std::optional<bool> use_table_colour = std::nullopt);

}  // namespace Scenexa
