// The text list of the magnetic structure and of the moments of every magnetic atom at each
// orbit position and lattice translation inside the box.
#pragma once

#include <ostream>

#include "viewers/structure3d/objects/magnetic_atoms.hpp"

namespace Scenexa {

// Writes the list to the open text stream.
void Write_Moment_List(std::ostream& out);

}  // namespace Scenexa
