// Reading a scene file (.scn) or LMK file (.lmk) into the scene, magnetic block included: the
// scene is emptied when the file opens, then every line is scanned for its keywords (upper-case
// substring search) and each part of the scene is filled through its owner's operations. Bad
// values are ignored or replaced by their defaults without a message; a file that cannot be
// opened does not empty the scene.
#pragma once

#include <string>
#include <string_view>

#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"

namespace Scenexa {

// The colour of the last COLOR item read; kept from one read to the next.
inline Colour4 Reader_Current_Colour{0.0f, 0.0f, 0.0f, 0.0f};

// Reads the file (name of up to 512 characters, trailing blanks ignored). With view given it is
// reset to no rotation and then set by the file's view keywords; without it those keywords are
// ignored and the orientation stays.
void Read_Scene_File(std::string_view file_name, Quaternion* view = nullptr);
// Blanks every "(...)" group of the text (standard uncertainties), so "5.4321(3)" reads as
// 5.4321; a ")" before the first "(" ends the blanking.
std::string Blank_Parenthesised_Text(std::string_view text);

}  // namespace Scenexa
