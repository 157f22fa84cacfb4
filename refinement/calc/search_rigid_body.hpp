// The light set-up and structure factors of rigid-body phases that the structure searches and
// the single-crystal simulation use: positions only, no derivatives, no listing.
#pragma once

#include <array>

namespace Refinement_Calc {

// F^2 of reflection `reflection` of `pattern` for rigid-body phase `phase` (common argument
// list of the structure-factor routines); sets the groups up when the cycle number changed.
float Search_Rigid_Body_Structure_Factors(int pattern, int reflection, int phase, int nsym, int nat, int offset,
                                          int cen, const std::array<float, 3>& h, float s2);

// Places the atoms of the phase's groups for the current parameter values.
void Set_Rigid_Body_Positions_For_Search(int phase, int nat, int offset);

}  // namespace Refinement_Calc
