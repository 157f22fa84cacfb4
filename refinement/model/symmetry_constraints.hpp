// Limits of the constraint keywords of a phase read by Apply_Symmetry_Constraints (declared
// with the other services the control-file reader calls, in setup_services.hpp).
#pragma once

namespace Refinement_Model {

// Labels of one VARY or FIX list (xyz_, x_, y_, z_, b_) of a phase; further labels are
// ignored with a screen warning.
inline constexpr int Max_Constraint_Labels = 48;
// Species of a FIX_ line and pairs of a SAME line; further ones are ignored with a warning.
inline constexpr int Max_Fixed_Species = 10;
inline constexpr int Max_Same_Pairs = 10;

}  // namespace Refinement_Model
