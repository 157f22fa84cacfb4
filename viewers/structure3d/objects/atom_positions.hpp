// Filling a new atom record and generating its distinct positions in the unit cell under the
// scene's space group (column 1 is the atom's own position).
#pragma once

#include "viewers/structure3d/objects/atoms.hpp"

namespace Scenexa {

// Fills a new record (label, symbol, aux_size, radius, colour) and stores the position reduced
// into the cell (unchanged in molecule mode), then generates its cell positions.
void Set_Atom_Record(std::string_view label, std::string_view symbol, const Vec3f& position, float aux_size,
                     float radius, const Colour4& colour, const Symmetry_Group_Type& group, Atom_Record& atom);
// Regenerates the record's cell positions and multiplicity from its position.
void Generate_Cell_Positions(Atom_Record& atom, const Symmetry_Group_Type& group);

}  // namespace Scenexa
