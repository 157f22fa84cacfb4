// Reading a scene file (.scn) or LMK file (.lmk) into the scene, magnetic block included: the
// file is read whole, then the scene is emptied and every line is scanned for its keywords and
// each part of the scene is filled through its owner's operations. Keywords are words of the
// upper-case line: the first word says what the line is (CELL, ATOM, BOND, MATOM, SKP, K ...; a
// line headed by anything else, "TITLE Cell of NaCl" for one, is text), and the words behind a
// keyword's items may be the line's further keywords (COLOR, RADIUS, NODISPLAY, MULTIPLE, EDGE,
// EDGECOL, a POLY after a BOND ...). "!" or "#" as first character make a comment, "{" and "}" open
// and close the magnetic block. Bad values are ignored or replaced by their defaults (the current
// radius starts at 1); what a table bound drops is noted in Scene_Read_Messages. With MOLECULE
// the box spans the atoms read. A file that cannot be opened or read leaves the scene as it was,
// all of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"

namespace Scenexa {

// Reads the file (name of up to 512 characters, trailing blanks ignored). With view given it is
// reset to no rotation and then set by the file's view keywords; without it those keywords are
// ignored and the orientation stays. With view given the background and the cell colour also
// start from their defaults (a new scene); without it they stay unless the file gives them.
void Read_Scene_File(std::string_view file_name, Quaternion* view = nullptr);
// The scene a read starts from: group P 1, the default box, no atoms, bond definitions,
// magnetic atoms, polyhedra or magnetic description.
void Clear_Scene();
// Blanks every "(...)" group of the text (standard uncertainties), so "5.4321(3)" reads as
// 5.4321: each "(" up to the next ")" after it; a ")" with no "(" before it and a "(" that is
// never closed stay as they are.
std::string Blank_Parenthesised_Text(std::string_view text);

}  // namespace Scenexa
