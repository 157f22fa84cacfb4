#include "refinement/cycle/profile_extra_blocks.hpp"

namespace Refinement_Cycle {

void Write_Special_Reflection_Block(int, int, bool, bool) {}

}  // namespace Refinement_Cycle
