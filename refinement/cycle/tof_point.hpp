// Time-of-flight point profile: the calculated Bragg intensity of one point of a pattern, its
// derivatives with respect to the refined parameters and its terms in the normal equations
// (Calc_Point_Profile_TOF, declared with the other cycle routines in cycle_routines.hpp).
//
// Every stored derivative of a reflection (see tof_reflection.hpp) is multiplied at the point
// by Scale x REFS(k, 3) x Omega x one chain factor, the relative change of the peak value Omega
// with the quantity the parameter moves: R_g (sigma^2), R_l (HL), R_p (position), R_a (alpha),
// R_b (beta), R_b1 (profile 13's switching constant), R_st (strain), R_xi (xi), d ln(Omega)/dd
// (cell coefficients, propagation-vector components), d ln(Omega)/du (profile 10's cross-over
// terms), 1 for the intensity parameters. Only the parameters a reflection's row holds are
// visited; the normal-matrix terms touch only the point's non-zero derivatives.
#pragma once

namespace Refinement_Cycle {

// The role table of the parameters of phase ph in pattern n is built from the phase's and the
// pattern's refinement codes when the point routine next needs it after this call; the
// reflection routine calls it, so a cycle builds each table once.
void Mark_TOF_Roles_Stale(int n, int ph);

}  // namespace Refinement_Cycle
