// Writing the scene as a scene file that reads back into the same scene: background, cell, box,
// view, molecule mode and arrow offset, space group, atoms, bonds, the magnetic block and the
// polyhedra, in fixed layouts. Every field is set off from the next by at least one blank and a
// number too wide for its field takes a wider one, so that every value reads back.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"

namespace Scenexa {

// Writes the whole scene to the file, the view as a ROTAX line, after the comment and TITLE
// lines of the file read (Scene_Kept_Lines); the file is written through a
// temporary file and a rename so that a failure never leaves half a file.
void Write_Scene_File(std::string_view file_name, const Quaternion& view);
// The ATOM lines (nothing for no atoms).
void Write_Atom_Lines(std::ostream& out);
// The BOND and CONN lines.
void Write_Bond_Lines(std::ostream& out);
// The magnetic block (always written).
void Write_Magnetic_Block(std::ostream& out);
// The POLY lines, one per definition (the reader builds a set per atom of the label from it).
void Write_Polyhedra_Lines(std::ostream& out);

}  // namespace Scenexa
