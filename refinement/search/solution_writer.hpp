// The kept configurations of a search written as control-file phase blocks, one solution file
// (code.so1 .. code.so9) each.
#pragma once

namespace Refinement_Search {

void Write_Solution_Phase_Block(int pattern);

}  // namespace Refinement_Search
