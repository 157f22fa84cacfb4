#include "refinement/cycle/profile_extra_blocks.hpp"

namespace Refinement_Cycle {

void Write_Phase_Shift_Block(int, int, bool, bool) {}
void Write_Additional_Shift_Block(int, int, bool, bool) {}

}  // namespace Refinement_Cycle
