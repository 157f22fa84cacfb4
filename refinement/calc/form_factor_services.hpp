// The form factors the run set-up lists for atoms with a magnetic or orbital model, put into
// the set-up's service table (the set-up cannot call the structure-factor group itself).
#pragma once

namespace Refinement_Calc {

// Sets Refinement_Setup::Reflection_Services().Magnetic_Form_Factor and .Orbital_Form_Factor.
void Install_Form_Factor_Services();

}  // namespace Refinement_Calc
