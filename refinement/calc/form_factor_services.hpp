// The form factors the run set-up lists for atoms with a magnetic or orbital model, put into
// the set-up's service table (the set-up cannot call the structure-factor group itself).
#pragma once

namespace Refinement_Calc {

// Installs the set-up's Magnetic_Form_Factor and Orbital_Form_Factor services.
void Install_Form_Factor_Services();

}  // namespace Refinement_Calc
