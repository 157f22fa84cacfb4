// Propagation vectors of a phase and its soft constraints on distances, angles and moments:
// which vectors are used, and their section of the listing and the summary.
#pragma once

#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Number (1 to 48 cubic, 1 to 24 hexagonal) and rotation symbol of the operation a soft
// constraint's operator code names. |code| < 25: the cubic family, number code for code > 0,
// 24 + |code| for code < 0. |code| >= 25: the hexagonal family, number code - 24 for code > 0,
// -12 - code for code < 0. Numbers past the family's operations, and code 0, name nothing:
// number 0 and an empty symbol.
struct Constraint_Operation {
    int number = 0;
    std::string symbol;  // "( x,-y, z)" (cubic, 10) or "(  -y, x-y, z)" (hexagonal, 14)
};
Constraint_Operation Constraint_Operation_Of(int code);

// Phase p (1-based): marks the used propagation vectors (K_Used) and those equivalent to -k
// (K_Is_Minus_K_Vector), lists them on the listing (unit 7), then lists the distance, angle
// and moment constraints on the listing and, shorter, on the summary (unit 8).
void Write_Propagation_And_Restraint_Report(Refinement_Model::Refinement_Job& job, int phase);

}  // namespace Refinement_Setup
