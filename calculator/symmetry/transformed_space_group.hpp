// The space group of a cell after a volume-preserving change of axes.
#pragma once

namespace Calculator {

// Rewrites every operator of the current group in the axes of the current transformation
// matrix (Q R Q^-1, Q t), lists them and, when the library identifies the group they form
// (with the new centring translations of a larger cell), makes it the current group and lists
// its reduced operator set. The operator count becomes the old group's multiplicity, the
// operator list holding that group's operators.
void FIND_NEW_GROUP();

}  // namespace Calculator
