#include "refinement/cycle/profile_extra_blocks.hpp"

namespace Refinement_Cycle {

void Write_Size_Blocks(int, int, bool, bool) {}
void Write_Generalised_Size_Block(int, int, bool, bool) {}

}  // namespace Refinement_Cycle
