// Until its routines are built the tables keep their defaults, which stop with a clear line.
#include "refinement/intensities/intensity_routines.hpp"

namespace Refinement_Intensities {

void Install_Single_Crystal_Routines() {}

}  // namespace Refinement_Intensities
