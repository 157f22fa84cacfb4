// The NIGGLI command: the Niggli reduced cell of the current cell.
#pragma once

namespace Calculator {

// Reduces the current cell (PARAM, left unchanged) to its Niggli cell, stores it in
// NIGGLI_PARAM, prints it and says whether the given cell was already reduced. When the
// reduction fails, the library's message is printed instead of the verdict.
void NIGGLI_CELL_LTMD();

}  // namespace Calculator
