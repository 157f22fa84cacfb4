// Every operator of the operator list applied to every atom: the positions on the screen and,
// with CIF output on, as rows of an atom-site loop of the CIF output.
#pragma once

#include "calculator/shared/metric_utilities.hpp"

#include "calculator/shared/calculator_state.hpp"

namespace Calculator {

void APPLY_SYMM();
// The position of atom ATOM (1-based) under operator OP (1-based), not brought into the cell.
void GET_NEW_COORD(int ATOM, int OP, Vec3<float>& NEW_COORD);

}  // namespace Calculator
