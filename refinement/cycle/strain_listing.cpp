#include "refinement/cycle/profile_extra_blocks.hpp"

namespace Refinement_Cycle {

void Write_Additional_Strain_Block(int, int, bool, bool) {}
void Write_Strain_Block(int, int, bool, bool) {}

}  // namespace Refinement_Cycle
