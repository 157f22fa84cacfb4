// The space group of a cell after a volume-preserving change of axes.
#pragma once

namespace Calculator {

// Rewrites every operator of the current group in the axes of the current transformation
// matrix, lists them and, when the library identifies the group they form, makes it the
// current group and lists its reduced operator set.
void FIND_NEW_GROUP();

}  // namespace Calculator
