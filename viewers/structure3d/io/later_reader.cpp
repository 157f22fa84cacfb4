// Stand-ins for the scene-file reader until it is built: reading leaves the scene unchanged.
#include "viewers/structure3d/io/scene_reader.hpp"

namespace Scenexa {

void Read_Scene_File(std::string_view, Quaternion*) {}
std::string Blank_Parenthesised_Text(std::string_view text) { return std::string(text); }

}  // namespace Scenexa
