// The symmetry lines of a phase that follow its space-group line: operators as matrices or
// texts, moment and displacement matrices, basis functions of irreducible representations,
// Shubnikov operators, time-reversal signs; they become the phase's operator table.
#pragma once

#include <string_view>

#include "refinement/model/model_records.hpp"

namespace RCF_Reader {

// Time-reversal signs a symbol-given group takes on its one line: the operators of the
// reduced set and the centre.
inline constexpr int Max_Time_Reversal_Signs = 25;

// Reads the symmetry block of phase n (1-based) whose space-group line gave `symbol`, with
// work tables of matrix_slots moment and displacement matrices per operator. Read_Phase_Block
// has built the phase's group when the symbol is all there is (Isy 0). Failures are left in
// FindFMT's state.
void Read_Magnetic_Symmetry_Block(Refinement_Model::Refinement_Job& job, int n, std::string_view symbol,
                                  int matrix_slots = Refinement_Model::Max_Magnetic_Matrices);

// Whether the operators kept for a phase are rotations of hexagonal axes (indices of the
// hexagonal half of the reference table), as the reader identified them from their matrices
// whatever Laue class the file named.
bool Operators_On_Hexagonal_Axes(const Refinement_Model::Phase_Record& ph);

}  // namespace RCF_Reader
