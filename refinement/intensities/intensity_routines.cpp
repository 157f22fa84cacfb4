// The installer of every integrated-intensity routine.
#include "refinement/intensities/intensity_routines.hpp"

namespace Refinement_Intensities {

void Install_Intensity_Routines() {
    Install_Single_Crystal_Routines();
    Install_Intensity_Agreement_Routines();
    Install_Laue_Reading_Routines();
    Install_Laue_Intensity_Routines();
}

}  // namespace Refinement_Intensities
