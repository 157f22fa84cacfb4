// The run files of an annealing search (code.anl, code.cfg, code.snl), its structure-viewer
// snapshot simann.scn and the frames of the atom orbits.
#pragma once

namespace Refinement_Search {

void Write_Annealing_Structure_File(int phase);                  // to unit 30 (simann.scn)
void List_Atom_Orbits(int phase, int offset, int unit);          // one frame of a nuclear phase
void Write_Annealing_Magnetic_Atoms(int phase, int offset, int unit);  // one frame of a magnetic phase

}  // namespace Refinement_Search
