// Stand-ins for the scene-file writer and the moment list until they are built: they write
// nothing.
#include "viewers/structure3d/io/moment_list.hpp"
#include "viewers/structure3d/io/scene_writer.hpp"

namespace Scenexa {

void Write_Scene_File(std::string_view, const Quaternion&) {}
void Write_Atom_Lines(std::ostream&) {}
void Write_Bond_Lines(std::ostream&) {}
void Write_Magnetic_Block(std::ostream&) {}
void Write_Polyhedra_Lines(std::ostream&) {}
void Write_Moment_List(std::ostream&) {}

}  // namespace Scenexa
